#!/usr/bin/env python3
"""Whole-process timings of kaldor against the programs it is measured by, as paired ratios.

Two pairs, each pair's two programs run in turn (A B A B ...), every run's CPU time (user +
system, from the kernel's accounting of the finished process) taken, and the median of the
pair-by-pair ratios printed, so that a machine whose speed drifts affects both alike:

  long run   kaldor on examples/cell.dat, one interval of 30,000 sub-steps (0.667-year
             steps), a survey point's history, no pages; against plain_run, the same model
             through the plain solver of reference/ with the same results file. The two
             results files must be the same bytes.
  start-up   kaldor < /dev/null (the dialogue's first question, then end of input); against
             a C++ hello program.

Usage: bench/process_ratios.py BUILD_DIR [pairs] [--cpu N]
  BUILD_DIR holds kaldor and bench/plain_run, bench/hello; --cpu pins every run to that
  processor (as taskset does).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LONG_ANSWERS = "7\n0\n0\n\ncell.dat\n20000.\n1\n30000\n0\n0\n1\n1\n3 2\nkaldor.res\n"


def cpu_seconds(command, folder, stdin_text):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDOR_")}
    env["KALDOR_WINDOW"] = "0"
    env.pop("DISPLAY", None)
    with tempfile.TemporaryFile() as stdin:
        stdin.write(stdin_text.encode())
        stdin.seek(0)
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, cwd=folder, env=env)
        _, status, usage = os.wait4(process.pid, 0)
    return status, usage.ru_utime + usage.ru_stime


def pair(name, a, b, pairs):
    """a and b: (label, command, folder, stdin text, expected status)."""
    for run in (a, b):  # warm-up, not counted
        status, _ = cpu_seconds(run[1], run[2], run[3])
        if status != run[4] << 8:
            sys.exit(f"process_ratios: {run[0]} ended with status {status >> 8}")
    times_a, times_b, ratios = [], [], []
    for _ in range(pairs):
        _, ta = cpu_seconds(a[1], a[2], a[3])
        _, tb = cpu_seconds(b[1], b[2], b[3])
        times_a.append(ta)
        times_b.append(tb)
        ratios.append(ta / tb if tb > 0 else float("inf"))
    print(f"{name}:")
    print(f"  {a[0]:<28} {statistics.median(times_a) * 1000:8.1f} ms CPU (median)")
    print(f"  {b[0]:<28} {statistics.median(times_b) * 1000:8.1f} ms CPU (median)")
    print(f"  ratio, median of {pairs} pairs: {statistics.median(ratios):.3f}"
          f" (min {min(ratios):.3f}, max {max(ratios):.3f})")


def main():
    args = sys.argv[1:]
    cpu = None
    if "--cpu" in args:
        at = args.index("--cpu")
        cpu = int(args[at + 1])
        del args[at:at + 2]
        # The runs inherit the processor this script is held to.
        os.sched_setaffinity(0, {cpu})
    if len(args) not in (1, 2):
        sys.exit(__doc__.strip().splitlines()[-3])
    build = os.path.abspath(args[0])
    pairs = int(args[1]) if len(args) == 2 else 21
    kaldor = os.path.join(build, "kaldor")
    plain = os.path.join(build, "bench", "plain_run")
    hello = os.path.join(build, "bench", "hello")
    with tempfile.TemporaryDirectory(prefix="kaldor_process_ratios_") as folder:
        shutil.copy(os.path.join(ROOT, "examples", "cell.dat"), folder)
        pair("long run (cell.dat, 1 x 30,000 sub-steps)",
             ("kaldor", [kaldor], folder, LONG_ANSWERS, 0),
             ("plain solver", [plain, "cell.dat", "20000.", "1", "30000", "plain.res"], folder,
              "", 0), pairs)
        with open(os.path.join(folder, "kaldor.res"), "rb") as f:
            ours = f.read()
        with open(os.path.join(folder, "plain.res"), "rb") as f:
            theirs = f.read()
        if ours != theirs:
            sys.exit("process_ratios: kaldor's results file differs from the plain solver's")
        print("  results files: the same bytes")
        # kaldor at end of input on its first question ends with status 1.
        pair("start-up (kaldor < /dev/null)",
             ("kaldor", [kaldor], folder, "", 1),
             ("hello", [hello], folder, "", 0), pairs)


if __name__ == "__main__":
    main()
