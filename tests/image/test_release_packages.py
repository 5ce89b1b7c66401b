"""The release a packager makes (release_tree.py): version resource, signature and installer.

The tree is branded, versioned and signed with a throw-away certificate; the launcher it
installs, the ZIP and the installer are looked at and run under Wine with the demo platform.

Settings: the release directory that release_tree.py fills (run first, as SETUP says), CMake,
the Wine prefix, the Wine command of the launcher's architecture and the Windows name (win32 or
win64): imageconfig.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

import imageconfig
import nsis_payload
import peimage
import release_tree
import versioninfo
import winestep
from release_checks import NAME, RELEASE, TREE, PackageTestCase, win_path, wine

SETUP = "release_tree"
SETTINGS = release_tree.SETTINGS
PACKAGE = "%s-%s-%s" % (NAME, SETTINGS["LAUNCHER_VERSION"], imageconfig.WINDOWS_NAME)
DIRECTORY_SECURITY = 4  # the certificate table: where a signature lives
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"


def is_signed(exe: Path) -> bool:
    return peimage.PeImage(exe.read_bytes()).directory(DIRECTORY_SECURITY)[1] != 0


def project_picture() -> bytes:
    """The picture of the welcome and finish pages that the project draws, drawn anew."""
    with tempfile.TemporaryDirectory() as scratch:
        picture = Path(scratch, "picture.bmp")
        subprocess.run([sys.executable, str(Path(imageconfig.SOURCE_DIR, "resources",
                                                 "make_installer_picture.py")), str(picture)],
                       check=True)
        return picture.read_bytes()


def install(prefix, *options, env=None):
    return subprocess.run(
        [imageconfig.CMAKE, "--install", str(TREE), "--prefix", str(prefix), *options],
        capture_output=True, text=True, env=env or release_tree.signing_environment(),
    )


class ImageHeaderTest(unittest.TestCase):
    def test_launcher_is_large_address_aware_as_the_setting_asks(self):
        image = peimage.PeImage((TREE / (NAME + ".exe")).read_bytes())
        self.assertEqual(image.characteristics & peimage.IMAGE_FILE_LARGE_ADDRESS_AWARE,
                         peimage.IMAGE_FILE_LARGE_ADDRESS_AWARE)


class VersionResourceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = TREE / (NAME + ".exe")
        cls.resources = peimage.PeImage(cls.exe.read_bytes()).resources()

    def test_version_resource_carries_the_settings(self):
        info = versioninfo.parse(self.resources[(versioninfo.RT_VERSION, 1, 0x0409)])
        self.assertEqual(info["file_version"], (2, 1, 3, 0))
        self.assertEqual(info["product_version"], (2, 1, 3, 0))
        self.assertEqual(info["translations"], [(0x0409, 1200)])
        self.assertEqual(info["strings"], {"040904B0": {
            "CompanyName": SETTINGS["LAUNCHER_COMPANY"],
            "FileDescription": SETTINGS["LAUNCHER_DESCRIPTION"],
            "FileVersion": "2.1.3",
            "InternalName": NAME,
            "LegalCopyright": SETTINGS["LAUNCHER_COPYRIGHT"],
            "OriginalFilename": NAME + ".exe",
            "ProductName": SETTINGS["LAUNCHER_PRODUCT"],
            "ProductVersion": "2.1.3",
        }})

    def test_manifest_follows_version_and_description(self):
        manifest = ElementTree.fromstring(self.resources[(peimage.RT_MANIFEST, 1, 0x0409)])
        identity = manifest.find(ASM_V1 + "assemblyIdentity")
        self.assertEqual(identity.get("version"), "2.1.3.0")
        self.assertEqual(identity.get("name"), NAME + ".exe")
        self.assertEqual(manifest.find(ASM_V1 + "description").text,
                         SETTINGS["LAUNCHER_DESCRIPTION"])

    def test_build_tree_executable_stays_unsigned(self):
        self.assertFalse(is_signed(self.exe))


class DialogTitleTest(unittest.TestCase):
    def test_dialogs_carry_the_product_caption(self):
        wine("reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ",
             "/d", "user32.MessageBoxA", "/f", check=True)
        # The build tree's launcher, unsigned: installing would sign it beside SigningTest,
        # which watches the signing directory. Without etc\NAME.clusters the launch stops
        # with a dialog.
        with tempfile.TemporaryDirectory(dir=RELEASE) as base:
            exe = Path(base, "bin", NAME + ".exe")
            exe.parent.mkdir()
            exe.write_bytes((TREE / (NAME + ".exe")).read_bytes())
            env = dict(os.environ, WINEPREFIX=imageconfig.WINEPREFIX, WINEDEBUG="+relay")
            launch = winestep.run("the launcher without a cluster file", [imageconfig.WINE, exe],
                                  env=env)
        caption = SETTINGS["LAUNCHER_DIALOG_TITLE"].encode("utf-8")
        escaped = b"".join(b"\\x%02x" % byte if byte > 126 else bytes([byte]) for byte in caption)
        self.assertIn(b' "%s",00000010)' % escaped, launch.stderr)


class SigningTest(PackageTestCase):
    def test_installed_launcher_is_signed_and_launches_the_demo(self):
        built = (TREE / (NAME + ".exe")).read_bytes()
        with tempfile.TemporaryDirectory(dir=RELEASE) as prefix:
            result = install(prefix)
            self.assertEqual(result.returncode, 0, result.stderr)
            for suffix in (".exe", ".com"):
                self.assert_signed(Path(prefix, "bin", NAME + suffix))
            self.assert_launches_demo(Path(prefix))
        self.assertTrue((TREE / (NAME + ".exe")).read_bytes() == built,
                        "installing changed the executable of the build tree")

    def test_zip_holds_the_signed_launcher(self):
        archive = TREE / "packages" / (PACKAGE + ".zip")
        with zipfile.ZipFile(archive) as source, tempfile.TemporaryDirectory() as scratch:
            for suffix in (".exe", ".com"):
                self.assert_signed(Path(source.extract("%s/bin/%s%s" % (PACKAGE, NAME, suffix),
                                                       scratch)))

    def test_certificate_with_an_empty_password(self):
        with tempfile.TemporaryDirectory(dir=RELEASE) as scratch:
            p12 = Path(scratch, "empty.p12")
            subprocess.run(["openssl", "pkcs12", "-export", "-inkey", str(RELEASE / "key.pem"),
                            "-in", str(RELEASE / "cert.pem"), "-out", str(p12), "-passout",
                            "pass:"], check=True, capture_output=True)
            exe = Path(scratch, NAME + ".exe")
            exe.write_bytes((TREE / (NAME + ".exe")).read_bytes())
            result = subprocess.run(
                [imageconfig.CMAKE, "-DLAUNCHER_SIGN_FILE=%s" % exe,
                 "-DLAUNCHER_SIGN_PKCS12=%s" % p12, "-DLAUNCHER_SIGN_DESCRIPTION=x",
                 "-DLAUNCHER_OSSLSIGNCODE=osslsigncode", "-DLAUNCHER_SIGN_TIMESTAMP_URL=",
                 "-DLAUNCHER_SIGN_WORK_DIR=%s" % scratch,
                 "-P", str(Path(imageconfig.SOURCE_DIR, "cmake", "SignFile.cmake"))],
                capture_output=True, text=True, env=dict(os.environ, LAUNCHER_SIGN_PASSWORD=""))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assert_signed(exe)

    def test_application_tree_is_signed_as_the_setting_asks(self):
        with tempfile.TemporaryDirectory(dir=RELEASE) as scratch:
            tree = Path(scratch, "tree")
            (tree / "etc").mkdir(parents=True)
            (tree / "etc" / (NAME + ".clusters")).write_text("studio\n")
            (tree / "platform" / "lib").mkdir(parents=True)
            (tree / "platform" / "lib" / "qvexec.dll").write_bytes(
                (TREE / "demo" / "platform" / "lib" / "qvexec.dll").read_bytes())
            (tree / "studio").mkdir()
            (tree / "studio" / "notes.txt").write_text("no program\n")
            build = Path(scratch, "build")
            for setting, signed in (("OFF", False), ("ON", True)):
                with self.subTest(LAUNCHER_SIGN_APPLICATION=setting):
                    subprocess.run(
                        [imageconfig.CMAKE, "-S", imageconfig.SOURCE_DIR, "-B", str(build),
                         "-G", imageconfig.GENERATOR,
                         "-DCMAKE_TOOLCHAIN_FILE=" + imageconfig.TOOLCHAIN_FILE,
                         "-DLAUNCHER_BUILD_TESTS=OFF", "-DLAUNCHER_NAME=" + NAME,
                         "-DLAUNCHER_APPLICATION_TREE=%s" % tree,
                         "-DLAUNCHER_SIGN_PKCS12=%s" % (RELEASE / "signer.p12"),
                         "-DLAUNCHER_SIGN_APPLICATION=" + setting],
                        check=True, capture_output=True)
                    prefix = Path(scratch, "installed-" + setting)
                    result = subprocess.run(
                        [imageconfig.CMAKE, "--install", str(build), "--component",
                         "application", "--prefix", str(prefix)], capture_output=True,
                        text=True, env=release_tree.signing_environment())
                    self.assertEqual(result.returncode, 0, result.stderr)
                    library = prefix / "platform" / "lib" / "qvexec.dll"
                    self.assertEqual(is_signed(library), signed)
                    if signed:
                        self.assert_signed(library)
                    self.assertEqual((prefix / "studio" / "notes.txt").read_text(),
                                     "no program\n")

    def test_signing_failures_leave_no_launcher(self):
        without_password = {k: v for k, v in os.environ.items() if k != "LAUNCHER_SIGN_PASSWORD"}
        rows = [
            ("wrong password", dict(os.environ, LAUNCHER_SIGN_PASSWORD="wrong"),
             "failed: a wrong LAUNCHER_SIGN_PASSWORD"),
            ("no password", without_password, "LAUNCHER_SIGN_PASSWORD, the password of"),
        ]
        for case, env, message in rows:
            with self.subTest(case), tempfile.TemporaryDirectory(dir=RELEASE) as prefix:
                result = install(prefix, "--component", "launcher", env=env)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, " ".join(result.stderr.split()))
                self.assertEqual(sorted(os.listdir(Path(prefix, "bin"))), [])
                self.assertEqual(list((TREE / "signing").iterdir()), [])


class InstallerTest(PackageTestCase):
    def start_menu_shortcut(self):
        programs = Path(imageconfig.WINEPREFIX, "drive_c", "users").glob(
            "*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/%s.lnk"
            % SETTINGS["LAUNCHER_PRODUCT"])
        return list(programs)

    def uninstall_key(self):
        key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + NAME
        return wine("reg", "query", key).returncode == 0

    def test_silent_install_launch_and_uninstall(self):
        setup = TREE / "packages" / (PACKAGE + "-setup.exe")
        with tempfile.TemporaryDirectory(dir=RELEASE) as scratch:
            target = Path(scratch, "My Tool")
            # Through cmd, which hands its command line on as written: /D= takes the rest of
            # the line, blanks included, and must not be quoted.
            wine("cmd", "/c", "%s /S /D=%s" % (win_path(setup), win_path(target)), check=True)
            for path in ["bin/%s.exe" % NAME, "bin/%s.com" % NAME, "etc/%s.clusters" % NAME,
                         "etc/%s.conf" % NAME, "platform/lib/qvexec.dll", "demo/README.txt",
                         "Uninstall.exe"]:
                with self.subTest(path):
                    self.assertTrue((target / path).is_file())
            self.assertEqual(len(self.start_menu_shortcut()), 1)
            self.assertTrue(self.uninstall_key())
            for program in (setup, target / "Uninstall.exe", target / "bin" / (NAME + ".exe"),
                            target / "bin" / (NAME + ".com")):
                with self.subTest(program.name):
                    self.assert_signed(program)
            # The installer and its uninstaller carry the product's version, icon and manifest.
            picture = project_picture()
            for program in (setup, target / "Uninstall.exe"):
                with self.subTest(program.name):
                    resources = peimage.PeImage(program.read_bytes()).resources()
                    version = [v for k, v in resources.items() if k[0] == versioninfo.RT_VERSION]
                    strings = versioninfo.parse(version[0])["strings"]
                    table = next(iter(strings.values()))
                    self.assertEqual(table["ProductName"], SETTINGS["LAUNCHER_PRODUCT"])
                    self.assertEqual(table["ProductVersion"], SETTINGS["LAUNCHER_VERSION"])
                    manifest = [v for k, v in resources.items() if k[0] == peimage.RT_MANIFEST]
                    self.assertIn(b"dpiAware", manifest[0])
                    # The product's own identity and description, and no caption or link of NSIS's.
                    root = ElementTree.fromstring(manifest[0])
                    kind = "setup" if program == setup else "uninstaller"
                    self.assertEqual(root.find(ASM_V1 + "assemblyIdentity").get("name"),
                                     "%s.%s" % (NAME, kind))
                    self.assertEqual(root.find(ASM_V1 + "description").text, "%s %s %s" % (
                        SETTINGS["LAUNCHER_PRODUCT"], SETTINGS["LAUNCHER_VERSION"], kind))
                    for text in ("NSIS Error", "nsis.sf.net"):
                        self.assertNotIn(text.encode("utf-16-le"), program.read_bytes())
                    # The project's own picture on the welcome page (drawn the same each time),
                    # none of NSIS's.
                    carried = nsis_payload.payload(program.read_bytes())
                    self.assertIn(picture, carried)
                    for stock in Path("/usr/share/nsis/Contrib/Graphics/Wizard").glob("*.bmp"):
                        self.assertNotIn(stock.read_bytes(), carried, stock.name)
            self.assert_launches_demo(target)

            wine(target / "Uninstall.exe", "/S", check=True)
            # It returns when the installation is gone; a copy of it in the temporary folder
            # removes the uninstaller itself, and its directory, once it has ended.
            self.assertEqual(sorted(p.name for p in target.rglob("*")), ["Uninstall.exe"])
            deadline = time.monotonic() + 60
            while target.exists() and time.monotonic() < deadline:
                time.sleep(0.5)
            self.assertFalse(target.exists(), sorted(str(p) for p in target.rglob("*")))
            self.assertEqual(self.start_menu_shortcut(), [])
            self.assertFalse(self.uninstall_key())


if __name__ == "__main__":
    unittest.main()
