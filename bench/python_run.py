#!/usr/bin/env python3
"""What the Python package costs beside the console program, and what two threads gain.

1. The same run (examples/body.dat, 200,000 years in 20 intervals of 10,000 sub-steps, its
   results file written, no pages) as whole processes, taken in turn for a number of rounds:
   the console program on device 7 (no pages); Debian's Python doing nothing; Python
   importing kaldor; and Python importing kaldor, running the model and writing the results
   file. Prints the median CPU time (user + system) of each, what importing the package
   costs, and what running through it adds to the console program's run beyond Python's
   start-up and that import, as a share of the run.
2. Two runs of that model on two threads of one process against the same two one after the
   other: the median wall-clock time of each and the speed-up (2 at best on two free cores),
   and how many cores the process kept busy while the two threads ran (its CPU time over the
   wall-clock time: 2 when both run at once, however busy the machine is otherwise).

Usage: bench/python_run.py BUILD_DIR [rounds]   (make bench runs it with 11 rounds)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"
YEARS, INTERVALS, SUBSTEPS = 200000, 20, 10000
ANSWERS = f"7\n0\n0\n\nbody.dat\n{YEARS}.\n{INTERVALS}\n{SUBSTEPS}\n0\n0\n0\nconsole.res\n"
RUN = ("import kaldor; "
       "kaldor.run(kaldor.Model.from_file('body.dat'), "
       f"{YEARS}, {INTERVALS}, {SUBSTEPS}).write_results('python.res')")


def cpu_seconds(command, folder, env, stdin_text=None):
    stdin = subprocess.PIPE if stdin_text is not None else subprocess.DEVNULL
    process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, cwd=folder, env=env, text=True)
    if stdin_text is not None:
        process.stdin.write(stdin_text)
        process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"python_run: {command[0]} ended with status {status}: {process.stderr.read()}")
    return usage.ru_utime + usage.ru_stime


def whole_processes(build, folder, rounds):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDOR_")}
    env["KALDOR_WINDOW"] = "0"
    env["PYTHONPATH"] = os.path.join(build, "python")
    kaldor = os.path.join(build, "kaldor")
    kinds = {
        "console run": lambda: cpu_seconds([kaldor], folder, env, ANSWERS),
        "python start": lambda: cpu_seconds([PYTHON, "-c", "pass"], folder, env),
        "python import kaldor": lambda: cpu_seconds([PYTHON, "-c", "import kaldor"], folder, env),
        "python run": lambda: cpu_seconds([PYTHON, "-c", RUN], folder, env),
    }
    times = {name: [] for name in kinds}
    for name, measure in kinds.items():  # warm-up, not counted
        measure()
    for _ in range(rounds):
        for name, measure in kinds.items():
            times[name].append(measure())
    with open(os.path.join(folder, "console.res"), "rb") as a, \
            open(os.path.join(folder, "python.res"), "rb") as b:
        if a.read() != b.read():
            sys.exit("python_run: the two results files differ")
    median = {name: statistics.median(values) for name, values in times.items()}
    for name, value in median.items():
        print(f"{name:22s} {value * 1000:8.1f} ms CPU (median of {rounds})")
    imported = median["python import kaldor"] - median["python start"]
    added = median["python run"] - median["python import kaldor"] - median["console run"]
    print(f"importing kaldor: {imported * 1000:.1f} ms; the run through Python adds "
          f"{added * 1000:.1f} ms beyond Python's start-up, that import and the console's run: "
          f"{100 * added / median['console run']:+.1f} % of the run")


def two_threads(build, folder, rounds):
    sys.path.insert(0, os.path.join(build, "python"))
    import kaldor

    model = kaldor.Model.from_file(os.path.join(folder, "body.dat"))

    def one():
        kaldor.run(model, YEARS, INTERVALS, SUBSTEPS)

    def in_turn():
        one()
        one()

    def together():
        threads = [threading.Thread(target=one) for _ in range(2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    in_turn()  # warm-up
    turns, pairs, busy = [], [], []
    for _ in range(rounds):
        for kind, run in ((turns, in_turn), (pairs, together)):
            start, cpu = time.perf_counter(), time.process_time()
            run()
            kind.append(time.perf_counter() - start)
        busy.append((time.process_time() - cpu) / pairs[-1])
    a, b = statistics.median(turns), statistics.median(pairs)
    print(f"two runs one after the other {a * 1000:8.1f} ms, on two threads {b * 1000:8.1f} ms "
          f"(medians of {rounds}): speed-up {a / b:.2f} on {os.cpu_count()} cores; while both "
          f"threads run the process uses {statistics.median(busy):.2f} cores (load average "
          f"{os.getloadavg()[0]:.1f})")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 11
    with tempfile.TemporaryDirectory(prefix="kaldor_python_bench_") as folder:
        shutil.copy(os.path.join(ROOT, "examples", "body.dat"), folder)
        whole_processes(build, folder, rounds)
        two_threads(build, folder, rounds)


if __name__ == "__main__":
    main()
