"""Launch-cost benchmark: the launcher against the floor program, under Wine.

A is the launcher on an installation whose platform library returns at once; B, the floor, is a
program of the same build settings that loads the same library by full path and calls
startPlatform with the vector the launcher passed in the same case (recorded once with the
recording platform library) and the case's command-line arguments. Each case is measured as
A B A B ... from the Windows side (bench-runner.exe), so Wine's own start-up, which dominates one
launch, is in both figures alike.

Every case runs against two floors: B, and B', which also asks the shell for a folder first
(loading the shell's libraries, as the launcher must). With --before, another launcher (another
commit's build) takes part in the same rounds, A0 A B B', so that before and after come from
one alternating run.

Cases: the typical installation (20 cluster entries, both configuration files with every key,
ten default options, no "--trace"); 10 to 100,000 cluster entries; a default-options value of
1 KB, 100 KB, 1 MB and 10 MB; 1,900 command-line arguments; the typical installation with "--trace".
For each case the script also records the argument vector (and the trace) once and prints its
digest, so that a change of the launcher can be shown to keep what the platform receives, and
counts the calls the executable makes into Wine's DLLs (relay trace), a figure that does not
depend on the machine's load.

Space beside time: once per case, the launcher and the shell floor B' (given that case's own
vector and command line) call a platform library that measures the process at startPlatform
(bench/SpacePlatform.cpp): the largest free block of the address space, the live heap and its
blocks, handles and loaded modules, and the peak working set up to then. That is what the JVM
that a platform library starts in the same process has to live with. Beside B' stands C, the
shell floor written in C (bench/CFloor.c): what a process holds at that point with no C++
runtime at all.

With --companion the console companion NAME.com is measured in place of NAME.exe, in an
installation of its own name (the same floors: it does the same work for the console
subsystem).

Usage: bench.py [--config E2E-CONFIG] [--rounds N] [--cases NAME,...] [--no-calls] [--json FILE]
                [--launcher EXE] [--before EXE] [--companion]
(run through ./bench.sh, which builds the programs and keeps a wineserver running).
"""

import argparse
import collections
import dataclasses
import datetime
import hashlib
import json
import os
import platform
import pwd
import re
import shutil
import statistics
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional

import launchkit
from launchkit import parse_record, win_path, wine_environment

APP = "myapp"

TYPICAL_OPTIONS = ('-J-client -J-Xss2m -J-Xms32m -J-XX:+UseG1GC -J-Dsun.awt.noerasebackground=true '
                   '-J-Dfile.encoding=UTF-8 -J-Dquorvane.title=\\"My App\\" --locale en:US '
                   '-J-Dsun.java2d.dpiaware=true --fontsize 13')
USER_OPTIONS = ('-J-client -J-Xss4m -J-Xms64m -J-XX:+UseG1GC -J-Dsun.awt.noerasebackground=true '
                '-J-Dfile.encoding=UTF-8 -J-Dquorvane.title=\\"My App\\" --locale de:DE '
                '-J-Dsun.java2d.dpiaware=true --fontsize 14')


@dataclass(frozen=True)
class Case:
    name: str
    label: str
    clusters: int = 20
    options_bytes: int = 0  # 0: the ten typical options
    trace: bool = False
    arguments: int = 0  # command-line arguments given to the launcher


def command_arguments(case: Case) -> str:
    return "".join(f" arg{i:04d}" for i in range(case.arguments))


CASES = [
    Case("typical", "typical installation (20 clusters, ten options)"),
    Case("clusters-10", "10 cluster entries", clusters=10),
    Case("clusters-100", "100 cluster entries", clusters=100),
    Case("clusters-1000", "1,000 cluster entries", clusters=1000),
    Case("clusters-10000", "10,000 cluster entries", clusters=10000),
    Case("clusters-100000", "100,000 cluster entries", clusters=100000),
    Case("options-1k", "default options of 1 KB", options_bytes=1024),
    Case("options-100k", "default options of 100 KB", options_bytes=100 * 1024),
    Case("options-1m", "default options of 1 MB", options_bytes=1024 * 1024),
    Case("options-10m", "default options of 10 MB", options_bytes=10 * 1024 * 1024),
    Case("arguments-1900", "1,900 command-line arguments", arguments=1900),
    Case("trace", "typical installation with \"--trace\"", trace=True),
]


