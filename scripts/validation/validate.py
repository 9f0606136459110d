"""Runs KALDOR's validation models and compares what they give with analytic solutions and
independent reference values. Writes out/validation/summary.csv, docs/validation.md and one
picture per case in docs/validation/. Usage: validate.py ROOT BUILD_DIR."""
import csv
import functools
import math
import os
import shutil
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass

import matplotlib
import matplotlib.pyplot as plt
import numpy as np

from constants import (BUOYANCY, CM_PER_KM, GRAVITY, HFU, MILLI, NODES, PERMEABILITY_UNIT,
                       SECONDS_PER_YEAR_RUN, SECONDS_PER_YEAR_VELOCITY)
from kaldor_io import read_results, run_kaldor
import references

CELLS = NODES - 1


@dataclass(frozen=True)
class Paths:
    """Where the validation finds the programs and models and writes its results."""
    root: str
    kaldor: str
    export: str
    models: str
    out: str
    docs: str
    pictures: str

    @classmethod
    def of(cls, root, build):
        root, build = os.path.abspath(root), os.path.abspath(build)
        docs = os.path.join(root, "docs")
        return cls(root=root, kaldor=os.path.join(build, "kaldor"),
                   export=os.path.join(build, "kaldor-export"),
                   models=os.path.join(root, "examples", "validation"),
                   out=os.path.join(root, "out", "validation"), docs=docs,
                   pictures=os.path.join(docs, "validation"))


# ---------------------------------------------------------------- runs and export


def model_file(paths, name):
    with open(os.path.join(paths.models, name)) as f:
        return f.read()


def with_permeability(text, permeability_e11):
    """The same model with another permeability (columns 23-28 of the first line)."""
    first, rest = text.split("\n", 1)
    field = f"{permeability_e11:6.2f}"
    if len(field) > 6:
        raise ValueError(f"a permeability of {permeability_e11} does not fit its columns")
    return first[:22] + field + first[28:] + "\n" + rest


def run(paths, job):
    """job: (name, model text, total years, intervals, sub-steps). Runs kaldor, then
    kaldor-export; returns (name, results path, summary rows, node rows)."""
    name, text, years, intervals, substeps = job
    folder = os.path.join(paths.out, name)
    shutil.rmtree(folder, ignore_errors=True)
    results = run_kaldor(paths.kaldor, folder, name, text, years, intervals, substeps)
    summary, nodes = export(paths.export, results, folder)
    return name, results, summary, nodes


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


# ---------------------------------------------------------------- table


def add_row(rows, case, quantity, kaldor, reference, source, tolerance, note=""):
    """Appends one comparison to rows. tolerance: the relative error the row must stay
    within; a row beyond it must carry a note that explains the difference."""
    error = abs(kaldor - reference) / abs(reference)
    if error > tolerance and not note:
        raise RuntimeError(f"{case}: {quantity} is {kaldor:.5g}, {reference:.5g} expected "
                           f"(relative error {error:.3g} beyond {tolerance})")
    within = "within" if error <= tolerance else "outside"
    rows.append({"case": case, "quantity": quantity, "kaldor": kaldor, "reference": reference,
                 "relative_error": error, "source": source,
                 "note": (f"{within} its tolerance of {tolerance:.1%}" +
                          (": " + note if note else ""))})


# ---------------------------------------------------------------- the cases


def layered_conduction(rows, pictures, result):
    _, results, summary, _ = result
    header, blocks = read_results(results)
    reference, _ = model_numbers(header)
    last = summary[-1]
    # 0.5%: the results file's two decimals move the heat-flow formula by 0.08% at most.
    add_row(rows, "layered conduction", "mean surface heat flow at the end (HFU)",
            last["surface_heat_flow_mean_hfu"], reference,
            "analytic: 1e6 x base temperature / sum(thickness / conductivity)", 0.005)
    add_row(rows, "layered conduction", "Nusselt number at the end", last["nusselt"], 1.0,
            "pure conduction", 0.005)
    # Picture: the temperature profile of the centre column against the analytic one.
    _, t, _ = blocks[-1]
    depth = header["depth_km"]
    z = np.linspace(0, depth, NODES)
    analytic = []
    for zk in z:
        top, temp = 0.0, 0.0
        for k, (base_km, k_milli, _, _) in enumerate(header["layers"]):
            base = depth if k == len(header["layers"]) - 1 else base_km
            seg = min(max(zk - top, 0.0), base - top)
            temp += reference / HFU * seg * CM_PER_KM / (k_milli * MILLI)
            top = base
        analytic.append(temp)
    fig, ax = plt.subplots(figsize=(5, 4.2))
    ax.plot(analytic, z, "-", color="0.3", label="analytic")
    ax.plot(t[:, 15], z, "o", ms=4, color="C3", label="KALDOR, centre column")
    for base_km, k_milli, _, _ in header["layers"][:-1]:
        ax.axhline(base_km, color="0.8", lw=0.8)
    ax.invert_yaxis()
    ax.set_xlabel("temperature (°C)")
    ax.set_ylabel("depth (km)")
    ax.set_title("Steady conduction through three layers")
    ax.legend()
    save(fig, pictures, "layered_conduction.png")


