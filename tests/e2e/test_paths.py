"""End-to-end tests of where paths lead: an installation directly below a drive's root, and the
user directory through which the user's configuration file is read."""

import os
import shutil
import unittest

from harness import LaunchTestCase, value_after
from launchkit import config, mapped_drive, win_path


def trace_has_line(trace: bytes, line: bytes) -> bool:
    return line in trace.replace(b"\r\n", b"\n").split(b"\n")


class DriveRootTests(LaunchTestCase):
    def test_installation_directly_below_a_drive_root(self):
        # BASE is the bare drive "Q:", which as a directory to enter or resolve against would be
        # the drive's current directory: wherever the process last was on that drive.
        tree = self.installation()
        tree.write("etc/myapp.clusters", "ide\n..\\up\nsub/../java\n\\rooted\n")
        tree.write("etc/myapp.conf", "extra_clusters=extra;bin\\mods\n")
        (tree.base / "bin" / "inner").mkdir()
        trace = tree.root / "trace.txt"
        with mapped_drive(tree.base) as drive:
            root = drive + "\\"
            rows = [
                ("double click in the bin directory", drive + "\\bin"),
                ("deeper on the same drive", drive + "\\bin\\inner"),
                ("the drive's root", root),
                ("another drive", win_path(tree.start)),
            ]
            for name, start in rows:
                with self.subTest(name):
                    result = tree.launch(["--trace", win_path(trace)], cwd=start, trace=trace,
                                         program=drive + "\\bin\\myapp.exe")
                    self.assertEqual(result.dialogs, [])
                    self.assertEqual(result.exit_code, 0)
                    argv = result.record.argv
                    expected = [root + entry for entry in
                                ("ide", "up", "java", "rooted", "extra", "bin\\mods")]
                    self.assertEqual(value_after(argv, b"--clusters"),
                                     ";".join(expected).encode())
                    self.assertEqual(result.record.cwd, root.encode())
                    self.assertEqual(result.record.platform_dir, tree.base / "platform")
                    self.assertEqual(argv[-1], b"-J-Dquorvane.user.dir=" + start.encode())
                    # The trace names BASE as it follows from the executable's path, and the
                    # directory that is really made current.
                    self.assertTrue(trace_has_line(result.trace, b"Base dir: " + drive.encode()))
                    self.assertTrue(trace_has_line(
                        result.trace, b'Changing current directory to: "' + root.encode() + b'"'))


class UserConfigurationTests(LaunchTestCase):
    def test_user_file_only_through_a_user_directory_of_one_place(self):
        # Drive C: is the prefix's drive_c, where the test may plant files at the root; the
        # launcher starts in C:\NAME. Each planted file names itself in its "jdkhome=" value.
        name = f"userfile{os.getpid()}"
        tree = self.installation(name=name)
        drive_c = config().wineprefix / "drive_c"
        start = drive_c / name
        start.mkdir()
        self.addCleanup(shutil.rmtree, start)
        rooted = f"rooted{os.getpid()}"
        planted = {
            "root": drive_c / f".{name}",
            "rooted": drive_c / rooted,
            "start": start / "userdata",
            "drive-relative": start / "drive-relative",
            "base": tree.base / "userdata",
            "command line": start / "command-line",
        }
        for where in ("root", "rooted"):
            self.addCleanup(shutil.rmtree, planted[where])
        for where, directory in planted.items():
            conf = directory / "etc" / f"{name}.conf"
            conf.parent.mkdir(parents=True, exist_ok=True)
            conf.write_text(f"jdkhome=C:\\{where}\n")
        refused = b'User directory "%s" is not an absolute path, so no user configuration file.'
        rows = [
            # name, user-directory line, command line, USERPROFILE, --userdir passed, file read
            ("empty USERPROFILE", "${HOME}\\.${APPNAME}", [], "", b"\\." + name.encode(), None),
            ("rooted", "\\" + rooted, [], None, b"\\" + rooted.encode(), None),
            ("drive-relative", "C:drive-relative", [], None, b"C:drive-relative", None),
            ("relative: the platform's, below BASE", "userdata", [], None, b"userdata", "base"),
            ("relative on the command line: made absolute", "userdata",
             ["--userdir", "command-line"], None, b"C:\\" + name.encode() + b"\\command-line",
             "command line"),
        ]
        trace = tree.root / "trace.txt"
        for row, line, args, profile, user_dir, read in rows:
            with self.subTest(row):
                tree.write(f"etc/{name}.conf", f"default_userdir={line}\n")
                env = {} if profile is None else {"USERPROFILE": profile}
                result = tree.launch(["--trace", win_path(trace)] + args, cwd="C:\\" + name,
                                     env=env, trace=trace)
                self.assertEqual(result.exit_code, 0)
                argv = result.record.argv
                self.assertEqual(value_after(argv, b"--userdir"), user_dir)
                self.assertEqual(value_after(argv, b"--jdkhome"),
                                 None if read is None else f"C:\\{read}".encode())
                if read is None:
                    self.assertTrue(trace_has_line(result.trace, refused % user_dir))


if __name__ == "__main__":
    unittest.main()
