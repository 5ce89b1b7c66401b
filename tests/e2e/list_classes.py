"""Prints the end-to-end test classes, one "module.Class" a line, found in the test_*.py files
beside this one: what ctest runs, one entry a class, so that no class is left out by a list
kept by hand. A module that cannot be loaded ends the listing with its error and exit code 1.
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
    here = Path(__file__).resolve().parent
    sys.path.insert(0, str(here))
    loader = unittest.TestLoader()
    suite = loader.discover(str(here), pattern="test_*.py", top_level_dir=str(here))
    if loader.errors:
        print("\n".join(loader.errors), file=sys.stderr)
        return 1
    classes = {f"{type(test).__module__}.{type(test).__name__}" for test in test_cases(suite)}
    print("\n".join(sorted(classes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
