"""Checks the release layout: `cmake --install` and the ZIP archive made by CPack.

Environment: BUILD_DIR (the build tree), CMAKE_COMMAND, CPACK_COMMAND, IMAGE_EXE,
LAUNCHER_NAME, ARCHITECTURE, PLATFORM_LIBRARY and WINDOWS_NAME (win32 or win64, which names the
archive).
"""

import glob
import os
import subprocess
import tempfile
import unittest
import zipfile

import peimage


def required_files(name):
    """What an installation must hold for the launcher to start, relative to BASE."""
    return ["bin/%s.exe" % name, "etc/%s.clusters" % name, "etc/%s.conf" % name]


class ReleaseLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.name = os.environ["LAUNCHER_NAME"]
        with open(os.environ["IMAGE_EXE"], "rb") as exe:
            cls.built_exe = exe.read()

    def check_installation(self, files, read):
        """`files`: relative paths with "/" separators; `read`: path -> bytes."""
        for path in required_files(self.name):
            with self.subTest(path):
                self.assertIn(path, files)
        platform_libraries = [
            path for path in files
            if path.startswith("platform")
            and path.split("/")[1:] == ["lib", os.environ["PLATFORM_LIBRARY"]]
        ]
        self.assertTrue(platform_libraries, "no platform*/lib/" + os.environ["PLATFORM_LIBRARY"])
        self.assertTrue(read("bin/%s.exe" % self.name) == self.built_exe,
                        "the installed executable is not the built one")
        # Every program and library of the installation is of the launcher's architecture.
        machine = peimage.ARCHITECTURE_MACHINES[os.environ["ARCHITECTURE"]]
        for path in files:
            if path.endswith((".exe", ".dll")):
                with self.subTest(path):
                    self.assertEqual(peimage.PeImage(read(path)).machine, machine)

    def test_install_tree(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(
                [os.environ["CMAKE_COMMAND"], "--install", os.environ["BUILD_DIR"],
                 "--prefix", prefix],
                check=True, stdout=subprocess.DEVNULL,
            )
            files = [
                os.path.relpath(os.path.join(top, entry), prefix).replace(os.sep, "/")
                for top, _, entries in os.walk(prefix) for entry in entries
            ]

            def read(path):
                with open(os.path.join(prefix, path), "rb") as source:
                    return source.read()

            self.check_installation(files, read)

    def test_zip_archive_holds_one_installation(self):
        with tempfile.TemporaryDirectory() as scratch:
            subprocess.run(
                [os.environ["CPACK_COMMAND"], "-G", "ZIP", "-B", scratch,
                 "--config", os.path.join(os.environ["BUILD_DIR"], "CPackConfig.cmake")],
                check=True, stdout=subprocess.DEVNULL,
            )
            archives = glob.glob(os.path.join(scratch, "*.zip"))
            top = self.name + "-" + os.environ["WINDOWS_NAME"]
            self.assertEqual([os.path.basename(a) for a in archives], [top + ".zip"])
            with zipfile.ZipFile(archives[0]) as archive:
                names = [n for n in archive.namelist() if not n.endswith("/")]
                top += "/"
                self.assertEqual([n for n in names if not n.startswith(top)], [])
                self.check_installation(
                    [n[len(top):] for n in names], lambda path: archive.read(top + path)
                )


if __name__ == "__main__":
    unittest.main()
