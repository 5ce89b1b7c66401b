"""The installers of a packager's product (installer_tree.py) through a packager's life cycle.

Under Wine: version 1.0 into a path with blanks and non-ASCII characters, its shortcut, an
edited configuration file, a silent upgrade to 1.1 without /D, a downgrade refused, a second
copy elsewhere and its uninstaller, the live copy's uninstaller through the entry's quiet
uninstall command; the per-machine installer; the 64-bit installer in a 32-bit Windows, and
the ARM64 installer in an x86 Windows, which they refuse. A silent uninstaller has removed the
installation when it returns; only its own program goes a moment later. This machine's Wine is
an x86 Windows: the ARM64 installer's life cycle cannot run here.

installer_tree.py makes the installers first (SETUP). Settings: imageconfig; the 32-bit
Windows of the refusal test is a prefix of its own in the build tree.
"""

import hashlib
import os
import re
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

import imageconfig
import installer_tree
import nsis_payload
import winestep

SETUP = "installer_tree"
TOP = imageconfig.INSTALLER_DIR
NAME = installer_tree.NAME
PRODUCT = installer_tree.PRODUCT
KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + NAME
EDITED = 'default_options="-J-Xmx2g"\n'
ARM64 = imageconfig.WINDOWS_NAME == "win-arm64"


def win_path(path) -> str:
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def wine(*args, env=None):
    env = dict(env or dict(os.environ, WINEPREFIX=imageconfig.WINEPREFIX), WINEDEBUG="-all")
    return winestep.run("wine %s" % args[0], ["wine", *args], env=env)


def run_setup(setup, *options, env=None):
    """Runs an installer silently through cmd, which hands the command line on as written."""
    line = " ".join([win_path(setup), "/S", *options])
    return wine("cmd", "/c", line + " & exit %errorlevel%", env=env)


def uninstall(base: Path, command=None):
    """Runs the uninstaller silently (or the command given, "PROGRAM" ARGUMENTS) and returns what
    it left in base then, its own program aside, which a copy of it removes once it has ended."""
    if command is None:
        result = wine(base / "Uninstall.exe", "/S")
    else:
        # cmd would take the non-ASCII name through the ANSI code page: run it as Windows does.
        program, arguments = re.fullmatch(r'"([^"]+)"((?: \S+)*)', command).groups()
        result = wine(program, *arguments.split())
    assert result.returncode == 0, result.stderr
    left = [name for name in files_below(base) if name != "Uninstall.exe"] if base.exists() else []
    deadline = time.monotonic() + 60
    while (base / "Uninstall.exe").exists() and time.monotonic() < deadline:
        time.sleep(0.2)
    return left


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


def working_directory(shortcut: Path) -> str:
    """The working directory a shell link (.lnk) starts its target in, "" for none."""
    data = shortcut.read_bytes()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & 0x2:  # HasLinkInfo
        offset += struct.unpack_from("<I", data, offset)[0]
    unicode = flags & 0x80
    # NAME_STRING, RELATIVE_PATH, WORKING_DIR, in this order, each present with its flag.
    for flag in (0x4, 0x8, 0x10):
        if not flags & flag:
            continue
        count = struct.unpack_from("<H", data, offset)[0]
        size = count * 2 if unicode else count
        text = data[offset + 2:offset + 2 + size]
        offset += 2 + size
        if flag == 0x10:
            return text.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
    return ""


def shortcuts(scope):
    drive_c = Path(imageconfig.WINEPREFIX, "drive_c")
    if scope == "machine":
        pattern = "ProgramData/Microsoft/Windows/Start Menu/Programs/%s.lnk"
    else:
        pattern = "users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/%s.lnk"
    return list(drive_c.glob(pattern % PRODUCT))


