#!/usr/bin/env python3
"""Tells, in a few lines, what failed in the last CTest runs of the build trees
given:   scripts/test_failures.py build/native build/win64 build/win32

For each failed test: which GoogleTest cases failed with their first lines of failure, and the case that
was still running when the program was stopped. The whole output stays in
each tree's Testing/Temporary/LastTest.log; this summary is printed last, so
that a run whose output is cut keeps it."""

import re
import sys
from pathlib import Path

FAILURE_LINES = 12  # of each failed case's messages

RUN = re.compile(r"^\[ RUN      \] (\S+)")
ENDED = re.compile(r"^\[ +(?:OK|FAILED|SKIPPED) +\] (\S+)")
FAILED = re.compile(r"^\[  FAILED  \] (\S+) \(")


def test_blocks(log: str):
    """Yields (name, output, passed) for each test of a LastTest.log."""
    parts = re.split(r"^\d+/\d+ Testing: (.+)$", log, flags=re.M)
    for name, body in zip(parts[1::2], parts[2::2]):
        output, _, tail = body.partition("<end of output>")
        output = output.split("\nOutput:\n", 1)[-1].split("\n", 1)[-1]
        yield name.strip(), output, "Test Passed." in tail


def case_failures(output: str):
    """The failed cases' messages, and the case still running at the end."""
    lines = output.replace("\r", "").splitlines()
    running, messages, current = None, {}, None
    for line in lines:
        if m := RUN.match(line):
            running = current = m.group(1)
            continue
        if m := ENDED.match(line):
            if m.group(1) == running:
                running = None
            current = None
            continue
        if current and (" Failure" in line or messages.get(current)):
            messages.setdefault(current, [])
            if len(messages[current]) < FAILURE_LINES:
                messages[current].append(line)
    failed = [m.group(1) for line in lines if (m := FAILED.match(line))]
    return {case: messages.get(case, []) for case in dict.fromkeys(failed)}, running


def summarise(tree: Path) -> list[str]:
    log_path = tree / "Testing" / "Temporary" / "LastTest.log"
    if not log_path.exists():
        return []
    out = []
    for name, output, passed in test_blocks(log_path.read_text(errors="replace")):
        if passed:
            continue
        out.append(f"{tree.name}: {name} failed")
        failures, running = case_failures(output)
        for case, messages in failures.items():
            out.append(f"  failed: {case}")
            out.extend(f"    {line}" for line in messages)
        if running:
            out.append(f"  still running when the program ended or was stopped: {running}")
        if not failures and not running:
            if re.search(r"^\[==========\] .* ran\.", output, flags=re.M):
                out.append("  every case ended: a process that the program started held its"
                           " output open, or it failed on the way out")
            out.extend(f"    {line}" for line in output.strip().splitlines()[-FAILURE_LINES:])
    return out


def main() -> int:
    lines = [line for tree in sys.argv[1:] for line in summarise(Path(tree))]
    if lines:
        print("--- what failed:")
        print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
