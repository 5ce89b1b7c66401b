"""Hostile input on the real launcher: files, command lines, directories and platform libraries
that anyone may have written. Each row is one input with what the launcher must do; in every
row it must end normally, with nothing cut, lost or replaced without a word."""

import os
import random
import re
import shutil
import struct
import unittest
from pathlib import Path

from harness import LaunchTestCase, user_dir_argument, value_after
from launchkit import HarnessError, Installation, config, win_path

BAD_EXE_FORMAT = b" .+ \\(193\\)"
ARCHITECTURE_NAMES = {"x86": b"32-bit Windows (x86)", "x86_64": b"64-bit Windows (x86-64)",
                      "arm64": b"64-bit Windows on ARM (ARM64)"}
# A message holds at most this many bytes; a longer one ends in the cut mark within them.
MESSAGE_BYTES = 4095
CUT_MARK = b" [cut]"


def image_header(machine: int) -> bytes:
    """The headers of an image for the machine, whole (stub, signature, file header, optional
    header of the machine's width, one section with 16 bytes of data), and nothing a loader
    could map."""
    wide = machine in (0x8664, 0xAA64)
    optional = struct.pack("<H", 0x20B if wide else 0x10B).ljust(240 if wide else 224, b"\0")
    table = 0x40 + 24 + len(optional)
    section = bytes(16) + struct.pack("<II", 16, table + 40) + bytes(16)
    return (b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40) + b"PE\0\0" +
            struct.pack("<HHIIIHH", machine, 1, 0, 0, 0, len(optional), 0) + optional + section +
            bytes(16))


def cut_past_machine_field(image: bytes) -> bytes:
    """The image cut just behind the machine field of its file header."""
    (offset,) = struct.unpack_from("<I", image, 0x3C)
    return image[:offset + 6]


def garbage(seed: int, size: int) -> bytes:
    generator = random.Random(seed)
    return bytes(generator.randrange(256) for _ in range(size))


def trace_line(text: bytes) -> bytes:
    """A whole line of the trace file, which the runtime writes with CR LF line ends."""
    return b"\n" + text + b"\r\n"


def cut_trace_line(text: bytes) -> bytes:
    """The trace line of a message too long for it: its first bytes, then the cut mark."""
    return trace_line(text[:MESSAGE_BYTES - len(CUT_MARK)] + CUT_MARK)


class HostileTestCase(LaunchTestCase):
    def run_rows(self, rows):
        """Each row: (name, prepare(tree) -> launch keyword arguments, check(tree, result)).
        Every row runs in a fresh installation, with a trace file unless it names its own."""
        for name, prepare, check in rows:
            with self.subTest(name):
                tree = self.installation()
                trace = tree.root / "trace.txt"
                launch = {"args": [], **(prepare(tree) or {})}
                if "--trace" not in launch["args"]:
                    launch["args"] = ["--trace", win_path(trace)] + launch["args"]
                result = tree.launch(trace=trace, **launch)
                check(tree, result)

    def clusters(self, tree: Installation, result, *names: str) -> None:
        expected = ";".join(win_path(tree.base) + "\\" + name for name in names)
        self.assertEqual(value_after(result.record.argv, b"--clusters"),
                         expected.encode("utf-8") if names else None)

    def launched(self, result) -> None:
        """The launch reached the platform without a dialog and returned its exit code."""
        self.assertEqual(result.dialogs, [])
        self.assertIsNotNone(result.record)
        self.assertEqual(result.exit_code, 0)


