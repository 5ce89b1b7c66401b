"""End-to-end tests of the configuration: the cluster list, the user and cache directories and
the configuration files, seen in the argument vector that reaches the platform library."""

import getpass
import os
import re
import unittest

from harness import LaunchTestCase, value_after
from launchkit import companion_under_test, config, win_path

NO_SUCH_FILE = b" [^\\n]+ \\(2\\)"


def shell_folder(*parts: str) -> str:
    """A folder below the Windows user profile, as Wine's shell names it."""
    return "\\".join(["C:\\users", getpass.getuser(), *parts])


class ClusterListTests(LaunchTestCase):
    def test_cluster_file_and_extra_clusters(self):
        tree = self.installation()
        tree.write("etc/myapp.clusters",
                   "# the IDE clusters\n"
                   "\n"
                   "   \t\r\n"
                   "ide\tthe IDE, the rest of the line ignored\r\n"
                   "  java  \n"
                   "ide\n"
                   "extra/sub/../mods\n"
                   "dir#1\n"
                   "C:/absolute/cluster\n")
        tree.write("etc/myapp.conf", "extra_clusters=;;more;;;C:\\x;\n")
        base = win_path(tree.base)
        result = tree.launch([])
        self.assertEqual(result.dialogs, [])
        expected = ";".join([base + "\\ide", base + "\\java", base + "\\ide",
                             base + "\\extra\\mods", base + "\\dir#1", "C:\\absolute\\cluster",
                             base + "\\more", "C:\\x"])
        self.assertEqual(result.record.argv[:2], [b"--clusters", expected.encode()])

    def test_comments_only_give_no_clusters_argument(self):
        tree = self.installation()
        tree.write("etc/myapp.clusters", "# nothing\n\n   # here either\n")
        result = tree.launch([])
        self.assertNotIn(b"--clusters", result.record.argv)
        self.assertEqual(result.dialogs, [])

    def test_missing_cluster_file_ends_the_launch(self):
        tree = self.installation()
        tree.remove("etc/myapp.clusters")
        result = tree.launch([])
        path = win_path(tree.base / "etc" / "myapp.clusters").encode()
        self.assertSingleError(result, b'Cannot open file "' + path.replace(b"\\", b"\\\\") +
                               b'" for reading\\.' + NO_SUCH_FILE)
        self.assertEqual(result.exit_code, -1)
        self.assertIsNone(result.record)

    def test_missing_configuration_file_lets_the_launch_go_on(self):
        tree = self.installation()
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], trace=trace)
        self.assertIsNotNone(result.record)
        self.assertEqual(result.dialogs, [])
        conf = win_path(tree.base / "etc" / "myapp.conf").encode()
        self.assertIn(b'Cannot open file "' + conf + b'" for reading. ', result.trace)

    def test_long_lines_are_read_whole(self):
        tree = self.installation()
        # Pieces of these lines at byte 4095 would have been entries of their own.
        tree.write("etc/myapp.clusters",
                   "ide\t" + "c" * 4091 + "piece\n" +
                   "a" * 4095 + "too-long\n" +
                   "last\n")
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], trace=trace)
        base = win_path(tree.base)
        self.assertEqual(value_after(result.record.argv, b"--clusters"),
                         (base + "\\ide;" + base + "\\last").encode())
        # Refused as one entry too long (the trace shows the start of it).
        self.assertIn(b"\nInvalid cluster path: " + b"a" * 1000, result.trace)

    def test_relative_entries_resolve_against_base_from_a_long_start_directory(self):
        tree = self.installation()
        tree.write("etc/myapp.clusters", "ide\n../base/java\n")
        tree.write("etc/myapp.conf", "extra_clusters=extra\n")
        # More than 260 bytes in UTF-8, though fewer than 260 characters.
        start = tree.root.joinpath(*["日本語の長いディレクトリ名です" * 2] * 3)
        start.mkdir(parents=True)
        self.assertGreater(len(win_path(start).encode()), 260)
        result = tree.launch([], cwd=start)
        base = win_path(tree.base)
        self.assertEqual(value_after(result.record.argv, b"--clusters"),
                         ";".join([base + "\\ide", base + "\\java", base + "\\extra"]).encode())
        self.assertEqual(result.record.argv[-1],
                         b"-J-Dquorvane.user.dir=" + win_path(start).encode())
        self.assertEqual(result.record.cwd, base.encode())


