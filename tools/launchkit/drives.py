"""Drive letters of the build tree's Wine prefix."""

import contextlib
import os
import string
from pathlib import Path
from typing import Iterator

from launchkit.buildtree import config


@contextlib.contextmanager
def mapped_drive(target: Path) -> Iterator[str]:
    """Makes a free drive letter of the prefix name target for the block and yields it ("Q:").
    The link is made atomically, so test processes that run side by side never share one."""
    devices = config().wineprefix / "dosdevices"
    for letter in string.ascii_lowercase[12:25]:
        link = devices / f"{letter}:"
        try:
            os.symlink(target, link)
        except FileExistsError:
            continue
        try:
            yield f"{letter.upper()}:"
        finally:
            link.unlink()
        return
    raise RuntimeError("no free drive letter in the prefix")
