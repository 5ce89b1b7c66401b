"""Gives the installer's and the uninstaller's program (makensis's exehead, handed over by
!packhdr before the installation data is appended) the product's manifest in place of the one
that names NSIS, and the caption "Error" in place of "NSIS Error" on its integrity message,
whose text then ends before its pointer to NSIS's web site. Each is replaced in place, no
longer than what it replaces (the rest padded: blanks after the manifest's root element, NULs
after the texts), so nothing else in the file moves.

Usage: BrandExehead.py EXEHEAD MANIFEST
"""

import re
import sys
from pathlib import Path

# (text, what takes its place)
TEXTS = [("NSIS Error", "Error"), ("\n\nMore information at:\nhttp://nsis.sf.net/NSIS_Error", "")]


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
    for text, new in TEXTS:
        text, new = text.encode("utf-16-le"), new.encode("utf-16-le")
        position = data.find(text)
        if position >= 0:
            data[position:position + len(text)] = new.ljust(len(text), b"\0")
    exehead.write_bytes(bytes(data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