class ConfigurationLineTests(LaunchTestCase):
    def test_configuration_line_rules(self):
        tree = self.installation()
        rows = [
            ("plain", "jdkhome=C:\\jdk", b"C:\\jdk"),
            ("indentation", "  \tjdkhome=C:\\jdk", b"C:\\jdk"),
            ("blank before the equals sign", "jdkhome =C:\\jdk", None),
            ("other case", "JdkHome=C:\\jdk", None),
            ("key of the base class", "quorvane_jdkhome=C:\\jdk", None),
            ("quoted, trailing blanks", 'jdkhome="C:\\My JDK"  \t', b"C:\\My JDK"),
            ("opening quote only", 'jdkhome="C:\\jdk', b"C:\\jdk"),
            ("closing quote only", 'jdkhome=C:\\jdk"', b"C:\\jdk"),
            ("blank after the equals sign", 'jdkhome= "C:\\jdk"', b' "C:\\jdk'),
            ("one quote", 'jdkhome="', None),
            ("two quotes", 'jdkhome=""', None),
            ("hash inside the value", "jdkhome=C:\\#jdk # no comment", b"C:\\#jdk # no comment"),
            ("comment", "# jdkhome=C:\\jdk", None),
            ("indented comment", "   # jdkhome=C:\\jdk", None),
            ("last occurrence wins", "jdkhome=C:\\first\njdkhome=C:\\second", b"C:\\second"),
            ("CR LF", "jdkhome=C:\\jdk\r\n", b"C:\\jdk"),
        ]
        for name, text, jdk_home in rows:
            with self.subTest(name):
                tree.write("etc/myapp.conf", text + "\n")
                argv = tree.launch([]).record.argv
                self.assertEqual(value_after(argv, b"--jdkhome"), jdk_home)

    def test_options_value_unescaping(self):
        tree = self.installation()
        trace = tree.root / "trace.txt"
        rows = [
            ("escaped quotes", r'default_options="-J-Dq=\"a b\" --nosplash"',
             b'-J-Dq="a b" --nosplash', [b"-J-Dq=a b", b"--nosplash"]),
            ("doubled backslash keeps one", r'default_options=-J-Dp=C:\dir\\"x y"',
             b'-J-Dp=C:\\dir\\"x y', [b"-J-Dp=C:\\dir\\x y"]),
            ("backslash at the end stays", "default_options=-J-Dp=C:\\dir\\",
             b"-J-Dp=C:\\dir\\", [b"-J-Dp=C:\\dir\\"]),
            ("other backslashes stay", r"default_options=--path C:\a\b",
             b"--path C:\\a\\b", [b"--path", b"C:\\a\\b"]),
        ]
        for name, text, value, tokens in rows:
            with self.subTest(name):
                tree.write("etc/myapp.conf", text + "\n")
                result = tree.launch(["--trace", win_path(trace)], trace=trace)
                self.assertIn(b"\nAfter replacement: " + value + b"\n",
                              result.trace.replace(b"\r\n", b"\n"))
                self.assertEqual(result.record.argv[:len(tokens)], tokens)

    def test_long_options_value_of_the_file_read_last(self):
        # Above 64 KB a value is read again from its file once both files are read: the value
        # of the last file that sets one applies, its escapes removed, in either file.
        tree = self.installation()
        user_dir = tree.root / "user"
        (user_dir / "etc").mkdir(parents=True)

        def options(name, count):
            tokens = [f"--{name}{i:05d}" for i in range(count)]
            return (r'default_options="-J-Dq=\"' + name + r' b\" ' + " ".join(tokens) + '"',
                    [b"-J-Dq=" + name.encode() + b" b"] + [t.encode() for t in tokens])

        long_installation, long_user = options("inst", 10000), options("user", 12000)
        short_installation, short_user = options("inst", 2), options("user", 2)
        rows = [
            ("long installation value, user file without one", long_installation, None,
             long_installation),
            ("long installation value, no user file", long_installation, False,
             long_installation),
            ("long installation value, short user value", long_installation, short_user,
             short_user),
            ("short installation value, long user value", short_installation, long_user,
             long_user),
            ("long values in both", long_installation, long_user, long_user),
        ]
        for name, installation, user, expected in rows:
            with self.subTest(name):
                tree.write("etc/myapp.conf", f"default_userdir={win_path(user_dir)}\n"
                                             + installation[0] + "\njdkhome=C:\\jdk\n")
                user_conf = user_dir / "etc" / "myapp.conf"
                user_conf.unlink(missing_ok=True)
                if user is not False:
                    user_conf.write_text((user[0] if user else "") + "\njdkhome=C:\\user-jdk\n")
                argv = tree.launch([]).record.argv
                tokens = expected[1]
                start = argv.index(tokens[0])
                self.assertEqual(argv[start:start + len(tokens)], tokens)
                other = b"-J-Dq=inst b" if expected is not long_installation else b"-J-Dq=user b"
                self.assertNotIn(other, argv)
                self.assertEqual(value_after(argv, b"--jdkhome"),
                                 b"C:\\jdk" if user is False else b"C:\\user-jdk")

    def test_long_configuration_line_is_read_whole(self):
        tree = self.installation()
        prefix = "jdkhome="
        value = "j" * (4095 - len(prefix)) + "default_options=--cut-off-piece" + "k" * 1000
        tree.write("etc/myapp.conf", prefix + value + "\ndefault_options=--kept\n")
        argv = tree.launch([]).record.argv
        self.assertEqual(value_after(argv, b"--jdkhome"), value.encode())
        self.assertEqual(argv[0], b"--kept")
        self.assertNotIn(b"--cut-off-piece", argv)

    def test_a_file_without_end_is_not_gathered(self):
        # 3 GB of NUL bytes without a line end, sparse on disk: more than the 32-bit launcher
        # has room for, and longer than any line may be.
        tree = self.installation()
        trace = tree.root / "trace.txt"
        tree.write("etc/myapp.clusters", "cluster\n")
        rows = [("installation's configuration file", "etc/myapp.conf"),
                ("cluster file", "etc/myapp.clusters")]
        for name, rel in rows:
            with self.subTest(name):
                endless = tree.base / rel
                original = endless.read_bytes() if endless.exists() else None
                with open(endless, "wb") as out:
                    out.truncate(3 << 30)
                try:
                    result = tree.launch(["--trace", win_path(trace)], trace=trace)
                finally:
                    endless.unlink()
                    if original is not None:
                        endless.write_bytes(original)
                message = ('File "' + win_path(endless) + '" is larger than 64 MB, so it is '
                           "not read.").encode()
                if rel.endswith(".conf"):
                    # An optional file: the launch goes on without it.
                    self.assertIn(message + b"\r\n", result.trace)
                    self.assertEqual(result.exit_code, 0)
                    self.assertIsNotNone(result.record)
                else:
                    self.assertSingleError(result, re.escape(message))
                    self.assertEqual(result.exit_code, -1)


