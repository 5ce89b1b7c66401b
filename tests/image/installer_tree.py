"""Makes the installers of a packager's product that test_installer.py runs.

In INSTALLER_DIR: the packager's application trees of two versions (app-1.0, app-1.1: the
newer one moves the platform library to another platform folder and changes the
configuration file), one build tree configured as a packager would, without tests, and the
installers it made, copied aside as setup-1.0.exe, setup-1.1.exe and setup-machine.exe (1.1
for all users), with the packager's picture.bmp on their welcome and finish pages. packages/
is the tree's package directory after the last version, with a file of the packager's that
is no package.

The trees carry the demo platform library of this build tree. Settings: imageconfig.
"""

import shutil
import struct
import sys
from pathlib import Path

import imageconfig
from release_tree import configure_build_package

NAME = "acmestudio"
PRODUCT = "Acme Studio"
SETTINGS = {
    "LAUNCHER_NAME": NAME,
    "LAUNCHER_PRODUCT": PRODUCT,
    "LAUNCHER_COMPANY": "Acme Ltd",
    "LAUNCHER_COPYRIGHT": "© 2026 Acme Ltd",
    "LAUNCHER_URL": "https://acme.example/studio",
}
# Version: (platform folder, a line of the configuration file)
VERSIONS = {"1.0": ("platform", "-J-Xmx256m"), "1.1": ("platform2", "-J-Xmx512m")}


def packager_picture() -> bytes:
    """A picture of the packager's for the welcome and finish pages: a plain green bitmap of
    164 x 314 pixels."""
    width, height = 164, 314
    pixels = bytes((40, 120, 40)) * (width * height)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54) + info + pixels


def make_tree(top: Path, version: str):
    platform, option = VERSIONS[version]
    library = imageconfig.BUILD_DIR / "demo" / "platform" / "lib" / imageconfig.PLATFORM_LIBRARY
    (top / platform / "lib").mkdir(parents=True)
    shutil.copy(library, top / platform / "lib")
    (top / "etc").mkdir()
    (top / "etc" / (NAME + ".clusters")).write_text("studio\n")
    (top / "etc" / (NAME + ".conf")).write_text('default_options="%s"\n' % option)
    (top / "studio").mkdir()
    (top / "studio" / ("modules-%s.txt" % version)).write_text("the modules of %s\n" % version)
    if version == "1.0":
        # A name outside every ANSI code page: the uninstaller's record must hold it, so that
        # the upgrade removes it. An MSI cannot carry it (1.0 is made without one).
        (top / "studio" / "Ωmega-日本").mkdir()
        (top / "studio" / "Ωmega-日本" / "Ωmega-日本.txt").write_text("named in two scripts\n")


def main():
    top = imageconfig.INSTALLER_DIR
    shutil.rmtree(top, ignore_errors=True)
    top.mkdir(parents=True)
    windows = imageconfig.WINDOWS_NAME
    tree = top / "tree"
    (top / "picture.bmp").write_bytes(packager_picture())
    runs = [("1.0", "user", "setup-1.0.exe"), ("1.1", "user", "setup-1.1.exe"),
            ("1.1", "machine", "setup-machine.exe")]
    for version, scope, copy in runs:
        application = top / ("app-" + version)
        if not application.exists():
            make_tree(application, version)
        configure_build_package(tree, dict(
            SETTINGS, LAUNCHER_VERSION=version, LAUNCHER_APPLICATION_TREE=str(application),
            LAUNCHER_INSTALL_SCOPE=scope, LAUNCHER_MSI="OFF" if version == "1.0" else "ON",
            LAUNCHER_INSTALLER_PICTURE=str(top / "picture.bmp")))
        setup = tree / "packages" / ("%s-%s-%s-setup.exe" % (NAME, version, windows))
        shutil.copy(setup, top / copy)
        # Not a package of the product: packaging a later version leaves it.
        (tree / "packages" / "notes.txt").write_text("the packager's own file\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
