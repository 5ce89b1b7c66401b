"""The bytes of a launcher executable by the piece they come from, read from its link map.

    python3 bench/pieces.py build/win32/myapp.map [build/win64/myapp.map ...]

Each input section that the link kept is counted for the archive or object file it came from,
grouped into the pieces of docs/benchmark.md: the launcher's own code, the parts of the C++
runtime, of the mingw-w64 runtime and of the import libraries, the resources (manifest, icon,
version) and the base relocations. The figures are the sections' sizes in memory before they
are rounded to the file's alignment, so they add up to somewhat less than the file's size.
Prints one Markdown table, a column for each map.
"""

import re
import sys
from collections import Counter
from pathlib import Path

IMPORTS = "msvcrt and the system import libraries"
STARTUP = "the start-up code (crt2.o, libmingw32)"
# (pattern of the file a section came from, the piece it belongs to), the first match counting.
PIECES = [
    (r"liblauncher_\w+\.a\(|/objects\.a\(|\.obj$", "the launcher's own code"),
    (r"libstdc\+\+\.a\(", "libstdc++"),
    (r"libgcc_eh\.a\(", "libgcc_eh (the unwinder)"),
    (r"libgcc\.a\(|crt(begin|end)\.o$", "libgcc"),
    (r"lib(win)?pthread\.a\(", "winpthreads"),
    (r"libmingwex\.a\(", "libmingwex"),
    (r"libmingw32\.a\(|crt2\.o$|dllcrt2\.o$", STARTUP),
    (r"lib\w+\.a\(", IMPORTS),
]
# Sections of the image and where their bytes are counted.
SECTIONS = {".text", ".data", ".rdata", ".eh_frame", ".pdata", ".xdata", ".idata", ".CRT",
            ".tls", ".rsrc", ".reloc"}
INPUT = re.compile(r"^ (?:\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")


def piece_of(section: str, source: str) -> str:
    if section == ".rsrc":
        return "resources (manifest, icon)"
    if section == ".reloc":
        return "base relocations"
    if re.match(r"(LONG|QUAD) ", source):
        # Words that the linker script writes itself: the ends of the import table and of the
        # constructor lists that the start-up code walks.
        return IMPORTS if section == ".idata" else STARTUP
    return next((name for pattern, name in PIECES if re.search(pattern, source)), "other")


def pieces(map_text: str) -> Counter:
    sizes = Counter()
    section = None
    for line in map_text.splitlines():
        if line[:1] not in ("", " "):
            section = line.split()[0]
            continue
        match = INPUT.match(line)
        if match and section in SECTIONS and not match.group(3).startswith("0x"):
            sizes[piece_of(section, match.group(3))] += int(match.group(2), 16)
    return sizes


def main() -> int:
    maps = [Path(argument) for argument in sys.argv[1:]]
    if not maps:
        print(__doc__, file=sys.stderr)
        return 2
    columns = [pieces(path.read_text(errors="replace")) for path in maps]
    names = sorted({name for column in columns for name in column},
                   key=lambda name: -max(column[name] for column in columns))
    print("| Piece | " + " | ".join(str(path) for path in maps) + " |")
    print("|---|" + "---:|" * len(maps))
    for name in names:
        print(f"| {name} | " + " | ".join(f"{column[name]:,}" for column in columns) + " |")
    print("| all sections | " + " | ".join(f"{sum(column.values()):,}" for column in columns)
          + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