class FileContentTests(HostileTestCase):
    def test_hostile_cluster_and_configuration_files(self):
        def files(clusters: bytes, conf: bytes):
            def prepare(tree):
                tree.write("etc/myapp.clusters", clusters)
                tree.write("etc/myapp.conf", conf)
            return prepare

        def nul_bytes(tree, result):
            # A line with a NUL byte is skipped as a whole, never taken up to the NUL.
            self.launched(result)
            self.clusters(tree, result, "ide", "java")
            self.assertIsNone(value_after(result.record.argv, b"--jdkhome"))
            self.assertIn(b"-a", result.record.argv)
            for number, name in ((2, "myapp.clusters"), (1, "myapp.conf")):
                path = win_path(tree.base / "etc" / name).encode()
                self.assertIn(trace_line(b"Skipping line %d of \"%s\": it holds a NUL byte."
                                         % (number, path)), result.trace)

        # A byte-order mark and a last line without a line end change no entry and no value.
        def plain_files(tree, result):
            self.launched(result)
            self.clusters(tree, result, "ide", "java")
            self.assertEqual(value_after(result.record.argv, b"--jdkhome"), b"C:\\jdk")

        def binary_garbage(tree, result):
            self.launched(result)
            self.assertIsNone(value_after(result.record.argv, b"--jdkhome"))

        def carriage_returns_only(tree, result):
            self.launched(result)
            self.clusters(tree, result, "ide", "java", "last")
            self.assertEqual(value_after(result.record.argv, b"--jdkhome"), b"C:\\jdk")
            self.assertEqual(result.record.argv[2:4], [b"-a", b"-b"])

        def megabyte_line(tree, result):
            # The long entry is refused whole (its trace line is cut at 4095 bytes and marked, as
            # every trace message is); the long option is one token, kept whole.
            self.launched(result)
            self.clusters(tree, result, "ok")
            self.assertIn(cut_trace_line(b"Invalid cluster path: " + b"x" * 5000), result.trace)
            big = result.record.argv.index(b"-J-Dbig=" + b"y" * (1 << 20))
            self.assertEqual(result.record.argv[big + 1], b"-x")

        def hundred_thousand_lines(tree, result):
            self.launched(result)
            self.clusters(tree, result, *(f"c{i}" for i in range(0, 100000, 10)))
            self.assertEqual(value_after(result.record.argv, b"--jdkhome"), b"C:\\jdk99999")

        def invalid_utf8(tree, result):
            # A path that is no text cannot name a directory; another path with its bytes
            # replaced must not stand in for it. A value that is no path passes as it was read.
            self.launched(result)
            self.clusters(tree, result, "java")
            self.assertIn(trace_line(b"Invalid cluster path: ide\xff\xfe"), result.trace)
            self.assertEqual(value_after(result.record.argv, b"--jdkhome"), b"C:\\j\xff\xc3dk")

        def printf_conversions(tree, result):
            self.launched(result)
            self.clusters(tree, result, "c%s%n%x")
            self.assertEqual(value_after(result.record.argv, b"--jdkhome"), b"%s%n%p")
            self.assertIn(b"-D%n=%s", result.record.argv)
            self.assertIn(trace_line(b"Option found: jdkhome=%s%n%p"), result.trace)
            self.assertIn(trace_line(b"addCluster: c%s%n%x"), result.trace)

        hundred_thousand = b"".join(b"c%d\n" % i if i % 10 == 0 else b"# %d\n" % i if i % 2
                                    else b"\n" for i in range(100000))
        self.assertEqual(hundred_thousand.count(b"\n"), 100000)
        rows = [
            ("NUL bytes", files(b"ide\nevil\0tail\njava\n",
                                b"jdkhome=C:\\jdk\0more\ndefault_options=-a\n"), nul_bytes),
            ("UTF-8 byte-order mark", files(b"\xef\xbb\xbfide\njava\n",
                                            b"\xef\xbb\xbfjdkhome=C:\\jdk\n"), plain_files),
            ("binary garbage", files(garbage(1, 65536), garbage(2, 65536)), binary_garbage),
            ("CR-only line ends", files(b"ide\rjava\r\rlast\r",
                                        b"jdkhome=C:\\jdk\rdefault_options=-a -b\r"),
             carriage_returns_only),
            ("no final line end", files(b"ide\njava", b"jdkhome=C:\\jdk"), plain_files),
            ("1 MB line", files(b"x" * (1 << 20) + b"\nok\n",
                                b"default_options=-J-Dbig=" + b"y" * (1 << 20) + b" -x\n"),
             megabyte_line),
            ("100,000 lines", files(hundred_thousand,
                                    b"".join(b"jdkhome=C:\\jdk%d\n" % i for i in range(100000))),
             hundred_thousand_lines),
            ("invalid UTF-8", files(b"ide\xff\xfe\njava\n", b"jdkhome=C:\\j\xff\xc3dk\n"),
             invalid_utf8),
            ("printf conversions", files(b"c%s%n%x\n",
                                         b"jdkhome=%s%n%p\ndefault_options=-D%n=%s\n"),
             printf_conversions),
        ]
        self.run_rows(rows)


class CommandLineTests(HostileTestCase):
    """Invalid UTF-8 cannot reach a command line on Windows (it is UTF-16 there); it is tested
    in the files, where it can occur."""

    def test_hostile_command_lines(self):
        many = [f"a{i}" for i in range(2000)]
        long_argument = "z" * 29990 + " é%n%s€"
        conversions = ["%s%n%s%n", "%x%p%999999999s", "%", "100%"]

        def passed_on(args):
            def check(tree, result):
                self.launched(result)
                self.assertEqual(result.record.argv[2:-1], [a.encode() for a in args])
            return check

        def long_argument_traced(tree, result):
            passed_on([long_argument])(tree, result)
            self.assertIn(cut_trace_line(b"\t" + b"z" * 5000), result.trace)

        def conversions_traced(tree, result):
            passed_on(conversions)(tree, result)
            for argument in conversions:
                self.assertIn(trace_line(b"\t" + argument.encode()), result.trace)

        rows = [
            ("2,000 arguments", lambda tree: {"args": many}, passed_on(many)),
            ("an argument of 30,000 bytes", lambda tree: {"args": [long_argument]},
             long_argument_traced),
            ("printf conversions", lambda tree: {"args": conversions}, conversions_traced),
        ]
        self.run_rows(rows)


    def test_driver_refuses_an_argument_that_is_not_utf8(self):
        # Turned into an empty argument, it would let a test pass on what it never sent.
        tree = self.installation()
        with self.assertRaisesRegex(HarnessError, "driver: the value of arg is not valid UTF-8"):
            tree.launch([b"ok", b"\xff\xfe"])


