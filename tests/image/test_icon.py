"""Checks the committed icon against its generator and the check of packagers' icons.

Settings: the source tree, CMake and, for the configure cases, the cross toolchain file
(imageconfig).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import imageconfig

SOURCE_DIR = imageconfig.SOURCE_DIR
CMAKE = imageconfig.CMAKE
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


def png(width, height, rgba):
    """A PNG image of one colour, as an .ico file may hold it."""
    def chunk(kind, body):
        crc = struct.pack(">I", zlib.crc32(kind + body))
        return struct.pack(">I", len(body)) + kind + body + crc

    rows = b"".join(b"\0" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def png_icon(*images):
    """An .ico file of PNG images [(width, height, rgba)], its directory giving their sizes."""
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for width, height, rgba in images:
        image = png(width, height, rgba)
        # The directory holds 256 as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image),
                               offset)
        offset += len(image)
        data += image
    return struct.pack("<HHH", 0, 1, len(images)) + entries + data


RED, BLUE = (200, 30, 30, 255), (30, 30, 200, 255)
READ_PIXELS = """import sys
from PIL import Image
sheet = Image.open(sys.argv[1])
print(sheet.size, [sheet.getpixel(tuple(map(int, p.split(",")))) for p in sys.argv[2:]])
"""


class PreviewTest(unittest.TestCase):
    """The icon preview renders any usable icon: the team's bitmaps and PNG-compressed images."""

    # (case, icon file, sheet size, [(pixel, colour)]): each image at its own size, then
    # enlarged to about 192 pixels wide, on a light band over a dark one.
    CASES = [
        ("team icon", read_file(TEAM_ICON), (1224, 416), []),
        ("PNG images of 16 and 256 pixels", png_icon((16, 16, RED), (256, 256, BLUE)),
         (760, 544), [((8 + 3, 8 + 3), RED[:3]), ((8 + 16 + 8 + 96, 8 + 96), RED[:3]),
                      ((232 + 128, 8 + 128), BLUE[:3]), ((232 + 264 + 128, 272 + 8), BLUE[:3])]),
    ]

    def test_previews(self):
        python = imageconfig.PREVIEW_PYTHON
        if not python:
            self.skipTest("no system Python with python3-pil")
        script = os.path.join(SOURCE_DIR, "resources", "preview_icon.py")
        with tempfile.TemporaryDirectory() as scratch:
            for case, content, size, pixels in self.CASES:
                with self.subTest(case):
                    icon = os.path.join(scratch, "icon.ico")
                    sheet = os.path.join(scratch, "sheet.png")
                    with open(icon, "wb") as out:
                        out.write(content)
                    subprocess.run([python, script, icon, sheet], check=True)
                    # Read back with the same decoder, which the test's own Python may lack.
                    read_back = subprocess.run(
                        [python, "-c", READ_PIXELS, sheet] + ["%d,%d" % p for p, _ in pixels],
                        check=True, capture_output=True, text=True)
                    self.assertEqual(read_back.stdout.strip(),
                                     "%s %s" % (size, [colour for _, colour in pixels]))


