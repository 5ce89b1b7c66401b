#!/usr/bin/env python3
"""Draws the launcher's icon and writes it as a Windows .ico file.

The picture is drawn from shapes in code, so the icon can be rebuilt byte for byte from this
script alone (Python standard library only, no randomness, no time stamps):

    python3 resources/make_icon.py --ico resources/app.ico

The five images, in this order: 48x48, 32x31 and 16x16 with a 256-colour palette, then 48x48
and 32x31 with an alpha channel. 32x31 has 31 rows on purpose. Each image is an uncompressed
bitmap with a 40-byte header whose height is twice the icon's (colour rows, then the 1-bit
mask), which is the form the resource compiler copies into the executable unchanged.

To look at the result: python3 resources/preview_icon.py resources/app.ico build/icon-preview.png
"""

import argparse
import math
import struct
import sys

# (width, height, bits per pixel) of each image, in the order of the icon group.
IMAGES = [(48, 48, 8), (32, 31, 8), (16, 16, 8), (48, 48, 32), (32, 31, 32)]

SAMPLES = 8  # supersamples per pixel along each axis

TILE_TOP = (72, 146, 255)
TILE_BOTTOM = (28, 52, 150)
TILE_RIM = (16, 30, 96)
GLYPH = (255, 255, 255)
SHADOW = (10, 20, 70)
SPARK = (255, 184, 48)


def rounded_box_distance(x, y, cx, cy, half, radius):
    """Signed distance from (x, y) to a square of half-size `half` with rounded corners."""
    qx = abs(x - cx) - (half - radius)
    qy = abs(y - cy) - (half - radius)
    outside = math.sqrt(max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2)
    return outside + min(max(qx, qy), 0.0) - radius


def inside_triangle(x, y, corners):
    (ax, ay), (bx, by), (cx, cy) = corners
    d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
    d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
    d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
    has_negative = d1 < 0 or d2 < 0 or d3 < 0
    has_positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (has_negative and has_positive)


def blend(under, over, amount):
    return tuple(u + (o - u) * amount for u, o in zip(under, over))


class Scene:
    """The picture in a unit square: a rounded tile with a launch arrow and a spark."""

    def __init__(self, width, height):
        self.size = min(width, height)
        self.left = (width - self.size) / 2.0
        self.top = (height - self.size) / 2.0
        # Small images get a relatively thicker rim so that the tile keeps its outline.
        self.rim = max(1.0, self.size / 32.0) / self.size
        self.arrow = [(0.36, 0.27), (0.36, 0.73), (0.76, 0.50)]
        self.shadow_offset = max(1.0, self.size / 24.0) / self.size

    def sample(self, px, py):
        """Colour and opacity at a point given in pixels."""
        x = (px - self.left) / self.size
        y = (py - self.top) / self.size
        tile = rounded_box_distance(x, y, 0.5, 0.5, 0.47, 0.2)
        if tile > 0.0:
            return (0.0, 0.0, 0.0), 0.0
        colour = blend(TILE_TOP, TILE_BOTTOM, min(max((y - 0.03) / 0.94, 0.0), 1.0))
        if y < 0.5:
            colour = blend(colour, (255, 255, 255), 0.10 * (0.5 - y) / 0.5)
        shadow = [(ax + self.shadow_offset, ay + self.shadow_offset) for ax, ay in self.arrow]
        if inside_triangle(x, y, shadow):
            colour = blend(colour, SHADOW, 0.45)
        if inside_triangle(x, y, self.arrow):
            colour = GLYPH
        spark = math.sqrt((x - 0.755) ** 2 + (y - 0.255) ** 2)
        if spark < 0.085:
            colour = SPARK
        if tile > -self.rim:
            colour = TILE_RIM
        return colour, 1.0

    def pixel(self, col, row):
        """Average of SAMPLES x SAMPLES samples: (r, g, b, a), each 0..255."""
        total_r = total_g = total_b = total_a = 0.0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                colour, alpha = self.sample(col + (sx + 0.5) / SAMPLES, row + (sy + 0.5) / SAMPLES)
                total_r += colour[0] * alpha
                total_g += colour[1] * alpha
                total_b += colour[2] * alpha
                total_a += alpha
        if total_a == 0.0:
            return (0, 0, 0, 0)
        count = SAMPLES * SAMPLES
        return (
            round(total_r / total_a),
            round(total_g / total_a),
            round(total_b / total_a),
            round(255 * total_a / count),
        )


