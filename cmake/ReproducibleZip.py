"""Rewrites a ZIP archive so that its bytes depend only on its entries' names, modes and
contents: every entry gets the one time given (seconds since 1970, 1980-01-01 at the least,
the first a ZIP can hold) and no extra field, where CPack's archives carry each file's
change time, which no one can set.

Usage: ReproducibleZip.py ARCHIVE SECONDS
"""

import os
import sys
import time
import zipfile

EARLIEST = 315532800


def main() -> int:
    archive, seconds = sys.argv[1], int(sys.argv[2])
    stamp = time.gmtime(max(seconds, EARLIEST))[:6]
    with zipfile.ZipFile(archive) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    rewritten = archive + ".rewritten"
    with zipfile.ZipFile(rewritten, "w") as target:
        for info, data in entries:
            entry = zipfile.ZipInfo(info.filename, stamp)
            entry.create_system = 3  # Unix: the modes in external_attr
            entry.external_attr = info.external_attr
            entry.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
            target.writestr(entry, data)
    os.replace(rewritten, archive)
    return 0


if __name__ == "__main__":
    sys.exit(main())
