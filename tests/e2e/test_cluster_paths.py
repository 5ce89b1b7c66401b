"""Cluster paths resolved against the base directory: a table of entries, each with the
absolute path it must give (or none, when it is refused), under several base and start
directories. Every entry goes into the cluster file; those without ";" go into
"extra_clusters=" too. The answers are what Windows gives for each entry resolved with the
base directory made current. Then a wide installation: a base directory longer in UTF-8 bytes
than in UTF-16 units, whose entries fit as Windows counts them."""

import os
import shutil
import unittest
from dataclasses import dataclass
from typing import Callable, Dict, List, Optional, Tuple

from harness import LaunchTestCase, value_after
from launchkit import Installation, config, mapped_drive, win_path

# What an absolute result may hold: the system's path limit less its terminator, in UTF-16
# units as Windows counts a path.
PATH_LIMIT = 259


def units(text) -> int:
    """The UTF-16 units of a text or of UTF-8 bytes."""
    if isinstance(text, bytes):
        text = text.decode("utf-8")
    return len(text.encode("utf-16-le")) // 2


@dataclass(frozen=True)
class Place:
    """The base directory of one launch: as the entries see it (base, "Q:" at a drive root),
    as it is made current (current, "Q:\\" there), and its drive."""
    base: str

    @property
    def current(self) -> str:
        return self.base + "\\" if len(self.base) == 2 else self.base

    @property
    def drive(self) -> str:
        return self.base[:2]

    @property
    def parent(self) -> str:
        return self.current if len(self.base) == 2 else self.base.rsplit("\\", 1)[0]


def join(directory: str, rel: bytes) -> bytes:
    return directory.rstrip("\\").encode("utf-8") + b"\\" + rel


def fixed(text) -> Callable[[Place], bytes]:
    value = text.encode("utf-8") if isinstance(text, str) else text
    return lambda place: value


def relative_result_of(size: int) -> Callable[[Place], bytes]:
    """A relative entry whose absolute form below the base has size UTF-16 units (or more, when
    the base is that long already)."""
    return lambda place: b"r" * max(1, size - units(place.base) - 1)


def below_base(rel) -> Callable[[Place], Optional[bytes]]:
    rel = rel.encode("utf-8") if isinstance(rel, str) else rel
    return lambda place: join(place.current, rel) if rel else place.current.encode("utf-8")


def below_parent(rel: str) -> Callable[[Place], Optional[bytes]]:
    return lambda place: join(place.parent, rel.encode("utf-8"))


def below_drive_root(rel: str) -> Callable[[Place], Optional[bytes]]:
    return lambda place: join(place.drive, rel.encode("utf-8"))


def below_drive_z(rel: str) -> Callable[[Place], Optional[bytes]]:
    """Drive Z's current directory: the base where it lies on Z, else Z's root."""
    return lambda place: join(place.current if place.drive == "Z:" else "Z:", rel.encode())


def sized_below_base(size: int) -> Callable[[Place], Optional[bytes]]:
    entry = relative_result_of(size)
    return lambda place: join(place.current, entry(place))


# An answer that does not depend on the base directory.
result = fixed


def refused(place: Place) -> Optional[bytes]:
    return None


@dataclass(frozen=True)
class Entry:
    name: str
    entry: Callable[[Place], bytes]
    # The absolute path, before the length limit; None: refused whatever its length.
    expected: Callable[[Place], Optional[bytes]]
    # The same entry as a piece of "extra_clusters=", where it differs.
    expected_extra: Optional[Callable[[Place], Optional[bytes]]] = None