@dataclass
class Config:
    """The pieces of one build tree, as the launch toolkit and bench/bench-config.json of the
    build tree know them, with the benchmark's own Wine prefix and work directory beside them."""
    launcher: Path
    # ".exe", or ".com" for the console companion: the file name the installations give it.
    suffix: str
    what: str
    floor: Path
    c_floor: Path
    runner: Path
    null_platform: Path
    space_platform: Path
    recording_platform: Path
    platform_library: str
    work_dir: Path
    wineprefix: Path
    wine: str
    architecture: str


def load_config(launcher: Optional[Path], companion: bool) -> Config:
    built = launchkit.config()
    # A prefix of its own: the relay settings of the call counts must not reach the tests'.
    bench_dir = built.build_dir / "bench"
    programs = {key: Path(value) for key, value in json.loads(
        (bench_dir / "bench-config.json").read_text(encoding="utf-8")).items()}
    default = built.companion if companion else built.launcher
    return Config(launcher=launcher or default, suffix=".com" if companion else ".exe",
                  what="console companion" if companion else "launcher",
                  floor=programs["floor"], c_floor=programs["c_floor"],
                  runner=programs["runner"], null_platform=programs["null_platform"],
                  space_platform=programs["space_platform"],
                  recording_platform=built.fixture("cdecl"),
                  platform_library=built.platform_library, work_dir=bench_dir / "work",
                  wineprefix=bench_dir / "wineprefix", wine=built.wine,
                  architecture=built.architecture)


def quoted(path: Path) -> str:
    return '"' + win_path(path) + '"'


# --- Wine ---------------------------------------------------------------------------------


def run_starts(cfg: Config, commands: List[str], rounds: int, directory: Path,
               debug: str = "-all", stderr=subprocess.DEVNULL) -> List[tuple]:
    """Starts the commands in turn, rounds times over; (index, microseconds, exit code) each."""
    result = cfg.work_dir / "starts.txt"
    result.unlink(missing_ok=True)
    # In a file: the floors of the 1,900-argument case alone pass the length of a command line.
    listed = cfg.work_dir / "commands.txt"
    listed.write_text("".join(c + "\n" for c in commands), encoding="utf-8")
    command = [cfg.wine, str(cfg.runner), win_path(result), str(rounds), win_path(directory),
               "@" + win_path(listed)]
    subprocess.run(command, env=wine_environment(cfg.wineprefix, debug), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=stderr, check=True, timeout=3600)
    starts = []
    for line in result.read_text().split("\n"):
        if line:
            index, microseconds, code = line.split()
            starts.append((int(index), int(microseconds), int(code)))
    return starts


def relay_from_launcher_and_floor(cfg: Config) -> None:
    """The relay trace shows only the calls that our two executables make themselves."""
    subprocess.run([cfg.wine, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayFromInclude",
                    "/t", "REG_SZ", "/d", f"{APP}.exe;{APP}.com;floor.exe", "/f"],
                   env=wine_environment(cfg.wineprefix), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=300)


# --- installations ------------------------------------------------------------------------


def roaming_dir(cfg: Config) -> Path:
    user = pwd.getpwuid(os.getuid()).pw_name
    return cfg.wineprefix / "drive_c" / "users" / user / "AppData" / "Roaming"


def sized_options(size: int) -> str:
    tokens, length, index = [], 0, 0
    while length < size:
        token = f"-J-Dbench.option{index:06d}=value{index:06d}"
        tokens.append(token)
        length += len(token) + 1
        index += 1
    return " ".join(tokens)[:size].rstrip()


