"""The launch toolkit's own rule for launches that Wine failed to start: only those are tried
again, a bounded number of times and saying so; a launch whose driver ran is reported as it
ended."""

import contextlib
import dataclasses
import io
import unittest
from pathlib import Path
from unittest import mock

import launchkit.buildtree
import launchkit.launch
from launchkit import START_ATTEMPTS, HarnessError, Installation, WineStartError, started_marker


def leave_nothing(result: Path) -> None:
    pass


def leave_started_marker(result: Path) -> None:
    started_marker(result).write_bytes(b"")


def report(error: bytes):
    def write(result: Path) -> None:
        result.write_bytes(b"driver_pid\0" + b"1\0error\0" + error + b"\0")
    return write


class RetryTests(unittest.TestCase):
    def setUp(self):
        self.tree = Installation()
        self.addCleanup(self.tree.close)

    def launch_with_driver(self, leave, status):
        """Launches with a stand-in for the driver's run that leaves what leave writes and ends
        with status; gives the error, the number of runs and what the harness printed."""
        runs = []

        def run(request, result, relay, console, timeout):
            runs.append(result)
            relay.write_bytes(b"")
            leave(result)
            return status

        printed = io.StringIO()
        with mock.patch.object(launchkit.launch, "_run_driver", run), \
                contextlib.redirect_stderr(printed), \
                self.assertRaises(HarnessError) as caught:
            self.tree.launch()
        return caught.exception, len(runs), printed.getvalue()

    def test_only_launches_wine_did_not_start_are_tried_again(self):
        # (what the driver's run leaves, its exit status, error type, runs)
        rows = [
            ("nothing, Wine's status", leave_nothing, 1, WineStartError, START_ATTEMPTS),
            ("nothing, killed by a signal", leave_nothing, -9, WineStartError,
             START_ATTEMPTS),
            ("nothing, the driver's own status", leave_nothing, 3, HarnessError, 1),
            ("the marker of a started driver", leave_started_marker, 1, HarnessError, 1),
            ("a report of Wine's failure to start the launcher",
             report(b"CreateProcessW failed with error 1359"), 0, WineStartError,
             START_ATTEMPTS),
            ("a report of another failure", report(b"CreateProcessW failed with error 2"), 0,
             HarnessError, 1),
        ]
        for name, leave, status, error_type, runs in rows:
            with self.subTest(name):
                error, count, printed = self.launch_with_driver(leave, status)

                self.assertIs(type(error), error_type)
                self.assertEqual(count, runs)
                self.assertEqual(printed.count("harness: Wine did not start launch attempt"),
                                 runs - 1)

    def test_wine_without_the_driver_program_is_a_start_failure(self):
        # The real loader, asked for a program that is not there, ends before any driver code.
        missing = dataclasses.replace(launchkit.buildtree.config(),
                                      driver=self.tree.root / "missing.exe")
        printed = io.StringIO()
        with mock.patch.object(launchkit.buildtree, "_config", missing), \
                contextlib.redirect_stderr(printed), \
                self.assertRaisesRegex(WineStartError, "before the driver ran"):
            self.tree.launch()
        self.assertEqual(printed.getvalue().count("trying again"), START_ATTEMPTS - 1)


if __name__ == "__main__":
    unittest.main()