@unittest.skipIf(ARM64, "the ARM64 installer installs only on Windows on ARM64")
class LifeCycleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # An entry that a failed run left in the shared prefix would make 1.0 a downgrade.
        view = "/reg:64" if imageconfig.WINDOWS_NAME == "win64" else "/reg:32"
        for root in ("HKCU", "HKLM"):
            wine("reg", "delete", root + "\\" + KEY, "/f", view)
        for scope in ("user", "machine"):
            for shortcut in shortcuts(scope):
                shortcut.unlink()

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
            self.assertEqual(working_directory(shortcuts("user")[0]), win_path(live))
        conf.write_text(EDITED)
        (live / "etc" / "mine.txt").write_text("a file the user made\n")

        with self.subTest("silent upgrade to 1.1 without /D"):
            result = run_setup(TOP / "setup-1.1.exe")
            self.assertEqual(result.returncode, 0, result.stderr)
            files = files_below(live)
            self.assertIn("platform2\\lib\\qvexec.dll", files)
            self.assertIn("studio\\modules-1.1.txt", files)
            for gone in ("platform\\lib\\qvexec.dll", "studio\\modules-1.0.txt",
                         "studio\\Ωmega-日本\\Ωmega-日本.txt"):
                self.assertNotIn(gone, files)
            self.assertFalse((live / "platform").exists())
            self.assertFalse((live / "studio" / "Ωmega-日本").exists())
            self.assertEqual(conf.read_text(), EDITED)
            self.assertIn("-J-Xmx512m", Path(str(conf) + ".new").read_text())
            self.assertTrue((live / "etc" / "mine.txt").exists())
            self.assert_registered("HKCU", live, "1.1")

        with self.subTest("downgrade to 1.0 refused"):
            before = files_below(live)
            result = run_setup(TOP / "setup-1.0.exe")
            self.assertEqual(result.returncode, 3, result.stderr)
            self.assertEqual(files_below(live), before)
            self.assert_registered("HKCU", live, "1.1")

        with self.subTest("downgrade by the fourth number refused"):
            # As if 1.1.0.1 were installed: 1.1 (1.1.0.0) is older.
            wine("reg", "add", "HKCU\\" + KEY, "/v", "DisplayVersion", "/d", "1.1.0.1", "/f")
            try:
                result = run_setup(TOP / "setup-1.1.exe")
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertEqual(files_below(live), before)
            finally:
                wine("reg", "add", "HKCU\\" + KEY, "/v", "DisplayVersion", "/d", "1.1", "/f")
            self.assert_registered("HKCU", live, "1.1")

        with self.subTest("a second copy elsewhere, uninstalled"):
            other = TOP / "other copy"
            result = run_setup(TOP / "setup-1.1.exe", "/D=" + win_path(other))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue((other / "bin" / (NAME + ".exe")).exists())
            self.assertEqual(uninstall(other), [])
            self.assertFalse(other.exists(), files_below(other) if other.exists() else None)
            self.assertEqual(len(shortcuts("user")), 1)
            self.assert_registered("HKCU", live, "1.1")

        with self.subTest("uninstall the live copy through the entry's quiet command"):
            left = uninstall(live, registry_value("HKCU", "QuietUninstallString"))
            self.assertEqual(left, ["etc\\%s.conf" % NAME, "etc\\mine.txt"])
            self.assertEqual(files_below(live), left)
            self.assertEqual(shortcuts("user"), [])
            self.assertIsNone(registry_value("HKCU", "InstallLocation"))

    def test_one_installation_of_the_product(self):
        """The installer refuses to go beside an MSI of the product (either scope) or the other
        architecture's installer for all users; an MSI refuses to go beside the installer."""
        machine_msi = TOP / "tree" / "packages" / ("%s-1.1-%s.msi"
                                                   % (NAME, imageconfig.WINDOWS_NAME))
        with tempfile.TemporaryDirectory(dir=TOP) as scratch:
            result = subprocess.run(
                [imageconfig.CPACK, "--config", str(TOP / "tree" / "CPackConfig.cmake"),
                 "-G", "External", "-B", str(Path(scratch, "cpack")),
                 "-D", "CPACK_OUTPUT_FILE_PREFIX=%s" % scratch,
                 "-D", "CPACK_LAUNCHER_MSI_SCOPE=user"],
                capture_output=True, text=True, timeout=600)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            user_msi = Path(scratch, machine_msi.name)
            for case, msi in (("per-user MSI", user_msi), ("per-machine MSI", machine_msi)):
                with self.subTest("the installer beside a " + case):
                    log = Path(scratch, "install.log")
                    result = wine("msiexec", "/i", win_path(msi), "/qn", "/l*v", win_path(log))
                    self.assertEqual(result.returncode, 0, log.read_text(errors="replace"))
                    try:
                        result = run_setup(TOP / "setup-1.1.exe")
                        self.assertEqual(result.returncode, 4, result.stderr)
                        self.assertIsNone(registry_value("HKCU", "InstallLocation"))
                        # The MSI's own shortcut only.
                        self.assertEqual(len(shortcuts("user") + shortcuts("machine")), 1)
                    finally:
                        self.assertEqual(wine("msiexec", "/x", win_path(msi), "/qn").returncode, 0)

            self.assertEqual(run_setup(TOP / "setup-1.1.exe").returncode, 0)
            location = registry_value("HKCU", "InstallLocation")
            base = Path(imageconfig.WINEPREFIX, "drive_c", *location[3:].split("\\"))
            try:
                for case, msi in (("per-user MSI", user_msi), ("per-machine MSI", machine_msi)):
                    with self.subTest(case + " beside the installer"):
                        # Its launch condition's message: a dialog, or the log of Windows'
                        # msiexec (Wine's omits it).
                        result = wine("msiexec", "/i", win_path(msi), "/qn")
                        self.assertEqual(result.returncode, 1603 & 0xFF)
                        self.assertEqual(len(shortcuts("user") + shortcuts("machine")), 1)
                        self.assertEqual(registry_value("HKCU", "InstallLocation"), location)
            finally:
                self.assertEqual(uninstall(base), [])

        with self.subTest("the other architecture's installer for all users"):
            other_view = "/reg:32" if imageconfig.WINDOWS_NAME == "win64" else "/reg:64"
            wine("reg", "add", "HKLM\\" + KEY, "/v", "InstallLocation", "/d", "C:\\Other",
                 "/f", other_view)
            result = run_setup(TOP / "setup-machine.exe")
            wine("reg", "delete", "HKLM\\" + KEY, "/f", other_view)
            self.assertEqual(result.returncode, 4, result.stderr)
            self.assertEqual(shortcuts("machine"), [])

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
                self.assertEqual(uninstall(base), [])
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
        self.assertEqual(uninstall(base), [])
        self.assertFalse(base.exists())
        self.assertEqual(shortcuts("machine"), [])
        self.assertIsNone(registry_value("HKLM", "InstallLocation"))


