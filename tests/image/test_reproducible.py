"""Builds the launcher and its console companion a second time, in another directory, and
compares the bytes.

The same commit must give the same executable wherever it is built, so that a release can be
rebuilt and checked. The second tree is configured with the settings of this one
(imageconfig).
"""

import os
import subprocess
import tempfile
import unittest

import imageconfig
import peimage


def first_difference(a, b):
    for offset, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return offset
    return min(len(a), len(b))


class ReproducibleBuildTest(unittest.TestCase):
    def test_second_build_tree_gives_identical_executables(self):
        images = [(imageconfig.IMAGE_EXE, imageconfig.TARGET),
                  (imageconfig.IMAGE_COMPANION, imageconfig.COMPANION_TARGET)]
        firsts = []
        for path, _ in images:
            with open(path, "rb") as exe:
                firsts.append(exe.read())
        seconds = []
        # A directory of another name and length than the first tree, so paths would show.
        with tempfile.TemporaryDirectory(prefix="second-build-") as scratch:
            tree = os.path.join(scratch, "tree")
            subprocess.run(
                [imageconfig.CMAKE, "-S", imageconfig.SOURCE_DIR, "-B", tree,
                 "-G", imageconfig.GENERATOR,
                 "-DCMAKE_TOOLCHAIN_FILE=" + imageconfig.TOOLCHAIN_FILE,
                 "-DCMAKE_BUILD_TYPE=" + imageconfig.BUILD_TYPE,
                 "-DLAUNCHER_NAME=" + imageconfig.LAUNCHER_NAME,
                 "-DLAUNCHER_ICON=" + imageconfig.LAUNCHER_ICON,
                 "-DPLATFORM_LIBRARY=" + imageconfig.PLATFORM_LIBRARY],
                check=True, stdout=subprocess.DEVNULL,
            )
            subprocess.run(
                [imageconfig.CMAKE, "--build", tree, "--target",
                 *(target for _, target in images), "-j4"],
                check=True, stdout=subprocess.DEVNULL,
            )
            for path, _ in images:
                with open(os.path.join(tree, os.path.basename(path)), "rb") as exe:
                    seconds.append(exe.read())
        for (path, _), first, second in zip(images, firsts, seconds):
            with self.subTest(os.path.basename(path)):
                if first != second:
                    offset = first_difference(first, second)
                    where = peimage.PeImage(first).section_at_file_offset(offset)
                    self.fail(
                        "executables differ (%d and %d bytes), first at file offset 0x%x in %s"
                        % (len(first), len(second), offset, where)
                    )


if __name__ == "__main__":
    unittest.main()
