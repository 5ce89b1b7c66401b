"""A trace file that other launches write at the same time, or that is removed while a launch
writes it: the lines end up whole, in a file at the trace path."""

import os
import subprocess
import threading
import time
from collections import Counter
from pathlib import Path
from typing import List, Sequence

from harness import LaunchTestCase
from launchkit import Installation, LaunchResult, config, win_path, wine_environment

# Far beyond what a launch takes when it does not wait: a launch that waits for the peer fails
# with the harness's time-out, while the peer still holds on for another minute and more.
UNWAITED_LAUNCH_SECONDS = 40

# Two lines each: enough that two launches started together overlap for most of their lines,
# and that a removal falls in the middle of one launch.
CLUSTER_ENTRIES = 20000


def lines(trace: bytes) -> List[bytes]:
    """The lines of a trace, each without its CR LF; a fragment after the last one counts too."""
    parts = trace.split(b"\r\n")
    return parts[:-1] if parts[-1] == b"" else parts


class SharedTraceFileTests(LaunchTestCase):
    def long_installation(self) -> Installation:
        tree = self.installation()
        tree.write("etc/myapp.clusters", "".join(f"cluster{i}\n" for i in range(CLUSTER_ENTRIES)))
        return tree

    def alone(self, tree: Installation, args: Sequence[str], trace: Path) -> List[bytes]:
        """The lines of the launch with args when it has the trace file to itself."""
        result = tree.launch(args, trace=trace)
        self.assertEqual(result.exit_code, 0)
        trace.unlink()
        return lines(result.trace)

    def together(self, trees: Sequence[Installation], args: Sequence[str]) -> List[LaunchResult]:
        """Launches every tree with the same arguments at the same moment."""
        results: List[LaunchResult] = [None] * len(trees)
        errors = []
        ready = threading.Barrier(len(trees))

        def launch(index: int) -> None:
            ready.wait()
            try:
                results[index] = trees[index].launch(args)
            except Exception as error:  # raised again below, in the test's own thread
                errors.append(error)

        threads = [threading.Thread(target=launch, args=(i,)) for i in range(len(trees))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        if errors:
            raise errors[0]
        return results

    def test_two_launches_appending_to_one_file_keep_every_line_whole(self):
        trees = [self.long_installation(), self.long_installation()]
        trace = trees[0].root / "shared.trace"
        args = ["--trace", win_path(trace), "--la_start_app"]
        expected = sum((Counter(self.alone(tree, args, trace)) for tree in trees), Counter())
        results = self.together(trees, args)
        self.assertEqual([result.exit_code for result in results], [0, 0])
        found = Counter(lines(trace.read_bytes()))
        # Compared as counts: a listing of thousands of differences helps no one.
        self.assertEqual(sum(found.values()), sum(expected.values()))
        self.assertEqual(sum((found - expected).values()), 0, "lines no launch wrote")
        self.assertEqual(sum((expected - found).values()), 0, "lines lost")

    def test_two_fresh_traces_at_once_leave_one_launch_whole(self):
        trees = [self.long_installation(), self.long_installation()]
        trace = trees[0].root / "shared.trace"
        args = ["--trace", win_path(trace)]
        alone = [Counter(self.alone(tree, args, trace)) for tree in trees]
        results = self.together(trees, args)
        self.assertEqual([result.exit_code for result in results], [0, 0])
        self.assertTrue(trace.exists(), "no trace file is left")
        found = Counter(lines(trace.read_bytes()))
        self.assertEqual(sum((found - (alone[0] + alone[1])).values()), 0,
                         "lines no launch wrote")
        self.assertTrue(any(not expected - found for expected in alone),
                        "neither launch has all its lines")

    def test_trace_file_removed_during_the_launch_gets_the_later_lines(self):
        tree = self.long_installation()
        trace = tree.root / "launch.trace"
        args = ["--trace", win_path(trace)]
        expected = self.alone(tree, args, trace)
        launched = {}
        launch = threading.Thread(target=lambda: launched.update(result=tree.launch(args)))
        launch.start()
        try:
            while not (trace.exists() and trace.stat().st_size > 100_000):
                time.sleep(0.005)
            os.remove(trace)
            removed_during_launch = not list(tree.base.glob("*/lib/record.bin"))
        finally:
            launch.join()
        self.assertTrue(removed_during_launch, "the launch ended before the file was removed")
        self.assertEqual(launched["result"].exit_code, 0)
        self.assertTrue(trace.exists(), "no file at the trace path")
        later = lines(trace.read_bytes())
        self.assertLess(len(later), len(expected))
        self.assertEqual(later, expected[-len(later):])


class TraceTurnTests(LaunchTestCase):
    """A launch never waits for another launch's slow step, nor for a program that holds the
    trace file's turn: its own lines still all reach the file."""

    def assert_launch_does_not_wait(self, trace: Path, still_held) -> None:
        """A launch into trace ends, with all its lines there, while still_held() is true."""
        tree = self.installation()
        own = tree.root / "alone.trace"
        alone = tree.launch(["--la_start_app", "--trace", win_path(own)], trace=own)
        self.assertEqual(alone.exit_code, 0)
        expected = Counter(line.replace(win_path(own).encode(), win_path(trace).encode())
                           for line in lines(alone.trace))
        result = tree.launch(["--la_start_app", "--trace", win_path(trace)],
                             timeout=UNWAITED_LAUNCH_SECONDS)
        self.assertTrue(still_held(), "the peer let go before the launch ended")
        self.assertEqual(result.exit_code, 0)
        missing = expected - Counter(lines(trace.read_bytes()))
        self.assertEqual(sum(missing.values()), 0, f"lines lost, such as {list(missing)[:3]}")

    def test_a_launch_whose_library_loads_slowly_holds_no_other_launch(self):
        slow = self.installation()
        trace = slow.root / "shared.trace"
        hold = slow.write(slow.library_file().rsplit("/", 1)[0] + "/hold-load.txt", "")
        loading = hold.with_name("loading.txt")
        launched = {}
        args = ["--trace", win_path(trace), "--la_start_app"]
        peer = threading.Thread(target=lambda: launched.update(result=slow.launch(args)))
        peer.start()
        try:
            while not loading.exists() and peer.is_alive():
                time.sleep(0.05)
            self.assertTrue(loading.exists(), "the peer never began to load its library")
            self.assert_launch_does_not_wait(trace, peer.is_alive)
        finally:
            hold.unlink()
            peer.join()
        self.assertEqual(launched["result"].exit_code, 0)

    def test_a_reader_holding_the_turn_holds_no_launch(self):
        root = self.installation().root
        trace = root / "shared.trace"
        trace.write_bytes(b"")
        release = root / "release"
        release.write_bytes(b"")
        holder = subprocess.Popen(
            [config().wine, str(config().trace_turn_holder), win_path(trace), win_path(release)],
            env=wine_environment(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        try:
            self.assertEqual(holder.stdout.readline().strip(), b"locked")
            self.assert_launch_does_not_wait(trace, lambda: holder.poll() is None)
        finally:
            release.unlink()
            holder.wait(timeout=60)
