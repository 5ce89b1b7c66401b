"""The packager's application tree: one for each architecture, and the trees the configuration
refuses (a platform library of the other architecture, a file the packages lay out
themselves), in a single-architecture build tree and in the release's.

The platform libraries are Wine's own version.dll of each architecture: real Windows DLLs.
Settings: CMake, the toolchain and the architecture of this build tree: imageconfig.
"""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import imageconfig

LIBRARIES = {"x86": "/usr/lib/i386-linux-gnu/wine/i386-windows/version.dll",
             "x86_64": "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/version.dll"}
WORDS = {"x86": "32-bit Windows (x86)", "x86_64": "64-bit Windows (x86-64)"}
ARCHITECTURE = imageconfig.ARCHITECTURE
OTHER = "x86" if ARCHITECTURE == "x86_64" else "x86_64"
WIN32_TOOLCHAIN = str(Path(imageconfig.SOURCE_DIR, "cmake", "mingw-w64-i686.cmake"))


def make_tree(top: Path, architecture: str, *extra: str) -> Path:
    """A tree of the app launcher whose platform library is of that architecture, with the
    extra files (empty) beside it; its module file names the architecture."""
    (top / "platform" / "lib").mkdir(parents=True)
    (top / "platform" / "lib" / "qvexec.dll").write_bytes(Path(LIBRARIES[architecture])
                                                            .read_bytes())
    (top / "etc").mkdir()
    (top / "etc" / "app.clusters").write_text("studio\n")
    (top / "etc" / "app.conf").write_text("\n")
    (top / "studio").mkdir()
    (top / "studio" / ("modules-%s.txt" % architecture)).write_text("modules\n")
    for name in extra:
        (top / name).parent.mkdir(parents=True, exist_ok=True)
        (top / name).write_bytes(b"")
    return top


def configure(build: Path, *settings, toolchain=imageconfig.TOOLCHAIN_FILE):
    return subprocess.run(
        [imageconfig.CMAKE, "-S", imageconfig.SOURCE_DIR, "-B", str(build),
         "-G", imageconfig.GENERATOR, "-DCMAKE_TOOLCHAIN_FILE=" + toolchain,
         "-DLAUNCHER_BUILD_TESTS=OFF", "-DLAUNCHER_NAME=app", "-DPLATFORM_LIBRARY=qvexec.dll",
         *settings], capture_output=True, text=True)


def installed_modules(build: Path, prefix: Path):
    """The module files that `cmake --install` of the application component lays out."""
    subprocess.run([imageconfig.CMAKE, "--install", str(build), "--component", "application",
                    "--prefix", str(prefix)], check=True, capture_output=True)
    return sorted(path.name for path in prefix.glob("studio/*"))


class ApplicationTreeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="trees-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.scratch)])

    def assert_refused(self, result, message):
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(message, " ".join(result.stderr.split()))

    def test_refused_trees(self):
        foreign = make_tree(self.scratch / "foreign", OTHER)
        library = foreign / "platform" / "lib" / "qvexec.dll"
        not_pe = make_tree(self.scratch / "not-pe", ARCHITECTURE)
        (not_pe / "platform" / "lib" / "qvexec.dll").write_bytes(b"MZ but nothing else")
        # (case, tree, message)
        rows = [("platform library of the other architecture", foreign,
                 'LAUNCHER_APPLICATION_TREE "%s": the platform library "%s" is built for %s, '
                 "but this package is for %s" % (foreign, library, WORDS[OTHER],
                                                 WORDS[ARCHITECTURE])),
                ("platform library that is no PE image", not_pe,
                 'the platform library "%s" is no Windows library'
                 % (not_pe / "platform" / "lib" / "qvexec.dll"))]
        for name, owned in [("LICENSE", "LICENSE"), ("license", "LICENSE"),
                            ("THIRD-PARTY-NOTICES.txt", "THIRD-PARTY-NOTICES.txt"),
                            ("bin/app.com", "bin/app.com"), ("bin/App.EXE", "bin/app.exe"),
                            ("Uninstall.exe", "Uninstall.exe"), ("uninstall.ini", "Uninstall.ini"),
                            ("etc/app.conf.new", "etc/app.conf.new")]:
            tree = make_tree(self.scratch / ("owned-" + name.replace("/", "-")), ARCHITECTURE,
                             name)
            rows.append(("tree holding " + name, tree,
                         'LAUNCHER_APPLICATION_TREE "%s" holds %s, which the packages lay out '
                         "themselves as %s" % (tree, name, owned)))
        # One build tree for all: each configuration names its own tree.
        build = self.scratch / "build"
        for case, tree, message in rows:
            with self.subTest(case):
                self.assert_refused(configure(build, "-DLAUNCHER_APPLICATION_TREE=%s" % tree),
                                    message)

    def test_tree_of_the_architecture_takes_precedence(self):
        own = make_tree(self.scratch / "own", ARCHITECTURE)
        foreign = make_tree(self.scratch / "foreign", OTHER)
        setting = "LAUNCHER_APPLICATION_TREE_" + imageconfig.WINDOWS_NAME.upper()
        other_setting = "LAUNCHER_APPLICATION_TREE_" + ("WIN32" if OTHER == "x86" else "WIN64")
        build = self.scratch / "build"
        result = configure(build, "-DLAUNCHER_APPLICATION_TREE=%s" % foreign,
                           "-D%s=%s" % (setting, own), "-D%s=%s" % (other_setting, foreign))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(installed_modules(build, self.scratch / "installed"),
                         ["modules-%s.txt" % ARCHITECTURE])
        # Its own tree of the other architecture is refused under its own name.
        self.assert_refused(configure(build, "-D%s=%s" % (setting, foreign)),
                            '%s "%s": the platform library' % (setting, foreign))


@unittest.skipUnless(imageconfig.WINDOWS_NAME == "win32", "the release is configured as win32")
class ReleaseTreesTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="release-trees-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.scratch)])

    def test_release_refuses_a_32_bit_tree_for_64_bit_and_takes_one_tree_each(self):
        tree32 = make_tree(self.scratch / "tree32", "x86")
        tree64 = make_tree(self.scratch / "tree64", "x86_64")
        build = self.scratch / "release"
        release = ["-DLAUNCHER_RELEASE_WIN64=ON"]
        result = configure(build, *release, "-DLAUNCHER_APPLICATION_TREE=%s" % tree32,
                           toolchain=WIN32_TOOLCHAIN)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn('LAUNCHER_APPLICATION_TREE "%s": the platform library "%s" is built for '
                      "32-bit Windows (x86), but this package is for 64-bit Windows (x86-64)"
                      % (tree32, tree32 / "platform" / "lib" / "qvexec.dll"),
                      " ".join(result.stderr.split()))
        self.assertFalse((build / "win64").exists())

        result = configure(build, *release, "-DLAUNCHER_APPLICATION_TREE=%s" % tree32,
                           "-DLAUNCHER_APPLICATION_TREE_WIN64=%s" % tree64,
                           toolchain=WIN32_TOOLCHAIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        # The 64-bit tree is configured (and its launcher built) by the release's own target.
        subprocess.run([imageconfig.CMAKE, "--build", str(build), "--target", "release_win64",
                        "-j4"], check=True, capture_output=True)
        self.assertEqual(installed_modules(build, self.scratch / "installed32"),
                         ["modules-x86.txt"])
        self.assertEqual(installed_modules(build / "win64", self.scratch / "installed64"),
                         ["modules-x86_64.txt"])


if __name__ == "__main__":
    unittest.main()
