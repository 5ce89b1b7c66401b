"""The Wine steps of the image tests, each bounded well below ctest's time-out of a test class.

A step that boots a prefix, runs an installer, msiexec or an uninstaller, or waits for a
wineserver either ends within its bound or is ended with its whole process group and fails
the test with a StepFailed that names the step and shows what it printed: no test sits until
ctest ends it, and a loaded machine gets the time a slow step needs.
"""

import os
import signal
import subprocess
import tempfile
from typing import Optional, Sequence

# A step takes some seconds on a quiet machine; with every core busy, ten times as many.
STEP_SECONDS = 180
# Booting a prefix fills it from scratch and starts its services: the slowest step there is.
BOOT_SECONDS = 240


class StepFailed(AssertionError):
    """A Wine step that did not end in time, or (with check) ended with a failure."""


def _describe(what: str, command: Sequence[str], output: Optional[bytes],
              errors: Optional[bytes]) -> str:
    text = b"\n".join(part for part in (output, errors) if part)
    return "%s (%s):\n%s" % (what, " ".join(map(str, command)),
                             text.decode("utf-8", "replace")[-4000:] or "(no output)")


def run(what: str, command: Sequence[str], env=None, timeout: float = STEP_SECONDS,
        check: bool = False, **options) -> subprocess.CompletedProcess:
    """Runs one step in a process group of its own; raises StepFailed when it does not end
    within timeout seconds (after ending the group) or, with check, ends with non-zero status.
    Its output is caught in files, not pipes: the services and servers that Wine starts keep
    what they inherit open long after the step, and the step's end is its process's end."""
    command = [str(part) for part in command]
    with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=errors, start_new_session=True, **options)
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise StepFailed(_describe("%s: no end after %d s" % (what, timeout), command,
                                       _read(output), _read(errors))) from None
        result = subprocess.CompletedProcess(command, process.returncode, _read(output),
                                             _read(errors))
    if check and result.returncode != 0:
        raise StepFailed(_describe("%s: exit status %d" % (what, result.returncode), command,
                                   result.stdout, result.stderr))
    return result


def _read(file) -> bytes:
    file.seek(0)
    return file.read()


def boot_prefix(env) -> None:
    """Fills a new Wine prefix. A boot that fails or does not end is tried once more, from an
    empty prefix and a new wineserver: a boot cut short leaves a half-written prefix."""
    env = dict(env, WINEDEBUG="-all")
    for attempt in (1, 2):
        try:
            run("wineboot -i", ["wineboot", "-i"], env=env, timeout=BOOT_SECONDS, check=True)
            return
        except StepFailed:
            if attempt == 2:
                raise
            run("wineserver -k", ["wineserver", "-k"], env=env)
            subprocess.run(["rm", "-rf", env["WINEPREFIX"]], check=True)
            os.makedirs(env["WINEPREFIX"])
