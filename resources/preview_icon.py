#!/usr/bin/python3
"""Renders every image of an .ico file to a PNG contact sheet, for looking at an icon.

    python3 resources/preview_icon.py ICON OUT.png

Each image, in the order of the icon's directory, at its own size and enlarged (to about 192
pixels wide, whole multiples only), on a light band and on a dark band. Bitmap and
PNG-compressed images are decoded by Debian's python3-pil.
"""

import struct
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit("preview_icon.py: needs the Python imaging library (Debian package python3-pil)")

BACKGROUNDS = [(236, 236, 236), (40, 40, 44)]
ENLARGED = 192
GAP = 8


def images_in_file_order(path):
    """The decoded images (RGBA), in the order their directory lists them."""
    with open(path, "rb") as source:
        directory = source.read(6)
        _, _, count = struct.unpack("<HHH", directory)
        offsets = [struct.unpack("<12xI", source.read(16))[0] for _ in range(count)]
    icon = Image.open(path).ico
    frame_of_offset = {entry["offset"]: index for index, entry in enumerate(icon.entry)}
    return [icon.frame(frame_of_offset[offset]).convert("RGBA") for offset in offsets]


def contact_sheet(images):
    zooms = [max(1, ENLARGED // image.width) for image in images]
    cells = [(image.width, image.width * zoom) for image, zoom in zip(images, zooms)]
    width = GAP + sum(small + GAP + large + GAP for small, large in cells)
    band = GAP + max(image.height * zoom for image, zoom in zip(images, zooms)) + GAP
    sheet = Image.new("RGB", (width, 2 * band))
    for number, colour in enumerate(BACKGROUNDS):
        top = number * band
        sheet.paste(colour, (0, top, width, top + band))
        x = GAP
        for image, zoom, (small, large) in zip(images, zooms, cells):
            enlarged = image.resize((image.width * zoom, image.height * zoom), Image.NEAREST)
            sheet.paste(image, (x, top + GAP), image)
            sheet.paste(enlarged, (x + small + GAP, top + GAP), enlarged)
            x += small + GAP + large + GAP
    return sheet


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: preview_icon.py ICON OUT.png")
    contact_sheet(images_in_file_order(argv[0])).save(argv[1], format="PNG")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
