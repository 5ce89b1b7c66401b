"""Launches of the real launcher in temporary installation trees, through the Windows-side
driver; launchers built with other settings."""

import fcntl
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Sequence, Union

from launchkit.buildtree import companion_under_test, config, win_path
from launchkit.dialogs import Dialog, parse_dialogs, standard_error_dialogs
from launchkit.errors import HarnessError, WineStartError
from launchkit.record import Record, parse_record
from launchkit.wine import ensure_prefix, wine_environment


@dataclass
class LaunchResult:
    exit_code: Optional[int]
    record: Optional[Record]
    dialogs: List[Dialog]
    trace: Optional[bytes]
    driver_pid: int
    console_text: Optional[str] = None
    console_output_cp: Optional[int] = None
    console_input_cp: Optional[int] = None
    stdout: Optional[bytes] = None
    stderr: Optional[bytes] = None
    wine_stderr: bytes = field(default=b"", repr=False)


DRIVER_PID = object()
"""An argument of launch() that the driver replaces by its own process id."""


# A launch that Wine failed to start is tried this often in all before it counts as failed.
START_ATTEMPTS = 3
# ERROR_INTERNAL_ERROR: Wine's answer when the new process died in Wine's own start-up.
_CHILD_START_FAILURE = b"CreateProcessW failed with error 1359"
# The driver's own exit codes (see tests/e2e/driver/LaunchDriver.cpp): it ran, whatever it wrote.
_DRIVER_EXIT_CODES = (0, 2, 3)


# --- request and result files of the driver ---------------------------------------------


def _encode_fields(fields: Sequence[tuple]) -> bytes:
    out = bytearray()
    for key, value in fields:
        value = value.encode("utf-8") if isinstance(value, str) else value
        if b"\0" in value:
            raise HarnessError(f"a NUL byte cannot be passed in {key!r}")
        out += key.encode("ascii") + b"\0" + value + b"\0"
    return bytes(out)


def _decode_fields(data: bytes) -> Dict[str, bytes]:
    parts = data.split(b"\0")[:-1]
    return {parts[i].decode("ascii"): parts[i + 1] for i in range(0, len(parts) - 1, 2)}


# --- launchers built with other settings -------------------------------------------------


@dataclass(frozen=True)
class BuiltLauncher:
    exe: Path
    platform_library: str
    # Its console companion, when one was built with it; without, the tree has no NAME.com.
    companion: Optional[Path] = None


