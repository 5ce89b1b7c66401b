"""The Windows Installer package of the release a packager makes (release_tree.py).

Its tables are read with msiinfo; under Wine it is installed silently into the default place
and into a directory of blanks and non-ASCII letters, launched, upgraded, refused as a
downgrade and removed again, in a Wine prefix of its own (the installer's test shares the
product's name, shortcut and entry), from a release tree of its own (msi_release.py). Variants (other versions, the per-user scope) are made by
CPack from the same build tree, with the setting given on its command line.

Settings: imageconfig (CPack and the Windows name); msi_release.py makes the trees first, as
SETUP says.
"""

import os
import subprocess
import tempfile
import unittest
import uuid
from pathlib import Path

import imageconfig
import release_checks
import release_tree
import winestep
from msi_release import MSI_RELEASE as RELEASE
from msi_release import MSI_UNSIGNED
from release_checks import NAME, PackageTestCase, drive_c, win_path, wine, wine_folder

SETUP = "msi_release"
TREE = RELEASE / "tree"
WINDOWS_NAME = imageconfig.WINDOWS_NAME
SETTINGS = release_tree.SETTINGS
PRODUCT = SETTINGS["LAUNCHER_PRODUCT"]
VERSION = SETTINGS["LAUNCHER_VERSION"]
MSI = TREE / "packages" / ("%s-%s-%s.msi" % (NAME, VERSION, WINDOWS_NAME))
UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
# What msiexec returns for a failed installation; from the Unix side its low byte arrives.
INSTALL_FAILURE = 1603 & 0xFF
IS_64 = WINDOWS_NAME == "win64"


def msi_table(msi: Path, table: str):
    """The rows of a table, each a dict of column names to texts."""
    # msiinfo writes the streams of a table (the Icon's file) into its working directory.
    with tempfile.TemporaryDirectory() as scratch:
        lines = subprocess.run(["msiinfo", "export", str(msi.absolute()), table], check=True,
                               capture_output=True, text=True, cwd=scratch).stdout.splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def msi_properties(msi: Path):
    return {row["Property"]: row["Value"] for row in msi_table(msi, "Property")}


