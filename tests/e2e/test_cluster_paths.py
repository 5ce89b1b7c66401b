"""Cluster paths resolved as the launcher did when it made the base directory current for each
entry: a table of entries run through that launcher (built from commit ab0e853 into
build/.../reference) and the current one side by side, under several base and start
directories. The clusters value must be the same in every row."""

import os
import shutil
import unittest
from typing import Callable, Dict, List, Optional, Tuple

from harness import Installation, LaunchTestCase, config, value_after, win_path
from test_paths import mapped_drive

REFERENCE = config().build_dir / "reference" / "app.exe"

# Each entry: a name and a function of the base directory's Windows path that gives the entry
# (a fixed text for most, a length for results of an exact size). Every entry goes into the
# cluster file; those without ";" go into "extra_clusters=" too.
Entry = Tuple[str, Callable[[str], bytes]]


def fixed(text) -> Callable[[str], bytes]:
    value = text.encode("utf-8") if isinstance(text, str) else text
    return lambda base: value


def relative_result_of(size: int) -> Callable[[str], bytes]:
    """A relative entry whose absolute form below base has size bytes (or more, when base is
    that long already)."""
    return lambda base: b"r" * max(1, size - len(base.encode("utf-8")) - 1)


ENTRIES: List[Entry] = [
    ("relative", fixed("ide")),
    ("relative, two levels", fixed("extra/mods")),
    ("parent", fixed("..\\up")),
    ("parent chain above the root", fixed("a\\" + "..\\" * 40 + "top")),
    ("dot", fixed(".")),
    ("dot inside", fixed("sub\\.\\x\\.")),
    ("trailing backslash", fixed("ide\\")),
    ("trailing slash", fixed("ide/")),
    ("doubled separators", fixed("a\\\\b//c")),
    ("forward slashes", fixed("a/b/../c")),
    ("trailing blanks", fixed("ide  ")),
    ("trailing dots", fixed("ide..")),
    ("trailing blanks and dots", fixed("ide . .")),
    ("blank and dot in the middle", fixed("a. \\b")),
    ("rooted", fixed("\\rooted\\x")),
    ("rooted with a slash", fixed("/rooted/y")),
    ("drive-relative, drive C", fixed("C:rel")),
    ("drive-relative, drive Z", fixed("Z:rel\\..\\z")),
    ("drive-relative, drive Y (none)", fixed("Y:rel")),
    ("drive only", fixed("C:")),
    ("drive-absolute", fixed("C:\\abs\\x")),
    ("drive-absolute with slashes and dots", fixed("c:/abs/./y/../z")),
    ("UNC", fixed("\\\\server\\share\\x")),
    ("UNC with slashes, above the share", fixed("//server/share/../../y")),
    ("long-path prefix", fixed("\\\\?\\C:\\long\\x")),
    ("device namespace", fixed("\\\\.\\pipe\\x")),
    ("device name", fixed("nul")),
    ("device name below a folder", fixed("sub\\con")),
    ("device name with an extension", fixed("COM1.txt")),
    ("hash inside", fixed("dir#1")),
    ("plain, with inner blanks, dots, dashes and digits", fixed("my mods\\v1.2\\a-b_3")),
    ("beginning like a device name", fixed("Console\\lpt")),
    ("leading blank", fixed(" lead")),
    ("non-ASCII", fixed("モジュール\\é")),
    ("invalid UTF-8", fixed(b"bad\xff\xfe")),
    ("cut UTF-8 sequence", fixed(b"cut\xc3")),
    ("overlong UTF-8", fixed(b"over\xc0\xaflong")),
    ("result of 258 bytes", relative_result_of(258)),
    ("result of 259 bytes", relative_result_of(259)),
    ("result of 260 bytes", relative_result_of(260)),
    ("result of 261 bytes", relative_result_of(261)),
    ("absolute of 259 bytes", fixed("C:\\" + "a" * 256)),
    ("absolute of 260 bytes", fixed("C:\\" + "a" * 257)),
    ("entry of 259 bytes resolving short", fixed("x\\..\\" * 51 + "abcd")),
    ("entry of 260 bytes resolving short", fixed("x\\..\\" * 51 + "abcde")),
]


def relocate_below(tree: Installation, parent: str, dirname: str) -> None:
    (tree.root / parent).mkdir()
    tree.relocate(parent + "/" + dirname)