def cooling(rows, pictures, fine, coarse):
    """fine, coarse: (run result, sub-steps per interval)."""
    header, _ = read_results(fine[0][1])
    depth = header["depth_km"] * CM_PER_KM
    k = header["layers"][0][1] * MILLI
    capacity = header["layers"][0][2] * header["layers"][0][3]
    kappa = k / capacity
    z = np.linspace(0.0, depth, NODES)
    t0 = initial_zone_profile(header)
    dx = header["width_km"] * CM_PER_KM / CELLS
    series = {}
    for result, substeps in (fine, coarse):
        _, blocks = read_results(result[1])
        times_yr = [b[0] for b in blocks]
        mid = references.slab_series(z, t0, depth, kappa,
                                     [y * SECONDS_PER_YEAR_RUN for y in times_yr],
                                     [depth / 2])[:, 0]
        step = times_yr[0] * SECONDS_PER_YEAR_RUN / substeps
        lag = 1 + 2 * kappa * step / dx ** 2
        label = f"{substeps} sub-steps per interval"
        for n, (time, t, _) in enumerate(blocks):
            note = ""
            if lag > 1.1:
                note = (f"time step {step / SECONDS_PER_YEAR_RUN:.0f} years, past the rule of "
                        f"thumb: the horizontal neighbours, a sub-step late, slow every change "
                        f"by 1 + 2 K dt / (H dx^2) = {lag:.2f}")
            # 1%: the initial profile has a step of 12.5 C at mid-depth, which the 31-row grid
            # resolves to about this much; the slowing at this step adds 2% of the change.
            add_row(rows, f"cooling, {label}",
                    f"mid-depth temperature at {time:.0f} years (°C)", t[15, 15], mid[n],
                    "analytic series (sine modes of the slab)", 0.01, note)
        series[substeps] = (times_yr, [b[1][15, 15] for b in blocks], step, lag)
    # Picture: mid-depth temperature against time.
    last = max(series[fine[1]][0])
    dense = np.linspace(0, last, 200)
    dense_mid = references.slab_series(z, t0, depth, kappa,
                                       [y * SECONDS_PER_YEAR_RUN for y in dense],
                                       [depth / 2], terms=200)[:, 0]
    fig, ax = plt.subplots(figsize=(5.5, 4))
    ax.plot(np.array(dense) / 1000, dense_mid, "-", color="0.3", label="analytic series")
    for (_, substeps), marker, colour in ((fine, "o", "C0"), (coarse, "s", "C3")):
        times_yr, values, step, lag = series[substeps]
        ax.plot(np.array(times_yr) / 1000, values, marker, color=colour,
                label=f"KALDOR, {step / SECONDS_PER_YEAR_RUN:.0f}-year sub-steps")
    ax.set_xlabel("time (thousand years)")
    ax.set_ylabel("temperature at mid-depth (°C)")
    ax.set_title("Approach to steady conduction")
    ax.legend()
    save(fig, pictures, "cooling.png")


def initial_zone_profile(header):
    """The initial temperature of a zone that covers the whole width, row by row."""
    raise_fraction = header["raise_fraction"]
    top_row = int(math.floor((1.0 - raise_fraction) * CELLS + 0.5)) + 1
    tb = header["base_c"]
    return np.array([(j - 1) * tb / top_row if j < top_row else tb
                     for j in range(1, NODES + 1)])


def growth_rate(results):
    """Growth rate per year of the largest stream-function value over the second half of
    the run (a straight line through its logarithm)."""
    _, blocks = read_results(results)
    times = np.array([b[0] for b in blocks])
    psi = np.array([np.abs(b[2]).max() for b in blocks])
    half = len(times) // 2
    slope = np.polyfit(times[half:], np.log(psi[half:]), 1)[0]
    return slope, times, psi