def render(width, height):
    """Rows of (r, g, b, a) pixels, top row first."""
    scene = Scene(width, height)
    return [[scene.pixel(col, row) for col in range(width)] for row in range(height)]


def median_cut(colours, limit):
    """Up to `limit` representative colours of a list of (r, g, b), deterministically."""
    boxes = [sorted(colours)]
    while len(boxes) < limit:
        spans = []
        for index, box in enumerate(boxes):
            if len(set(box)) < 2:
                continue
            span = max(max(c[ch] for c in box) - min(c[ch] for c in box) for ch in range(3))
            spans.append((span, len(box), -index))
        if not spans:
            break
        _, _, negative_index = max(spans)
        box = boxes.pop(-negative_index)
        channel = max(range(3), key=lambda ch: max(c[ch] for c in box) - min(c[ch] for c in box))
        box.sort(key=lambda c: (c[channel], c))
        middle = len(box) // 2
        while middle < len(box) - 1 and box[middle][channel] == box[middle - 1][channel]:
            middle += 1
        boxes[-negative_index:-negative_index] = [box[:middle], box[middle:]]
    return [tuple(round(sum(c[ch] for c in box) / len(box)) for ch in range(3)) for box in boxes]


def nearest(palette, colour):
    return min(
        range(len(palette)),
        key=lambda i: (sum((palette[i][ch] - colour[ch]) ** 2 for ch in range(3)), i),
    )


def row_bytes(width, bits):
    """Bytes of one bitmap row: rows are padded to a multiple of four bytes."""
    return (width * bits + 31) // 32 * 4


def mask_rows(pixels, width):
    """The 1-bit mask, bottom row first: a set bit is a transparent pixel."""
    stride = row_bytes(width, 1)
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for col, (_, _, _, alpha) in enumerate(row):
            if alpha < 128:
                line[col // 8] |= 0x80 >> (col % 8)
        data += line
    return bytes(data)


def bitmap_header(width, height, bits, image_size):
    # Height counts the colour rows and the mask rows; no compression, full palette.
    return struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, image_size, 0, 0, 0, 0)


def encode_paletted(pixels, width, height):
    # Edge pixels are either fully shown or masked out: a palette image has no partial alpha.
    opaque = [(r, g, b) for row in pixels for (r, g, b, a) in row if a >= 128]
    palette = [(0, 0, 0)] + median_cut(opaque, 255)
    palette += [(0, 0, 0)] * (256 - len(palette))
    lookup = {}
    stride = row_bytes(width, 8)
    colour_data = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for col, (r, g, b, a) in enumerate(row):
            if a >= 128:
                key = (r, g, b)
                if key not in lookup:
                    lookup[key] = 1 + nearest(palette[1:], key)
                line[col] = lookup[key]
        colour_data += line
    mask = mask_rows(pixels, width)
    header = bitmap_header(width, height, 8, len(colour_data) + len(mask))
    palette_data = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + palette_data + bytes(colour_data) + mask


def encode_alpha(pixels, width, height):
    colour_data = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            colour_data += struct.pack("<BBBB", b, g, r, a) if a else bytes(4)
    mask = mask_rows(pixels, width)
    header = bitmap_header(width, height, 32, len(colour_data) + len(mask))
    return header + bytes(colour_data) + mask


def build_icon():
    images = []
    for width, height, bits in IMAGES:
        pixels = render(width, height)
        encode = encode_paletted if bits == 8 else encode_alpha
        images.append((width, height, bits, encode(pixels, width, height)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for width, height, bits, data in images:
        entries += struct.pack("<BBBBHHII", width, height, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, _, _, data in images)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ico", required=True, help="write the generated icon to this file")
    args = parser.parse_args(argv)
    with open(args.ico, "wb") as out:
        out.write(build_icon())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
