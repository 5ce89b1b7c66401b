"""End-to-end harness: real installation trees, one real launch each, under Wine.

API (everything a test needs; the rest of this module is detail):

    config()                      the build tree's pieces (Config: launcher, driver,
                                  fixture(variant), demo_platform, tmp_dir, wineprefix,
                                  build_dir, cmake, wine (the loader of the architecture),
                                  architecture ("x86" or "x86_64"), platform_library (its file
                                  name), foreign_library (a DLL of the other architecture), and
                                  the benchmark's floor, runner and null_platform, and what
                                  configured the tree: source_dir, toolchain_file, generator,
                                  build_type)
    win_path(path) -> str         Windows form of a Unix path: /x/y -> Z:\\x\\y
    wine_environment(prefix=None, debug="-all")   the environment of a Wine command

    build_launcher(platform_library) -> BuiltLauncher(exe, platform_library)
                                  the launcher built with another PLATFORM_LIBRARY

    Installation(name="myapp", fixture="cdecl", launcher=None, bin_dir="bin")
        A fresh tree under the build tree's tmp dir, removed by close() (or use `with`):
            ROOT/start/                       default start directory of a launch
            ROOT/base/BIN_DIR/NAME.exe        copy of the built launcher (or of launcher.exe,
                                              whose library name the tree then uses)
            ROOT/base/etc/NAME.clusters       empty
            ROOT/base/platform/lib/LIBRARY    the chosen fixture variant (LIBRARY being
                                              config().platform_library, qvexec.dll by default)
        fixture is "cdecl", "stdcall", "noentry" or None (no platform directory at all).
        .root, .base, .start, .name, .exe          Paths (and the name)
        .write(rel, content)       write a file below BASE (str is UTF-8), dirs created
        .remove(rel)               remove a file or a directory tree below BASE
        .relocate(dirname)         rename BASE to ROOT/dirname (a base name of any text)
        .library_file(platform="platform") -> str  "<platform>/lib/LIBRARY", below BASE
        .library_path(platform="platform") -> bytes   the library's path as the launcher forms
                                   it and shows it: BASE\\<platform>/lib/LIBRARY
        .add_platform(dirname, fixture="cdecl")    another BASE/<dirname>/lib/LIBRARY
        .set_return(value, platform="platform")    what that fixture's startPlatform returns
        .launch(args=(), cwd=None, env=None, detached=True, trace=None, console=False,
                timeout=60, remove_cwd=False, program=None) -> LaunchResult
            args     list of str (UTF-8) or bytes; DRIVER_PID stands for the process id
                     of the driver (the launcher's parent), which is known only there
            cwd      start directory (Unix path, or a Windows path given as str; default
                     .start)
            env      {NAME: value or None}: set or remove variables of the child's
                     environment (it starts from the driver's; Wine sets USERPROFILE there)
            detached True: DETACHED_PROCESS (no console, as from the desktop); False: flags 0
            trace    Unix path of the trace file the arguments name, read back after the run
            console  run the driver on a pseudo-terminal, so that it has a console
            remove_cwd  remove the start directory after the launcher was created and before
                     it runs (it starts in a directory that no longer exists)
            program  Windows path of the executable to start (default: .exe), for a drive
                     letter of its own or another build in the same tree

    LaunchResult
        .exit_code        signed 32-bit exit code of the launcher
        .record           Record, or None when startPlatform was never called
        .dialogs          list of Dialog(text: bytes, caption: bytes, style: int,
                          truncated: bool) in the order shown; [] when none appeared
        .trace            bytes of the trace file, or None (no trace path, or no file)
        .driver_pid       process id of the launcher's parent (for "--la_ppid")
        .console_text     str: the driver's screen after the launch (console mode), else None
        .console_output_cp, .console_input_cp   the driver's console code pages, or None
    Record
        .argv (list of bytes), .help_text (bytes or None), .cwd (bytes), .pid,
        .platform_dir (Path of the platform directory whose library ran),
        .has_console_window (True, False, or None when GetConsoleWindow is missing),
        .console_output_cp, .console_cp, .acp
        .console_processes (processes attached to the platform's console; 0 for none)
    parse_record(data, platform_dir) -> Record   a record.bin read back (the benchmark's too)

    LaunchTestCase(unittest.TestCase)  base class of the launch tests:
        .installation(**kwargs)    an Installation removed when the test ends
        .assertSingleError(result, pattern)   exactly one "Error" dialog, its text matching
    value_after(argv, option)      the argument after the first option, or None
    user_dir_argument(start)       the user-directory property for a start directory
    HELP_TEXT                      the help text that startPlatform must receive

Dialogs are seen through Wine's relay trace of user32.MessageBoxA: the registry limits the
relay trace to that one function (set once per prefix), the child gets WINEDEBUG=+relay, and
the driver's standard error, which Wine writes the trace to, goes to a file of its own.

A launch that Wine failed to start (the driver's loader ending before the driver's own code
ran, or the driver's CreateProcess failing with ERROR_INTERNAL_ERROR, Wine's answer when the new
process died in its start-up) is tried again, at most START_ATTEMPTS times in all, with a line
on standard error each time; it then raises WineStartError, a HarnessError. A launch whose
driver ran is never tried again.

The wineserver of the prefix is started persistently by test.sh to save start-up time; if none
runs, Wine starts one for each launch and everything works, only slower.
"""

