"""Dialogue answers and results files of KALDOR, for the validation runs, and the numbers
kaldor-export derives from them."""
import csv
import os
import subprocess

import numpy as np

from constants import (BUOYANCY, CM_PER_KM, GRAVITY, HFU, MILLI, NODES, PERMEABILITY_UNIT)

CELLS = NODES - 1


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


def export(kaldor_export, results, folder):
    """kaldor-export's summary rows (one dict per interval) and node rows of a results
    file."""
    stem = os.path.splitext(os.path.basename(results))[0]
    subprocess.run([kaldor_export, "--out", folder, results], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, stem + "_summary.csv")) as f:
        summary = [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]
    with open(os.path.join(folder, stem + ".csv")) as f:
        nodes = [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]
    return summary, nodes


def model_numbers(header):
    """Conductive reference heat flow (HFU) and Rayleigh number of a model header, by the
    definitions kaldor-export uses."""
    depth = header["depth_km"] * CM_PER_KM
    top = 0.0
    resistance = 0.0
    layers = header["layers"]
    for k, (base_km, k_milli, _, _) in enumerate(layers):
        base = depth if k == len(layers) - 1 else base_km * CM_PER_KM
        resistance += (base - top) / (k_milli * MILLI)
        top = base
    reference = HFU * header["base_c"] / resistance
    conductivity = depth / resistance  # thickness-weighted harmonic mean
    fluid = header["fluid"]
    rayleigh = (header["permeability_e11"] * PERMEABILITY_UNIT * GRAVITY * BUOYANCY *
                header["base_c"] * depth * fluid[0] * fluid[1] /
                (fluid[2] * MILLI * conductivity))
    return reference, rayleigh


def base_heat_flow(temperature, header):
    """Heat flow through the base of every column (HFU), by the mirror image of the
    surface formula: a third-order one-sided difference of the four bottom rows."""
    dz = header["depth_km"] * CM_PER_KM / CELLS
    k_base = header["layers"][-1][1] * MILLI
    t = temperature
    return HFU * k_base * (11 * t[30] - 18 * t[29] + 9 * t[28] - 2 * t[27]) / 6 / dz


def trapezoid_mean(values):
    return (np.sum(values) - 0.5 * (values[0] + values[-1])) / (len(values) - 1)


def node_value(nodes, interval, i, j, key):
    for row in nodes:
        if int(row["interval"]) == interval and int(row["i"]) == i and int(row["j"]) == j:
            return row[key]
    raise KeyError((interval, i, j))
