"""End-to-end tests of the console companion NAME.com as a script sees it: started by a
Windows-side parent with a console or without one and with its standard handles redirected, by
cmd through PATHEXT, and with the console options. The shared launch tables run against it as
the e2e.com entries; these are what only a console program does."""

import unittest

from harness import LaunchTestCase, user_dir_argument
from launchkit import DRIVER_PID, win_path

CMD = r"C:\windows\system32\cmd.exe"
OUTPUT = b"platform output\r\n\xc3\xa4 line two\r\n"
ERRORS = b"platform error\r\n"


def signed(value: int) -> int:
    """The exit code a parent reads for a 32-bit value."""
    return value - (1 << 32) if value >= 1 << 31 else value


class CompanionTestCase(LaunchTestCase):
    def companion_tree(self):
        tree = self.installation()
        tree.exe = tree.exe.with_suffix(".com")
        return tree


class StandardHandleTests(CompanionTestCase):
    def test_platform_writes_reach_the_parents_pipe_or_file(self):
        # (parent has a console, where the streams go)
        rows = [(False, "pipe"), (True, "pipe"), (False, "file"), (True, "file")]
        for console, kind in rows:
            with self.subTest(console=console, kind=kind):
                tree = self.companion_tree()
                tree.write("platform/lib/stdout.txt", OUTPUT)
                tree.write("platform/lib/stderr.txt", ERRORS)
                tree.set_return(-1)
                files = {name: tree.root / f"{name}.txt" for name in ("stdout", "stderr")}
                streams = ({name: "pipe" for name in files} if kind == "pipe" else files)
                result = tree.launch(["a"], console=console, detached=not console, **streams)

                if kind == "pipe":
                    written = (result.stdout, result.stderr)
                else:
                    written = tuple(path.read_bytes() for path in files.values())
                self.assertEqual(written, (OUTPUT, ERRORS))
                self.assertEqual(result.exit_code, -1)
                self.assertEqual(result.dialogs, [])
                if console:
                    # Nothing of the launcher's own on the caller's console.
                    self.assertEqual(result.console_text, "")

    def test_error_goes_to_standard_error_with_the_dialogs_text(self):
        tree = self.companion_tree()
        trace = tree.root / "trace.log"
        result = tree.launch(["--trace", win_path(trace), "--console"], stdout="pipe",
                             stderr="pipe", trace=trace)

        message = b'Argument is missing for "--console" option.'
        self.assertEqual(result.stderr, message + b"\r\n")
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.dialogs, [d for d in result.dialogs if d.channel == "stderr"])
        self.assertTrue(result.trace.endswith(message + b"\r\n"), result.trace)
        self.assertEqual(result.exit_code, -1)

    def test_error_on_the_callers_console_keeps_its_characters(self):
        # Whatever the console's code page, the UTF-8 text reaches the screen as written; the
        # directory passes the path limit, so the launch stops with an error.
        tree = self.companion_tree()
        result = tree.launch(["--userdir", "Z:\\" + "\u00e4\u65e5" * 150], console=True,
                             detached=False, stdout="console", stderr="console")

        self.assertEqual(len(result.dialogs), 0, result.dialogs)
        screen = result.console_text.replace("\n", "")
        self.assertTrue(screen.startswith('User directory path "Z:\\\u00e4\u65e5'), screen)
        self.assertTrue(screen.endswith('" is not valid.'), screen)
        self.assertEqual(result.exit_code, -1)


