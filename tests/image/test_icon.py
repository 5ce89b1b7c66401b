"""Checks the committed icon against its generator and the check of packagers' icons.

Environment: SOURCE_DIR (the source tree), CMAKE_COMMAND, and for the configure cases
TOOLCHAIN_FILE (the cross toolchain file).
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ["SOURCE_DIR"]
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
TEAM_ICON = os.path.join(SOURCE_DIR, "resources", "app.ico")
CHECK_SCRIPT = os.path.join(SOURCE_DIR, "resources", "CheckIcon.cmake")


def ico(*images, count=None):
    """An .ico file holding the given image payloads (offsets computed)."""
    count = len(images) if count is None else count
    offset = 6 + 16 * len(images)
    entries = b""
    for image in images:
        entries += struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return struct.pack("<HHH", 0, 1, count) + entries + b"".join(images)


def read_file(path):
    with open(path, "rb") as source:
        return source.read()


DIB = struct.pack("<IiiHH", 40, 16, 32, 1, 32) + bytes(64)
PNG = b"\x89PNG\r\n\x1a\n" + bytes(32)
DIRECTORY = object()  # stands for a directory in place of the file


class GeneratorTest(unittest.TestCase):
    def test_committed_icon_is_what_the_generator_draws(self):
        with tempfile.TemporaryDirectory() as scratch:
            generated = os.path.join(scratch, "app.ico")
            subprocess.run(
                [sys.executable, os.path.join(SOURCE_DIR, "resources", "make_icon.py"),
                 "--ico", generated],
                check=True,
            )
            self.assertTrue(
                read_file(generated) == read_file(TEAM_ICON),
                "resources/app.ico is not the generator's output: regenerate and commit it",
            )


class IconCheckTest(unittest.TestCase):
    # (case, file content (None: no file), fault named in the message (None: accepted))
    CASES = [
        ("team icon", read_file(TEAM_ICON), None),
        ("bitmap image", ico(DIB), None),
        ("PNG image", ico(PNG, DIB), None),
        ("missing file", None, "no such file"),
        ("directory", DIRECTORY, "it is a directory"),
        ("too short", b"\0\0\1", "3 bytes, too short for an icon directory"),
        ("a .bmp file", b"BM" + bytes(60), "it does not begin with an icon directory"),
        ("cursor file", struct.pack("<HHH", 0, 2, 1) + bytes(16), "it does not begin with an icon"),
        ("no image", ico(), "its directory lists no image"),
        ("truncated directory", ico(DIB)[:20], "the file ends inside its directory of images"),
        ("image cut off", ico(DIB)[:-1], "image 1 (80 bytes at offset 22) does not lie inside"),
        # The second entry would overlap the first image, which then starts inside the directory.
        ("count larger than entries", ico(DIB, count=2), "image 1 (80 bytes at offset 22)"),
        ("unknown image format", ico(DIB, b"GIF89a" + bytes(10)), "image 2 is neither a bitmap"),
    ]

    def test_icon_files(self):
        with tempfile.TemporaryDirectory() as scratch:
            for case, content, fault in self.CASES:
                with self.subTest(case):
                    path = os.path.join(scratch, case.replace(" ", "_") + ".ico")
                    if content is DIRECTORY:
                        os.mkdir(path)
                    elif content is not None:
                        with open(path, "wb") as out:
                            out.write(content)
                    result = subprocess.run(
                        [CMAKE, "-DICON=" + path, "-P", CHECK_SCRIPT],
                        capture_output=True,
                        text=True,
                    )
                    message = " ".join(result.stderr.split())  # cmake wraps long messages
                    if fault is None:
                        self.assertEqual(result.returncode, 0, message)
                    else:
                        self.assertNotEqual(result.returncode, 0)
                        self.assertIn(
                            'LAUNCHER_ICON: "%s" is not a usable icon file: %s' % (path, fault),
                            message,
                        )


class BrandingConfigureTest(unittest.TestCase):
    """A bad branding setting stops the configuration of the launcher with a clear message."""

    def configure(self, scratch, *settings):
        return subprocess.run(
            [CMAKE, "-S", SOURCE_DIR, "-B", os.path.join(scratch, "build"),
             "-DCMAKE_TOOLCHAIN_FILE=" + os.environ["TOOLCHAIN_FILE"], *settings],
            capture_output=True,
            text=True,
        )

    def test_bad_settings_fail_the_configuration(self):
        with tempfile.TemporaryDirectory() as scratch:
            empty = os.path.join(scratch, "empty.ico")
            open(empty, "wb").close()
            rows = [
                ("empty icon", ["-DLAUNCHER_ICON=" + empty],
                 'LAUNCHER_ICON: "%s" is not a usable icon file: 0 bytes' % empty),
                ("name with a blank", ["-DLAUNCHER_NAME=my app"],
                 'LAUNCHER_NAME "my app" is not a usable executable name'),
                ("name with markup", ["-DLAUNCHER_NAME=a<b"],
                 'LAUNCHER_NAME "a<b" is not a usable executable name'),
            ]
            for case, settings, message in rows:
                with self.subTest(case):
                    result = self.configure(scratch, *settings)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(message, " ".join(result.stderr.split()))


if __name__ == "__main__":
    unittest.main()
