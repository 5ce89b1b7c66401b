"""What the tests of the release's packages share: Wine runs, paths, signatures and the launch
of an installed sample installation with the demo platform.

Settings: the release directory that release_tree.py fills, the Wine prefix and the Wine
command of the launcher's architecture: imageconfig. A test class may run Wine in a prefix of
its own (`use_prefix`).
"""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

import imageconfig
import release_tree
import winestep

RELEASE = imageconfig.RELEASE_DIR
TREE = RELEASE / "tree"
NAME = release_tree.NAME
# The prefix that `wine` runs in.
_prefix = [imageconfig.WINEPREFIX]


def use_prefix(prefix) -> str:
    """Makes `wine` run in prefix from now on; returns the prefix used until now."""
    previous, _prefix[0] = _prefix[0], str(prefix)
    return previous


def wine_prefix() -> Path:
    return Path(_prefix[0])


def win_path(path) -> str:
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def wine(*args, loader="wine", **options):
    """Runs a Windows program; "wine" runs 32-bit ones (the installer, cmd, reg)."""
    env = dict(os.environ, WINEPREFIX=_prefix[0], WINEDEBUG="-all")
    env.update(options.pop("env", {}))
    return winestep.run("wine %s" % args[0], [loader, *args], env=env, **options)


def wine_folder(variable):
    """A folder of the Wine user, as the launcher's shell folders give it (C:\\users\\...)."""
    return wine("cmd", "/c", "echo", "%" + variable + "%", check=True).stdout.decode().strip()


def drive_c(windows_path: str) -> Path:
    """The Unix path of a path on the prefix's drive C:."""
    assert windows_path[:3].upper() == "C:\\", windows_path
    return Path(_prefix[0], "drive_c", *windows_path[3:].split("\\"))


def reported_arguments(report: Path):
    """The argument vector that the demo platform library wrote into its report."""
    return re.findall(r'^  \[\d+\] "(.*)"$', report.read_text(encoding="utf-8"), re.MULTILINE)


def expected_vector(base: str, report: Path, start: Path):
    """What the demo platform receives from the sample installation at base (a Windows path)."""
    roaming, local = wine_folder("APPDATA"), wine_folder("LOCALAPPDATA")
    return [
        "--clusters", base + "\\demo",
        "--userdir", "%s\\%s\\dev" % (roaming, NAME),
        "--default_userdir_root", "%s\\%s" % (roaming, NAME),
        "--cachedir", "%s\\%s\\Cache\\dev" % (local, NAME),
        "-J-Xms24m", "-J-Xmx512m", "-J-Dsample.greeting=hello world",
        "--report", win_path(report),
        "-J-Dquorvane.user.dir=" + win_path(start),
    ]


class PackageTestCase(unittest.TestCase):
    # The release directory whose certificate signed, and where scratch directories go.
    release = RELEASE

    def assert_signed(self, path: Path):
        result = subprocess.run(
            ["osslsigncode", "verify", "-CAfile", str(self.release / "cert.pem"), "-in",
             str(path)],
            capture_output=True, text=True,
        )
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Signature verification: ok", result.stdout)

    def assert_launches_demo(self, base):
        """Launches the installation at base, a Unix path or a Windows one (C:\\...)."""
        windows_base = base if isinstance(base, str) else win_path(base)
        with tempfile.TemporaryDirectory(dir=self.release) as start:
            report = Path(start, "report.txt")
            result = wine(windows_base + "\\bin\\%s.exe" % NAME, "--report", win_path(report),
                          loader=imageconfig.WINE, cwd=start)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(reported_arguments(report),
                             expected_vector(windows_base, report, Path(start)))
