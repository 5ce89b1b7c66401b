"""End-to-end tests of the console set-up: which console the launcher takes, what it writes
there and which console arguments reach the platform. The driver is the launcher's parent; in
console mode it runs on a pseudo-terminal and so has a console of its own."""

import re
import unittest

from harness import LaunchTestCase, user_dir_argument
from launchkit import DRIVER_PID, win_path

NOTICE = ("\n\nThe launcher has determined that the parent process has a console and will reuse "
          "it for its own console output.\n"
          "Closing the console will result in termination of the running program.\n"
          "Use '--console suppress' to suppress console output.\n"
          "Use '--console new' to create a separate console window.\n")
UTF8 = 65001
# Wine's console on a pseudo-terminal that has no size of its own.
SCREEN_WIDTH = 80
JDK_HOME = r"Z:\jdk home"


def screen_of(text: str, width: int = SCREEN_WIDTH) -> str:
    """text as the driver reads it back from its screen: lines wrapped at the width, trailing
    blanks dropped."""
    rows = []
    for line in text.split("\n")[:-1]:
        chunks = [line[start:start + width] for start in range(0, len(line), width)] or [""]
        rows += [chunk.rstrip(" ") for chunk in chunks]
    return "".join(row + "\n" for row in rows)


class ConsoleTestCase(LaunchTestCase):
    def launch_traced(self, args, console=True):
        """Launches with a trace file named first on the command line; the result's trace is
        its text as lines."""
        self.tree = self.installation()
        self.tree.write("etc/myapp.conf", f"jdkhome={JDK_HOME}\n")
        trace = self.tree.root / "trace.log"
        self.trace_args = [b"--trace", win_path(trace).encode()]
        result = self.tree.launch(["--trace", win_path(trace)] + list(args), console=console,
                                  trace=trace)
        self.trace_lines = (result.trace or b"").decode("utf-8").splitlines()
        return result

    def expected_argv(self, middle, parent_pid=None):
        """What the platform gets: the command line with "--trace" first, then "--jdkhome",
        the launcher's "--la_ppid" when a parent was found, and the user-directory property."""
        argv = self.trace_args + [arg.encode() for arg in middle]
        argv += [b"--jdkhome", JDK_HOME.encode()]
        if parent_pid is not None:
            argv += [b"--la_ppid", str(parent_pid).encode()]
        return argv + [user_dir_argument(self.tree.start)]

    def assertSystemFailureTraced(self, message: str):
        """The trace holds message followed by the system's text and the error code."""
        pattern = re.escape(message) + r" \S.* \(\d+\)"
        self.assertTrue(any(re.fullmatch(pattern, line) for line in self.trace_lines),
                        self.trace_lines)

    def assertConsoleUntouched(self, result):
        """Nothing was written to the driver's console and its code pages kept Wine's default."""
        self.assertEqual(result.console_text, "")
        self.assertNotEqual(result.console_output_cp, UTF8)
        self.assertNotEqual(result.console_input_cp, UTF8)


class ParentConsoleTests(ConsoleTestCase):
    def test_detached_child_of_a_console_reuses_that_console(self):
        result = self.launch_traced(["one", "two words"])

        self.assertEqual(result.console_text, screen_of(NOTICE))
        record = result.record
        self.assertEqual((record.console_output_cp, record.console_cp), (UTF8, UTF8))
        self.assertTrue(record.has_console_window)
        # The code pages stay changed after the launcher has ended.
        self.assertEqual((result.console_output_cp, result.console_input_cp), (UTF8, UTF8))
        self.assertEqual(record.argv, self.expected_argv(["one", "two words"], result.driver_pid))
        self.assertIn(f"Current process ID: {record.pid}", self.trace_lines)
        self.assertIn(f"Parent process ID: {result.driver_pid}", self.trace_lines)
        self.assertEqual(result.dialogs, [])
        self.assertEqual(result.exit_code, 0)

    def test_trace_to_the_console_device_once_attached(self):
        tree = self.installation()
        result = tree.launch(["--trace", "CON"], console=True)
        self.assertIn("Starting platform...", result.console_text)
        self.assertIn("Changing current directory to:", result.console_text)
        self.assertEqual(result.record.argv[:2], [b"--trace", b"CON"])

    def test_without_any_console_the_failure_is_only_traced(self):
        result = self.launch_traced(["one"], console=False)

        self.assertSystemFailureTraced("AttachConsole of PP failed.")
        self.assertFalse(any(line.startswith("Parent process ID") for line in self.trace_lines))
        self.assertEqual(result.dialogs, [])
        self.assertEqual(result.record.argv, self.expected_argv(["one"]))
        self.assertEqual(result.record.console_processes, 0)
        self.assertEqual(result.exit_code, 0)