def onset(rows, pictures, sweep, eigen_extrapolated, eigen_insulated):
    points = []
    for result, rayleigh in sweep:
        rate, times, psi = growth_rate(result[1])
        points.append((rayleigh, rate, times, psi))
    points.sort()
    critical = None
    for (r0, s0, _, _), (r1, s1, _, _) in zip(points, points[1:]):
        if s0 < 0 <= s1:
            critical = r0 + (r1 - r0) * (-s0) / (s1 - s0)
    if critical is None:
        raise RuntimeError("the sweep does not bracket the onset of convection")
    add_row(rows, "onset of convection", "critical Rayleigh number", critical, 4 * math.pi ** 2,
            "classical value for insulated sides, 4 pi^2", 0.05,
            "KALDOR's side columns are extrapolated from the interior, so heat crosses the "
            "sides and the fluid rising along a side is warmed through it: convection starts "
            "at a lower Rayleigh number")
    add_row(rows, "onset of convection", "critical Rayleigh number", critical, eigen_extrapolated,
            "linear stability of KALDOR's difference equations, extrapolated sides", 0.05)
    add_row(rows, "onset of convection", "critical Rayleigh number, same grid, insulated sides",
            eigen_insulated, 4 * math.pi ** 2, "classical value 4 pi^2", 0.02,
            "the grid alone moves the onset by this much")
    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(9, 3.8))
    for rayleigh, rate, times, psi in points:
        ax1.semilogy(np.array(times) / 1e6, psi, label=f"Ra = {rayleigh:.1f}")
    ax1.set_xlabel("time (million years)")
    ax1.set_ylabel("largest |stream function| (cm²/s)")
    ax1.legend(fontsize=7)
    ax1.set_title("Seed grows or decays")
    ax2.axhline(0, color="0.6", lw=0.8)
    ax2.plot([p[0] for p in points], [p[1] * 1e6 for p in points], "o-", color="C0")
    ax2.axvline(critical, color="C0", ls=":", label=f"KALDOR {critical:.1f}")
    ax2.axvline(eigen_extrapolated, color="C2", ls="--",
                label=f"stability, extrapolated sides {eigen_extrapolated:.1f}")
    ax2.axvline(4 * math.pi ** 2, color="C3", ls="--", label="4 pi² (insulated) 39.5")
    ax2.set_xlabel("Rayleigh number")
    ax2.set_ylabel("growth rate (per million years)")
    ax2.legend(fontsize=7)
    ax2.set_title("Onset of convection")
    fig.tight_layout()
    save(fig, pictures, "onset.png")
    return critical


def steady_convection(rows, pictures, runs, square_refs):
    fig, (ax, field_ax) = plt.subplots(1, 2, figsize=(10, 3.9),
                                       gridspec_kw={"width_ratios": [1, 1.25]})
    ras, surf, base = [], [], []
    for (result, rayleigh), ref in zip(runs, square_refs):
        header, blocks = read_results(result[1])
        reference_hf, _ = model_numbers(header)
        last = result[2][-1]
        final_t, final_psi = blocks[-1][1], blocks[-1][2]
        nu_base = trapezoid_mean(base_heat_flow(final_t, header)) / reference_hf
        mid_row = final_psi[15, 1:-1]
        cells = 1 + int(np.sum(np.sign(mid_row[1:]) != np.sign(mid_row[:-1])))
        side_rises = final_t[15, 0] > final_t[15, 15]
        side = (f"{cells} cells; warm fluid rises along the sides and heat enters through them"
                if side_rises else
                f"{cells} cells; cool fluid sinks along the sides and heat leaves through them")
        side_share = last["nusselt"] - nu_base
        add_row(rows, "steady convection", f"Nusselt number at Ra = {rayleigh:.0f}",
                last["nusselt"], ref, "square cell with insulated sides (independent solution; "
                "literature: 2.65 at Ra = 100)", 0.05,
                f"{side} (surface minus base: {side_share:+.2f}); KALDOR's onset lies at Ra "
                "22, not 39.5, so its flow is stronger at the same Ra")
        add_row(rows, "steady convection",
                f"Nusselt number through the base at Ra = {rayleigh:.0f}", nu_base, ref,
                "square cell with insulated sides (independent solution)", 0.05,
                "through the base no heat crossing the sides enters the count; what remains "
                "is the stronger convection of KALDOR's lower onset" +
                ("" if cells == 2 else f", and {cells} narrower cells instead of two squares"))
        ras.append(rayleigh)
        surf.append(last["nusselt"])
        base.append(nu_base)
    ax.plot(ras, square_refs, "-", color="0.3", marker="x", label="insulated square cell")
    ax.plot(ras, surf, "o", color="C3", label="KALDOR, through the surface")
    ax.plot(ras, base, "s", color="C0", label="KALDOR, through the base")
    ax.set_xlabel("Rayleigh number")
    ax.set_ylabel("Nusselt number")
    ax.set_title("Steady convection, section twice as wide as deep")
    ax.legend(fontsize=8)
    # The temperature and stream lines of the run at Ra = 100.
    header, blocks = read_results(runs[1][0][1])
    _, t, psi = blocks[-1]
    x = np.linspace(0, header["width_km"], NODES)
    z = np.linspace(0, header["depth_km"], NODES)
    shade = field_ax.contourf(x, z, t, levels=np.linspace(t.min(), t.max(), 12), cmap="coolwarm")
    field_ax.contour(x, z, psi, levels=8, colors="k", linewidths=0.6)
    field_ax.invert_yaxis()
    field_ax.set_aspect("equal")
    field_ax.set_xlabel("distance (km)")
    field_ax.set_ylabel("depth (km)")
    field_ax.set_title(f"Ra = {runs[1][1]:.0f}: temperature and stream lines")
    fig.colorbar(shade, ax=field_ax, label="°C", shrink=0.8)
    fig.tight_layout()
    save(fig, pictures, "steady_convection.png")