def configuration(case: Case, options: str, user: bool) -> str:
    return "\n".join([
        "# Settings of a typical installation" if not user else "# The user's own settings",
        'default_userdir="${DEFAULT_USERDIR_ROOT}\\dev"',
        'default_cachedir="${DEFAULT_CACHEDIR_ROOT}\\%s"' % ("user" if user else "dev"),
        f'default_options="{options}"',
        "extra_clusters=extra\\one;extra\\two" if not user else "extra_clusters=extra\\mine",
        'jdkhome="C:\\Program Files\\Java\\jdk-17"',
        ""])


@dataclass
class Installation:
    case: Case
    root: Path
    library_name: str
    suffix: str
    exe: Path = field(init=False)
    library: Path = field(init=False)
    start: Path = field(init=False)
    trace: Path = field(init=False)

    def __post_init__(self):
        self.exe = self.root / "base" / "bin" / f"{APP}{self.suffix}"
        self.library = self.root / "base" / "platform" / "lib" / self.library_name
        self.start = self.root / "start"
        self.trace = self.root / "trace.txt"

    def command(self) -> str:
        return (quoted(self.exe) + (f" --trace {quoted(self.trace)}" if self.case.trace else "")
                + command_arguments(self.case))

    def use_library(self, source: Path) -> None:
        shutil.copyfile(source, self.library)


# The installations of the launcher and of the one it is compared with lie side by side, their
# paths of the same length, so that both hand over vectors of the same size.
INSTALLATION_SETS = ("new", "old")


def make_installation(cfg: Config, case: Case, launcher: Path, which: str) -> Installation:
    root = cfg.work_dir / which / case.name
    shutil.rmtree(root, ignore_errors=True)
    inst = Installation(case, root, cfg.platform_library, cfg.suffix)
    for directory in (inst.exe.parent, inst.library.parent, inst.start, root / "base" / "etc"):
        directory.mkdir(parents=True)
    shutil.copyfile(launcher, inst.exe)
    inst.use_library(cfg.null_platform)
    entries = [f"cluster{i:05d}" for i in range(case.clusters)]
    (root / "base" / "etc" / f"{APP}.clusters").write_text(
        "# The installation's clusters\n" + "\n".join(entries) + "\n")
    big = sized_options(case.options_bytes) if case.options_bytes else None
    (root / "base" / "etc" / f"{APP}.conf").write_text(
        configuration(case, big or TYPICAL_OPTIONS, user=False))
    user_conf = roaming_dir(cfg) / APP / "dev" / "etc" / f"{APP}.conf"
    user_conf.parent.mkdir(parents=True, exist_ok=True)
    user_conf.write_text(configuration(case, big or USER_OPTIONS, user=True))
    return inst


# --- the recording ------------------------------------------------------------------------


def record_launch(cfg: Config, inst: Installation, launcher: Path) -> tuple:
    """One launch of launcher in the installation, with the recording library: the vector it
    received, and its digest and the trace's. The installation's own launcher is put back
    afterwards."""
    inst.use_library(cfg.recording_platform)
    shutil.copyfile(launcher, inst.exe)
    record = inst.library.parent / "record.bin"
    record.unlink(missing_ok=True)
    try:
        (start,) = run_starts(cfg, [inst.command()], 1, inst.start)
        if start[2] != 0 or not record.exists():
            raise RuntimeError(f"{inst.case.name}: the recorded launch failed ({start[2]})")
        argv = parse_record(record.read_bytes(), inst.library.parent.parent).argv
    finally:
        inst.use_library(cfg.null_platform)
        shutil.copyfile(cfg.launcher, inst.exe)
    if b"--userdir" not in argv or b"--jdkhome" not in argv:
        raise RuntimeError(f"{inst.case.name}: the configuration did not reach the vector")
    digests = {"argc": str(len(argv)),
               "argv": hashlib.sha256(b"\0".join(argv)).hexdigest()[:16]}
    if inst.case.trace:
        digests["trace"] = hashlib.sha256(inst.trace.read_bytes()).hexdigest()[:16]
    return argv, digests


