"""Dialogs as Wine's relay trace of user32.MessageBoxA shows them, and the errors the console
companion writes to standard error in their place."""

import re
from dataclasses import dataclass
from typing import List, Optional

ERROR_STYLE = 0x10  # MB_OK | MB_ICONERROR


@dataclass(frozen=True)
class Dialog:
    text: bytes
    caption: bytes
    style: int
    truncated: bool = False
    # "dialog": a MessageBoxA; "stderr": the companion's standard error.
    channel: str = "dialog"


def standard_error_dialogs(stderr: Optional[bytes]) -> List[Dialog]:
    """The companion's errors as they would have been shown: it writes each one's text with CR
    LF line ends; what stands on standard error is taken as one."""
    if not stderr:
        return []
    text = stderr.replace(b"\r\n", b"\n")
    return [Dialog(text[:-1] if text.endswith(b"\n") else text, b"Error", ERROR_STYLE,
                   channel="stderr")]


_STRING = r'"((?:[^"\\]|\\.)*)"(\.\.\.)?'
_MESSAGE_BOX = re.compile(
    r"Call user32\.MessageBoxA\([0-9a-fA-F]+,[0-9a-fA-F]+ " + _STRING +
    r",[0-9a-fA-F]+ " + _STRING + r",([0-9a-fA-F]+)\)")
_ESCAPES = {"n": b"\n", "r": b"\r", "t": b"\t", '"': b'"', "\\": b"\\", "'": b"'",
            "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v", "0": b"\0"}


def _unescape(text: str) -> bytes:
    """Undoes Wine's C-style escapes: \\xNN for bytes, \\n, \\", \\\\ and the like."""
    out = bytearray()
    i = 0
    while i < len(text):
        char = text[i]
        if char != "\\" or i + 1 == len(text):
            out += char.encode("latin-1")
            i += 1
        elif text[i + 1] == "x":
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += _ESCAPES.get(text[i + 1], text[i + 1].encode("latin-1"))
            i += 2
    return bytes(out)


def parse_dialogs(relay_log: bytes) -> List[Dialog]:
    dialogs = []
    for line in relay_log.decode("latin-1").splitlines():
        match = _MESSAGE_BOX.search(line)
        if match:
            text, text_cut, caption, caption_cut, style = match.groups()
            dialogs.append(Dialog(_unescape(text), _unescape(caption), int(style, 16),
                                  bool(text_cut or caption_cut)))
    return dialogs
