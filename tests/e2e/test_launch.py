"""End-to-end tests of one launch: from the command line to startPlatform and back to the
exit code, with the real launcher in a real installation tree under Wine."""

import re
import shutil
import unittest

from harness import HELP_TEXT, LaunchTestCase, user_dir_argument
from launchkit import Installation, build_launcher, config, win_path


def byte_offset_in_character(text: str, index: int) -> int:
    """Which byte of its UTF-8 character the byte at index of the encoded text is."""
    encoded = text.encode("utf-8")
    start = index
    while encoded[start] & 0xC0 == 0x80:
        start -= 1
    return index - start


class ExitCodeTests(LaunchTestCase):
    def test_exit_code_is_what_start_platform_returned(self):
        tree = self.installation()
        for value in (0, 7, -5, -1, 2147483647, -2147483648):
            with self.subTest(value=value):
                tree.set_return(value)
                result = tree.launch(["--some", "arg"])
                self.assertIsNotNone(result.record)
                self.assertEqual(result.exit_code, value)
                self.assertEqual(result.dialogs, [])

    def test_stdcall_entry_point_gets_its_arguments_and_returns_its_value(self):
        tree = self.installation(fixture="stdcall")
        tree.set_return(-123456)
        args = ["one", "two words", ""]
        result = tree.launch(args)
        self.assertEqual(result.record.argv,
                         [arg.encode() for arg in args] + [user_dir_argument(tree.start)])
        self.assertEqual(result.record.help_text, HELP_TEXT)
        self.assertEqual(result.exit_code, -123456)


