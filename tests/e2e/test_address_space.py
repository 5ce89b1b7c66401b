"""End-to-end tests of the address space the launcher leaves the platform: a platform library
takes a block from the top of it, as a JVM reserving a large heap may, and uses it."""

import shutil

from harness import LaunchTestCase
from launchkit import BuiltLauncher, config

ABOVE_TWO_GIGABYTES, BELOW_TWO_GIGABYTES = 0, 1


class AddressSpaceTests(LaunchTestCase):
    def test_memory_above_two_gigabytes_only_for_a_large_address_aware_image(self):
        cfg = config()
        rows = [("the default launcher", None,
                 BELOW_TWO_GIGABYTES if cfg.architecture == "x86" else ABOVE_TWO_GIGABYTES)]
        if cfg.large_address_aware_launcher:
            rows.append(("the launcher built with LAUNCHER_LARGE_ADDRESS_AWARE",
                         BuiltLauncher(cfg.large_address_aware_launcher, cfg.platform_library),
                         ABOVE_TWO_GIGABYTES))
        for what, launcher, expected in rows:
            with self.subTest(what):
                tree = self.installation(launcher=launcher)
                shutil.copyfile(cfg.high_memory_platform, tree.base / tree.library_file())
                self.assertEqual(tree.launch().exit_code, expected)