class DirectoryTests(HostileTestCase):
    def test_hostile_trace_paths(self):
        def traced_to(path_of):
            def prepare(tree):
                return {"args": ["--trace", win_path(path_of(tree))]}
            return prepare

        def traced_literally(tree, result):
            self.launched(result)
            trace = (tree.root / "t%n%s%x.txt").read_bytes()
            self.assertIn(trace_line(b"Starting platform..."), trace)

        def directory_left_alone(tree, result):
            self.launched(result)
            self.assertTrue((tree.root / "tracedir").is_dir())
            self.assertEqual(os.listdir(tree.root / "tracedir"), ["keep"])

        def nothing_created(tree, result):
            self.launched(result)
            self.assertFalse((tree.root / "missing").exists())

        def read_only_kept(tree, result):
            # The old file cannot be deleted; whatever else is written, the old text stays.
            self.launched(result)
            self.assertTrue((tree.root / "readonly.txt").read_bytes().startswith(b"old\n"))

        def make(tree, rel, content=None):
            path = tree.root / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            if content is not None:
                path.write_bytes(content)
            return path

        def read_only(tree):
            path = make(tree, "readonly.txt", b"old\n")
            path.chmod(0o444)
            return path

        rows = [
            ("trace path is a directory",
             traced_to(lambda tree: make(tree, "tracedir/keep", b"").parent),
             directory_left_alone),
            ("trace path in a missing directory",
             traced_to(lambda tree: tree.root / "missing" / "trace.txt"), nothing_created),
            ("read-only trace file", traced_to(read_only), read_only_kept),
            ("printf conversions in the trace path",
             traced_to(lambda tree: tree.root / "t%n%s%x.txt"), traced_literally),
        ]
        self.run_rows(rows)

    def test_start_directory_that_no_longer_exists(self):
        # Windows cannot remove a directory that a process has current; Wine can, and then
        # starts the process in its Windows directory. The launch goes on from there.
        tree = self.installation()
        result = tree.launch([], remove_cwd=True)
        self.launched(result)
        self.assertFalse(tree.start.exists())
        self.assertNotEqual(result.record.argv[-1], user_dir_argument(tree.start))
        self.assertTrue(result.record.argv[-1].startswith(b"-J-Dquorvane.user.dir="))
        self.assertEqual(result.record.cwd, win_path(tree.base).encode())

    def test_printf_conversions_in_the_installation_path(self):
        tree = self.installation()
        tree.relocate("base %s%n%x")
        tree.write("etc/myapp.clusters", "ide\n")
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], trace=trace)
        self.launched(result)
        self.clusters(tree, result, "ide")
        self.assertIn(trace_line(b"Base dir: " + win_path(tree.base).encode()), result.trace)

    def test_installation_paths_at_the_path_limit(self):
        def installed_with(exe_bytes: int) -> Installation:
            tree = self.installation()
            pad = exe_bytes - len(win_path(tree.exe).encode())
            tree.relocate("base" + "q" * pad)
            self.assertEqual(len(win_path(tree.exe).encode()), exe_bytes)
            return tree

        # The longest installation that works: the library path has 259 bytes.
        probe = self.installation()
        suffix = len(probe.library_path()) - len(win_path(probe.exe).encode())
        tree = installed_with(259 - suffix)
        self.assertEqual(len(tree.library_path()), 259)
        result = tree.launch([])
        self.launched(result)
        self.assertEqual(result.record.platform_dir, tree.base / "platform")

        # Past the limit, the narrow file search cannot reach the library any more (Wine
        # still reaches it at 260 bytes, one more than Windows).
        result = installed_with(261 - suffix).launch([])
        self.assertSingleError(result, re.escape(b"Cannot find valid 'platform*' folder!"))
        self.assertEqual(result.exit_code, -1)

        # An executable path of 260 bytes or more: Wine itself refuses to start it, its 32-bit
        # side with ERROR_INVALID_NAME, its 64-bit side with ERROR_FILE_NOT_FOUND; for the
        # console companion its 32-bit side has given either, from one run to the next.
        error = {"x86": "123", "x86_64": "2", "arm64": "2"}[config().architecture]
        if (config().architecture, probe.exe.suffix) == ("x86", ".com"):
            error = "(?:123|2)"
        with self.assertRaisesRegex(HarnessError, f"CreateProcessW failed with error {error}$"):
            installed_with(260).launch([])


