"""What an installer made by makensis carries: its script's header and every file it lays out
or uses on its pages, one LZMA stream behind the program (SetCompressor /SOLID lzma), here
unpacked so that a test can look for a file's bytes in it."""

import lzma
import struct

# The first header, after the program: flags, the signature 0xDEADBEEF and "NullsoftInst".
SIGNATURE = struct.pack("<I", 0xDEADBEEF) + b"NullsoftInst"


def payload(installer: bytes) -> bytes:
    """The unpacked stream: the script's header and the files, each behind its length."""
    start = installer.index(SIGNATURE) - 4
    header_length, data_length = struct.unpack_from("<II", installer, start + 20)
    stream = installer[start + 28:start + data_length]
    properties, dictionary = stream[0], struct.unpack_from("<I", stream, 1)[0]
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": dictionary, "lc": properties % 9,
                "lp": properties // 9 % 5, "pb": properties // 45}]
    decompressor = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters)
    return decompressor.decompress(stream[5:])