import fcntl
import json
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Sequence, Union

_HERE = Path(__file__).resolve().parent
_DEFAULT_CONFIG = _HERE.parents[1] / "build" / "win32" / "tests" / "e2e" / "e2e-config.json"


@dataclass(frozen=True)
class Config:
    launcher: Path
    driver: Path
    fixture_dir: Path
    tmp_dir: Path
    wineprefix: Path
    demo_platform: Path
    build_dir: Path
    cmake: Path
    wine: str
    architecture: str
    platform_library: str
    foreign_library: Path
    source_dir: Path
    toolchain_file: Path
    generator: str
    build_type: str
    floor: Path
    runner: Path
    null_platform: Path

    def fixture(self, variant: str) -> Path:
        return self.fixture_dir / f"recording-platform-{variant}.dll"


_TEXT_SETTINGS = {"wine", "architecture", "platform_library", "generator", "build_type"}
_config: Optional[Config] = None


def config() -> Config:
    """Reads the file that the build generates (E2E_CONFIG, else the win32 preset's)."""
    global _config
    if _config is None:
        path = Path(os.environ.get("E2E_CONFIG", _DEFAULT_CONFIG))
        values = json.loads(path.read_text(encoding="utf-8"))
        _config = Config(**{key: value if key in _TEXT_SETTINGS else Path(value)
                            for key, value in values.items()})
    return _config


def win_path(path: Union[str, Path]) -> str:
    """The path as a Windows program sees it: Wine maps the Unix root to drive Z:."""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


@dataclass(frozen=True)
class Dialog:
    text: bytes
    caption: bytes
    style: int
    truncated: bool = False


@dataclass
class Record:
    argv: List[bytes]
    help_text: Optional[bytes]
    cwd: bytes
    pid: int
    has_console_window: Optional[bool]
    console_output_cp: int
    console_cp: int
    acp: int
    console_processes: int
    platform_dir: Path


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
    wine_stderr: bytes = field(default=b"", repr=False)


DRIVER_PID = object()
"""An argument of launch() that the driver replaces by its own process id."""


class HarnessError(RuntimeError):
    """The launch itself could not be carried out (not a finding about the launcher)."""


class WineStartError(HarnessError):
    """Wine failed to start a process of the launch before any of its code ran: the driver, or
    the launcher in the driver's CreateProcess. Such a launch may be tried again."""


# A launch that Wine failed to start is tried this often in all before it counts as failed.
START_ATTEMPTS = 3
# ERROR_INTERNAL_ERROR: Wine's answer when the new process died in Wine's own start-up.
_CHILD_START_FAILURE = b"CreateProcessW failed with error 1359"
# The driver's own exit codes (see driver/LaunchDriver.cpp): it ran, whatever it wrote.
_DRIVER_EXIT_CODES = (0, 2, 3)


# --- Wine -------------------------------------------------------------------------------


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


def _ensure_prefix() -> None:
    global _prefix_ready
    if not _prefix_ready:
        _prepare_prefix()
        _prefix_ready = True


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


# --- the fixture's record ----------------------------------------------------------------


class _Reader:
    def __init__(self, data: bytes):
        self.data, self.offset = data, 0

    def number(self) -> int:
        (value,) = struct.unpack_from("<I", self.data, self.offset)
        self.offset += 4
        return value

    def signed(self) -> int:
        value = self.number()
        return value - (1 << 32) if value >= 1 << 31 else value

    def text(self) -> Optional[bytes]:
        length = self.number()
        if length == 0xFFFFFFFF:
            return None
        value = self.data[self.offset:self.offset + length]
        self.offset += length
        return value


def parse_record(data: bytes, platform_dir: Path) -> Record:
    if data[:4] != b"QVR1":
        raise HarnessError("record.bin has no valid header")
    reader = _Reader(data)
    reader.offset = 4
    argc = reader.signed()
    argv = [reader.text() for _ in range(argc)]
    help_text = reader.text()
    cwd = reader.text()
    pid = reader.number()
    window = reader.signed()
    return Record(argv=argv, help_text=help_text, cwd=cwd, pid=pid,
                  has_console_window=None if window < 0 else bool(window),
                  console_output_cp=reader.number(), console_cp=reader.number(),
                  acp=reader.number(), console_processes=reader.number(),
                  platform_dir=platform_dir)