class CommandPromptTests(CompanionTestCase):
    def launch_in_cmd(self, tree, command: str):
        """cmd /c COMMAND in the bin directory, where NAME.exe and NAME.com stand side by side;
        the echo after it shows %errorlevel% as cmd saw it. Wine's cmd passes its redirected
        standard error on only when it was not started detached."""
        return tree.launch(["/c", command + " & call echo errorlevel=%^errorlevel%"],
                           program=CMD, cwd=tree.exe.parent, stdout="pipe", stderr="pipe",
                           detached=False)

    def test_the_bare_name_runs_the_companion_and_cmd_sees_its_exit_code(self):
        for value in (0, 42, -1, 2**31 + 5, 2**32 - 2):
            with self.subTest(value=value):
                tree = self.companion_tree()
                tree.set_return(signed(value))
                result = self.launch_in_cmd(tree, "myapp one two")

                self.assertEqual(result.record.argv,
                                 [b"one", b"two", user_dir_argument(tree.exe.parent)])
                self.assertEqual(result.stdout,
                                 b"errorlevel=%d\r\n" % signed(value))
                self.assertEqual(result.stderr, b"")

    def test_an_error_under_cmd_is_on_standard_error_not_in_a_dialog(self):
        tree = self.companion_tree()
        result = self.launch_in_cmd(tree, "myapp --console NEW")

        self.assertEqual(result.stderr, b'Invalid argument for "--console" option.\r\n')
        self.assertEqual(result.stdout, b"errorlevel=-1\r\n")
        # Only the companion's standard error: NAME.exe would have shown a dialog.
        self.assertEqual([d.channel for d in result.dialogs], ["stderr"] * len(result.dialogs))
        self.assertIsNone(result.record)

    def test_errors_reach_the_callers_standard_error_whatever_the_console_option(self):
        # The companion leaves its caller's console only once it has nothing more to report.
        failures = [
            ("no cluster file", "cdecl", rb'Cannot open file ".*\\etc\\myapp\.clusters" for '
                                         rb"reading\. .*"),
            ("no entry point", "noentry",
             rb"Cannot start platform, failed to find startPlatform\(\) in .*qvexec\.dll .*"),
        ]
        for failure, fixture, message in failures:
            for mode in ("suppress", "new"):
                for target in ("pipe", "file", "console"):
                    with self.subTest(failure=failure, mode=mode, target=target):
                        tree = self.installation(fixture=fixture)
                        tree.exe = tree.exe.with_suffix(".com")
                        if failure == "no cluster file":
                            tree.remove("etc/myapp.clusters")
                        command = f"myapp --console {mode}"
                        if target == "console":
                            result = tree.launch(
                                ["/c", command], program=CMD, cwd=tree.exe.parent,
                                console=True, detached=False, stdout="console",
                                stderr="console")
                            written = result.console_text.replace("\n", "").encode()
                        elif target == "file":
                            result = self.launch_in_cmd(tree, command + " 2> errors.txt")
                            written = (tree.exe.parent / "errors.txt").read_bytes()
                        else:
                            result = self.launch_in_cmd(tree, command)
                            written = result.stderr
                        self.assertRegex(written, b"\\A" + message + b"\\s*\\Z")
                        if target != "console":
                            self.assertEqual(result.stdout, b"errorlevel=-1\r\n")


class CompanionConsoleTests(CompanionTestCase):
    def test_console_options(self):
        # (arguments, parent has a console, what reaches the platform, processes on the
        # platform's console: 2 is the caller's shared with it, 1 one of its own, 0 none)
        rows = [
            ([], True, [], 2),
            (["--console", "suppress"], True, [], 0),
            (["--console", "new"], True, [], 1),
            (["--console", "new"], False, [], 1),
            (["--la_ppid", DRIVER_PID], False, ["--la_ppid", DRIVER_PID], 0),
            (["--la_ppid", "12abc"], True, ["--la_ppid", "12abc"], 2),
        ]
        for args, console, passed_on, processes in rows:
            with self.subTest(args=args, console=console):
                tree = self.companion_tree()
                tree.set_return(5)
                trace = tree.root / "trace.log"
                result = tree.launch(["--trace", win_path(trace)] + args, console=console,
                                     detached=not console, trace=trace, stdout="pipe",
                                     stderr="pipe")

                pid = str(result.driver_pid).encode()
                expected = [b"--trace", win_path(trace).encode()]
                expected += [pid if arg is DRIVER_PID else arg.encode() for arg in passed_on]
                # No "--la_ppid" of the companion's own: it attached to nothing.
                self.assertEqual(result.record.argv, expected + [user_dir_argument(tree.start)])
                self.assertEqual(result.record.console_processes, processes)
                # The caller still waits for the exit code.
                self.assertEqual(result.exit_code, 5)
                self.assertNotIn(b"AttachConsole", result.trace)
                if console:
                    # No notice, and the caller's code pages are as they were.
                    self.assertEqual(result.console_text, "")
                    self.assertNotEqual(result.console_output_cp, 65001)
                self.assertEqual(result.dialogs, [])
                self.assertEqual((result.stdout, result.stderr), (b"", b""))

    def test_process_id_option_is_traced_and_checked(self):
        tree = self.companion_tree()
        trace = tree.root / "trace.log"
        result = tree.launch(["--trace", win_path(trace), "--la_ppid", "7"], trace=trace,
                             stderr="pipe")
        self.assertTrue(result.trace.startswith(b"Command line arg PPID: 7\r\n"), result.trace)

        result = tree.launch(["--la_ppid", "abc"], stderr="pipe")
        self.assertEqual(result.stderr, b"Invalid parameter for option --la_ppid\r\n")
        self.assertEqual(result.exit_code, -1)


if __name__ == "__main__":
    unittest.main()
