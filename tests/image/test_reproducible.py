"""Builds the launcher a second time, in another directory, and compares the bytes.

The same commit must give the same executable wherever it is built, so that a release can be
rebuilt and checked. Environment: IMAGE_EXE (the executable of this build tree), SOURCE_DIR,
CMAKE_COMMAND, CMAKE_GENERATOR, TOOLCHAIN_FILE, BUILD_TYPE, LAUNCHER_NAME, LAUNCHER_ICON,
PLATFORM_LIBRARY and TARGET (the executable's target name).
"""

import os
import subprocess
import tempfile
import unittest

import peimage


def first_difference(a, b):
    for offset, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return offset
    return min(len(a), len(b))


class ReproducibleBuildTest(unittest.TestCase):
    def test_second_build_tree_gives_identical_executable(self):
        env = os.environ
        with open(env["IMAGE_EXE"], "rb") as exe:
            first = exe.read()
        # A directory of another name and length than the first tree, so paths would show.
        with tempfile.TemporaryDirectory(prefix="second-build-") as scratch:
            tree = os.path.join(scratch, "tree")
            subprocess.run(
                [env["CMAKE_COMMAND"], "-S", env["SOURCE_DIR"], "-B", tree,
                 "-G", env["CMAKE_GENERATOR"],
                 "-DCMAKE_TOOLCHAIN_FILE=" + env["TOOLCHAIN_FILE"],
                 "-DCMAKE_BUILD_TYPE=" + env["BUILD_TYPE"],
                 "-DLAUNCHER_NAME=" + env["LAUNCHER_NAME"],
                 "-DLAUNCHER_ICON=" + env["LAUNCHER_ICON"],
                 "-DPLATFORM_LIBRARY=" + env["PLATFORM_LIBRARY"]],
                check=True, stdout=subprocess.DEVNULL,
            )
            subprocess.run(
                [env["CMAKE_COMMAND"], "--build", tree, "--target", env["TARGET"], "-j4"],
                check=True, stdout=subprocess.DEVNULL,
            )
            with open(os.path.join(tree, os.path.basename(env["IMAGE_EXE"])), "rb") as exe:
                second = exe.read()
        if first != second:
            offset = first_difference(first, second)
            where = peimage.PeImage(first).section_at_file_offset(offset)
            self.fail(
                "executables differ (%d and %d bytes), first at file offset 0x%x in %s"
                % (len(first), len(second), offset, where)
            )


if __name__ == "__main__":
    unittest.main()