class ArgumentVectorTests(LaunchTestCase):
    def test_without_arguments_only_the_user_dir_property_is_passed(self):
        tree = self.installation()
        result = tree.launch([])
        self.assertEqual(result.record.argv, [user_dir_argument(tree.start)])
        self.assertEqual(result.dialogs, [])

    def test_command_line_arguments_reach_the_platform_unchanged(self):
        tree = self.installation()
        rows = [
            ("plain", ["alpha", "--beta", "-J-Xmx512m"]),
            ("spaces and tabs", ["a b", " lead", "trail ", "tab\there"]),
            ("quotes", ['say "hi"', '"', '""', 'end"']),
            ("backslashes", ["C:\\dir\\", "\\\\server\\share", 'back\\"quote', "\\"]),
            ("empty", ["", "x", ""]),
            ("utf-8", ["äöü", "日本語", "€ sign", "emoji \U0001F600"]),
            ("newline", ["two\nlines"]),
            ("launcher options", ["--userdirx", "--la_start_appx", "--TRACE", "file"]),
        ]
        for name, args in rows:
            with self.subTest(name):
                result = tree.launch(args)
                expected = [arg.encode("utf-8") for arg in args] + [user_dir_argument(tree.start)]
                self.assertEqual(result.record.argv, expected)
                self.assertEqual(result.exit_code, 0)
                self.assertEqual(result.dialogs, [])

    def test_trace_option_and_its_value_are_passed_on(self):
        tree = self.installation()
        trace = tree.root / "trace.txt"
        args = ["first", "--trace", win_path(trace), "last"]
        result = tree.launch(args, trace=trace)
        self.assertEqual(result.record.argv,
                         [arg.encode() for arg in args] + [user_dir_argument(tree.start)])
        self.assertIsNotNone(result.trace, "the trace file was not written")

    def test_help_text_arrives_byte_for_byte(self):
        result = self.installation().launch([])
        self.assertEqual(len(HELP_TEXT), 102)
        self.assertEqual(result.record.help_text, HELP_TEXT)

    def test_platform_runs_in_base_and_learns_the_start_directory(self):
        tree = self.installation()
        for name in ("start", "start dir with spaces", "stärt ディレクトリ"):
            with self.subTest(name):
                start = tree.root / name
                start.mkdir(exist_ok=True)
                result = tree.launch(["x"], cwd=start)
                self.assertEqual(result.record.cwd, win_path(tree.base).encode("utf-8"))
                self.assertEqual(result.record.argv[-1], user_dir_argument(start))

    def test_installation_path_with_spaces_and_non_ascii_letters(self):
        tree = self.installation()
        moved = tree.root / "Prögram Fïles" / "my app"
        moved.parent.mkdir()
        tree.base.rename(moved)
        tree.base = moved
        tree.exe = moved / "bin" / tree.exe.name
        result = tree.launch(["a"])
        self.assertEqual(result.record.cwd, win_path(moved).encode("utf-8"))
        self.assertEqual(result.record.argv, [b"a", user_dir_argument(tree.start)])
        self.assertEqual(result.dialogs, [])

    def test_long_non_ascii_installation_path_is_read_whole(self):
        """Executable paths of more than 300 UTF-8 bytes in fewer than 260 characters: a narrow
        buffer of 260 bytes ends inside a character, at each of its bytes in turn."""
        cut_offsets = {}
        for char, count in (("\u20ac", 50), ("\U0001f600", 40)):  # 3 and 4 bytes a character
            width = len(char.encode("utf-8"))
            for pad in range(width):
                tree = self.installation()
                outer = "p" * pad + char * count
                (tree.root / outer).mkdir()
                tree.relocate(f"{outer}/{char * count}")
                exe = win_path(tree.exe)
                offset = byte_offset_in_character(exe, 259)
                with self.subTest(char=char, pad=pad, offset=offset):
                    self.assertGreater(len(exe.encode("utf-8")), 300)
                    self.assertLess(len(exe.encode("utf-16-le")) // 2, 260)
                    result = tree.launch(["a"])
                    self.assertEqual(result.dialogs, [])
                    self.assertEqual(result.record.cwd, win_path(tree.base).encode("utf-8"))
                    self.assertEqual(result.record.argv, [b"a", user_dir_argument(tree.start)])
                cut_offsets.setdefault(width, set()).add(offset)
        self.assertEqual(cut_offsets, {3: {0, 1, 2}, 4: {0, 1, 2, 3}})


class TraceFileTests(LaunchTestCase):
    OLD = b"line of an earlier launch\r\n"

    def launch_with_old_trace(self, args_around_trace):
        """Launches with "--trace FILE" inserted where the row puts None, FILE holding OLD."""
        tree = self.installation()
        trace = tree.root / "launch.trace"
        trace.write_bytes(self.OLD)
        args = []
        for arg in args_around_trace:
            args += ["--trace", win_path(trace)] if arg is None else [arg]
        return tree.launch(args, trace=trace)

    def test_existing_trace_file_is_replaced_without_start_marker(self):
        for args in ([None], ["--la_start", None, "--la_start_apps"], [None, "--la_start_AU"]):
            with self.subTest(args=args):
                result = self.launch_with_old_trace(args)
                self.assertNotIn(self.OLD, result.trace)
                self.assertIn(b"Starting platform...\r\n", result.trace)

    def test_start_marker_anywhere_keeps_the_trace_file(self):
        rows = [["--la_start_app", None], [None, "--la_start_app"], [None, "x", "--la_start_au"],
                ["--la_start_au", "y", None]]
        for args in rows:
            with self.subTest(args=args):
                result = self.launch_with_old_trace(args)
                self.assertTrue(result.trace.startswith(self.OLD), result.trace[:200])
                self.assertIn(b"Starting platform...\r\n", result.trace[len(self.OLD):])
                self.assertEqual(result.exit_code, 0)

    def test_relative_trace_path_names_one_file_in_the_start_directory(self):
        """The launch changes its current directory while it adds clusters and before the
        hand-off; every line still goes to the file below the start directory."""
        for typed in ("launch.trace", "sub/launch.trace", r".\sub\..\launch.trace"):
            with self.subTest(typed=typed):
                tree = self.installation()
                tree.write("etc/myapp.clusters", "ide\n")
                (tree.start / "sub").mkdir()
                trace = tree.start / typed.replace("\\", "/")
                trace.write_bytes(self.OLD)
                result = tree.launch(["--trace", typed], trace=trace)
                self.assertEqual(result.exit_code, 0)
                self.assertNotIn(self.OLD, result.trace)
                self.assertIn(b"Adding cluster " + win_path(tree.base / "ide").encode() + b"\r\n",
                              result.trace)
                self.assertTrue(result.trace.endswith(b"Starting platform...\r\n\r\n"))
                self.assertEqual(list(tree.base.glob("**/*.trace")), [])
                self.assertEqual(result.record.argv[2:4], [b"--trace", typed.encode()])

    def test_trace_keeps_the_lines_that_only_it_needs(self):
        """The code pages and the second test of the platform cluster are made for the trace
        alone; while tracing they are all there, in their places."""
        result = self.launch_with_old_trace([None])
        lines = result.trace.decode("utf-8").split("\r\n")
        # The code pages the process has, then those its locales give.
        labels = ["ANSI code page per GetACP()              : ",
                  "ANSI code page per GetConsoleCP()        : ",
                  "ANSI code page for GetThreadLocale()     : ",
                  "ANSI code page for GetUserDefaultLCID()  : ",
                  "ANSI code page for GetSystemDefaultLCID(): "]
        start = next(i for i, line in enumerate(lines) if line.startswith("Application name:"))
        for line, label in zip(lines[start + 1:start + 6], labels):
            self.assertRegex(line, r"\A" + re.escape(label) + r"\d+\Z")
        self.assertTrue(lines[start + 6].startswith("Base dir: "), lines[start + 6])
        platform = f'Dir "{win_path(result.record.platform_dir)}" exists'
        changing = next(i for i, line in enumerate(lines) if line.startswith("Changing current"))
        self.assertEqual(lines[changing - 2:changing], [platform, platform])

    def test_trace_file_is_closed_before_the_platform_starts(self):
        result = self.launch_with_old_trace([None])
        state = result.record.platform_dir / "lib" / "trace-file.txt"
        self.assertEqual(state.read_bytes(), b"closed")
        self.assertTrue(result.trace.endswith(b"Starting platform...\r\n\r\n"))

    def test_trace_option_without_value_stops_the_launch(self):
        tree = self.installation()
        tree.set_return(5)
        for args in (["--trace"], ["a", "b", "--trace"]):
            with self.subTest(args=args):
                result = tree.launch(args)
                self.assertSingleError(result, re.escape(b'Argument is missing for "--trace" option.'))
                self.assertEqual(result.exit_code, -1)
                self.assertIsNone(result.record)


class PlatformLibraryTests(LaunchTestCase):
    def library_path(self, tree: Installation) -> bytes:
        return re.escape(tree.library_path())

    def test_library_without_start_platform(self):
        tree = self.installation(fixture="noentry")
        result = tree.launch(["a"])
        self.assertSingleError(
            result,
            b"Cannot start platform, failed to find startPlatform\\(\\) in " +
            self.library_path(tree) + b" .+ \\(127\\)")
        self.assertEqual(result.exit_code, -1)
        # The library was loaded, but nothing of it ran.
        self.assertIsNone(result.record)

    def test_library_that_cannot_be_loaded(self):
        rows = [("directory named as the library", lambda tree: tree.write(
                    tree.library_file() + "/keep", b"")),
                ("file that is no DLL", lambda tree: tree.write(
                    tree.library_file(), b"MZ this is not a library"))]
        for name, make_library in rows:
            with self.subTest(name):
                tree = self.installation(fixture=None)
                make_library(tree)
                result = tree.launch([])
                self.assertSingleError(
                    result, b'Cannot load "' + self.library_path(tree) + b'"\\. .+ \\(\\d+\\)')
                self.assertEqual(result.exit_code, -1)

    def test_successful_launch_shows_no_dialog(self):
        result = self.installation().launch(["--trace", "t.txt"])
        self.assertEqual(result.dialogs, [])
        self.assertEqual(result.exit_code, 0)


class PlatformFolderTests(LaunchTestCase):
    def test_no_platform_folder_at_all(self):
        tree = self.installation(fixture=None)
        tree.write("other/readme.txt", b"")
        result = tree.launch([])
        self.assertSingleError(result, re.escape(b"Cannot find 'platform*' folder!"))
        self.assertEqual(result.exit_code, -1)
        self.assertIsNone(result.record)

    def test_platform_folders_without_library(self):
        tree = self.installation(fixture=None)
        tree.write("platform.txt", b"a file, not a folder")
        tree.write("platform/lib/other.dll", b"")
        tree.write("platform2/readme.txt", b"")
        (tree.base / "platform3").mkdir()
        tree.write(tree.library_file("notplatform"), b"")
        result = tree.launch([])
        self.assertSingleError(result, re.escape(b"Cannot find valid 'platform*' folder!"))
        self.assertEqual(result.exit_code, -1)

    def test_valid_platform_folder_is_found_among_invalid_ones(self):
        tree = self.installation(fixture=None)
        tree.write("platform.dll", b"")
        tree.write("platform1/lib/readme.txt", b"")
        tree.write(tree.library_file("platform7") + ".txt", b"")
        tree.add_platform("platform2")
        tree.set_return(9, platform="platform2")
        result = tree.launch([])
        self.assertEqual(result.record.platform_dir, tree.base / "platform2")
        self.assertEqual(result.exit_code, 9)
        self.assertEqual(result.dialogs, [])

    def test_folder_names_ending_in_a_blank_or_a_dot_are_passed_over(self):
        # Such a folder is found by the search, but its name cannot stand at the end of a path:
        # it is passed over like any folder without the library, never half used.
        rows = [
            ("blank", ["platform "], None),
            ("dot", ["platform."], None),
            ("blanks and dots", ["platform. .", "platform  "], None),
            ("beside a valid folder", ["platform ", "platform2"], "platform2"),
        ]
        for name, folders, used in rows:
            with self.subTest(name):
                tree = self.installation(fixture=None)
                for folder in folders:
                    tree.add_platform(folder)
                trace = tree.root / "trace.txt"
                result = tree.launch(["--trace", win_path(trace)], trace=trace)
                for folder in folders:
                    if folder != used:
                        self.assertIn(b'Passing over "' + folder.encode() + b'"', result.trace)
                if used is None:
                    self.assertSingleError(result, re.escape(b"Cannot find valid 'platform*' folder!"))
                    self.assertEqual(result.exit_code, -1)
                    self.assertIsNone(result.record)
                else:
                    self.assertEqual(result.dialogs, [])
                    self.assertEqual(result.record.platform_dir, tree.base / used)
                    self.assertEqual(result.exit_code, 0)

    def test_library_named_directory_makes_a_platform_folder_valid(self):
        # The folder is taken, so the launch gets as far as loading the "library".
        tree = self.installation()
        tree.write(tree.library_file("platform9") + "/keep", b"")
        tree.remove("platform")
        result = tree.launch([])
        self.assertNotIn(b"Cannot find", b"".join(d.text for d in result.dialogs))
        self.assertSingleError(
            result, b'Cannot load "' + re.escape(tree.library_path("platform9")) + b'"\\. .+')
        self.assertEqual(result.exit_code, -1)


class PlatformLibraryNameTests(LaunchTestCase):
    """A launcher built with another PLATFORM_LIBRARY, as in an installation that holds both
    launchers: it looks for, names and loads that library alone."""

    @classmethod
    def setUpClass(cls):
        cls.launcher = build_launcher("qvexec64.dll")

    def test_installation_holding_both_launchers(self):
        # The other launcher's library lies beside this one's; bin64 has the same BASE as bin.
        tree = self.installation(launcher=self.launcher, bin_dir="bin64")
        shutil.copyfile(config().foreign_library, tree.base / "platform" / "lib" / "qvexec.dll")
        tree.set_return(64)
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], trace=trace)
        self.assertEqual(result.exit_code, 64)
        self.assertEqual(result.dialogs, [])
        self.assertEqual(result.record.platform_dir, tree.base / "platform")
        self.assertIn(b'\nFile "' + tree.library_path() + b'" exists\r\n', result.trace)

    def test_only_the_library_of_its_own_name_is_taken(self):
        rows = [
            ("only the default name", "qvexec.dll", "cdecl",
             lambda tree: re.escape(b"Cannot find valid 'platform*' folder!")),
            ("its own name without an entry point", "qvexec64.dll", "noentry",
             lambda tree: b"Cannot start platform, failed to find startPlatform\\(\\) in " +
             re.escape(tree.library_path()) + b" .+ \\(127\\)"),
        ]
        for name, library, fixture, message in rows:
            with self.subTest(name):
                tree = self.installation(launcher=self.launcher, fixture=None)
                tree.write("platform/lib/" + library, config().fixture(fixture).read_bytes())
                result = tree.launch([])
                self.assertSingleError(result, message(tree))
                self.assertEqual(result.exit_code, -1)
                self.assertIsNone(result.record)

if __name__ == "__main__":
    unittest.main()