class ConsoleOptionTests(ConsoleTestCase):
    def test_first_console_pair_is_handled_and_taken_out(self):
        # (arguments, what reaches the platform, whether the launcher has a console of its own)
        rows = [
            (["--console", "new", "x"], ["x"], True),
            (["x", "--console", "suppress"], ["x"], False),
            (["--console", "suppress", "--console", "new"], ["--console", "new"], False),
            (["--console", "new", "--la_ppid", "12"], ["--la_ppid", "12"], True),
        ]
        for args, passed_on, own_console in rows:
            with self.subTest(args=args):
                result = self.launch_traced(args)

                self.assertEqual(result.record.argv, self.expected_argv(passed_on))
                self.assertConsoleUntouched(result)
                # A new console holds the launcher alone; without one there is none.
                self.assertEqual(result.record.console_processes, 1 if own_console else 0)
                self.assertFalse(any("AttachConsole" in line or "PPID" in line
                                     for line in self.trace_lines), self.trace_lines)
                self.assertEqual(result.dialogs, [])

    def test_wrong_option_stops_the_launch_with_a_dialog(self):
        rows = [
            (["--console"], b'Argument is missing for "--console" option.'),
            (["--console", "NEW"], b'Invalid argument for "--console" option.'),
            (["--console", "Suppress", "--console", "new"],
             b'Invalid argument for "--console" option.'),
            (["x", "--la_ppid"], b'Argument is missing for "--la_ppid" option.'),
            (["--la_ppid", "abc", "--console", "new"], b"Invalid parameter for option --la_ppid"),
        ]
        for args, message in rows:
            with self.subTest(args=args):
                result = self.launch_traced(args, console=False)

                self.assertSingleError(result, re.escape(message))
                self.assertEqual(self.trace_lines[-1], message.decode())
                self.assertIsNone(result.record)
                self.assertEqual(result.exit_code, -1)


class ProcessIdOptionTests(ConsoleTestCase):
    def test_digits_before_letters_name_the_process(self):
        result = self.launch_traced(["--la_ppid", "12abc", "--console", "new"])

        self.assertIn("Command line arg PPID: 12", self.trace_lines)
        self.assertSystemFailureTraced("AttachConsole of PPID: 12 failed.")
        # The pair is passed on, no second "--la_ppid" follows, and the "--console" pair after
        # it is neither handled nor taken out.
        self.assertEqual(result.record.argv,
                         self.expected_argv(["--la_ppid", "12abc", "--console", "new"]))
        self.assertEqual(result.record.console_processes, 0)
        self.assertConsoleUntouched(result)
        self.assertEqual(result.dialogs, [])

    def test_zero_means_the_parent(self):
        result = self.launch_traced(["--la_ppid", "0"])

        self.assertIn("Command line arg PPID: 0", self.trace_lines)
        self.assertEqual(result.console_text, screen_of(NOTICE))
        self.assertEqual(result.record.argv,
                         self.expected_argv(["--la_ppid", "0"], result.driver_pid))
        self.assertEqual(result.dialogs, [])

    def test_named_process_lends_its_console_without_the_notice(self):
        result = self.launch_traced(["--la_ppid", DRIVER_PID])

        pid = str(result.driver_pid)
        self.assertIn(f"Command line arg PPID: {pid}", self.trace_lines)
        self.assertFalse(any("AttachConsole" in line for line in self.trace_lines))
        # Attached: the driver and the launcher share the console, whose code pages stay.
        self.assertEqual(result.record.console_processes, 2)
        self.assertEqual(result.record.console_output_cp, result.console_output_cp)
        self.assertConsoleUntouched(result)
        self.assertEqual(result.record.argv, self.expected_argv(["--la_ppid", pid]))
        self.assertEqual(result.dialogs, [])


if __name__ == "__main__":
    unittest.main()