class LibraryFileTests(HostileTestCase):
    def test_hostile_platform_libraries(self):
        def library(content):
            def prepare(tree):
                if isinstance(content, Path):
                    shutil.copyfile(content, tree.base / tree.library_file())
                else:
                    tree.write(tree.library_file(), content)
            return prepare

        def not_loaded(code: bytes):
            def check(tree, result):
                path = re.escape(tree.library_path())
                self.assertSingleError(result, b'Cannot load "' + path + b'"\\.' + code)
                self.assertEqual(result.exit_code, -1)
                self.assertIsNone(result.record)
            return check

        def other_architecture(library_architecture: bytes):
            # In plain words instead of the system's text, which names no architecture.
            def check(tree, result):
                own = ARCHITECTURE_NAMES[config().architecture]
                message = (b'Cannot load "' + tree.library_path() + b'".\nThe library is built '
                           b"for " + library_architecture + b", but this launcher for " + own +
                           b"; a launcher can only load a platform library of its own "
                           b"architecture.")
                self.assertSingleError(result, re.escape(message))
                self.assertIn(trace_line(message.replace(b"\n", b"\r\n")), result.trace)
                self.assertEqual(result.exit_code, -1)
                self.assertIsNone(result.record)
            return check

        other = "x86" if config().architecture == "x86_64" else "x86_64"
        # A header naming ARM64 is the ARM64 launcher's own (damaged) kind: there a header of
        # the 32-bit x86 machine stands for a library of a foreign architecture.
        arm64 = config().architecture == "arm64"
        foreign_header = (0x014C, "x86") if arm64 else (0xAA64, "arm64")

        def directory(tree):
            tree.remove(tree.library_file())
            tree.write(tree.library_file() + "/keep", b"")

        def stdcall(tree):
            tree.remove("platform")
            tree.add_platform("platform", "stdcall")
            tree.set_return(77)

        def stdcall_ran(tree, result):
            self.assertEqual(result.dialogs, [])
            self.assertEqual(result.exit_code, 77)
            self.assertEqual(result.record.argv[-1], user_dir_argument(tree.start))

        rows = [
            ("not a PE file", library(b"\x7fELF" + garbage(3, 4096)), not_loaded(BAD_EXE_FORMAT)),
            ("empty file", library(b""), not_loaded(b" .+ \\(\\d+\\)")),
            # Wine's own build of a system DLL for the other architecture.
            ("built for the other architecture", library(config().foreign_library),
             other_architecture(ARCHITECTURE_NAMES[other])),
            (f"a header naming {foreign_header[1]}", library(image_header(foreign_header[0])),
             other_architecture(ARCHITECTURE_NAMES[foreign_header[1]])),
            ("a header naming ARM", library(image_header(0x01C4)),
             other_architecture(b"32-bit Windows on ARM (ARM32)")),
            # Cut short, the other architecture's library is no image of any architecture.
            ("the other architecture's library cut past its machine field",
             library(cut_past_machine_field(config().foreign_library.read_bytes())),
             not_loaded(BAD_EXE_FORMAT)),
            ("the other architecture's library cut to 512 bytes",
             library(config().foreign_library.read_bytes()[:512]), not_loaded(BAD_EXE_FORMAT)),
            ("a header naming an unknown machine", library(image_header(0x1234)),
             not_loaded(BAD_EXE_FORMAT)),
            ("a directory named as the library", directory, not_loaded(b" .+ \\(\\d+\\)")),
            ("stdcall startPlatform", stdcall, stdcall_ran),
        ]
        self.run_rows(rows)


class OutOfMemoryTests(LaunchTestCase):
    @unittest.skipUnless(config().architecture == "x86",
                         "a 64-bit process finds room for what any cluster file needs")
    def test_an_allocation_that_fails_ends_in_the_out_of_memory_report(self):
        # Ten million one-letter entries below a base directory of some 200 characters: the
        # file is 20 MB, the clusters value it needs at once 2 GB, more than the address space
        # of a 32-bit process holds in one piece.
        tree = self.installation()
        tree.relocate("b" * (200 - len(win_path(tree.root)) - 1))
        tree.write("etc/myapp.clusters", b"c\n" * 10_000_000)
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], trace=trace)
        self.assertEqual(result.exit_code, -1)
        self.assertSingleError(result, b"Out of memory\\.")
        clusters = win_path(tree.base / "etc" / "myapp.clusters").encode()
        self.assertTrue(result.trace.endswith(b"readClusterFile() file: " + clusters +
                                              b"\r\nOut of memory.\r\n"), result.trace[-300:])
        self.assertIsNone(result.record)


if __name__ == "__main__":
    unittest.main()
