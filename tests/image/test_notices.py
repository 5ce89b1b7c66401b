"""The licence files: every component linked into the launcher is named in the notices.

The link map (NAME.map in the build tree) lists each archive member and object file that the
link pulled in; each belongs to a component of the table, and each component's heading stands
in THIRD-PARTY-NOTICES.txt.

Settings: imageconfig.
"""

import re
import unittest
from pathlib import Path

import imageconfig

# (pattern of a linked file's name, the component's heading in the notices); None: our own.
COMPONENTS = [
    (r"^liblauncher_\w+\.a$|\.obj$|^objects\.a$", None),
    (r"^lib(stdc\+\+|gcc|gcc_eh)\.a$|^crt(begin|end)\.o$",
     "GCC runtime libraries (libstdc++, libgcc, libgcc_eh)"),
    (r"^libpthread\.a$|^libwinpthread\.a$", "winpthreads"),
    (r"^crt2\.o$|^dllcrt2\.o$|^lib(mingw32|mingwex|msvcrt|moldname)\.a$|^lib[a-z0-9_]+32\.a$",
     "mingw-w64 runtime (crt, mingwex, msvcrt and the system import libraries)"),
]


def linked_files(map_text):
    """Names of the archives whose members were linked in, and of the object files loaded."""
    included = re.split(r"^(?:Discarded input sections|Allocating common symbols|Memory "
                        r"Configuration)", map_text.split("Archive member included", 1)[1],
                        maxsplit=1, flags=re.MULTILINE)[0]
    archives = {Path(m).name for m in re.findall(r"^(\S+?\.a)\(", included, re.MULTILINE)}
    objects = {Path(m).name for m in re.findall(r"^LOAD (\S+\.o(?:bj)?)$", map_text, re.MULTILINE)}
    return archives | objects


class NoticesTest(unittest.TestCase):
    def test_every_linked_component_is_named_in_the_notices(self):
        map_file = imageconfig.BUILD_DIR / (imageconfig.LAUNCHER_NAME + ".map")
        files = linked_files(map_file.read_text(errors="replace"))
        self.assertIn("libstdc++.a", files)
        notices = Path(imageconfig.SOURCE_DIR, "THIRD-PARTY-NOTICES.txt").read_text(encoding="utf-8")
        headings = set(re.findall(r"^={72}\n(.+)\n={72}$", notices, re.MULTILINE))
        for name in sorted(files):
            with self.subTest(name):
                components = [c for pattern, c in COMPONENTS if re.search(pattern, name)]
                self.assertEqual(len(components), 1, "no component of the table holds " + name)
                if components[0] is not None:
                    self.assertIn(components[0], headings)

    def test_licence_is_mit(self):
        licence = Path(imageconfig.SOURCE_DIR, "LICENSE").read_text(encoding="utf-8")
        self.assertTrue(licence.startswith("MIT License\n\nCopyright (c) 2026 the launcher's authors\n"))


if __name__ == "__main__":
    unittest.main()