ENTRIES: List[Entry] = [
    Entry("relative", fixed("ide"), below_base("ide")),
    Entry("relative, two levels", fixed("extra/mods"), below_base("extra\\mods")),
    Entry("parent", fixed("..\\up"), below_parent("up")),
    Entry("parent chain above the root", fixed("a\\" + "..\\" * 40 + "top"),
          below_drive_root("top")),
    Entry("dot", fixed("."), below_base("")),
    Entry("dot inside", fixed("sub\\.\\x\\."), below_base("sub\\x")),
    Entry("trailing backslash", fixed("ide\\"), below_base("ide\\")),
    Entry("trailing slash", fixed("ide/"), below_base("ide\\")),
    Entry("doubled separators", fixed("a\\\\b//c"), below_base("a\\b\\c")),
    Entry("forward slashes", fixed("a/b/../c"), below_base("a\\c")),
    Entry("trailing blanks", fixed("ide  "), below_base("ide")),
    Entry("trailing dots", fixed("ide.."), below_base("ide")),
    Entry("trailing blanks and dots", fixed("ide . ."), below_base("ide")),
    Entry("blank and dot in the middle", fixed("a. \\b"), below_base("a. \\b")),
    Entry("rooted", fixed("\\rooted\\x"), below_drive_root("rooted\\x")),
    Entry("rooted with a slash", fixed("/rooted/y"), below_drive_root("rooted\\y")),
    Entry("drive-relative, drive C", fixed("C:rel"), result("C:\\rel")),
    Entry("drive-relative, drive Z", fixed("Z:rel\\..\\z"), below_drive_z("z")),
    Entry("drive-relative, drive Y (none)", fixed("Y:rel"), result("Y:\\rel")),
    Entry("drive only", fixed("C:"), result("C:\\")),
    # Windows takes the second UTF-16 unit being ':' for a drive, whatever the first is: never
    # a file stream of a file in the base directory.
    Entry("drive-like, a digit", fixed("1:\\x"), result("1:\\x")),
    Entry("drive-like, a digit, relative", fixed("1:x"), result("1:\\x")),
    Entry("drive-like, non-ASCII", fixed("é:x"), result("é:\\x")),
    Entry("drive-like, a sign", fixed("$:x"), result("$:\\x")),
    Entry("drive-like, a stream name", fixed("::$DATA"), result("::\\$DATA")),
    Entry("drive-like, a device name", fixed("1:conin$."), result("\\\\.\\conin$")),
    Entry("drive-absolute", fixed("C:\\abs\\x"), result("C:\\abs\\x")),
    Entry("drive-absolute with slashes and dots", fixed("c:/abs/./y/../z"),
          result("c:\\abs\\z")),
    Entry("UNC", fixed("\\\\server\\share\\x"), result("\\\\server\\share\\x")),
    Entry("UNC with slashes, above the share", fixed("//server/share/../../y"),
          result("\\\\server\\share\\y")),
    Entry("long-path prefix", fixed("\\\\?\\C:\\long\\x"), result("\\\\?\\C:\\long\\x")),
    Entry("device namespace", fixed("\\\\.\\pipe\\x"), result("\\\\.\\pipe\\x")),
    Entry("device name", fixed("nul"), result("\\\\.\\nul")),
    Entry("device name below a folder", fixed("sub\\con"), result("\\\\.\\con")),
    Entry("device name with an extension", fixed("COM1.txt"), result("\\\\.\\COM1")),
    Entry("hash inside", fixed("dir#1"), below_base("dir#1")),
    Entry("plain, with inner blanks, dots, dashes and digits", fixed("my mods\\v1.2\\a-b_3"),
          below_base("my mods\\v1.2\\a-b_3")),
    Entry("beginning like a device name", fixed("Console\\lpt"), below_base("Console\\lpt")),
    # A piece of the extra clusters keeps its leading blank.
    Entry("leading blank", fixed(" lead"), below_base("lead"), below_base(" lead")),
    Entry("non-ASCII", fixed("モジュール\\é"), below_base("モジュール\\é")),
    Entry("invalid UTF-8", fixed(b"bad\xff\xfe"), refused),
    Entry("cut UTF-8 sequence", fixed(b"cut\xc3"), refused),
    Entry("overlong UTF-8", fixed(b"over\xc0\xaflong"), refused),
    Entry("result of 258 units", relative_result_of(258), sized_below_base(258)),
    Entry("result of 259 units", relative_result_of(259), sized_below_base(259)),
    Entry("result of 260 units", relative_result_of(260), sized_below_base(260)),
    Entry("result of 261 units", relative_result_of(261), sized_below_base(261)),
    Entry("absolute of 259 bytes", fixed("C:\\" + "a" * 256), result("C:\\" + "a" * 256)),
    Entry("absolute of 260 bytes", fixed("C:\\" + "a" * 257), result("C:\\" + "a" * 257)),
    Entry("entry of 259 bytes resolving short", fixed("x\\..\\" * 51 + "abcd"),
          below_base("abcd")),
    Entry("entry of 260 bytes resolving short", fixed("x\\..\\" * 51 + "abcde"), refused),
]


def within_limit(path: Optional[bytes]) -> Optional[bytes]:
    return path if path is not None and units(path) <= PATH_LIMIT else None


def expected_resolutions(place: Place) -> List[Tuple[str, bytes, Optional[bytes]]]:
    """(row name, entry, absolute path or None) in the order the launcher adds them: the
    cluster file's entries, then the extra clusters."""
    # The cluster file's reader skips leading blanks before the entry reaches the resolver.
    rows = [(row.name, row.entry(place).lstrip(b" \t"), within_limit(row.expected(place)))
            for row in ENTRIES]
    for row in ENTRIES:
        entry = row.entry(place)
        if b";" not in entry:
            expected = row.expected_extra or row.expected
            rows.append((row.name + " (extra)", entry, within_limit(expected(place))))
    return rows