class DirectoryTests(LaunchTestCase):
    def test_home_placeholder_with_user_profile_set_elsewhere_and_absent(self):
        tree = self.installation()
        tree.write("etc/myapp.conf", "default_userdir=${HOME}\\.${APPNAME}\\${APPNAME}\n"
                                     "default_cachedir=${HOME}\\cache\n")
        rows = [
            ("set", {"USERPROFILE": "C:\\homes\\me"}, "C:\\homes\\me"),
            ("another directory", {"USERPROFILE": "D:\\other home"}, "D:\\other home"),
            ("absent", {"USERPROFILE": None}, shell_folder()),
        ]
        for name, env, home in rows:
            with self.subTest(name):
                argv = tree.launch([], env=env).record.argv
                # "${APPNAME}" is replaced only once; "${HOME}" needs no default root.
                self.assertEqual(value_after(argv, b"--userdir"),
                                 (home + "\\.myapp\\${APPNAME}").encode())
                self.assertEqual(value_after(argv, b"--cachedir"), (home + "\\cache").encode())
                self.assertNotIn(b"--default_userdir_root", argv)

    def test_default_root_placeholders(self):
        tree = self.installation()
        roaming, local = shell_folder("AppData", "Roaming"), shell_folder("AppData", "Local")
        rows = [
            ("user dir root", "default_userdir=${DEFAULT_USERDIR_ROOT}\\dev",
             roaming + "\\myapp\\dev", None, roaming + "\\myapp"),
            ("cache dir root", "default_cachedir=${DEFAULT_CACHEDIR_ROOT}\\c",
             None, local + "\\myapp\\Cache\\c", None),
            ("placeholders swapped",
             "default_userdir=${DEFAULT_CACHEDIR_ROOT}\\u\n"
             "default_cachedir=${DEFAULT_USERDIR_ROOT}\\c",
             "${DEFAULT_CACHEDIR_ROOT}\\u", "${DEFAULT_USERDIR_ROOT}\\c", roaming + "\\myapp"),
            ("no placeholder", "default_userdir=relative\\${APPNAME}",
             "relative\\myapp", None, roaming + "\\myapp"),
            ("placeholder later in the value", "default_userdir=C:\\x${HOME}",
             "C:\\x${HOME}", None, roaming + "\\myapp"),
            ("empty value", "default_userdir=", None, None, roaming + "\\myapp"),
        ]
        for name, text, user_dir, cache_dir, root in rows:
            with self.subTest(name):
                tree.write("etc/myapp.conf", text + "\n")
                argv = tree.launch([]).record.argv
                encoded = lambda text: text.encode() if text is not None else None  # noqa: E731
                self.assertEqual(value_after(argv, b"--userdir"), encoded(user_dir))
                self.assertEqual(value_after(argv, b"--cachedir"), encoded(cache_dir))
                self.assertEqual(value_after(argv, b"--default_userdir_root"), encoded(root))

    def test_user_dir_on_the_command_line(self):
        tree = self.installation()
        tree.write("etc/myapp.conf", "default_userdir=C:\\configured\n"
                                     "default_cachedir=C:\\configured-cache\n")
        start = win_path(tree.start)
        rows = [
            ("relative", ["--userdir", "rel/u"], start + "\\rel\\u"),
            ("absolute", ["--userdir", "C:/abs/x/../u"], "C:\\abs\\u"),
            ("given twice", ["--userdir", "one", "--userdir", "two"], start + "\\two"),
            ("value with dashes", ["--userdir", "--nosplash"], start + "\\--nosplash"),
        ]
        for name, args, user_dir in rows:
            with self.subTest(name):
                argv = tree.launch(args).record.argv
                self.assertEqual(argv[:2], [b"--userdir", user_dir.encode()])
                # The command line follows, so "--userdir" occurs twice; the launcher passes
                # no cache directory of its own.
                self.assertEqual(argv[-len(args) - 1:-1], [arg.encode() for arg in args])
                self.assertNotIn(b"C:\\configured-cache", argv)

    def test_directory_option_errors_end_the_launch(self):
        tree = self.installation()
        # Too long once made absolute against the start directory, short enough for the dialog
        # text to be seen whole.
        too_long = "u" * 230
        rows = [
            ("user dir last", ["x", "--userdir"], b'Argument is missing for "--userdir" option\\.'),
            ("cache dir last", ["--cachedir"], b'Argument is missing for "--cachedir" option\\.'),
            ("user dir too long", ["--userdir", too_long],
             b'User directory path "' + too_long.encode() + b'" is not valid\\.'),
            ("cache dir too long", ["--cachedir", too_long],
             b'Cache directory path "' + too_long.encode() + b'" is not valid\\.'),
        ]
        for name, args, message in rows:
            with self.subTest(name):
                result = tree.launch(args)
                self.assertSingleError(result, message)
                self.assertEqual(result.exit_code, -1)
                self.assertIsNone(result.record)

    def test_an_error_cut_for_its_buffer_ends_on_a_whole_character_and_says_so(self):
        tree = self.installation()
        trace = tree.root / "trace.log"
        # Of two bytes each, so that the message's 4,095th byte falls inside one.
        value = "a" + "\u00e9" * 2100
        result = tree.launch(["--trace", win_path(trace), "--userdir", value], trace=trace)
        self.assertEqual(result.exit_code, -1)
        line = result.trace.split(b"\r\n")[-2]
        texts = [line] + ([result.stderr.rstrip(b"\r\n")] if companion_under_test() else [])
        for text in texts:
            self.assertTrue(text.startswith(b'User directory path "a\xc3\xa9'), text[:40])
            self.assertTrue(text.endswith("\u00e9 [cut]".encode()), text[-20:])
            self.assertLessEqual(len(text), 4095)
            text.decode("utf-8")  # raises for a character cut in two

    def test_user_file_replaces_the_cache_dir_but_not_the_user_dir(self):
        tree = self.installation()
        user_dir = win_path(tree.root / "user")
        tree.write("etc/myapp.conf", "default_userdir=" + user_dir + "\n"
                                     "default_cachedir=C:\\installation-cache\n")
        (tree.root / "user" / "etc").mkdir(parents=True)
        (tree.root / "user" / "etc" / "myapp.conf").write_text(
            "default_userdir=C:\\ignored\n"
            "default_cachedir=C:\\user-cache\n"
            "jdkhome=C:\\user-jdk\n")
        argv = tree.launch(["--cachedir", "C:\\command-line"]).record.argv
        self.assertEqual(value_after(argv, b"--userdir"), user_dir.encode())
        self.assertEqual(value_after(argv, b"--cachedir"), b"C:\\user-cache")
        self.assertEqual(value_after(argv, b"--jdkhome"), b"C:\\user-jdk")
        self.assertNotIn(b"C:\\ignored", argv)


    def test_without_a_user_dir_no_file_at_the_drive_root_is_read(self):
        # Drive C: is the prefix's drive_c; a start directory there makes "\\etc\\NAME.conf"
        # name C:\\etc\\NAME.conf, which any user of the machine could have written.
        name = f"nouserdir{os.getpid()}"
        tree = self.installation(name=name)
        drive_c = config().wineprefix / "drive_c"
        start = drive_c / name
        planted = drive_c / "etc" / f"{name}.conf"
        start.mkdir()
        self.addCleanup(start.rmdir)
        planted.parent.mkdir(exist_ok=True)
        planted.write_text("jdkhome=C:\\planted-jdk\n")
        self.addCleanup(planted.unlink)
        trace = tree.root / "trace.txt"
        result = tree.launch(["--trace", win_path(trace)], cwd="C:\\" + name, trace=trace)
        self.assertEqual(result.exit_code, 0)
        self.assertNotIn(b"--jdkhome", result.record.argv)
        self.assertIn(b"No user directory, so no user configuration file.", result.trace)
        self.assertNotIn(b"parseConfigFile(\\etc", result.trace)


class Utf8InstallationTests(LaunchTestCase):
    def test_installation_directory_outside_any_single_byte_code_page(self):
        tree = self.installation(name="été")
        tree.relocate("inst é 日本")
        tree.write("etc/été.clusters", "ide\nmodules/日本\n")
        tree.write("etc/été.conf", "default_userdir=${DEFAULT_USERDIR_ROOT}\\ユーザー\n"
                                   "extra_clusters=追加\n")
        result = tree.launch(["--cachedir", "キャッシュ"])
        base = win_path(tree.base)
        self.assertEqual(result.dialogs, [])
        self.assertEqual(result.record.acp, 65001)
        argv = result.record.argv
        self.assertEqual(value_after(argv, b"--clusters"),
                         ";".join([base + "\\ide", base + "\\modules\\日本",
                                   base + "\\追加"]).encode())
        self.assertEqual(value_after(argv, b"--userdir"),
                         shell_folder("AppData", "Roaming", "été", "ユーザー").encode())
        self.assertEqual(value_after(argv, b"--cachedir"),
                         (win_path(tree.start) + "\\キャッシュ").encode())
        self.assertEqual(result.record.cwd, base.encode())


if __name__ == "__main__":
    unittest.main()
