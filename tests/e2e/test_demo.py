"""End-to-end tests of the demo platform library and of the sample installation it ships in."""

import shutil
import subprocess
import unittest

from harness import HELP_TEXT, user_dir_argument
from launchkit import Installation, config, win_path


def expected_report(argv, cwd: str) -> str:
    lines = [f"startPlatform received {len(argv)} arguments:"]
    lines += [f'  [{index}] "{arg}"' for index, arg in enumerate(argv)]
    return ("\n".join(lines) + f"\nHelp text (102 bytes):\n{HELP_TEXT.decode()}"
            f"Current directory: {cwd}\n")


class DemoPlatformTests(unittest.TestCase):
    def setUp(self):
        self.tree = Installation(fixture=None)
        self.addCleanup(self.tree.close)

    def test_reports_on_the_console_and_into_the_report_file(self):
        tree = self.tree
        tree.write(tree.library_file(), config().demo_platform.read_bytes())
        args = ["--report", "report.txt", "two words", "", "ünï"]
        # Flags 0: Wine lets the launcher share the driver's console, whatever the launcher's
        # own console handling does.
        result = tree.launch(args, console=True, detached=False)
        self.assertEqual(result.exit_code, 0)
        user_dir = user_dir_argument(tree.start).decode()
        report = expected_report(args + [user_dir], win_path(tree.base))
        self.assertEqual((tree.base / "report.txt").read_text(encoding="utf-8"), report)
        # The console wraps a row at its width, so a line longer than that (a long build path)
        # spans two rows there.
        screen = result.console_text.replace("\n", "")
        for line in report.splitlines():
            with self.subTest(line=line):
                self.assertIn(line.rstrip(), screen)

    def test_report_option_without_file_fails(self):
        self.tree.write(self.tree.library_file(), config().demo_platform.read_bytes())
        result = self.tree.launch(["--report"])
        self.assertEqual(result.exit_code, 1)

    def test_sample_installation_launches_the_demo(self):
        # The install rules' layout, with the built launcher under the installed name. One
        # component at a time: a whole installation writes the build tree's install manifest,
        # which an image test of the default prefix reads meanwhile.
        tree = self.tree
        cfg = config()
        for component in ("launcher", "sample"):
            subprocess.run([str(cfg.cmake), "--install", str(cfg.build_dir), "--prefix",
                            str(tree.base), "--component", component],
                           check=True, stdout=subprocess.DEVNULL)
        name = cfg.launcher.stem
        exe = tree.base / "bin" / f"{name}.exe"
        if not exe.exists():
            shutil.copyfile(cfg.launcher, exe)
        tree.exe = exe
        result = tree.launch(["from the command line", "--report", "demo-report.txt"])
        self.assertEqual(result.exit_code, 0)
        self.assertEqual(result.dialogs, [])
        report = (tree.base / "demo-report.txt").read_text(encoding="utf-8")
        for expected in ('"--clusters"', f'"{win_path(tree.base / "demo")}"', '"--userdir"',
                         f'\\{name}\\dev"', '"-J-Xms24m"', '"-J-Xmx512m"',
                         '-J-Dsample.greeting=hello world', '"from the command line"',
                         f"Current directory: {win_path(tree.base)}"):
            with self.subTest(expected=expected):
                self.assertIn(expected, report)


if __name__ == "__main__":
    unittest.main()
