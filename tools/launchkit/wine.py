"""Wine commands in the build tree's prefix, and the prefix's one-time preparation."""

import fcntl
import os
import subprocess
from pathlib import Path
from typing import Dict, Optional

from launchkit.buildtree import config


def wine_environment(prefix: Optional[Path] = None, debug: str = "-all") -> Dict[str, str]:
    """The environment of a Wine command: the build tree's prefix (or another one), quiet, and
    no Mono or Gecko installer when the prefix is first made."""
    env = dict(os.environ)
    env["WINEPREFIX"] = str(prefix or config().wineprefix)
    env["WINEDEBUG"] = debug
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    return env


def _prepare_prefix() -> None:
    """Creates the prefix and limits the relay trace to the dialog function, once per prefix;
    the lock keeps test processes that start together from doing it at the same time."""
    prefix = config().wineprefix
    prefix.parent.mkdir(parents=True, exist_ok=True)
    marker = prefix / ".e2e-relay-include"
    with open(str(prefix) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if marker.exists():
            return
        subprocess.run(
            [config().wine, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude",
             "/t", "REG_SZ", "/d", "user32.MessageBoxA", "/f"],
            env=wine_environment(), check=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        marker.touch()


_prefix_ready = False


def ensure_prefix() -> None:
    global _prefix_ready
    if not _prefix_ready:
        _prepare_prefix()
        _prefix_ready = True
