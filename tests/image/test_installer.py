"""The installers of a packager's product (installer_tree.py) through a packager's life cycle.

Under Wine: version 1.0 into a path with blanks and non-ASCII characters, an edited
configuration file, a silent upgrade to 1.1 without /D, a second copy elsewhere and its
uninstaller, the live copy's uninstaller; the per-machine installer; and the 64-bit installer
in a 32-bit Windows, which it refuses.

installer_tree.py makes the installers first (SETUP). Settings: imageconfig; the 32-bit
Windows of the refusal test is a prefix of its own in the build tree.
"""

import os
import re
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

import imageconfig
import installer_tree
import winestep

SETUP = "installer_tree"
TOP = imageconfig.INSTALLER_DIR
NAME = installer_tree.NAME
PRODUCT = installer_tree.PRODUCT
KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + NAME
EDITED = 'default_options="-J-Xmx2g"\n'


def win_path(path) -> str:
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def wine(*args, env=None):
    env = dict(env or dict(os.environ, WINEPREFIX=imageconfig.WINEPREFIX), WINEDEBUG="-all")
    return winestep.run("wine %s" % args[0], ["wine", *args], env=env)


def run_setup(setup, *options, env=None):
    """Runs an installer silently through cmd, which hands the command line on as written."""
    line = " ".join([win_path(setup), "/S", *options])
    return wine("cmd", "/c", line + " & exit %errorlevel%", env=env)


def uninstall(base: Path):
    wine(base / "Uninstall.exe", "/S")
    # The uninstaller runs a copy of itself and returns at once.
    deadline = time.monotonic() + 60
    while (base / "Uninstall.exe").exists() and time.monotonic() < deadline:
        time.sleep(0.5)
    time.sleep(1)


def files_below(top: Path):
    return sorted(str(p.relative_to(top)).replace("/", "\\") for p in top.rglob("*")
                  if p.is_file())


def registry_value(root, name):
    """A value of the product's entry, or None; exported to a file, which keeps every character."""
    # A per-machine entry lies in the registry view of the installer's architecture.
    view = "/reg:64" if imageconfig.WINDOWS_NAME == "win64" else "/reg:32"
    with tempfile.TemporaryDirectory(dir=TOP) as scratch:
        exported = Path(scratch, "entry.reg")
        if wine("reg", "export", root + "\\" + KEY, win_path(exported), view).returncode != 0:
            return None
        text = exported.read_bytes().decode("utf-16")
    match = re.search(r'^"%s"=(?:"((?:[^"\\]|\\.)*)"|dword:(\w+))\r?$' % re.escape(name), text,
                      re.MULTILINE)
    if not match:
        return None
    if match.group(2) is not None:
        return int(match.group(2), 16)
    return re.sub(r"\\(.)", r"\1", match.group(1))


def shortcuts(scope):
    drive_c = Path(imageconfig.WINEPREFIX, "drive_c")
    if scope == "machine":
        pattern = "ProgramData/Microsoft/Windows/Start Menu/Programs/%s.lnk"
    else:
        pattern = "users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/%s.lnk"
    return list(drive_c.glob(pattern % PRODUCT))