SPACE_FIGURES = ("largest_free", "free", "heap_bytes", "heap_blocks", "handles", "modules",
                 "peak_working_set")


def read_space(library: Path) -> Dict[str, int]:
    report = library.parent / "space.txt"
    values = dict(line.split() for line in report.read_text().splitlines())
    report.unlink()
    return {name: int(values[name]) for name in SPACE_FIGURES}


def measure_space(cfg: Config, inst: Installation, launcher: Path, argv: List[bytes],
                  floor: bool) -> tuple:
    """What the launcher, and with floor also the shell floor B' and its C form given the same
    vector and command line, leave in the process at startPlatform."""
    inst.use_library(cfg.space_platform)
    shutil.copyfile(launcher, inst.exe)
    try:
        (start,) = run_starts(cfg, [inst.command()], 1, inst.start)
        if start[2] != 0:
            raise RuntimeError(f"{inst.case.name}: the measured launch failed ({start[2]})")
        launched = read_space(inst.library)
    finally:
        inst.use_library(cfg.null_platform)
        shutil.copyfile(cfg.launcher, inst.exe)
    if not floor:
        return launched, None, None
    space_dir = cfg.work_dir / "space"
    space_dir.mkdir(exist_ok=True)
    library = space_dir / cfg.platform_library
    shutil.copyfile(cfg.space_platform, library)
    vector = write_vector(space_dir / "argv.bin", argv)
    floors = []
    for program in (cfg.floor, cfg.c_floor):
        (start,) = run_starts(cfg, [floor_command(cfg, library, vector, inst.case, True, program)],
                              1, inst.start)
        if start[2] != 0:
            raise RuntimeError(f"{inst.case.name}: the measured floor failed ({start[2]})")
        floors.append(read_space(library))
    return (launched, *floors)


def write_vector(path: Path, argv: List[bytes]) -> Path:
    path.write_bytes(b"".join(arg + b"\0" for arg in argv))
    return path


def floor_command(cfg: Config, library: Path, vector: Path, case: Case, shell: bool,
                  program: Optional[Path] = None) -> str:
    """The floor, B or (shell) B' (or program, its C form), handing vector to library with the
    case's command line."""
    return (f"{quoted(program or cfg.floor)}{' --shell-folder' if shell else ''} "
            f"{quoted(library)} {quoted(vector)}" + command_arguments(case))


def floor_commands(cfg: Config, case: Case, argv: List[bytes]) -> List[str]:
    """B and B' of a case: the floor given the case's own vector, recorded from the launcher,
    and its command line, so that a floor holds and hands over what the launcher does."""
    floor_dir = cfg.work_dir / "floor"
    floor_dir.mkdir(exist_ok=True)
    library = floor_dir / cfg.platform_library
    shutil.copyfile(cfg.null_platform, library)
    vector = write_vector(floor_dir / f"{case.name}-argv.bin", argv)
    return [floor_command(cfg, library, vector, case, shell) for shell in (False, True)]


RELAY_CALL = re.compile(rb":Call ([\w.]+)\(")


def count_calls(cfg: Config, command: str, directory: Path) -> collections.Counter:
    """Calls into Wine's DLLs made by the executable itself during one start."""
    log = cfg.work_dir / "relay.log"
    with open(log, "wb") as relay:
        run_starts(cfg, [command], 1, directory, debug="+relay", stderr=relay)
    calls = collections.Counter()
    with open(log, "rb") as relay:
        for line in relay:
            match = RELAY_CALL.search(line)
            if match:
                calls[match.group(1).decode()] += 1
    log.unlink()
    return calls


# --- figures ------------------------------------------------------------------------------


def quartiles(values: List[float]) -> tuple:
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


@dataclass
class Comparison:
    """A launcher against one floor, from the same rounds: medians of the wall times, the median
    of the per-round ratios with their quartiles, and the median per-round difference."""
    a_ms: float
    floor_ms: float
    ratio: float
    ratio_q1: float
    ratio_q3: float
    extra_ms: float