def relocate_below(tree: Installation, parent: str, dirname: str) -> None:
    (tree.root / parent).mkdir()
    tree.relocate(parent + "/" + dirname)


def cluster_file(place: Place) -> bytes:
    return b"".join(row.entry(place) + b"\n" for row in ENTRIES)


def extra_clusters(place: Place) -> bytes:
    pieces = [row.entry(place) for row in ENTRIES]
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


class ClusterPathTableTests(LaunchTestCase):
    def check(self, tree: Installation, base: str, start: str) -> None:
        """Launches from start and compares each entry's resolution with the table's."""
        place = Place(base)
        tree.write("etc/myapp.clusters", cluster_file(place))
        tree.write("etc/myapp.conf", extra_clusters(place))
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], cwd=start, trace=trace,
                             program=f"{base}\\bin\\myapp.exe")
        self.assertEqual(result.exit_code, 0)
        expected = expected_resolutions(place)
        actual = resolutions(result.trace)
        self.assertEqual(len(actual), len(expected))
        for (name, entry, path), pair in zip(expected, actual):
            with self.subTest(entry=name):
                self.assertEqual(pair, (entry, path))
        clusters = b";".join(path for _, _, path in expected if path is not None)
        self.assertEqual(value_after(result.record.argv, b"--clusters"), clusters)
        self.assertEqual(result.record.cwd, place.current.encode("utf-8"))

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
            # Results of the short entries come near the limit.
            "long": lambda tree: tree.relocate("l" * (215 - len(win_path(tree.root)))),
            # More than 260 bytes in fewer than 260 UTF-16 units: the entries have the room
            # they have below an ASCII base of as many characters.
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
                    self.check(tree, base, start)

    def test_base_directory_at_a_drive_root(self):
        # From a start directory on another drive, or at the root of the base's own drive, the
        # drive's current directory is its root.
        tree = self.installation()
        with mapped_drive(tree.base) as drive:
            for start_name, start in (("drive root", drive + "\\"),
                                      ("other drive", win_path(tree.start))):
                with self.subTest(start=start_name):
                    self.check(tree, drive, start)


class WideInstallationTests(LaunchTestCase):
    """A base directory of 170 UTF-16 units in some 350 UTF-8 bytes: its entries fit as the
    system counts a path, in UTF-16 units, so that an accented or Japanese installation has the
    room of an ASCII one."""

    BASE_UNITS = 170

    def test_entries_fit_as_the_system_counts_them(self):
        tree = self.installation()
        # Two levels: the Unix side keeps a name to 255 bytes.
        (tree.root / ("é" * 100)).mkdir()
        room = self.BASE_UNITS - len(win_path(tree.root)) - 102
        tree.relocate("é" * 100 + "/" + ("日" * 40 + "b" * self.BASE_UNITS)[:room])
        base = win_path(tree.base)
        self.assertEqual(len(base.encode("utf-16-le")) // 2, self.BASE_UNITS)
        self.assertGreater(len(base.encode()), 300)
        fits = 259 - self.BASE_UNITS - 1  # the entry whose result has 259 units
        rows = [  # entry, its cluster (None: passed over)
            ("ide", base + "\\ide"),
            ("extra/mods", base + "\\extra\\mods"),
            ("..\\up", win_path(tree.base.parent) + "\\up"),
            ("r" * fits, base + "\\" + "r" * fits),
            ("é" * fits, base + "\\" + "é" * fits),
            ("日" * (fits - 2) + "\U0001f600", base + "\\" + "日" * (fits - 2) + "\U0001f600"),
            ("é" * (fits + 1), None),
            ("日" * (fits - 1) + "\U0001f600", None),
            ("r" * (fits + 1), None),
        ]
        tree.write("etc/myapp.clusters", "".join(entry + "\n" for entry, _ in rows))
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], trace=trace)
        self.assertEqual(result.exit_code, 0)
        self.assertEqual(value_after(result.record.argv, b"--clusters"),
                         ";".join(cluster for _, cluster in rows if cluster).encode())
        for entry, cluster in rows:
            with self.subTest(entry=entry):
                if cluster is None:
                    self.assertIn(b"\r\nInvalid cluster path: " + entry.encode(), result.trace)
        # A plain entry that only the depth of the installation keeps out is shown.
        self.assertSingleError(result, b"Invalid cluster path: " + b"r" * (fits + 1) +
                               b" .+ \\(206\\)")


if __name__ == "__main__":
    unittest.main()