def cluster_file(base: str) -> bytes:
    return b"".join(make(base) + b"\n" for _, make in ENTRIES)


def extra_clusters(base: str) -> bytes:
    pieces = [make(base) for _, make in ENTRIES]
    return b"extra_clusters=" + b";".join(p for p in pieces if b";" not in p) + b"\n"


def resolutions(trace: bytes) -> List[Tuple[bytes, Optional[bytes]]]:
    """(entry, absolute path or None when refused) for each "addCluster:" line, in order."""
    pairs = []
    for line in trace.split(b"\r\n"):
        if line.startswith(b"addCluster: "):
            pairs.append([line[len(b"addCluster: "):], None])
        elif line.startswith(b"Adding cluster ") and pairs:
            pairs[-1][1] = line[len(b"Adding cluster "):]
    return [tuple(pair) for pair in pairs]


@unittest.skipUnless(config().architecture == "x86", "the reference launcher is a 32-bit program")
@unittest.skipUnless(REFERENCE.exists(), f"no reference launcher at {REFERENCE}")
class ClusterPathEquivalenceTests(LaunchTestCase):
    def compare(self, tree: Installation, base: str, start: str) -> None:
        """Runs both launchers from start and compares their clusters, entry by entry."""
        tree.write("etc/myapp.clusters", cluster_file(base))
        tree.write("etc/myapp.conf", extra_clusters(base))
        trace = tree.root / "trace.txt"
        results = {}
        for which, directory in (("reference", "reference"), ("current", "bin")):
            result = tree.launch(["--trace", win_path(trace)], cwd=start, trace=trace,
                                 program=f"{base}\\{directory}\\myapp.exe")
            self.assertEqual(result.exit_code, 0, which)
            results[which] = result
        old, new = (results[which] for which in ("reference", "current"))
        names = [name for name, _ in ENTRIES]
        names += [name + " (extra)" for name, make in ENTRIES if b";" not in make(base)]
        old_pairs, new_pairs = resolutions(old.trace), resolutions(new.trace)
        self.assertEqual(len(old_pairs), len(names))
        for name, old_pair, new_pair in zip(names, old_pairs, new_pairs):
            with self.subTest(entry=name):
                self.assertEqual(new_pair, old_pair)
        self.assertEqual(value_after(new.record.argv, b"--clusters"),
                         value_after(old.record.argv, b"--clusters"))
        self.assertEqual(new.record.cwd, old.record.cwd)

    def installation(self, **kwargs) -> Installation:
        tree = super().installation(**kwargs)
        (tree.base / "reference").mkdir()
        shutil.copyfile(REFERENCE, tree.base / "reference" / "myapp.exe")
        return tree

    def other_drive_start(self) -> str:
        """A start directory on drive C: (the prefix's drive_c)."""
        start = config().wineprefix / "drive_c" / f"start{os.getpid()}"
        start.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, start, True)
        return f"C:\\start{os.getpid()}"

    def test_base_directories_on_drive_z(self):
        bases: Dict[str, Callable[[Installation], None]] = {
            "plain": lambda tree: None,
            "non-ASCII": lambda tree: tree.relocate("inst é 日本"),
            # Results of the short entries come near the 260-byte limit.
            "long": lambda tree: tree.relocate("l" * (215 - len(win_path(tree.root)))),
            # More than 260 bytes in fewer than 260 characters: every relative entry is too
            # long. The non-ASCII part ends early, so that no character straddles byte 260 of
            # the executable's path.
            "longer in bytes than in characters": lambda tree: relocate_below(
                tree, "長いディレクトリ名" * 5, "b" * 100),
        }
        for base_name, move in bases.items():
            tree = self.installation()
            move(tree)
            base = win_path(tree.base)
            for start_name, start in (("same drive", win_path(tree.start)),
                                      ("other drive", self.other_drive_start())):
                with self.subTest(base=base_name, start=start_name):
                    self.compare(tree, base, start)

    def test_base_directory_at_a_drive_root(self):
        # From a start directory on another drive, or at the root of the base's own drive, the
        # drive's current directory is its root, so the old resolution was right there too.
        tree = self.installation()
        with mapped_drive(tree.base) as drive:
            for start_name, start in (("drive root", drive + "\\"),
                                      ("other drive", win_path(tree.start))):
                with self.subTest(start=start_name):
                    self.compare(tree, drive, start)


if __name__ == "__main__":
    unittest.main()