def velocity(rows, pictures, result):
    _, results, summary, nodes = result
    header, blocks = read_results(results)
    _, t, psi = blocks[0]
    hot = node_value(nodes, 1, 24, 16, "vz_cm_yr")
    cold = node_value(nodes, 1, 8, 16, "vz_cm_yr")
    contrast = t[15, 23] - t[15, 7]
    fluid = header["fluid"]
    darcy = (header["permeability_e11"] * PERMEABILITY_UNIT * GRAVITY * BUOYANCY * contrast /
             (fluid[2] * MILLI) * SECONDS_PER_YEAR_VELOCITY)
    add_row(rows, "Darcy velocity", "upward velocity, warm column minus cool column (cm/yr)",
            hot - cold, darcy, f"Darcy: permeability x {GRAVITY:g} x {BUOYANCY:g} x temperature "
            f"contrast / viscosity, {SECONDS_PER_YEAR_VELOCITY:,.0f} s a year", 0.005)
    fig, ax = plt.subplots(figsize=(5.5, 3.6))
    x = np.linspace(0, header["width_km"], NODES)
    vz = [node_value(nodes, 1, i, 16, "vz_cm_yr") for i in range(1, NODES + 1)]
    ax.plot(x, vz, "o-", color="C0", label="KALDOR, mid-depth")
    # The grid puts the warm edge 14.5 of the 30 cells from the left; with no net flow the
    # Darcy contrast divides in that proportion.
    ax.axhline(darcy * 14.5 / 30, color="C3", ls="--", lw=0.8,
               label="Darcy, warm side: contrast x 14.5/30")
    ax.axhline(-darcy * 15.5 / 30, color="C2", ls="--", lw=0.8,
               label="Darcy, cool side: contrast x 15.5/30")
    ax.set_xlabel("distance (km)")
    ax.set_ylabel("upward velocity (cm/yr)")
    ax.set_title("Buoyant flow in a tall section, warm right half")
    ax.legend(fontsize=7)
    save(fig, pictures, "velocity.png")


def save(fig, pictures, name):
    os.makedirs(pictures, exist_ok=True)
    fig.savefig(os.path.join(pictures, name), dpi=110, bbox_inches="tight")
    plt.close(fig)


# ---------------------------------------------------------------- main

ONSET_RAYLEIGH = (16.0, 19.0, 22.0, 25.0, 28.0)
CONVECTION_RAYLEIGH = (50.0, 100.0, 200.0)
COOLING_SUBSTEPS = (6250, 50)


def rayleigh_permeability(out, text, rayleigh):
    """The permeability (file units) that gives a model the Rayleigh number wanted."""
    _, per_unit = model_numbers(header_of(out, with_permeability(text, 1.0)))
    return rayleigh / per_unit


def header_of(out, text):
    path = os.path.join(out, "header.tmp")
    with open(path, "w") as f:
        f.write(text + "  0\n")
    header, _ = read_results(path)
    os.remove(path)
    return header


