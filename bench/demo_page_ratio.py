#!/usr/bin/env python3
"""The cost of the demo's pages as a whole-process ratio.

Runs kaldor on examples/body.dat with the demo's answers twice in turn, once on the screen
(device 99: 13 PNG and SVG pages) and once on device 7 (no device: the same run and results
file without pages), for a number of pairs, and prints the median CPU time (user + system,
from the kernel's accounting of each finished process) of each and the median of the pairs'
ratios. Taking the runs in turn keeps the ratio meaningful when the machine's speed drifts.

Usage: bench/demo_page_ratio.py path/to/kaldor [pairs]   (make bench runs it with 21 pairs)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def answers(device_lines):
    with open(os.path.join(ROOT, "examples", "body.answers")) as f:
        demo = f.read().splitlines()
    # The demo answers the screen's two first questions; device 7 is asked for a port too.
    return "\n".join(device_lines + demo[1:]) + "\n"


def cpu_seconds(kaldor, folder, text):
    answers_file = os.path.join(folder, "answers.txt")
    with open(answers_file, "w") as f:
        f.write(text)
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDOR_")}
    env["KALDOR_WINDOW"] = "0"
    with open(answers_file) as stdin:
        process = subprocess.Popen([kaldor], stdin=stdin, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, cwd=folder, env=env)
        _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"demo_page_ratio: kaldor ended with status {status} in {folder}")
    return usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    kaldor = os.path.abspath(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) == 3 else 21
    screen = answers(["99"])
    no_pages = answers(["7", "0"])
    with tempfile.TemporaryDirectory(prefix="kaldor_demo_ratio_") as folder:
        shutil.copy(os.path.join(ROOT, "examples", "body.dat"), folder)
        cpu_seconds(kaldor, folder, screen)  # warm-up, not counted
        pages, plain, ratios = [], [], []
        for _ in range(pairs):
            a = cpu_seconds(kaldor, folder, screen)
            b = cpu_seconds(kaldor, folder, no_pages)
            pages.append(a)
            plain.append(b)
            ratios.append(a / b if b > 0 else float("inf"))
    print(f"demo on device 99 (pages): {statistics.median(pages) * 1000:.1f} ms CPU")
    print(f"demo on device 7 (none):   {statistics.median(plain) * 1000:.1f} ms CPU")
    print(f"ratio, median of {pairs} pairs: {statistics.median(ratios):.2f}"
          f" (min {min(ratios):.2f}, max {max(ratios):.2f})")


if __name__ == "__main__":
    main()