class BrandingConfigureTest(unittest.TestCase):
    """A bad branding, version or signing setting stops the configuration with a clear message;
    an icon without the usual sizes only draws a warning."""

    def configure(self, scratch, *settings):
        return subprocess.run(
            [CMAKE, "-S", SOURCE_DIR, "-B", os.path.join(scratch, "build"),
             "-DCMAKE_TOOLCHAIN_FILE=" + imageconfig.TOOLCHAIN_FILE,
             "-DLAUNCHER_BUILD_TESTS=OFF", *settings],
            capture_output=True,
            text=True,
        )

    def test_bad_settings_fail_the_configuration(self):
        with tempfile.TemporaryDirectory() as scratch:
            empty = os.path.join(scratch, "empty.ico")
            open(empty, "wb").close()
            missing = os.path.join(scratch, "missing.p12")
            version = "LAUNCHER_VERSION \"%s\" is not a version: use one to four numbers"
            # Application trees that lack a part, or hold the launcher itself.
            trees = {}
            for tree, files in [("no-clusters", ["platform/lib/qvexec.dll"]),
                                ("no-library", ["etc/app.clusters", "platform/lib/other.dll"]),
                                ("with-launcher", ["etc/app.clusters", "platform1/lib/qvexec.dll",
                                                   "bin/app.exe"])]:
                trees[tree] = os.path.join(scratch, tree)
                for name in files:
                    os.makedirs(os.path.dirname(os.path.join(trees[tree], name)), exist_ok=True)
                    open(os.path.join(trees[tree], name), "wb").close()
            tree_setting = 'LAUNCHER_APPLICATION_TREE "%s" '
            rows = [
                ("empty icon", ["-DLAUNCHER_ICON=" + empty],
                 'LAUNCHER_ICON: "%s" is not a usable icon file: 0 bytes' % empty),
                ("name with a blank", ["-DLAUNCHER_NAME=my app"],
                 'LAUNCHER_NAME "my app" is not a usable executable name'),
                ("name with markup", ["-DLAUNCHER_NAME=a<b"],
                 'LAUNCHER_NAME "a<b" is not a usable executable name'),
                ("name ending in .exe", ["-DLAUNCHER_NAME=myapp.EXE"],
                 'LAUNCHER_NAME "myapp.EXE" ends in .exe, which the build adds itself (the file '
                 "would be myapp.EXE.exe): give -DLAUNCHER_NAME=myapp."),
                ("five version numbers", ["-DLAUNCHER_VERSION=1.2.3.4.5"], version % "1.2.3.4.5"),
                ("version with a letter", ["-DLAUNCHER_VERSION=2.1b"], version % "2.1b"),
                ("version with an empty part", ["-DLAUNCHER_VERSION=2..1"], version % "2..1"),
                ("version part too large", ["-DLAUNCHER_VERSION=2.65536"],
                 'LAUNCHER_VERSION "2.65536": 65536 is larger than 65535'),
                ("version part of many digits", ["-DLAUNCHER_VERSION=1.0000070000"],
                 "0000070000 is larger than 65535"),
                ("product without version", ["-DLAUNCHER_PRODUCT=My Tool"],
                 "LAUNCHER_PRODUCT given without LAUNCHER_VERSION"),
                ("line break in a setting", ["-DLAUNCHER_VERSION=1", "-DLAUNCHER_COMPANY=a\nb"],
                 "LAUNCHER_COMPANY: a line break or tab cannot stand in the version resource"),
                ("product that is no file name", ["-DLAUNCHER_PRODUCT=A/B", "-DLAUNCHER_VERSION=1"],
                 'LAUNCHER_PRODUCT "A/B" names the Start-menu shortcut'),
                ("upgrade code that is no GUID", ["-DLAUNCHER_UPGRADE_CODE=1234-abcd"],
                 'LAUNCHER_UPGRADE_CODE "1234-abcd" is not a GUID'),
                ("missing certificate", ["-DLAUNCHER_SIGN_PKCS12=" + missing],
                 'LAUNCHER_SIGN_PKCS12: "%s" is no such file' % missing),
                ("tree without cluster file", ["-DLAUNCHER_APPLICATION_TREE=" + trees["no-clusters"]],
                 tree_setting % trees["no-clusters"] + "has no etc/app.clusters"),
                ("tree without platform library",
                 ["-DLAUNCHER_APPLICATION_TREE=" + trees["no-library"]],
                 tree_setting % trees["no-library"] + "has no platform library "
                 "platform*/lib/qvexec.dll"),
                ("tree with a launcher", ["-DLAUNCHER_APPLICATION_TREE=" + trees["with-launcher"]],
                 tree_setting % trees["with-launcher"] + "holds bin/app.exe"),
                ("tree that is no directory", ["-DLAUNCHER_APPLICATION_TREE=" + missing],
                 tree_setting % missing + "is no directory"),
                ("unknown install scope", ["-DLAUNCHER_INSTALL_SCOPE=everyone"],
                 'LAUNCHER_INSTALL_SCOPE "everyone" is neither user nor machine'),
                ("missing licence page", ["-DLAUNCHER_LICENSE_FILE=" + missing],
                 'LAUNCHER_LICENSE_FILE: "%s" is no such file' % missing),
                ("installer picture that is no bitmap", ["-DLAUNCHER_INSTALLER_PICTURE=" + empty],
                 'LAUNCHER_INSTALLER_PICTURE: "%s" is no bitmap (.bmp) file' % empty),
                ("dialog title with a quote", ['-DLAUNCHER_DIALOG_TITLE=Acme "Studio"'],
                 'LAUNCHER_DIALOG_TITLE "Acme "Studio"" is not a usable caption'),
                ("time stamp without certificate",
                 ["-DLAUNCHER_SIGN_TIMESTAMP_URL=http://timestamp.invalid"],
                 "LAUNCHER_SIGN_TIMESTAMP_URL is set but LAUNCHER_SIGN_PKCS12 is not"),
            ]
            for case, settings, message in rows:
                with self.subTest(case):
                    shutil.rmtree(os.path.join(scratch, "build"), ignore_errors=True)
                    result = self.configure(scratch, *settings)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(message, " ".join(result.stderr.split()))

    def test_names_windows_cannot_keep_fail_the_configuration(self):
        device = "is a device name that Windows reserves"
        dot = "ends in a dot or a blank, which Windows drops"
        too_long = "is too long"
        no_extension = "has no extension: Windows' loader would take it for"
        rows = [("LAUNCHER_NAME", name, device) for name in
                ("con", "CON", "nul", "aux", "prn", "com1", "COM0", "lpt9", "con.x", "Nul.tar.gz")]
        rows += [("PLATFORM_LIBRARY", name, device) for name in
                 ("con.dll", "nul", "NUL.dll", "aux.dll", "com1.dll", "lpt1.x.dll")]
        rows += [("LAUNCHER_NAME", "app.", dot), ("LAUNCHER_NAME", "app..", dot),
                 ("PLATFORM_LIBRARY", "qvexec.dll.", dot),
                 ("PLATFORM_LIBRARY", "qvexec.dll..", dot),
                 ("PLATFORM_LIBRARY", "qvexec", no_extension),
                 ("PLATFORM_LIBRARY", "qvexec64", no_extension),
                 # BASE\etc\NAME.clusters and BASE\platform\lib\LIBRARY, BASE of 64 units.
                 ("LAUNCHER_NAME", "a" * 182, too_long), ("LAUNCHER_NAME", "a" * 240, too_long),
                 ("PLATFORM_LIBRARY", "q" * 178 + ".dll", too_long),
                 ("PLATFORM_LIBRARY", "q" * 246 + ".dll", too_long)]
        with tempfile.TemporaryDirectory() as scratch:
            for setting, name, reason in rows:
                with self.subTest(setting=setting, name=name):
                    # One build tree for all: the other name is set back each time.
                    result = self.configure(scratch, "-DLAUNCHER_NAME=app",
                                            "-DPLATFORM_LIBRARY=qvexec.dll",
                                            "-D%s=%s" % (setting, name))
                    self.assertNotEqual(result.returncode, 0)
                    stderr = " ".join(result.stderr.split())
                    self.assertIn('%s "%s" %s' % (setting, name, reason), stderr)
                    if reason == too_long:
                        self.assertIn("(give at most 181 characters)", stderr)
            # The longest names that leave the installation its room.
            result = self.configure(scratch, "-DLAUNCHER_NAME=" + "a" * 181,
                                    "-DPLATFORM_LIBRARY=" + "q" * 177 + ".dll")
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_icon_without_the_usual_sizes_only_warns(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "one-size.ico")
            with open(path, "wb") as out:
                out.write(ico(DIB))  # a single 16-pixel image
            result = self.configure(scratch, "-DLAUNCHER_ICON=" + path)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn('LAUNCHER_ICON: "%s" has no image 32, 48, 256 pixels wide' % path,
                          " ".join(result.stderr.split()))


if __name__ == "__main__":
    unittest.main()