def compare(a: List[float], floor: List[float]) -> Comparison:
    ratios = [x / y for x, y in zip(a, floor)]
    q1, q3 = quartiles(ratios)
    return Comparison(statistics.median(a), statistics.median(floor), statistics.median(ratios),
                      q1, q3, statistics.median([x - y for x, y in zip(a, floor)]))


@dataclass
class LauncherFigures:
    digests: Dict[str, str]
    # Against B, then against B'.
    floors: List[Comparison] = field(default_factory=list)
    calls: Optional[int] = None
    top_calls: List[tuple] = field(default_factory=list)
    space: Dict[str, int] = field(default_factory=dict)


@dataclass
class Figures:
    case: Case
    rounds: int
    after: LauncherFigures
    before: Optional[LauncherFigures] = None
    floor_calls: Optional[tuple] = None
    floor_space: Dict[str, int] = field(default_factory=dict)
    c_floor_space: Dict[str, int] = field(default_factory=dict)


def measure(cfg: Config, launches: List[Installation], floors: List[str],
            rounds: int) -> List[List[Comparison]]:
    """Each launch against each floor, all from one alternating run."""
    # One more round than asked, and the first thrown away: it pays for cold caches.
    commands = [inst.command() for inst in launches] + floors
    starts = run_starts(cfg, commands, rounds + 1, launches[0].start)[len(commands):]
    failed = [s for s in starts if s[2] != 0]
    if failed:
        raise RuntimeError(f"{launches[0].case.name}: a start ended with exit code {failed[0][2]}")
    times = [[s[1] / 1000 for s in starts if s[0] == index] for index in range(len(commands))]
    return [[compare(times[index], floor) for floor in times[len(launches):]]
            for index in range(len(launches))]


def count_launcher_calls(cfg: Config, inst: Installation, figures: LauncherFigures) -> None:
    calls = count_calls(cfg, inst.command(), inst.start)
    figures.calls = sum(calls.values())
    figures.top_calls = calls.most_common(4)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--config", type=Path,
                        help="the build tree's e2e-config.json (default: E2E_CONFIG, else the "
                             "win32 preset's)")
    parser.add_argument("--rounds", type=int, default=31, help="rounds per case")
    parser.add_argument("--cases", default=",".join(c.name for c in CASES))
    parser.add_argument("--no-calls", action="store_true", help="skip the relay call counts")
    parser.add_argument("--json", type=Path, help="also write the figures to this file")
    parser.add_argument("--launcher", type=Path,
                        help="measure this launcher executable instead of the built one")
    parser.add_argument("--companion", action="store_true",
                        help="measure the console companion NAME.com instead of NAME.exe")
    parser.add_argument("--before", type=Path,
                        help="measure this launcher executable too, in the same rounds "
                             "(another commit's, for a figure before and after a change)")
    args = parser.parse_args()
    if args.rounds < 2:
        parser.error("--rounds: at least 2, for a spread")
    if args.config:
        os.environ["E2E_CONFIG"] = str(args.config)
    cfg = load_config(args.launcher.resolve() if args.launcher else None, args.companion)
    before = args.before.resolve() if args.before else None
    cfg.work_dir.mkdir(parents=True, exist_ok=True)
    chosen = [c for c in CASES if c.name in args.cases.split(",")]
    if not args.no_calls:
        relay_from_launcher_and_floor(cfg)

    results = []
    for case in chosen:
        results.append(measure_case(cfg, case, before, args))
        print_progress(results[-1])
    print_tables(cfg, results)
    if args.json:
        args.json.write_text(json.dumps(
            [dict(dataclasses.asdict(f), case=f.case.name) for f in results], indent=1))
    return 0


