"""Sets the time stamp of a PE image's file header to 0, in place: zig's linker writes the time of
the link there and has no option against it, and the same sources must give the same bytes.
Usage: clear-pe-timestamp.py IMAGE"""

import struct
import sys
from pathlib import Path


def main() -> int:
    path = Path(sys.argv[1])
    image = bytearray(path.read_bytes())
    header = struct.unpack_from("<I", image, 0x3C)[0]
    if image[:2] != b"MZ" or image[header:header + 4] != b"PE\0\0":
        print(f"clear-pe-timestamp: {path} is no PE image", file=sys.stderr)
        return 1
    # The file header follows the signature: machine (2 bytes), sections (2), time stamp (4).
    struct.pack_into("<I", image, header + 8, 0)
    path.write_bytes(image)
    return 0


if __name__ == "__main__":
    sys.exit(main())
