"""Gives the installer's and the uninstaller's program (makensis's exehead, handed over by
!packhdr before the installation data is appended) the product's manifest in place of the one
that names NSIS, and the caption "Error" in place of "NSIS Error" on its integrity message.
Both are replaced in place, each no longer than what it replaces (the rest padded: blanks
after the manifest's root element, NULs after the caption), so nothing else in the file moves.

Usage: BrandExehead.py EXEHEAD MANIFEST
"""

import re
import sys
from pathlib import Path

CAPTION = "NSIS Error".encode("utf-16-le")
NEW_CAPTION = "Error".encode("utf-16-le")


def main() -> int:
    exehead, manifest = Path(sys.argv[1]), Path(sys.argv[2])
    data = bytearray(exehead.read_bytes())
    found = re.search(rb'<\?xml[^>]*\?>\s*<assembly .*?</assembly>', data, re.DOTALL)
    if not found:
        print("%s holds no manifest" % exehead, file=sys.stderr)
        return 1
    ours = re.sub(rb">\s+<", b"><", manifest.read_bytes().strip())
    room = found.end() - found.start()
    if len(ours) > room:
        print("the installer's manifest (%s) is %d bytes, %d more than the %d there are room "
              "for: shorten LAUNCHER_PRODUCT" % (manifest, len(ours), len(ours) - room, room),
              file=sys.stderr)
        return 1
    data[found.start():found.end()] = ours + b" " * (room - len(ours))
    position = data.find(CAPTION)
    if position >= 0:
        data[position:position + len(CAPTION)] = NEW_CAPTION.ljust(len(CAPTION), b"\0")
    exehead.write_bytes(bytes(data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
