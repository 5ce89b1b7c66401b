"""Checks the built launcher executable and its console companion NAME.com, which must carry
the same resources with the console subsystem: their headers, imports and resources.

Environment: IMAGE_EXE (the built executable), ARCHITECTURE ("x86", "x86_64" or "arm64"), LAUNCHER_NAME
(its configured name), LAUNCHER_ICON (the icon file it was built with), TEAM_ICON (the
project's own icon, whose five images have fixed sizes) and LARGE_ADDRESS_AWARE (the setting
LAUNCHER_LARGE_ADDRESS_AWARE, ON or OFF).
"""

import os
import struct
import unittest
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

import imageconfig
import peimage

ENGLISH_US = 0x0409

# What the launcher may import: the system libraries it calls, and no C++ runtime DLL.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "advapi32.dll", "shell32.dll", "msvcrt.dll"}

# (width, height, bits per pixel, bytes) of the team icon's images, identifiers 1 to 5.
TEAM_ICON_IMAGES = [
    (48, 48, 8, 3752),
    (32, 31, 8, 2180),
    (16, 16, 8, 1384),
    (48, 48, 32, 9640),
    (32, 31, 32, 4132),
]


@dataclass(frozen=True)
class Architecture:
    magic: int
    machine: int
    high_entropy_va: int  # the DllCharacteristics bit, which only a 64-bit image can use
    manifest_name: str  # the manifest's processorArchitecture


ARCHITECTURES = {
    "x86": Architecture(peimage.PE32_MAGIC, peimage.ARCHITECTURE_MACHINES["x86"], 0, "x86"),
    "x86_64": Architecture(peimage.PE32_PLUS_MAGIC, peimage.ARCHITECTURE_MACHINES["x86_64"],
                           peimage.DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "amd64"),
    "arm64": Architecture(peimage.PE32_PLUS_MAGIC, peimage.ARCHITECTURE_MACHINES["arm64"],
                          peimage.DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "arm64"),
}
ARCHITECTURE = ARCHITECTURES[imageconfig.ARCHITECTURE]
# A 32-bit image is marked only when the setting asks; a 64-bit one always.
LARGE_ADDRESS_AWARE = (imageconfig.LARGE_ADDRESS_AWARE
                       or ARCHITECTURE.magic == peimage.PE32_PLUS_MAGIC)

# 3,029 bytes with the default identity name "app.exe" and the architecture "x86".
DEFAULT_MANIFEST_SIZE = 3029 - len("x86") + len(ARCHITECTURE.manifest_name)

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"

SUPPORTED_OS = [
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
]


def load_image(path=imageconfig.IMAGE_EXE):
    with open(path, "rb") as exe:
        return peimage.PeImage(exe.read())


class HeadersTest(unittest.TestCase):
    executable = imageconfig.IMAGE_EXE
    subsystem = peimage.SUBSYSTEM_WINDOWS_GUI

    @classmethod
    def setUpClass(cls):
        cls.image = load_image(cls.executable)

    def test_image_of_its_architecture_and_subsystem_with_aslr_and_dep(self):
        rows = [
            ("optional header magic (PE32 or PE32+)", self.image.magic, ARCHITECTURE.magic),
            ("machine (i386, AMD64 or ARM64)", self.image.machine, ARCHITECTURE.machine),
            ("subsystem (Windows GUI; console for NAME.com)", self.image.subsystem,
             self.subsystem),
            (
                "HIGHENTROPYVA (64-bit only)",
                self.image.dll_characteristics & peimage.DLLCHARACTERISTICS_HIGH_ENTROPY_VA,
                ARCHITECTURE.high_entropy_va,
            ),
            (
                "DYNAMICBASE",
                self.image.dll_characteristics & peimage.DLLCHARACTERISTICS_DYNAMIC_BASE,
                peimage.DLLCHARACTERISTICS_DYNAMIC_BASE,
            ),
            (
                "NXCOMPAT",
                self.image.dll_characteristics & peimage.DLLCHARACTERISTICS_NX_COMPAT,
                peimage.DLLCHARACTERISTICS_NX_COMPAT,
            ),
            ("time stamp (none, for reproducible builds)", self.image.timestamp, 0),
            (
                "LARGE_ADDRESS_AWARE (x86 only with the setting, 64-bit always)",
                self.image.characteristics & peimage.IMAGE_FILE_LARGE_ADDRESS_AWARE,
                peimage.IMAGE_FILE_LARGE_ADDRESS_AWARE if LARGE_ADDRESS_AWARE else 0,
            ),
        ]
        for what, actual, expected in rows:
            with self.subTest(what):
                self.assertEqual(actual, expected)

    def test_imports_only_system_dlls(self):
        imported = [name.lower() for name in self.image.imported_dlls()]
        self.assertIn("kernel32.dll", imported)
        self.assertEqual(sorted(set(imported) - SYSTEM_DLLS), [])


class CompanionHeadersTest(HeadersTest):
    executable = imageconfig.IMAGE_COMPANION
    subsystem = peimage.SUBSYSTEM_WINDOWS_CUI


