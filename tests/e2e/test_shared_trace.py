"""A trace file that other launches write at the same time, or that is removed while a launch
writes it: the lines end up whole, in a file at the trace path."""

import os
import threading
import time
from collections import Counter
from pathlib import Path
from typing import List, Sequence

from harness import LaunchTestCase
from launchkit import Installation, LaunchResult, win_path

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