class LifeCycleTest(unittest.TestCase):
    def assert_registered(self, root, base: Path, version):
        self.assertEqual(registry_value(root, "InstallLocation"), win_path(base))
        self.assertEqual(registry_value(root, "DisplayVersion"), version)
        self.assertEqual(registry_value(root, "DisplayIcon"),
                         win_path(base / "bin" / (NAME + ".exe")))
        self.assertEqual(registry_value(root, "Publisher"), "Acme Ltd")
        self.assertEqual(registry_value(root, "URLInfoAbout"), "https://acme.example/studio")
        self.assertGreater(registry_value(root, "EstimatedSize") or 0, 0)

    def test_install_edit_upgrade_second_copy_and_uninstall(self):
        live = TOP / "Programme" / "Acme Stüdio Ω"
        conf = live / "etc" / (NAME + ".conf")
        with self.subTest("install 1.0"):
            result = run_setup(TOP / "setup-1.0.exe", "/D=" + win_path(live))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("platform\\lib\\qvexec.dll", files_below(live))
            self.assertIn("LICENSE", files_below(live))
            self.assert_registered("HKCU", live, "1.0")
            self.assertEqual(len(shortcuts("user")), 1)
        conf.write_text(EDITED)
        (live / "etc" / "mine.txt").write_text("a file the user made\n")

        with self.subTest("silent upgrade to 1.1 without /D"):
            result = run_setup(TOP / "setup-1.1.exe")
            self.assertEqual(result.returncode, 0, result.stderr)
            files = files_below(live)
            self.assertIn("platform2\\lib\\qvexec.dll", files)
            self.assertIn("studio\\modules-1.1.txt", files)
            for gone in ("platform\\lib\\qvexec.dll", "studio\\modules-1.0.txt"):
                self.assertNotIn(gone, files)
            self.assertFalse((live / "platform").exists())
            self.assertEqual(conf.read_text(), EDITED)
            self.assertIn("-J-Xmx512m", Path(str(conf) + ".new").read_text())
            self.assertTrue((live / "etc" / "mine.txt").exists())
            self.assert_registered("HKCU", live, "1.1")

        with self.subTest("a second copy elsewhere, uninstalled"):
            other = TOP / "other copy"
            result = run_setup(TOP / "setup-1.1.exe", "/D=" + win_path(other))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue((other / "bin" / (NAME + ".exe")).exists())
            uninstall(other)
            self.assertFalse(other.exists(), files_below(other) if other.exists() else None)
            self.assertEqual(len(shortcuts("user")), 1)
            self.assert_registered("HKCU", live, "1.1")

        with self.subTest("uninstall the live copy"):
            uninstall(live)
            self.assertEqual(files_below(live), ["etc\\%s.conf" % NAME, "etc\\mine.txt"])
            self.assertEqual(shortcuts("user"), [])
            self.assertIsNone(registry_value("HKCU", "InstallLocation"))

    def test_quoted_directory_is_taken(self):
        # Wine quotes an argument with blanks whole ("/D=DIR"); a batch file gives /D="DIR"
        # as written, in ASCII, which is how cmd reads it.
        quoted_whole, quoted_value = TOP / "quoted ä", TOP / "quoted value"
        batch = TOP / "quoted.bat"
        batch.write_text('%s /S /D="%s"\r\nexit %%errorlevel%%\r\n'
                         % (win_path(TOP / "setup-1.0.exe"), win_path(quoted_value)))
        rows = [
            ("\"/D=DIR\"", quoted_whole, [TOP / "setup-1.0.exe", "/S", "/D=" + win_path(quoted_whole)]),
            ("/D=\"DIR\"", quoted_value, ["cmd", "/c", win_path(batch)]),
        ]
        for form, base, command in rows:
            with self.subTest(form):
                result = wine(*command)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue((base / "bin" / (NAME + ".exe")).exists())
                uninstall(base)
                self.assertFalse(base.exists())

    def test_per_machine_installer(self):
        result = run_setup(TOP / "setup-machine.exe")
        self.assertEqual(result.returncode, 0, result.stderr)
        drive_c = Path(imageconfig.WINEPREFIX, "drive_c")
        # A 32-bit installer on 64-bit Windows installs below Program Files (x86).
        folder = "Program Files"
        if imageconfig.WINDOWS_NAME != "win64" and (drive_c / "Program Files (x86)").exists():
            folder = "Program Files (x86)"
        base = drive_c / folder / PRODUCT
        self.assertTrue((base / "bin" / (NAME + ".exe")).exists(), sorted(
            str(p) for p in drive_c.glob("Program*/*")))
        location = registry_value("HKLM", "InstallLocation")
        self.assertEqual(location, "C:\\%s\\%s" % (folder, PRODUCT))
        self.assertEqual(len(shortcuts("machine")), 1)
        uninstall(base)
        self.assertFalse(base.exists())
        self.assertEqual(shortcuts("machine"), [])
        self.assertIsNone(registry_value("HKLM", "InstallLocation"))


class PackagesTest(unittest.TestCase):
    def test_package_directory_holds_the_current_version(self):
        base = "%s-1.1-%s" % (NAME, imageconfig.WINDOWS_NAME)
        self.assertEqual(sorted(os.listdir(TOP / "tree" / "packages")),
                         [base + "-setup.exe", base + ".msi", base + ".zip", "notes.txt"])

    def test_zip_holds_launcher_licences_and_the_application(self):
        base = "%s-1.1-%s" % (NAME, imageconfig.WINDOWS_NAME)
        with zipfile.ZipFile(TOP / "tree" / "packages" / (base + ".zip")) as archive:
            names = sorted(n[len(base) + 1:] for n in archive.namelist() if not n.endswith("/"))
        application = sorted(str(p.relative_to(TOP / "app-1.1")) for p in
                             (TOP / "app-1.1").rglob("*") if p.is_file())
        self.assertEqual(names, sorted(["bin/%s.exe" % NAME, "bin/%s.com" % NAME, "LICENSE",
                                        "THIRD-PARTY-NOTICES.txt"] + application))


@unittest.skipUnless(imageconfig.WINDOWS_NAME == "win64", "the 64-bit installer only")
class Win64RefusalTest(unittest.TestCase):
    def test_refused_on_32_bit_windows(self):
        prefix = imageconfig.BUILD_DIR / "wineprefix-win32"
        env = dict(os.environ, WINEPREFIX=str(prefix), WINEARCH="win32")
        target = TOP / "refused"
        result = run_setup(TOP / "setup-1.0.exe", "/D=" + win_path(target), env=env)
        winestep.run("wineserver -k", ["wineserver", "-k"], env=env)
        # 2: the installer's own refusal, not a program that failed to start.
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertFalse(target.exists())


if __name__ == "__main__":
    unittest.main()