def validate(paths):
    for program in (paths.kaldor, paths.export):
        if not os.path.exists(program):
            sys.exit(f"validate: {program} is missing; build it first (make demo)")
    shutil.rmtree(paths.out, ignore_errors=True)
    os.makedirs(paths.out)
    layered = model_file(paths, "layered_conduction.dat")
    cooling_model = model_file(paths, "cooling.dat")
    convection = model_file(paths, "convection.dat")
    velocity_model = model_file(paths, "velocity.dat")
    jobs = [("layered_conduction", layered, 9000000.0, 9, 400)]
    for substeps in COOLING_SUBSTEPS:
        jobs.append((f"cooling_{substeps}", cooling_model, 1000000.0, 4, substeps))
    sweep_jobs = []
    for rayleigh in ONSET_RAYLEIGH:
        text = with_permeability(convection,
                                 rayleigh_permeability(paths.out, convection, rayleigh))
        sweep_jobs.append((f"onset_ra{rayleigh:05.1f}", text, 3000000.0, 20, 100))
    convection_jobs = []
    for rayleigh in CONVECTION_RAYLEIGH:
        text = with_permeability(convection,
                                 rayleigh_permeability(paths.out, convection, rayleigh))
        convection_jobs.append((f"convection_ra{rayleigh:03.0f}", text, 3000000.0, 30, 200))
    jobs += sweep_jobs + convection_jobs
    jobs.append(("velocity", velocity_model, 0.1, 1, 20))

    with ProcessPoolExecutor(max_workers=2) as pool:
        eigen = [pool.submit(references.onset_rayleigh, 2.0, sides)
                 for sides in ("extrapolated", "insulated")]
        square = [pool.submit(references.square_cell_reference, r) for r in CONVECTION_RAYLEIGH]
        done = {name: result for name, *result in pool.map(functools.partial(run, paths), jobs)}
        eigen_values = [f.result() for f in eigen]
        square_values = [f.result()[0] for f in square]

    def result(name):
        return (name, *done[name])

    rows = []
    pictures = paths.pictures
    layered_conduction(rows, pictures, result("layered_conduction"))
    cooling(rows, pictures, *[(result(f"cooling_{n}"), n) for n in COOLING_SUBSTEPS])
    sweep = [(result(job[0]), r) for job, r in zip(sweep_jobs, ONSET_RAYLEIGH)]
    # The Rayleigh numbers as kaldor-export gives them (of the file's rounded permeability).
    sweep = [(res, res[2][0]["rayleigh"]) for res, _ in sweep]
    critical = onset(rows, pictures, sweep, eigen_values[0], eigen_values[1])
    runs = [(result(job[0]), done[job[0]][1][0]["rayleigh"]) for job in convection_jobs]
    steady_convection(rows, pictures, runs, square_values)
    velocity(rows, pictures, result("velocity"))
    write_csv(paths.out, rows)
    write_page(paths, rows, critical, eigen_values, square_values)
    print(f"validate: {len(rows)} comparisons in out/validation/summary.csv and "
          "docs/validation.md")


def write_csv(out, rows):
    with open(os.path.join(out, "summary.csv"), "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["case", "quantity", "kaldor", "reference", "relative_error", "source",
                         "note"])
        for row in rows:
            writer.writerow([row["case"], row["quantity"], f"{row['kaldor']:.6g}",
                             f"{row['reference']:.6g}", f"{row['relative_error']:.3g}",
                             row["source"], row["note"]])


def write_page(paths, rows, critical, eigen_values, square_values):
    with open(os.path.join(paths.root, "scripts", "validation", "validation_page.md")) as f:
        page = f.read()
    table = ["| case | quantity | KALDOR | reference | relative error | source | note |",
             "|---|---|---|---|---|---|---|"]
    for row in rows:
        table.append(f"| {row['case']} | {row['quantity']} | {row['kaldor']:.5g} | "
                     f"{row['reference']:.5g} | {row['relative_error']:.2%} | {row['source']} | "
                     f"{row['note']} |")
    page = page.replace("{table}", "\n".join(table))
    page = page.replace("{critical}", f"{critical:.1f}")
    page = page.replace("{eigen_extrapolated}", f"{eigen_values[0]:.1f}")
    page = page.replace("{eigen_insulated}", f"{eigen_values[1]:.2f}")
    page = page.replace("{square_values}", ", ".join(
        f"{v:.3f} at Ra = {r:.0f}" for v, r in zip(square_values, CONVECTION_RAYLEIGH)))
    with open(os.path.join(paths.docs, "validation.md"), "w") as f:
        f.write(page)


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: validate.py ROOT BUILD_DIR")
    # Pictures are drawn to files only, whatever display there is.
    matplotlib.use("Agg")
    validate(Paths.of(argv[1], argv[2]))


if __name__ == "__main__":
    main(sys.argv)