class ResourcesTest(unittest.TestCase):
    executable = imageconfig.IMAGE_EXE

    @classmethod
    def setUpClass(cls):
        cls.resources = load_image(cls.executable).resources()
        cls.name = imageconfig.LAUNCHER_NAME
        with open(imageconfig.LAUNCHER_ICON, "rb") as icon:
            cls.icon_images = peimage.ico_file_images(icon.read())

    def resource(self, kind, identifier):
        return self.resources[(kind, identifier, ENGLISH_US)]

    def test_only_manifest_icons_and_one_group_all_in_english_us(self):
        expected = {(peimage.RT_MANIFEST, 1, ENGLISH_US), (peimage.RT_GROUP_ICON, 100, ENGLISH_US)}
        expected |= {(peimage.RT_ICON, n, ENGLISH_US) for n in range(1, len(self.icon_images) + 1)}
        self.assertEqual(sorted(self.resources, key=repr), sorted(expected, key=repr))

    def test_icon_group_describes_the_icon_images(self):
        entries = peimage.icon_group_entries(self.resource(peimage.RT_GROUP_ICON, 100))
        self.assertEqual(len(entries), len(self.icon_images))
        for number, (entry, (ico_fields, ico_data)) in enumerate(
            zip(entries, self.icon_images), start=1
        ):
            with self.subTest(image=number):
                image = self.resource(peimage.RT_ICON, number)
                self.assertEqual(image, ico_data, "image differs from the icon file")
                width, height, colours, reserved, planes, bits, size, identifier = entry
                ico_width, ico_height, _, _, _, ico_bits, _, _ = ico_fields
                self.assertEqual((width, height, bits), (ico_width, ico_height, ico_bits))
                self.assertEqual((colours, reserved, planes), (0, 0, 1))
                self.assertEqual((size, identifier), (len(image), number))

    def test_manifest_text_form(self):
        manifest = self.resource(peimage.RT_MANIFEST, 1)
        identity_name = (self.name + ".exe").encode()
        self.assertEqual(
            len(manifest) - len(identity_name), DEFAULT_MANIFEST_SIZE - len(b"app.exe")
        )
        self.assertTrue(
            manifest.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'),
            "XML declaration (and no byte-order mark) expected first",
        )
        self.assertNotIn(b"\r", manifest)
        self.assertTrue(manifest.endswith(b"\n"))
        manifest.decode("utf-8")

    def test_manifest_content(self):
        root = ElementTree.fromstring(self.resource(peimage.RT_MANIFEST, 1))
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        self.assertEqual(
            [child.tag for child in root],
            [
                ASM_V1 + "assemblyIdentity",
                ASM_V1 + "description",
                ASM_V1 + "dependency",
                ASM_V3 + "trustInfo",
                ASM_V1 + "application",
                ASM_V3 + "application",
                COMPATIBILITY + "compatibility",
            ],
        )
        identity, description, dependency, trust, code_page_app, dpi_app, compatibility = root
        rows = [
            (
                "assemblyIdentity",
                identity.attrib,
                {
                    "version": "101.1.0.0",
                    "processorArchitecture": ARCHITECTURE.manifest_name,
                    "name": self.name + ".exe",
                    "type": "win32",
                },
            ),
            ("description", description.text, "QVP application process"),
            (
                "common controls",
                self.only_path(
                    dependency, ["dependentAssembly", "assemblyIdentity"], ASM_V1
                ).attrib,
                {
                    "type": "win32",
                    "name": "Microsoft.Windows.Common-Controls",
                    "version": "6.0.0.0",
                    "processorArchitecture": "*",
                    "publicKeyToken": "6595b64144ccf1df",
                    "language": "*",
                },
            ),
            (
                "execution level",
                self.only_path(
                    trust,
                    ["security", "requestedPrivileges", "requestedExecutionLevel"],
                    ASM_V3,
                ).attrib,
                {"level": "asInvoker", "uiAccess": "false"},
            ),
            (
                "activeCodePage",
                self.settings(code_page_app, ASM_V1),
                [(SETTINGS_2019 + "activeCodePage", "UTF-8")],
            ),
            (
                "dpi awareness",
                self.settings(dpi_app, ASM_V3),
                [
                    (SETTINGS_2005 + "dpiAware", "true/PM"),
                    (SETTINGS_2016 + "dpiAwareness", "PerMonitorV2, PerMonitor, system"),
                ],
            ),
            (
                "supportedOS",
                [
                    (os_entry.tag, os_entry.attrib)
                    for os_entry in self.only_path(compatibility, ["application"], COMPATIBILITY)
                ],
                [(COMPATIBILITY + "supportedOS", {"Id": guid}) for guid in SUPPORTED_OS],
            ),
        ]
        for what, actual, expected in rows:
            with self.subTest(what):
                self.assertEqual(actual, expected)

    def only_path(self, element, names, namespace):
        """The element reached through `names`, each the only child of its parent."""
        for name in names:
            self.assertEqual([child.tag for child in element], [namespace + name])
            element = element[0]
        return element

    def settings(self, application, namespace):
        settings = self.only_path(application, ["windowsSettings"], namespace)
        return [(child.tag, child.text) for child in settings]


class CompanionResourcesTest(ResourcesTest):
    """The same manifest, icon and version information as NAME.exe."""
    executable = imageconfig.IMAGE_COMPANION


class TeamIconTest(unittest.TestCase):
    def test_team_icon_images_have_their_fixed_forms(self):
        icon = os.path.realpath(imageconfig.LAUNCHER_ICON)
        if icon != os.path.realpath(imageconfig.TEAM_ICON):
            self.skipTest("built with another icon")
        resources = load_image().resources()
        for number, (width, height, bits, size) in enumerate(TEAM_ICON_IMAGES, start=1):
            with self.subTest(image=number):
                image = resources[(peimage.RT_ICON, number, ENGLISH_US)]
                self.assertEqual(len(image), size)
                self.assertFalse(image.startswith(b"\x89PNG"))
                header = struct.unpack_from("<IiiHHI", image, 0)
                # 40-byte header, twice the height (colour rows, then the mask), no compression.
                self.assertEqual(header, (40, width, 2 * height, 1, bits, 0))


if __name__ == "__main__":
    unittest.main()
