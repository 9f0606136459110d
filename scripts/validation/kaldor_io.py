"""Dialogue answers and results files of KALDOR, for the validation runs."""
import os
import subprocess

import numpy as np

from constants import NODES


def answers_text(model_name, total_years, intervals, substeps, results_name):
    """Answers for a run on the pen plotter (its pages need one Enter each, which the end
    of the piped answers supplies), with no flow, heat-flow or history pages."""
    return "\n".join(["20", "0", "0", "", model_name, f"{total_years:.1f}", str(intervals),
                      str(substeps), "0", "0", "0", results_name]) + "\n"


def run_kaldor(kaldor, folder, name, model, total_years, intervals, substeps):
    """Writes NAME.dat and NAME.answers into folder and runs kaldor there; returns the
    path of NAME.res."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".dat"), "w") as f:
        f.write(model)
    answers = answers_text(name + ".dat", total_years, intervals, substeps, name + ".res")
    with open(os.path.join(folder, name + ".answers"), "w") as f:
        f.write(answers)
    with open(os.path.join(folder, name + ".answers")) as stdin, \
            open(os.path.join(folder, name + ".log"), "w") as log:
        status = subprocess.run([kaldor], stdin=stdin, stdout=log, stderr=subprocess.STDOUT,
                                cwd=folder).returncode
    if status != 0:
        raise RuntimeError(f"kaldor failed on {name} (see {folder}/{name}.log)")
    return os.path.join(folder, name + ".res")


def _values(line, width, count):
    out = []
    for k in range(count):
        field = line[k * width:(k + 1) * width]
        out.append(float(field) if field.strip() else 0.0)
    return out


def _field(lines, start, width):
    grid = np.zeros((NODES, NODES))  # [row j-1, column i-1]
    n = start
    for j in range(NODES):
        row = []
        for _ in range(5):
            row.extend(_values(lines[n], width, 6))
            n += 1
        row.extend(_values(lines[n], width, 1))
        n += 1
        grid[j, :] = row
    return grid, n


def read_results(path):
    """Header values and the interval blocks: list of (time_yr, T[j,i], psi[j,i])."""
    with open(path) as f:
        lines = f.read().split("\n")
    first = lines[0]
    header = {
        "depth_km": float(first[0:7]), "width_km": float(first[7:15]),
        "base_c": float(first[15:22]), "permeability_e11": float(first[22:28]),
        "kind": int(first[28:31]),
    }
    layer_count = int(lines[1][0:4])
    layers = []
    for k in range(layer_count):
        line = lines[2 + k]
        layers.append((float(line[0:7]), float(line[7:12]), float(line[12:17]),
                       float(line[17:22])))
    header["layers"] = layers
    fluid = lines[2 + layer_count]
    header["fluid"] = (float(fluid[0:5]), float(fluid[5:10]), float(fluid[10:15]))
    n = 3 + layer_count
    if header["kind"] == 2:
        header["zone_width_km"] = float(lines[n][0:8])
        header["flank_width_km"] = float(lines[n][8:15])
        header["raise_fraction"] = float(lines[n + 1][0:8])
    n += {0: 5, 1: 2, 2: 2}.get(header["kind"], 0)
    count = int(lines[n][0:3])
    n += 1
    blocks = []
    for _ in range(count):
        time = float(lines[n][0:9])
        n += 1
        temperature, n = _field(lines, n, 9)
        psi, n = _field(lines, n, 9)
        blocks.append((time, temperature, psi))
    return header, blocks