def measure_case(cfg: Config, case: Case, before: Optional[Path], args) -> Figures:
    inst = make_installation(cfg, case, cfg.launcher, INSTALLATION_SETS[0])
    argv, digests = record_launch(cfg, inst, cfg.launcher)
    figures = Figures(case, args.rounds, LauncherFigures(digests))
    floors = floor_commands(cfg, case, argv)
    if not args.no_calls:
        figures.floor_calls = tuple(sum(count_calls(cfg, floor, inst.start).values())
                                    for floor in floors)
    figures.after.space, figures.floor_space, figures.c_floor_space = measure_space(
        cfg, inst, cfg.launcher, argv, True)
    launches = [inst]
    if before:
        # Recorded and measured in the same installation, so that equal digests mean an equal
        # vector.
        figures.before = LauncherFigures(record_launch(cfg, inst, before)[1])
        figures.before.space = measure_space(cfg, inst, before, argv, False)[0]
        launches.append(make_installation(cfg, case, before, INSTALLATION_SETS[1]))
    for launcher_figures, comparisons in zip([figures.after, figures.before],
                                             measure(cfg, launches, floors, args.rounds)):
        launcher_figures.floors = comparisons
    if not args.no_calls:
        for launcher_figures, launch in zip([figures.after, figures.before], launches):
            count_launcher_calls(cfg, launch, launcher_figures)
    return figures


def print_progress(f: Figures) -> None:
    for name, launcher in (("A", f.after), ("A0", f.before)):
        if launcher:
            ratios = ", ".join(f"{floor} {c.ratio:.3f} [{c.ratio_q1:.3f}..{c.ratio_q3:.3f}] "
                               f"{c.extra_ms:+.1f} ms"
                               for floor, c in zip(("B", "B'"), launcher.floors))
            print(f"{f.case.name} {name}: {ratios}, calls {launcher.calls}, "
                  f"{launcher.top_calls}, {launcher.digests}, {launcher.space}", file=sys.stderr,
                  flush=True)
    print(f"{f.case.name} B': {f.floor_space}", file=sys.stderr, flush=True)
    print(f"{f.case.name} C: {f.c_floor_space}", file=sys.stderr, flush=True)


def digest_text(digests: Dict[str, str]) -> str:
    return ", ".join(f"{name} {digests[name]}" for name in ("argv", "trace") if name in digests)


def print_tables(cfg: Config, results: List[Figures]) -> None:
    cpu = next((line.split(":", 1)[1].strip() for line in
                Path("/proc/cpuinfo").read_text().splitlines() if line.startswith("model name")),
               # An ARM64 Linux names no model: its architecture at least.
               platform.processor() or platform.machine())
    wine = subprocess.run([cfg.wine, "--version"], capture_output=True, text=True).stdout.strip()
    order = "A0 A B B'" if results[0].before else "A B B'"
    print(f"The {cfg.architecture} {cfg.what} against its own floors. Machine: {cpu}, "
          f"{os.cpu_count()} CPUs, {platform.system()} {platform.release()}, {wine}; "
          f"{datetime.date.today().isoformat()}; {results[0].rounds} {order} rounds a case")
    print()
    print("| Case | A median (ms) | B median (ms) | B' median (ms) | A/B | A/B' "
          "| A/B' spread (quartiles) | A-B' (ms) | calls A / B / B' | digests |")
    print("|---|---:|---:|---:|---:|---:|---|---:|---:|---|")
    for f in results:
        bare, shell = f.after.floors
        calls = ("-" if f.after.calls is None else
                 f"{f.after.calls:,} / {f.floor_calls[0]:,} / {f.floor_calls[1]:,}")
        print(f"| {f.case.label} | {bare.a_ms:.1f} | {bare.floor_ms:.1f} | {shell.floor_ms:.1f} "
              f"| {bare.ratio:.3f} | {shell.ratio:.3f} | {shell.ratio_q1:.3f} - "
              f"{shell.ratio_q3:.3f} | {shell.extra_ms:+.1f} | {calls} "
              f"| {digest_text(f.after.digests)} |")
    print_space(results)
    if results[0].before:
        print_before_and_after(results)
        print_space_before_and_after(results)


