"""What the end-to-end tests share beyond the launch toolkit (tools/launchkit), which gives the
installation trees and launches:

    LaunchTestCase(unittest.TestCase)  base class of the launch tests:
        .installation(**kwargs)    an Installation removed when the test ends
        .assertSingleError(result, pattern)   exactly one "Error" dialog, its text matching
                                   (the companion: on standard error, and no dialog)
    value_after(argv, option)      the argument after the first option, or None
    user_dir_argument(start)       the user-directory property for a start directory
    HELP_TEXT                      the help text that startPlatform must receive
"""

import unittest
from pathlib import Path
from typing import List, Optional

from launchkit import (ERROR_STYLE, Dialog, Installation, LaunchResult, companion_under_test,
                       win_path)

HELP_TEXT = (b"  --console suppress    supppress console output\n"
             b"  --console new         open new console for output\n"
             b"\n")


def user_dir_argument(start: Path) -> bytes:
    return b"-J-Dquorvane.user.dir=" + win_path(start).encode("utf-8")


def value_after(argv: List[bytes], option: bytes) -> Optional[bytes]:
    """The argument after the first occurrence of option, or None without one."""
    return argv[argv.index(option) + 1] if option in argv else None


class LaunchTestCase(unittest.TestCase):
    def installation(self, **kwargs) -> Installation:
        installation = Installation(**kwargs)
        self.addCleanup(installation.close)
        return installation

    def assertSingleError(self, result: LaunchResult, pattern: bytes) -> Dialog:
        """The launch showed exactly one "Error" dialog, whose whole text matches pattern."""
        self.assertEqual(len(result.dialogs), 1, result.dialogs)
        dialog = result.dialogs[0]
        self.assertRegex(dialog.text, b"\\A(?:" + pattern + b")\\Z")
        self.assertEqual((dialog.caption, dialog.style), (b"Error", ERROR_STYLE))
        self.assertEqual(dialog.channel, "stderr" if companion_under_test() else "dialog")
        return dialog
