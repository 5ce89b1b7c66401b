"""Prints the test classes of the test_*.py files in a directory, one "module.Class" a line:
what ctest runs, one entry a class, so that no class is left out by a list kept by hand. A
module that names a setup script in SETUP (a module of the same directory, run once before
its classes) adds that name to the line: "module.Class SETUP". A module that cannot be loaded
ends the listing with its error and exit code 1.

Usage: list_test_classes.py DIRECTORY
"""

import sys
import unittest
from pathlib import Path


def test_cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from test_cases(test)
        else:
            yield test


def main() -> int:
    here = Path(sys.argv[1]).resolve()
    sys.path.insert(0, str(here))
    loader = unittest.TestLoader()
    suite = loader.discover(str(here), pattern="test_*.py", top_level_dir=str(here))
    if loader.errors:
        print("\n".join(loader.errors), file=sys.stderr)
        return 1
    lines = set()
    for test in test_cases(suite):
        kind = type(test)
        setup = getattr(sys.modules[kind.__module__], "SETUP", None)
        lines.add(f"{kind.__module__}.{kind.__name__}" + (f" {setup}" if setup else ""))
    print("\n".join(sorted(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
