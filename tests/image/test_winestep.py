"""The bound of the image tests' Wine steps (winestep.py), with plain Unix commands standing in
for Wine's: a step ends when its process ends, never waits on what that process left running,
and fails naming itself when it runs past its bound or, with check, fails.
"""

import unittest

import winestep


class WineStepTest(unittest.TestCase):
    def test_a_server_left_running_does_not_hold_the_step(self):
        # As `wineserver -p` or a service that wineboot starts: a child that keeps the step's
        # output open for a minute after the step itself has ended.
        result = winestep.run("server start", ["sh", "-c", "sleep 60 & echo started"],
                              timeout=30)
        self.assertEqual((result.returncode, result.stdout), (0, b"started\n"))

    def test_failures_name_the_step_and_show_its_output(self):
        # (case, command, bound, check, what the failure says)
        rows = [
            ("no end", ["sh", "-c", "echo booting; sleep 60"], 1, False,
             ["wineboot -i: no end after 1 s", "booting"]),
            ("exit status", ["sh", "-c", "echo no drive C: >&2; exit 53"], 30, True,
             ["wineboot -i: exit status 53", "no drive C:"]),
        ]
        for case, command, bound, check, expected in rows:
            with self.subTest(case), self.assertRaises(winestep.StepFailed) as failure:
                winestep.run("wineboot -i", command, timeout=bound, check=check)
            for text in expected:
                self.assertIn(text, str(failure.exception))


if __name__ == "__main__":
    unittest.main()