def summary(msi: Path):
    lines = subprocess.run(["msiinfo", "suminfo", str(msi)], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    return dict(line.split(": ", 1) for line in lines if ": " in line)


def cpack_msi(tree: Path, directory: Path, version: str, *defines, env=None):
    """Runs CPack's MSI generator on a build tree with CPack settings given as NAME=VALUE."""
    name = "%s-%s-%s" % (NAME, version, WINDOWS_NAME)
    options = ["CPACK_PACKAGE_VERSION=" + version, "CPACK_PACKAGE_FILE_NAME=" + name,
               "CPACK_OUTPUT_FILE_PREFIX=%s" % directory, *defines]
    result = subprocess.run(
        [imageconfig.CPACK, "--config", str(tree / "CPackConfig.cmake"),
         "-G", "External", "-B", str(directory / "cpack"),
         *[item for option in options for item in ("-D", option)]],
        capture_output=True, text=True, env=env or release_tree.signing_environment())
    return result, directory / (name + ".msi")


def msiexec(*args):
    return wine("msiexec", *args, "/qn")


def uninstall_entries():
    """Every uninstall entry of the product, in either registry view: {key: {name: value}}."""
    entries = {}
    for root in ("HKLM", "HKCU"):
        for view in ("/reg:32", "/reg:64"):
            listing = wine("reg", "query", "%s\\%s" % (root, UNINSTALL), "/s", view)
            key = None
            for line in listing.stdout.decode(errors="replace").splitlines():
                if line.startswith("HKEY_"):
                    key = line.strip()
                elif key and line.startswith("    "):
                    parts = line.strip().split(None, 2)
                    entries.setdefault(key, {})[parts[0]] = parts[2] if len(parts) > 2 else ""
    return {key: fields for key, fields in entries.items()
            if fields.get("DisplayName") == PRODUCT and fields.get("WindowsInstaller") == "0x1"}


def start_menu_shortcuts():
    prefix = release_checks.wine_prefix() / "drive_c"
    patterns = ["users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/%s.lnk",
                "ProgramData/Microsoft/Windows/Start Menu/Programs/%s.lnk"]
    return [path for pattern in patterns for path in prefix.glob(pattern % PRODUCT)]


def default_directory(scope="machine"):
    if scope == "user":
        return drive_c(wine_folder("LOCALAPPDATA")) / "Programs" / PRODUCT
    return drive_c(wine_folder("ProgramW6432" if IS_64 else "ProgramFiles(x86)")) / PRODUCT


def windows_form(path: Path) -> str:
    """C:\\... for a path on the prefix's drive C:, Z:\\... for any other."""
    drive = release_checks.wine_prefix() / "drive_c"
    if path.is_relative_to(drive):
        return "C:\\" + str(path.relative_to(drive)).replace("/", "\\")
    return win_path(path)


class MsiTablesTest(PackageTestCase):
    release = RELEASE

    def test_properties_name_the_product(self):
        properties = msi_properties(MSI)
        expected_code = uuid.uuid5(uuid.UUID("6f1c2b9e-4d3a-5e8f-9a7b-0c1d2e3f4a5b"),
                                   "upgrade code: " + PRODUCT)
        for name, value in [("ProductName", PRODUCT),
                            ("Manufacturer", SETTINGS["LAUNCHER_COMPANY"]),
                            ("ProductVersion", VERSION),
                            ("UpgradeCode", "{%s}" % str(expected_code).upper()),
                            ("ALLUSERS", "1"),
                            ("ARPPRODUCTICON", "product.ico"),
                            ("ARPURLINFOABOUT", SETTINGS["LAUNCHER_URL"])]:
            with self.subTest(name):
                self.assertEqual(properties.get(name), value)
        self.assertEqual([row["Name"] for row in msi_table(MSI, "Icon")], ["product.ico"])

    def test_upgrade_rows_replace_older_and_refuse_newer_versions(self):
        code = msi_properties(MSI)["UpgradeCode"]
        rows = {row["ActionProperty"]: row for row in msi_table(MSI, "Upgrade")}
        older, newer = rows["WIX_UPGRADE_DETECTED"], rows["WIX_DOWNGRADE_DETECTED"]
        self.assertEqual((older["UpgradeCode"], older["VersionMin"], older["VersionMax"]),
                         (code, "", VERSION))
        self.assertEqual((newer["UpgradeCode"], newer["VersionMin"], newer["VersionMax"]),
                         (code, VERSION, ""))
        self.assertEqual(int(newer["Attributes"]) & 2, 2, "a newer version is only detected")
        self.assertIn({"Condition": "NOT WIX_DOWNGRADE_DETECTED",
                       "Description": "A newer version of [ProductName] is already installed."},
                      msi_table(MSI, "LaunchCondition"))

    def test_start_menu_shortcut_starts_the_launcher(self):
        shortcuts = msi_table(MSI, "Shortcut")
        self.assertEqual([(row["Directory_"], row["Name"], row["Target"]) for row in shortcuts],
                         [("ProgramMenuFolder", PRODUCT, "[#launcher]")])
        files = {row["File"]: row["FileName"] for row in msi_table(MSI, "File")}
        self.assertEqual(files["launcher"], NAME + ".exe")
        # The console companion is installed beside it, without a shortcut of its own.
        self.assertIn(NAME + ".com", [name.split("|")[-1] for name in files.values()])

    def test_architecture_and_signature(self):
        self.assertEqual(summary(MSI)["Template"], "x64;1033" if IS_64 else "Intel;1033")
        bits = {int(row["Attributes"]) & 256 for row in msi_table(MSI, "Component")}
        self.assertEqual(bits, {256 if IS_64 else 0})
        self.assert_signed(MSI)

    def test_codes_follow_version_and_layout(self):
        """A rebuild keeps the product code, a new version gets a new one; the components keep
        their GUIDs through both."""
        codes = []
        with tempfile.TemporaryDirectory(dir=RELEASE) as scratch:
            for run, version in enumerate(("1.0", "1.0", "1.1")):
                result, msi = cpack_msi(TREE, Path(scratch, str(run)), version)
                self.assertEqual(result.returncode, 0, result.stderr)
                codes.append((msi_properties(msi)["ProductCode"],
                              {row["Component"]: row["ComponentId"]
                               for row in msi_table(msi, "Component")}))
        (first, components), (again, components_again), (upgrade, upgrade_components) = codes
        self.assertEqual(first, again)
        self.assertNotEqual(first, upgrade)
        self.assertEqual(components, components_again)
        self.assertEqual(components, upgrade_components)


class MsiBuildTest(unittest.TestCase):
    """A tree without a certificate, so that two packages of it can be compared byte by byte."""

    tree = MSI_UNSIGNED / "tree"

    def test_same_tree_and_settings_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as scratch:
            packages = []
            for run in ("first", "second"):
                result, msi = cpack_msi(self.tree, Path(scratch, run), "1.0", env=os.environ)
                self.assertEqual(result.returncode, 0, result.stderr)
                packages.append(msi.read_bytes())
            self.assertTrue(packages[0] == packages[1], "two builds of the MSI differ")

    def test_refusals(self):
        with tempfile.TemporaryDirectory() as extra:
            (Path(extra) / "Ωmega-日本.txt").write_text("a name of two scripts\n")
            # (case, version, CPack settings, message)
            rows = [
                ("no version", "", [], "an MSI needs a version: configure with -DLAUNCHER_VERSION"),
                ("version beyond Windows Installer", "256.0", [],
                 "takes at most 255.255.65535 in the first three fields"),
                ("fourth number, which Windows Installer ignores", "1.0.0.2", [],
                 "Windows Installer ignores a fourth number"),
                ("text that wixl would expand", "1.0",
                 ["CPACK_LAUNCHER_MSI_PRODUCT=Tool $(env.HOME)"],
                 "holds \"$(\", which wixl reads as one of its variables"),
                ("name outside Windows-1252", "1.0", ["CPACK_INSTALLED_DIRECTORIES=%s;." % extra],
                 "names outside the Windows-1252 code page, which wixl cannot carry into an "
                 "MSI: Ωmega-日本.txt"),
            ]
            for case, version, defines, message in rows:
                with self.subTest(case), tempfile.TemporaryDirectory() as scratch:
                    result, msi = cpack_msi(self.tree, Path(scratch), version, *defines,
                                            env=os.environ)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(message, " ".join((result.stdout + result.stderr).split()))
                    self.assertFalse(msi.exists())


class MsiLifeCycleTest(PackageTestCase):
    release = RELEASE

    @classmethod
    def setUpClass(cls):
        prefix = RELEASE / "msi-prefix"
        subprocess.run(["rm", "-rf", str(prefix)], check=True)
        prefix.mkdir()
        cls.previous_prefix = release_checks.use_prefix(prefix)
        cls.server = dict(os.environ, WINEPREFIX=str(prefix))
        # One server for the many Wine starts of the class.
        winestep.run("wineserver -p", ["wineserver", "-p"], env=cls.server, check=True)
        winestep.boot_prefix(cls.server)

    @classmethod
    def tearDownClass(cls):
        winestep.run("wineserver -k", ["wineserver", "-k"], env=cls.server)
        release_checks.use_prefix(cls.previous_prefix)

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(dir=RELEASE))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.scratch)])

    def assert_installed(self, directory: Path, version: str):
        for path in ["bin/%s.exe" % NAME, "bin/%s.com" % NAME, "etc/%s.clusters" % NAME,
                     "etc/%s.conf" % NAME, "platform/lib/qvexec.dll", "demo/README.txt",
                     "LICENSE", "THIRD-PARTY-NOTICES.txt"]:
            with self.subTest(path):
                self.assertTrue((directory / path).is_file())
        for suffix in (".exe", ".com"):
            self.assert_signed(directory / "bin" / (NAME + suffix))
        entries = list(uninstall_entries().values())
        self.assertEqual(len(entries), 1, entries)
        fields = entries[0]
        self.assertEqual(fields.get("DisplayVersion"), version)
        self.assertEqual(fields.get("Publisher"), SETTINGS["LAUNCHER_COMPANY"])
        self.assertEqual(fields.get("URLInfoAbout"), SETTINGS["LAUNCHER_URL"])
        self.assertIn("EstimatedSize", fields)
        self.assertEqual(len(start_menu_shortcuts()), 1)

    def assert_removed(self, directory: Path):
        self.assertFalse(directory.exists(), sorted(str(p) for p in directory.rglob("*")))
        self.assertEqual(uninstall_entries(), {})
        self.assertEqual(start_menu_shortcuts(), [])

    def test_install_launch_and_remove(self):
        custom = self.scratch / "My Tool é ü"
        # (case, msiexec arguments, where it lands)
        rows = [
            ("default place", [], default_directory()),
            ("INSTALLDIR with blanks and non-ASCII", ["INSTALLDIR=" + win_path(custom)], custom),
        ]
        for case, arguments, directory in rows:
            with self.subTest(case):
                log = self.scratch / "install.log"
                result = msiexec("/i", win_path(MSI), *arguments, "/l*v", win_path(log))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("INSTALLDIR", log.read_text(errors="replace"))
                self.assert_installed(directory, VERSION)
                self.assert_launches_demo(windows_form(directory))
                # Removal is told nothing but the package: it finds the directory itself.
                self.assertEqual(msiexec("/x", win_path(MSI)).returncode, 0)
                self.assert_removed(directory)

    def test_upgrade_replaces_and_downgrade_is_refused(self):
        # 1.0 has a directory of directories only, one of them empty: Windows Installer makes
        # the empty one and removes both only when a component of the directory asks it to.
        old_only = self.scratch / "old"
        (old_only / "extras" / "nested").mkdir(parents=True)
        (old_only / "extras" / "empty").mkdir()
        (old_only / "extras" / "nested" / "old-only.txt").write_text("only in 1.0\n")
        old, old_msi = cpack_msi(TREE, self.scratch / "old-package", "1.0",
                                 "CPACK_INSTALLED_DIRECTORIES=%s;." % old_only)
        new, new_msi = cpack_msi(TREE, self.scratch / "new-package", "1.1")
        self.assertEqual((old.returncode, new.returncode), (0, 0), old.stderr + new.stderr)
        directory = self.scratch / "Tool dir"

        self.assertEqual(msiexec("/i", win_path(old_msi), "INSTALLDIR=" + win_path(directory))
                         .returncode, 0)
        self.assertTrue((directory / "extras" / "nested" / "old-only.txt").is_file())
        self.assertTrue((directory / "extras" / "empty").is_dir())
        # The upgrade is not told the directory: it stays where 1.0 was.
        self.assertEqual(msiexec("/i", win_path(new_msi)).returncode, 0)
        self.assert_installed(directory, "1.1")
        self.assertFalse((directory / "extras").exists())
        self.assertFalse(default_directory().exists())

        self.assertEqual(msiexec("/i", win_path(old_msi)).returncode, INSTALL_FAILURE)
        self.assert_installed(directory, "1.1")
        self.assertEqual(msiexec("/x", win_path(new_msi)).returncode, 0)
        self.assert_removed(directory)

    def test_upgrades_keep_an_edited_configuration_file(self):
        packages = {}
        for version in ("1.0", "1.1", "1.2"):
            result, packages[version] = cpack_msi(TREE, self.scratch / version, version)
            self.assertEqual(result.returncode, 0, result.stderr)
        directory = self.scratch / "Tool dir"
        conf = directory / "etc" / (NAME + ".conf")
        self.assertEqual(msiexec("/i", win_path(packages["1.0"]),
                                 "INSTALLDIR=" + win_path(directory)).returncode, 0)
        default = conf.read_text()
        conf.write_text("default_options=\"-J-Xmx2g\"\n")
        for version in ("1.1", "1.2"):
            with self.subTest(version):
                log = self.scratch / ("upgrade-%s.log" % version)
                result = msiexec("/i", win_path(packages[version]), "/l*v", win_path(log))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(conf.read_text(), "default_options=\"-J-Xmx2g\"\n")
                self.assertEqual(Path(str(conf) + ".new").read_text(), default)
                self.assertIn("Kept %s\\etc\\%s.conf as it was: the new one is etc\\%s.conf.new"
                              % (win_path(directory), NAME, NAME), log.read_text(errors="replace"))
                # One entry: the older version is gone and the newer one can be upgraded.
                self.assertEqual([fields.get("DisplayVersion")
                                  for fields in uninstall_entries().values()], [version])
        # A removal takes every file it installed, the changed ones too.
        self.assertEqual(msiexec("/x", win_path(packages["1.2"])).returncode, 0)
        self.assert_removed(directory)

    def test_one_architecture_of_a_version(self):
        """The same version of the other architecture's MSI is refused, not installed beside
        (the 32-bit MSI cannot see the 64-bit registry view, so per machine only the 64-bit
        one can refuse)."""
        packages = {}
        for scope in ("machine", "user"):
            for architecture in ("x86", "x64"):
                result, packages[scope, architecture] = cpack_msi(
                    TREE, self.scratch / scope / architecture, VERSION,
                    "CPACK_LAUNCHER_MSI_SCOPE=" + scope,
                    "CPACK_LAUNCHER_MSI_ARCHITECTURE=" + architecture)
                self.assertEqual(result.returncode, 0, result.stderr)
        # (scope, installed, refused)
        for scope, first, second in (("machine", "x86", "x64"), ("user", "x86", "x64"),
                                     ("user", "x64", "x86")):
            with self.subTest(scope=scope, installed=first, refused=second):
                self.assertEqual(msiexec("/i", win_path(packages[scope, first])).returncode, 0)
                try:
                    self.assertEqual(msiexec("/i", win_path(packages[scope, second])).returncode,
                                     INSTALL_FAILURE)
                    self.assertEqual(len(uninstall_entries()), 1)
                finally:
                    # The second one too, should it have been installed: the tests after
                    # this one need a machine without the product.
                    msiexec("/x", win_path(packages[scope, second]))
                    self.assertEqual(msiexec("/x", win_path(packages[scope, first])).returncode, 0)
                self.assertEqual(uninstall_entries(), {})

    def test_per_user_package(self):
        result, msi = cpack_msi(TREE, self.scratch, VERSION, "CPACK_LAUNCHER_MSI_SCOPE=user")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("ALLUSERS", msi_properties(msi))
        self.assertEqual(msiexec("/i", win_path(msi)).returncode, 0)
        directory = default_directory("user")
        self.assert_installed(directory, VERSION)
        self.assert_launches_demo(windows_form(directory))
        self.assertEqual(msiexec("/x", win_path(msi)).returncode, 0)
        self.assert_removed(directory)

    @unittest.skipUnless(IS_64, "the 64-bit package only")
    def test_refused_on_32_bit_windows(self):
        prefix = self.scratch / "win32-prefix"
        env = {"WINEPREFIX": str(prefix), "WINEARCH": "win32"}
        winestep.boot_prefix(dict(os.environ, **env))
        result = wine("msiexec", "/i", win_path(MSI), "/qn", env=env)
        winestep.run("wineserver -k", ["wineserver", "-k"], env=dict(os.environ, **env))
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(list(prefix.glob("drive_c/Program Files/%s" % NAME)), [])


if __name__ == "__main__":
    unittest.main()
