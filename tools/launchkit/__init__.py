"""Launch toolkit: real installation trees, one real launch each, under Wine; shared by the
end-to-end tests (tests/e2e) and the benchmark (bench/bench.py). Python finds it with tools/ on
its path (ctest and bench.sh set PYTHONPATH).

    config()                      the build tree's pieces (Config: launcher, companion (the
                                  console companion NAME.com), driver,
                                  trace_turn_holder (holds a trace file's turn),
                                  fixture(variant), demo_platform, tmp_dir, wineprefix,
                                  build_dir, cmake, wine (the loader of the architecture),
                                  architecture ("x86" or "x86_64"), platform_library (its file
                                  name), foreign_library (a DLL of the other architecture), and
                                  what configured the tree: source_dir, toolchain_file,
                                  generator, build_type)
    win_path(path) -> str         Windows form of a Unix path: /x/y -> Z:\\x\\y
    wine_environment(prefix=None, debug="-all")   the environment of a Wine command

    build_launcher(platform_library) -> BuiltLauncher(exe, platform_library, companion)
                                  the launcher built with another PLATFORM_LIBRARY

    companion_under_test() -> bool   E2E_LAUNCHER=com: the launches run NAME.com, the console
                                  companion, in place of NAME.exe (ctest runs the shared launch
                                  tables both ways); its errors come on standard error

    Installation(name="myapp", fixture="cdecl", launcher=None, bin_dir="bin")
        A fresh tree under the build tree's tmp dir, removed by close() (or use `with`):
            ROOT/start/                       default start directory of a launch
            ROOT/base/BIN_DIR/NAME.exe        copy of the built launcher (or of launcher.exe,
                                              whose library name the tree then uses)
            ROOT/base/BIN_DIR/NAME.com        copy of its console companion (none for a
                                              BuiltLauncher without one)
            ROOT/base/etc/NAME.clusters       empty
            ROOT/base/platform/lib/LIBRARY    the chosen fixture variant (LIBRARY being
                                              config().platform_library, qvexec.dll by default)
        fixture is "cdecl", "stdcall", "noentry" or None (no platform directory at all).
        .root, .base, .start, .name, .exe          Paths (and the name); .exe is the executable
                                   the launches start: NAME.com when the companion is under
                                   test, else NAME.exe
        .write(rel, content)       write a file below BASE (str is UTF-8), dirs created
        .remove(rel)               remove a file or a directory tree below BASE
        .relocate(dirname)         rename BASE to ROOT/dirname (a base name of any text)
        .library_file(platform="platform") -> str  "<platform>/lib/LIBRARY", below BASE
        .library_path(platform="platform") -> bytes   the library's path as the launcher forms
                                   it and shows it: BASE\\<platform>/lib/LIBRARY
        .add_platform(dirname, fixture="cdecl")    another BASE/<dirname>/lib/LIBRARY
        .set_return(value, platform="platform")    what that fixture's startPlatform returns
        .launch(args=(), cwd=None, env=None, detached=True, trace=None, console=False,
                timeout=60, remove_cwd=False, program=None, stdout=None, stderr=None)
                -> LaunchResult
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
            stdout, stderr   "pipe" (read back), "console" (the driver's screen, with
                     console=True), a Unix path (a file made anew) or None (not redirected;
                     with the companion under test both are "pipe" by default)

    LaunchResult
        .exit_code        signed 32-bit exit code of the launcher
        .record           Record, or None when startPlatform was never called
        .dialogs          list of Dialog(text: bytes, caption: bytes, style: int,
                          truncated: bool, channel: str) in the order shown; [] when none
                          appeared. channel "dialog": a MessageBoxA; "stderr": the companion's
                          standard error, as one error of caption "Error" and ERROR_STYLE
        .stdout, .stderr  bytes the launch wrote to a "pipe" stream, else None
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
    parse_record(data, platform_dir) -> Record   a record.bin read back
    mapped_drive(target)          a free drive letter of the prefix naming target, for a
                                  with block: yields "Q:"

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

from launchkit.buildtree import Config, companion_under_test, config, win_path
from launchkit.dialogs import ERROR_STYLE, Dialog, parse_dialogs
from launchkit.drives import mapped_drive
from launchkit.errors import HarnessError, WineStartError
from launchkit.launch import (DRIVER_PID, START_ATTEMPTS, BuiltLauncher, Installation,
                              LaunchResult, build_launcher, started_marker)
from launchkit.record import Record, parse_record
from launchkit.wine import wine_environment

__all__ = ["Config", "companion_under_test", "config", "win_path", "ERROR_STYLE", "Dialog",
           "parse_dialogs", "mapped_drive", "HarnessError", "WineStartError", "DRIVER_PID",
           "START_ATTEMPTS", "BuiltLauncher", "Installation", "LaunchResult", "build_launcher",
           "started_marker", "Record", "parse_record", "wine_environment"]