# --- dialogs from the relay trace ---------------------------------------------------------

_STRING = r'"((?:[^"\\]|\\.)*)"(\.\.\.)?'
_MESSAGE_BOX = re.compile(
    r"Call user32\.MessageBoxA\([0-9a-fA-F]+,[0-9a-fA-F]+ " + _STRING +
    r",[0-9a-fA-F]+ " + _STRING + r",([0-9a-fA-F]+)\)")
_ESCAPES = {"n": b"\n", "r": b"\r", "t": b"\t", '"': b'"', "\\": b"\\", "'": b"'",
            "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v", "0": b"\0"}


def _unescape(text: str) -> bytes:
    """Undoes Wine's C-style escapes: \\xNN for bytes, \\n, \\", \\\\ and the like."""
    out = bytearray()
    i = 0
    while i < len(text):
        char = text[i]
        if char != "\\" or i + 1 == len(text):
            out += char.encode("latin-1")
            i += 1
        elif text[i + 1] == "x":
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += _ESCAPES.get(text[i + 1], text[i + 1].encode("latin-1"))
            i += 2
    return bytes(out)


def parse_dialogs(relay_log: bytes) -> List[Dialog]:
    dialogs = []
    for line in relay_log.decode("latin-1").splitlines():
        match = _MESSAGE_BOX.search(line)
        if match:
            text, text_cut, caption, caption_cut, style = match.groups()
            dialogs.append(Dialog(_unescape(text), _unescape(caption), int(style, 16),
                                  bool(text_cut or caption_cut)))
    return dialogs


# --- launchers built with other settings -------------------------------------------------


@dataclass(frozen=True)
class BuiltLauncher:
    exe: Path
    platform_library: str


def build_launcher(platform_library: str) -> BuiltLauncher:
    """The launcher of this build tree's architecture, built with another PLATFORM_LIBRARY in a
    tree of its own below the build tree (kept, so that a second run only checks it)."""
    cfg = config()
    tree = cfg.build_dir / "settings" / f"platform-library-{platform_library}"
    subprocess.run([str(cfg.cmake), "-S", str(cfg.source_dir), "-B", str(tree),
                    "-G", cfg.generator, f"-DCMAKE_TOOLCHAIN_FILE={cfg.toolchain_file}",
                    f"-DCMAKE_BUILD_TYPE={cfg.build_type}", f"-DLAUNCHER_NAME={cfg.launcher.stem}",
                    f"-DPLATFORM_LIBRARY={platform_library}"],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    subprocess.run([str(cfg.cmake), "--build", str(tree), "--target", "app"],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    return BuiltLauncher(tree / cfg.launcher.name, platform_library)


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
        self.exe = self.base / bin_dir / f"{name}.exe"
        self.exe.parent.mkdir(parents=True)
        shutil.copyfile(launcher.exe if launcher else cfg.launcher, self.exe)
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
               program: Optional[str] = None) -> LaunchResult:
        _ensure_prefix()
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
        return LaunchResult(
            exit_code=int(values["exit"]),
            record=record,
            dialogs=parse_dialogs(relay_log),
            trace=trace.read_bytes() if trace is not None and trace.exists() else None,
            driver_pid=int(values["driver_pid"]),
            console_text=screen.decode("utf-8", "replace") if screen is not None else None,
            console_output_cp=number("output_cp"),
            console_input_cp=number("input_cp"),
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


# --- what the launch tests share ----------------------------------------------------------

HELP_TEXT = (b"  --console suppress    supppress console output\n"
             b"  --console new         open new console for output\n"
             b"\n")
ERROR_STYLE = 0x10  # MB_OK | MB_ICONERROR


def user_dir_argument(start: Path) -> bytes:
    return b"-J-Dquorvane.user.dir=" + win_path(start).encode("utf-8")


def value_after(argv: List[bytes], option: bytes) -> Optional[bytes]:
    """The argument after the first occurrence of option, or None without one."""
    return argv[argv.index(option) + 1] if option in argv else None


class LaunchTestCase(unittest.TestCase):
    def installation(self, **kwargs) -> Installation:
        installation = Installation(**kwargs)
        self.addCleanup(installation.close)
        return installation

    def assertSingleError(self, result: LaunchResult, pattern: bytes) -> Dialog:
        """The launch showed exactly one "Error" dialog, whose whole text matches pattern."""
        self.assertEqual(len(result.dialogs), 1, result.dialogs)
        dialog = result.dialogs[0]
        self.assertRegex(dialog.text, b"\\A(?:" + pattern + b")\\Z")
        self.assertEqual((dialog.caption, dialog.style), (b"Error", ERROR_STYLE))
        return dialog
