"""Checks the release layout: `cmake --install`, its components, and the ZIP archives of CPack.

Settings: the build tree and its launcher, CMake and CPack, the launcher's name, architecture,
platform library and Windows name (win32 or win64, which names the archive): imageconfig.
"""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

import imageconfig
import peimage

BUILD_DIR = imageconfig.BUILD_DIR
WINDOWS_NAME = imageconfig.WINDOWS_NAME
SAMPLE_FILES = ["etc/{}.clusters", "etc/{}.conf", "platform/lib/" + imageconfig.PLATFORM_LIBRARY,
                "demo/README.txt"]
LAUNCHER_FILES = ["bin/{}.exe", "bin/{}.com", "LICENSE", "THIRD-PARTY-NOTICES.txt"]


def files_below(top):
    return sorted(
        os.path.relpath(os.path.join(where, entry), top).replace(os.sep, "/")
        for where, _, entries in os.walk(top) for entry in entries
    )


def cpack(config, output_dir, *options):
    """Runs CPack on a configuration of the build tree, its packages going to output_dir."""
    subprocess.run(
        [imageconfig.CPACK, "--config", str(BUILD_DIR / config), *options,
         "-B", str(output_dir), "-D", "CPACK_OUTPUT_FILE_PREFIX=%s" % output_dir],
        check=True, stdout=subprocess.DEVNULL,
    )
    return sorted(path.name for path in Path(output_dir).glob("*.zip"))


class ReleaseLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.name = imageconfig.LAUNCHER_NAME
        # The installed executables must be the built ones, byte for byte.
        cls.built = {"bin/%s.exe" % cls.name: Path(imageconfig.IMAGE_EXE).read_bytes(),
                     "bin/%s.com" % cls.name: Path(imageconfig.IMAGE_COMPANION).read_bytes()}
        cls.launcher_files = [path.format(cls.name) for path in LAUNCHER_FILES]
        cls.sample_files = [path.format(cls.name) for path in SAMPLE_FILES]

    def assert_installation(self, prefix, expected):
        self.assertEqual(files_below(prefix), sorted(expected))
        for path, built in self.built.items():
            if path in expected:
                self.assertTrue(Path(prefix, path).read_bytes() == built,
                                "installed %s is not the built one" % path)
        # Every program and library of the installation is of the launcher's architecture.
        machine = peimage.ARCHITECTURE_MACHINES[imageconfig.ARCHITECTURE]
        for path in expected:
            if path.endswith((".exe", ".com", ".dll")):
                with self.subTest(path):
                    self.assertEqual(peimage.PeImage(Path(prefix, path).read_bytes()).machine,
                                     machine)

    def install(self, prefix, *options):
        command = [imageconfig.CMAKE, "--install", str(BUILD_DIR), *options]
        if prefix is not None:
            command += ["--prefix", str(prefix)]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)

    def test_components(self):
        # (component option, files it lays out)
        rows = [
            ((), self.launcher_files + self.sample_files),
            (("--component", "launcher"), self.launcher_files),
            (("--component", "sample"), self.sample_files),
        ]
        for options, expected in rows:
            with self.subTest(options=options), tempfile.TemporaryDirectory() as prefix:
                self.install(prefix, *options)
                self.assert_installation(prefix, expected)

    def test_install_without_prefix_stays_in_the_sample_directory(self):
        sample = BUILD_DIR / "sample"
        shutil.rmtree(sample, ignore_errors=True)
        self.install(None)
        manifest = (BUILD_DIR / "install_manifest.txt").read_text().split()
        self.assertTrue(manifest)
        for path in manifest:
            with self.subTest(path):
                self.assertTrue(Path(path).is_relative_to(sample.resolve()), path)
        self.assert_installation(sample, self.launcher_files + self.sample_files)

    def test_zip_archive_holds_the_launcher_component(self):
        with tempfile.TemporaryDirectory() as scratch:
            archives = cpack("CPackConfig.cmake", scratch, "-G", "ZIP")
            top = self.name + "-" + WINDOWS_NAME
            self.assertEqual(archives, [top + ".zip"])
            with zipfile.ZipFile(os.path.join(scratch, archives[0])) as archive:
                top += "/"
                names = [n for n in archive.namelist() if not n.endswith("/")]
                self.assertEqual(sorted(names), sorted(top + path for path in self.launcher_files))
                for path, built in self.built.items():
                    self.assertTrue(archive.read(top + path) == built,
                                    "archived %s is not the built one" % path)


# The release preset builds both architectures; once is enough.
@unittest.skipUnless(WINDOWS_NAME == "win32", "the release workflow runs in the win32 tree")
class ReleaseWorkflowTest(unittest.TestCase):
    def test_release_workflow_leaves_the_packages_and_builds_no_tests(self):
        source = Path(imageconfig.SOURCE_DIR)
        release = source / "build" / "release"
        shutil.rmtree(release / "packages", ignore_errors=True)
        subprocess.run([imageconfig.CMAKE, "--workflow", "--preset", "release"],
                       cwd=source, check=True, stdout=subprocess.DEVNULL)
        cache = (release / "CMakeCache.txt").read_text()
        name = re.search(r"^LAUNCHER_NAME:STRING=(.*)$", cache, re.MULTILINE).group(1)
        packages = ["%s-%s%s" % (name, windows, suffix) for windows in ("win32", "win64")
                    for suffix in ("-setup.exe", ".zip")]
        self.assertEqual(sorted(os.listdir(release / "packages")), sorted(packages + ["SHA256SUMS"]))
        listed = (release / "packages" / "SHA256SUMS").read_text().splitlines()
        self.assertEqual(listed, ["%s  %s" % (hashlib.sha256(
            (release / "packages" / package).read_bytes()).hexdigest(), package)
            for package in sorted(packages)])
        for tree in (release, release / "win64"):
            targets = subprocess.run([imageconfig.CMAKE, "--build", str(tree),
                                      "--target", "help"], check=True, capture_output=True,
                                     text=True).stdout
            for test_program in ("unit_text", "unit_win", "e2e_launch_driver", "bench_floor"):
                with self.subTest(tree=tree, program=test_program):
                    self.assertNotIn(test_program, targets)


class SourceArchiveTest(unittest.TestCase):
    def test_source_archive_holds_the_tracked_files_and_no_repository(self):
        source = imageconfig.SOURCE_DIR
        tracked = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True)
        if tracked.returncode != 0:
            self.skipTest("the source tree is not a git checkout")
        with tempfile.TemporaryDirectory() as scratch:
            archives = cpack("CPackSourceConfig.cmake", scratch)
            self.assertEqual(len(archives), 1, archives)
            with zipfile.ZipFile(os.path.join(scratch, archives[0])) as archive:
                names = archive.namelist()
        top = names[0].split("/")[0] + "/"
        held = {name[len(top):] for name in names if not name.endswith("/")}
        parts = {part for name in names for part in name.split("/")}
        for unwanted in (".git", "build", "__pycache__"):
            with self.subTest(unwanted):
                self.assertNotIn(unwanted, parts)
        missing = sorted(set(tracked.stdout.decode().split("\0")) - {""} - held)
        self.assertEqual(missing, [])


if __name__ == "__main__":
    unittest.main()
