"""Reads a VERSIONINFO resource (RT_VERSION): the fixed numbers, the strings and the translation.

Each node of the resource is: length, value length, type (1: text), a UTF-16 key ending in NUL,
padding to 4 bytes, the value, padding, then the child nodes up to the node's length.
"""

import struct

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


def _align(offset):
    return (offset + 3) & ~3


def _node(data, offset):
    """(key, value bytes, text flag, [(child offset)], end) of the node at offset."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end : key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6 : key_end].decode("utf-16-le")
    value_start = _align(key_end + 2)
    value_size = 2 * value_length if text else value_length
    value = data[value_start : value_start + value_size]
    children = []
    child = _align(value_start + value_size)
    while child < end:
        children.append(child)
        child = _align(child + struct.unpack_from("<H", data, child)[0])
    return key, value, text, children


def parse(data):
    """{"file_version": (a, b, c, d), "product_version": ..., "strings": {block: {key: text}},
    "translations": [(language, code page)]}"""
    key, fixed, _, children = _node(data, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("not a version resource: key %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_SIGNATURE:
        raise ValueError("fixed file information without its signature")
    result = {
        "file_version": (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF),
        "product_version": (
            product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF
        ),
        "strings": {},
        "translations": [],
    }
    for child in children:
        name, _, _, blocks = _node(data, child)
        for block in blocks:
            block_name, value, _, entries = _node(data, block)
            if name == "StringFileInfo":
                table = result["strings"].setdefault(block_name, {})
                for entry in entries:
                    entry_key, text, _, _ = _node(data, entry)
                    table[entry_key] = text.decode("utf-16-le").rstrip("\0")
            elif name == "VarFileInfo":
                pairs = struct.unpack_from("<%dH" % (len(value) // 2), value)
                result["translations"] += list(zip(pairs[::2], pairs[1::2]))
    return result