def checksums(directory: Path):
    """{name: whether its SHA-256 is the one listed} of the packages SHA256SUMS lists."""
    listed = {}
    for line in (directory / "SHA256SUMS").read_text().splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = hashlib.sha256((directory / name).read_bytes()).hexdigest() == digest
    return listed


def cpack(output: Path, *defines, env=None):
    """Packages the last version's tree again, the ZIP and the installer, into output/packages."""
    options = ["CPACK_OUTPUT_FILE_PREFIX=%s" % (output / "packages"), *defines]
    result = subprocess.run(
        [imageconfig.CPACK, "--config", str(TOP / "tree" / "CPackConfig.cmake"), "-G", "ZIP;NSIS",
         "-B", str(output / "cpack"), *[item for option in options for item in ("-D", option)]],
        capture_output=True, text=True, env=env, timeout=600)
    assert result.returncode == 0, result.stdout + result.stderr
    return output / "packages"


class PackagesTest(unittest.TestCase):
    base = "%s-1.1-%s" % (NAME, imageconfig.WINDOWS_NAME)

    def test_package_directory_holds_the_current_version(self):
        # No MSI for ARM64: wixl cannot build one.
        msi = [] if ARM64 else [self.base + ".msi"]
        packages = [self.base + "-setup.exe", self.base + ".zip"] + msi
        directory = TOP / "tree" / "packages"
        self.assertEqual(sorted(os.listdir(directory)),
                         sorted(packages + ["SHA256SUMS", "notes.txt"]))
        self.assertEqual(checksums(directory), dict.fromkeys(packages, True))

    def test_packages_of_another_product_go(self):
        """A product renamed in the same tree: what the directory's checksums listed goes."""
        with tempfile.TemporaryDirectory(dir=TOP) as scratch:
            directory = Path(scratch, "packages")
            directory.mkdir()
            (directory / "notes.txt").write_text("the packager's own file\n")
            old = "oldstudio-1.1-" + imageconfig.WINDOWS_NAME
            cpack(Path(scratch), "CPACK_PACKAGE_FILE_NAME=" + old)
            self.assertEqual(sorted(checksums(directory)), [old + "-setup.exe", old + ".zip"])
            cpack(Path(scratch))
            packages = [self.base + "-setup.exe", self.base + ".zip"]
            self.assertEqual(sorted(os.listdir(directory)),
                             sorted(packages + ["SHA256SUMS", "notes.txt"]))
            self.assertEqual(checksums(directory), dict.fromkeys(packages, True))

    def test_packages_are_reproducible(self):
        """Two runs with the tree's file times changed between them give the same bytes; the
        ZIP's entries carry SOURCE_DATE_EPOCH when it is set."""
        names = [self.base + ".zip", self.base + "-setup.exe"]
        with tempfile.TemporaryDirectory(dir=TOP) as scratch:
            first = cpack(Path(scratch, "first"))
            later = time.time() + 3600
            for path in (TOP / "app-1.1").rglob("*"):
                os.utime(path, (later, later))
            second = cpack(Path(scratch, "second"))
            for name in names:
                with self.subTest(name):
                    self.assertTrue((first / name).read_bytes() == (second / name).read_bytes(),
                                    "two packages of one tree differ")
            epoch = 1700000000
            dated = cpack(Path(scratch, "dated"),
                          env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
            with zipfile.ZipFile(dated / names[0]) as archive:
                self.assertEqual({info.date_time for info in archive.infolist()},
                                 {time.gmtime(epoch)[:6]})

    def test_pages_carry_the_packagers_picture(self):
        """LAUNCHER_INSTALLER_PICTURE is the picture of the welcome and finish pages."""
        for setup in ("setup-1.1.exe", "setup-machine.exe"):
            with self.subTest(setup):
                self.assertIn(installer_tree.packager_picture(),
                              nsis_payload.payload((TOP / setup).read_bytes()))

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


@unittest.skipUnless(ARM64, "the ARM64 installer only")
class Arm64RefusalTest(unittest.TestCase):
    def test_refused_on_x86_windows(self):
        for arch in ("win64", "win32"):
            with self.subTest(arch):
                prefix = imageconfig.BUILD_DIR / ("wineprefix-" + arch)
                env = dict(os.environ, WINEPREFIX=str(prefix), WINEARCH=arch)
                target = TOP / ("refused-" + arch)
                result = run_setup(TOP / "setup-1.0.exe", "/D=" + win_path(target), env=env)
                subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
                # 2: the installer's own refusal, not a program that failed to start.
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertFalse(target.exists())


if __name__ == "__main__":
    unittest.main()
