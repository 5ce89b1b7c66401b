"""Draws the project's own picture of the installer's welcome and finish pages: the 164 x 314
bitmap at their left, in the colours of the project's icon (a blue that darkens downwards, a
light band and the icon's play arrow), neutral enough for any product. The build writes it
when no LAUNCHER_INSTALLER_PICTURE is given; Python's standard library only.

Usage: make_installer_picture.py OUT.bmp
"""

import struct
import sys

WIDTH, HEIGHT = 164, 314
TOP = (72, 146, 255)
BOTTOM = (28, 52, 150)
BAND = (255, 255, 255)
ARROW = (255, 255, 255)
SPARK = (255, 184, 48)


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def inside_arrow(x, y):
    """The icon's arrow, pointing right, centred at (82, 120), 56 pixels high."""
    left, top, bottom, tip = 62, 92, 148, 108
    if x < left or y < top or y > bottom:
        return False
    half = (bottom - top) / 2.0
    reach = left + (tip - left + 10) * (1.0 - abs(y - (top + half)) / half)
    return x <= reach


def colour(x, y):
    shade = blend(TOP, BOTTOM, y / (HEIGHT - 1))
    # A soft light band falling from the upper left.
    distance = abs((x * 0.6 + y) - 210) / 26.0
    if distance < 1.0:
        shade = blend(shade, BAND, 0.10 * (1.0 - distance))
    if inside_arrow(x, y):
        return ARROW
    if 226 <= y <= 229 and 54 <= x <= 110:
        return SPARK
    return shade


def bitmap() -> bytes:
    """A 24-bit BMP, rows bottom-up, each padded to four bytes (164 * 3 already is)."""
    rows = []
    for y in reversed(range(HEIGHT)):
        rows.append(b"".join(bytes(reversed(colour(x, y))) for x in range(WIDTH)))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835,
                         0, 0)
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + header + pixels


def main() -> int:
    with open(sys.argv[1], "wb") as out:
        out.write(bitmap())
    return 0


if __name__ == "__main__":
    sys.exit(main())
