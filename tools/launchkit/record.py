"""The record that the recording platform library writes: what startPlatform received."""

import struct
from dataclasses import dataclass
from pathlib import Path
from typing import List, Optional

from launchkit.errors import HarnessError


@dataclass
class Record:
    argv: List[bytes]
    help_text: Optional[bytes]
    cwd: bytes
    pid: int
    has_console_window: Optional[bool]
    console_output_cp: int
    console_cp: int
    acp: int
    console_processes: int
    platform_dir: Path


class _Reader:
    def __init__(self, data: bytes):
        self.data, self.offset = data, 0

    def number(self) -> int:
        (value,) = struct.unpack_from("<I", self.data, self.offset)
        self.offset += 4
        return value

    def signed(self) -> int:
        value = self.number()
        return value - (1 << 32) if value >= 1 << 31 else value

    def text(self) -> Optional[bytes]:
        length = self.number()
        if length == 0xFFFFFFFF:
            return None
        value = self.data[self.offset:self.offset + length]
        self.offset += length
        return value


def parse_record(data: bytes, platform_dir: Path) -> Record:
    if data[:4] != b"QVR1":
        raise HarnessError("record.bin has no valid header")
    reader = _Reader(data)
    reader.offset = 4
    argc = reader.signed()
    argv = [reader.text() for _ in range(argc)]
    help_text = reader.text()
    cwd = reader.text()
    pid = reader.number()
    window = reader.signed()
    return Record(argv=argv, help_text=help_text, cwd=cwd, pid=pid,
                  has_console_window=None if window < 0 else bool(window),
                  console_output_cp=reader.number(), console_cp=reader.number(),
                  acp=reader.number(), console_processes=reader.number(),
                  platform_dir=platform_dir)
