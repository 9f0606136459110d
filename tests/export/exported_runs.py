"""What the exporter's read-back tests share: real runs of kaldor and kaldor-export, the
results file read by its columns, the exported CSV tables, README's Python lines, and a
list of failed checks."""
import csv
import os
import re
import struct
import subprocess
import sys

NODES = 31


class Checks:
    """Failed checks, gathered so that one run reports them all."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)

    def finish(self):
        for failure in self.failures[:20]:
            print("FAILED:", failure)
        if self.failures:
            sys.exit("%s: %d checks failed" % (self.name, len(self.failures)))
        print("%s: every check passed" % self.name)


def f32(value):
    """value rounded to a 32-bit float, as the program holds it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def fixed(line, first, width):
    text = line[first - 1:first - 1 + width].replace(" ", "")
    return float(text) if text else 0.0


def read_results(path, header_lines):
    """The results file by its columns: [(time, temperature[j][i], psi[j][i])], 0-based,
    j down from the surface, i across."""
    with open(path) as f:
        lines = f.read().split("\n")
    count = int(lines[header_lines][0:3])
    blocks = []
    at = header_lines + 1
    for _ in range(count):
        time = fixed(lines[at], 1, 9)
        at += 1
        fields = []
        for _quantity in range(2):
            field = []
            for _j in range(NODES):
                row = []
                for r in range(6):
                    line = lines[at]
                    at += 1
                    for f in range(6 if r < 5 else 1):
                        row.append(fixed(line, 9 * f + 1, 9))
                field.append(row)
            fields.append(field)
        blocks.append((time, fields[0], fields[1]))
    return blocks


def run_kaldor(kaldor, folder, answers):
    done = subprocess.run([kaldor], input=answers, cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("kaldor failed: %s" % done.stderr)


def run_export(kaldor_export, folder, args):
    """kaldor-export with args in folder; (exit status, standard output, standard error)."""
    done = subprocess.run([kaldor_export] + args, cwd=folder, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def readme_python(source, marker):
    """The Python lines of README's ```python block that holds `marker`."""
    with open(os.path.join(source, "README.md")) as f:
        readme = f.read()
    for block in re.findall(r"```python\n(.*?)```", readme, re.S):
        if marker in block:
            return block
    sys.exit("README.md has no Python block with %r" % marker)


def run_readme_python(source, marker, folder):
    """Runs README's Python block that holds `marker` with the system's Python in folder;
    (exit status, standard output, standard error)."""
    done = subprocess.run(["/usr/bin/python3", "-c", readme_python(source, marker)],
                          cwd=folder, capture_output=True, text=True,
                          env=dict(os.environ, MPLBACKEND="Agg"))
    return done.returncode, done.stdout, done.stderr