def mb(value: int) -> str:
    # A 64-bit process's largest free block is tebibytes.
    if value >= 1 << 40:
        return f"{value / (1 << 40):,.1f} TB"
    return f"{value / (1 << 20):,.1f}"


def kb(value: int) -> str:
    return f"{value / 1024:,.0f}"


def signed_mb(value: int) -> str:
    return f"{value / (1 << 20):+,.1f}"


def signed_kb(value: int) -> str:
    return f"{value / 1024:+,.0f}"


def print_space(results: List[Figures]) -> None:
    print()
    print("At startPlatform, the launcher A, the shell floor B' and its C form C given the same "
          "vector and command line:")
    print()
    print("| Case | largest free block A / B' (MB) | A-B' (KB) | live heap A / B' / C (KB) "
          "| A-C (KB) | heap blocks A / B' / C | peak working set A / B' / C (MB) | A-C (MB) "
          "| handles A / B' | modules A / B' |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for f in results:
        a, b, c = f.after.space, f.floor_space, f.c_floor_space
        print(f"| {f.case.label} | {mb(a['largest_free'])} / {mb(b['largest_free'])} "
              f"| {signed_kb(a['largest_free'] - b['largest_free'])} "
              f"| {kb(a['heap_bytes'])} / {kb(b['heap_bytes'])} / {kb(c['heap_bytes'])} "
              f"| {signed_kb(a['heap_bytes'] - c['heap_bytes'])} "
              f"| {a['heap_blocks']:,} / {b['heap_blocks']:,} / {c['heap_blocks']:,} "
              f"| {mb(a['peak_working_set'])} / {mb(b['peak_working_set'])} "
              f"/ {mb(c['peak_working_set'])} "
              f"| {signed_mb(a['peak_working_set'] - c['peak_working_set'])} "
              f"| {a['handles']} / {b['handles']} | {a['modules']} / {b['modules']} |")


def print_space_before_and_after(results: List[Figures]) -> None:
    print()
    print("A0 and A at startPlatform, each against the shell floor B' and its C form C given the "
          "same vector:")
    print()
    print("| Case | largest free block A0-B' (KB) | A-B' (KB) | live heap A0-C (KB) "
          "| A-C (KB) | heap blocks A0 / A / C | peak working set A0-C (MB) | A-C (MB) |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for f in results:
        old, new, b, c = f.before.space, f.after.space, f.floor_space, f.c_floor_space
        print(f"| {f.case.label} | {signed_kb(old['largest_free'] - b['largest_free'])} "
              f"| {signed_kb(new['largest_free'] - b['largest_free'])} "
              f"| {signed_kb(old['heap_bytes'] - c['heap_bytes'])} "
              f"| {signed_kb(new['heap_bytes'] - c['heap_bytes'])} "
              f"| {old['heap_blocks']:,} / {new['heap_blocks']:,} / {c['heap_blocks']:,} "
              f"| {signed_mb(old['peak_working_set'] - c['peak_working_set'])} "
              f"| {signed_mb(new['peak_working_set'] - c['peak_working_set'])} |")


def print_before_and_after(results: List[Figures]) -> None:
    print()
    print("A0, the launcher given with --before, and A, from the same rounds:")
    print()
    print("| Case | A0/B | A/B | A0/B' | A/B' | A0-B' (ms) | A-B' (ms) | calls A0 | calls A "
          "| digests A0 and A |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    for f in results:
        old, new = f.before, f.after
        calls = ("- | -" if new.calls is None else f"{old.calls:,} | {new.calls:,}")
        same = ("the same" if old.digests == new.digests else
                f"DIFFERENT: {digest_text(old.digests)}")
        print(f"| {f.case.label} | {old.floors[0].ratio:.3f} | {new.floors[0].ratio:.3f} "
              f"| {old.floors[1].ratio:.3f} | {new.floors[1].ratio:.3f} "
              f"| {old.floors[1].extra_ms:+.1f} | {new.floors[1].extra_ms:+.1f} | {calls} "
              f"| {same} |")


if __name__ == "__main__":
    sys.exit(main())
