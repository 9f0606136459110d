"""What the tests of the Python package compare it with: the real console program and
kaldor-export, run in folders of their own, and results files read with plain Python.

CTest gives the programs' paths in KALDOR_BINARY and KALDOR_EXPORT_BINARY and the source tree
in KALDOR_SOURCE_DIR; the package is found through PYTHONPATH.
"""

import os
import pathlib
import shutil
import subprocess
import tempfile

import numpy as np

SOURCE = pathlib.Path(os.environ["KALDOR_SOURCE_DIR"])
EXAMPLES = SOURCE / "examples"
KALDOR = os.environ.get("KALDOR_BINARY")
KALDOR_EXPORT = os.environ.get("KALDOR_EXPORT_BINARY")


def scratch_folder(test, prefix="kaldor_python_"):
    """A new empty folder, removed when the test ends."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    return folder


def program_environment():
    """The environment the programs run in: no window, no device for any port."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDOR_")}
    env.pop("DISPLAY", None)
    env["KALDOR_WINDOW"] = "0"
    return env


def console_answers(model_name, years_typed, intervals, substeps, survey, device,
                    results_name="out.res"):
    """The answers of a run that asks for every plot: stream lines and velocities both, the
    surface heat flow, and the history when there are survey points."""
    lines = [str(device)]
    if device not in (93, 99):
        lines.append("0")  # the port
    lines += ["0", "", model_name, years_typed, str(intervals), str(substeps), "1", "1"]
    if survey:
        lines += ["1", str(len(survey))] + [f"{x} {z}" for x, z in survey]
    else:
        lines.append("0")
    lines.append(results_name)
    return "\n".join(lines) + "\n"


def run_console(folder, answers):
    """Runs kaldor in folder with the piped answers; returns its standard error."""
    done = subprocess.run([KALDOR], input=answers, capture_output=True, text=True, cwd=folder,
                          env=program_environment(), timeout=600)
    if done.returncode != 0:
        raise AssertionError(f"kaldor ended with status {done.returncode}: {done.stderr}")
    return done.stderr


def run_export(folder, results_name, out_name, formats=None):
    options = ["--format", formats] if formats else []
    done = subprocess.run([KALDOR_EXPORT, "--out", out_name, *options, results_name],
                          capture_output=True, text=True, cwd=folder, env=program_environment(),
                          timeout=600)
    if done.returncode != 0:
        raise AssertionError(f"kaldor-export ended with status {done.returncode}: {done.stderr}")


def read_results_file(path):
    """The times and fields of a results file, read by its columns: after the header and the
    count, each block is its time (9 columns) and the temperature and stream-function fields,
    961 values each, six fields of 9 columns a line, row by row from the surface."""
    lines = pathlib.Path(path).read_text().splitlines()
    layers = int(lines[1][0:4])
    kind = int(lines[0][28:31])
    header_lines = 3 + layers + {0: 5, 1: 2, 2: 2}.get(kind, 0)
    count = int(lines[header_lines])
    at = header_lines + 1
    times, temperature, stream_function = [], [], []

    def field():
        nonlocal at
        values = []
        while len(values) < 961:
            line = lines[at]
            at += 1
            values += [np.float32(line[c:c + 9]) for c in range(0, len(line), 9)]
        return np.array(values, dtype=np.float32).reshape(31, 31)

    for _ in range(count):
        times.append(np.float32(lines[at]))
        at += 1
        temperature.append(field())
        stream_function.append(field())
    return (np.array(times, dtype=np.float32), np.array(temperature), np.array(stream_function))