def build_launcher(platform_library: str) -> BuiltLauncher:
    """The launcher of this build tree's architecture, built with another PLATFORM_LIBRARY in a
    tree of its own below the build tree (kept, so that a second run only checks it)."""
    cfg = config()
    tree = cfg.build_dir / "settings" / f"platform-library-{platform_library}"
    built = BuiltLauncher(tree / cfg.launcher.name, platform_library, tree / cfg.companion.name)
    if os.environ.get("LAUNCHKIT_PREBUILT") == "1":
        # Where no compiler runs (the ARM64 guest), the build made the tree beforehand.
        if not built.exe.is_file():
            raise FileNotFoundError(f"{built.exe}: not built (LAUNCHKIT_PREBUILT=1)")
        return built
    tree.parent.mkdir(parents=True, exist_ok=True)
    # The tables of both executables may ask for the same tree at the same time.
    with open(str(tree) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        subprocess.run([str(cfg.cmake), "-S", str(cfg.source_dir), "-B", str(tree),
                        "-G", cfg.generator, f"-DCMAKE_TOOLCHAIN_FILE={cfg.toolchain_file}",
                        f"-DCMAKE_BUILD_TYPE={cfg.build_type}",
                        f"-DLAUNCHER_NAME={cfg.launcher.stem}",
                        f"-DPLATFORM_LIBRARY={platform_library}"],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        subprocess.run([str(cfg.cmake), "--build", str(tree), "--target", "app", "app_console"],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    return built


# --- installation trees -------------------------------------------------------------------


class Installation:
    def __init__(self, name: str = "myapp", fixture: Optional[str] = "cdecl",
                 launcher: Optional[BuiltLauncher] = None, bin_dir: str = "bin"):
        cfg = config()
        cfg.tmp_dir.mkdir(parents=True, exist_ok=True)
        self.root = Path(tempfile.mkdtemp(prefix="e2e-", dir=cfg.tmp_dir))
        self.name = name
        self.platform_library = launcher.platform_library if launcher else cfg.platform_library
        self.base = self.root / "base"
        self.start = self.root / "start"
        self.start.mkdir()
        gui = self.base / bin_dir / f"{name}.exe"
        companion = gui.with_suffix(".com")
        gui.parent.mkdir(parents=True)
        shutil.copyfile(launcher.exe if launcher else cfg.launcher, gui)
        companion_source = launcher.companion if launcher else cfg.companion
        if companion_source:
            shutil.copyfile(companion_source, companion)
        self.exe = companion if companion_under_test() else gui
        self.write(f"etc/{name}.clusters", b"")
        if fixture is not None:
            self.add_platform("platform", fixture)

    def __enter__(self) -> "Installation":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def close(self) -> None:
        shutil.rmtree(self.root, ignore_errors=True)

    def write(self, rel: str, content: Union[str, bytes]) -> Path:
        path = self.base / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content.encode("utf-8") if isinstance(content, str) else content)
        return path

    def remove(self, rel: str) -> None:
        path = self.base / rel
        if path.is_dir() and not path.is_symlink():
            shutil.rmtree(path)
        else:
            path.unlink()

    def relocate(self, dirname: str) -> None:
        """Renames the base directory, so that its name can hold any text."""
        self.base = self.base.rename(self.root / dirname)
        self.exe = self.base / "bin" / self.exe.name

    def library_file(self, platform: str = "platform") -> str:
        return f"{platform}/lib/{self.platform_library}"

    def library_path(self, platform: str = "platform") -> bytes:
        """The library's path as the launcher forms it: a forward-slash suffix after BASE."""
        return (win_path(self.base) + "\\" + self.library_file(platform)).encode("utf-8")

    def add_platform(self, dirname: str, fixture: str = "cdecl") -> Path:
        library = self.base / self.library_file(dirname)
        library.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(config().fixture(fixture), library)
        return library.parent.parent

    def set_return(self, value: int, platform: str = "platform") -> None:
        self.write(f"{platform}/lib/return.txt", f"{value}\n")

    def _records(self) -> List[Path]:
        return sorted(self.base.glob("*/lib/record.bin"))

    def launch(self, args: Sequence[Union[str, bytes]] = (),
               cwd: Optional[Union[Path, str]] = None,
               env: Optional[Dict[str, Optional[str]]] = None, detached: bool = True,
               trace: Optional[Path] = None, console: bool = False,
               timeout: float = 60, remove_cwd: bool = False,
               program: Optional[str] = None, stdout: Optional[Union[str, Path]] = None,
               stderr: Optional[Union[str, Path]] = None) -> LaunchResult:
        # Under emulation (the ARM64 guest) every launch is many times slower: its bound too.
        timeout *= float(os.environ.get("LAUNCHKIT_TIME_SCALE", "1"))
        ensure_prefix()
        for stale in self._records():
            stale.unlink()
        work = Path(tempfile.mkdtemp(prefix="launch-", dir=self.root))
        request, result, relay = work / "request.bin", work / "result.bin", work / "relay.log"
        fields = [("program", program or win_path(self.exe))]
        fields += [("arg_driver_pid", "") if arg is DRIVER_PID else ("arg", arg) for arg in args]
        start = cwd if isinstance(cwd, str) else win_path(cwd or self.start)
        fields += [("cwd", start), ("set", "WINEDEBUG=+relay"),
                   ("detached", "1" if detached else "0"),
                   ("timeout", str(int(timeout * 1000)))]
        if remove_cwd:
            fields.append(("remove_cwd", "1"))
        default_stream = "pipe" if companion_under_test() else None
        for key, target in (("stdout", stdout or default_stream),
                            ("stderr", stderr or default_stream)):
            if target is not None:
                fields.append((key, target if target in ("pipe", "console")
                               else win_path(target)))
        for name, value in (env or {}).items():
            fields.append(("unset", name) if value is None else ("set", f"{name}={value}"))
        request.write_bytes(_encode_fields(fields))
        try:
            return self._launch_attempts(request, result, relay, console, timeout, trace)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def _launch_attempts(self, request: Path, result: Path, relay: Path, console: bool,
                         timeout: float, trace: Optional[Path]) -> LaunchResult:
        """Runs the driver until Wine starts the launch, at most START_ATTEMPTS times; a launch
        that started is never repeated, whatever its outcome."""
        for attempt in range(1, START_ATTEMPTS):
            try:
                return self._launch_once(request, result, relay, console, timeout, trace)
            except WineStartError as error:
                print(f"harness: Wine did not start launch attempt {attempt} of "
                      f"{START_ATTEMPTS}, trying again: {error}", file=sys.stderr, flush=True)
        return self._launch_once(request, result, relay, console, timeout, trace)

    def _launch_once(self, request: Path, result: Path, relay: Path, console: bool,
                     timeout: float, trace: Optional[Path]) -> LaunchResult:
        result.unlink(missing_ok=True)
        status = _run_driver(request, result, relay, console, timeout + 30)
        return self._result(result, relay, trace, status)

    def _result(self, result: Path, relay: Path, trace: Optional[Path],
                status: int) -> LaunchResult:
        if not result.exists():
            raise _missing_result(result, relay, status)
        values = _decode_fields(result.read_bytes())
        if "error" in values:
            message = "driver: " + values["error"].decode("utf-8", "replace")
            if values["error"] == _CHILD_START_FAILURE:
                raise WineStartError(message + "; wine said:\n" + _wine_said(relay))
            raise HarnessError(message)
        records = self._records()
        if len(records) > 1:
            raise HarnessError(f"more than one platform library ran: {records}")
        record = (parse_record(records[0].read_bytes(), records[0].parent.parent)
                  if records else None)
        relay_log = relay.read_bytes()
        screen = values.get("screen")
        number = lambda key: int(values[key]) if key in values else None  # noqa: E731
        dialogs = parse_dialogs(relay_log)
        if companion_under_test():
            dialogs += standard_error_dialogs(values.get("stderr"))
        return LaunchResult(
            exit_code=int(values["exit"]),
            record=record,
            dialogs=dialogs,
            trace=trace.read_bytes() if trace is not None and trace.exists() else None,
            driver_pid=int(values["driver_pid"]),
            console_text=screen.decode("utf-8", "replace") if screen is not None else None,
            console_output_cp=number("output_cp"),
            console_input_cp=number("input_cp"),
            stdout=values.get("stdout"),
            stderr=values.get("stderr"),
            wine_stderr=relay_log)


def started_marker(result: Path) -> Path:
    """The file that the driver makes first thing and renames to its result at the end."""
    return result.with_name(result.name + ".part")


def _missing_result(result: Path, relay: Path, status: int) -> HarnessError:
    """Why the driver left no result. Without even the file it makes first thing, and with an
    exit status of Wine's rather than its own, the driver's code never ran."""
    said = _wine_said(relay)
    if started_marker(result).exists() or status in _DRIVER_EXIT_CODES:
        return HarnessError(f"the driver wrote no result (exit status {status}); wine said:\n"
                            + said)
    return WineStartError(f"Wine ended with exit status {status} before the driver ran; "
                          "wine said:\n" + said)


def _wine_said(relay: Path) -> str:
    return relay.read_bytes().decode("utf-8", "replace")[-2000:]


def _run_driver(request: Path, result: Path, relay: Path, console: bool,
                timeout: float) -> int:
    """Runs the driver once; its exit status (for console, through script)."""
    command = [config().wine, str(config().driver), win_path(request), win_path(result)]
    # Wine's errors only: when its start-up fails (as without the preloader, when the shared
    # user data cannot be mapped), that line is all there is to tell why.
    env = wine_environment(debug="-all,err+all")
    try:
        if console:
            # Wine gives a program a console only on a terminal; script supplies one. The
            # relay trace still goes to its own file.
            inner = " ".join(shlex.quote(part) for part in command) + " 2>" + shlex.quote(
                str(relay))
            completed = subprocess.run(["script", "-q", "-e", "-c", inner, "/dev/null"],
                                       env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       timeout=timeout)
        else:
            with open(relay, "wb") as relay_file:
                completed = subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=relay_file,
                                           timeout=timeout)
    except subprocess.TimeoutExpired as error:
        raise HarnessError(f"the driver did not end within {timeout} s") from error
    return completed.returncode
