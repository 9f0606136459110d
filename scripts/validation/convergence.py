"""Convergence with the grid: the same models on 31, 61, 121 and 241 nodes each way, with
insulated sides, the conserving contact rule and alternating directions, through the Python
package (a results file holds the classic grid only).

- The onset of convection in the section twice as wide as deep with a fixed base
  temperature: the growth rate of the strongest flow over the second half of runs at
  Rayleigh numbers either side of the onset, its zero interpolated, on each grid; the
  finest three extrapolated to zero spacing (Richardson) against 4 pi^2.
- Steady convection at Ra 100 and 200: the surface Nusselt number on each grid against this
  script's own fine-grid solution of the square cell (references.py) and the published
  box values.

The observed order of each is log2 of the ratio of successive differences. Writes
docs/validation/convergence.md's table and docs/validation/convergence.png.

Usage: convergence.py ROOT BUILD_DIR   (scripts/validate.sh runs it)
"""

import math
import os
import sys
import time
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import references  # noqa: E402

FOUR_PI_SQUARED = 4.0 * math.pi ** 2
GRIDS = (31, 61, 121, 241)
ONSET_RAYLEIGH = (37.0, 39.0, 41.0, 43.0)
STEADY_RAYLEIGH = (100.0, 200.0)
# Published Nusselt numbers of the square cell with insulated sides.
PUBLISHED = {100.0: 2.65, 200.0: 3.81}


def model_text(root, nodes, permeability):
    """The convection model with insulated sides, the conserving rule and alternating
    directions (so that the fine grids' modes are not slowed across), on nodes x nodes, at a
    permeability (file units, two decimals)."""
    with open(os.path.join(root, "examples", "validation", "convection.dat")) as f:
        first, rest = f.read().split("\n", 1)
    first = first[:22] + f"{permeability:6.2f}" + first[28:34]
    return first + f"  1  1  0{nodes:4d}{nodes:4d}  1\n" + rest


def permeability_for(kaldor, root, rayleigh):
    """The permeability (file units) that gives the model the Rayleigh number wanted."""
    model = kaldor.Model.from_text(model_text(root, 31, 1.0))
    per_unit = model.rayleigh
    return rayleigh / per_unit


def growth_rate(result):
    """Growth rate per year of the strongest flow over the second half of the run."""
    times = np.asarray(result.times_yr)
    psi = np.abs(np.asarray(result.stream_function)).reshape(len(times), -1).max(axis=1)
    first = len(times) // 2
    return np.polyfit(times[first:], np.log(psi[first:]), 1)[0]


def onset(kaldor, root, nodes):
    rates = []
    for rayleigh in ONSET_RAYLEIGH:
        permeability = permeability_for(kaldor, root, rayleigh)
        model = kaldor.Model.from_text(model_text(root, nodes, round(permeability, 2)))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            result = kaldor.run(model, 3000000.0, 20, 100)
        rates.append((model.rayleigh, growth_rate(result)))
    print(f"onset on {nodes} nodes: growth rates {rates}", flush=True)
    for (r0, s0), (r1, s1) in zip(rates, rates[1:]):
        if s0 < 0 <= s1:
            return r0 + (r1 - r0) * (-s0) / (s1 - s0)
    raise RuntimeError(f"the runs on {nodes} nodes do not bracket the onset: {rates}")


def cells_across(psi):
    """The convection cells across the section: runs of one sign of the stream function
    along mid-depth."""
    row = psi[psi.shape[0] // 2, 1:-1]
    signs = np.sign(row[np.abs(row) > 1e-3 * np.abs(row).max()])
    return int(1 + np.count_nonzero(signs[1:] != signs[:-1])) if len(signs) else 0


def steady_nusselt(kaldor, root, nodes, rayleigh):
    permeability = permeability_for(kaldor, root, rayleigh)
    model = kaldor.Model.from_text(model_text(root, nodes, round(permeability, 2)))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        result = kaldor.run(model, 6000000.0, 60, 200)
    cells = cells_across(np.asarray(result.stream_function[-1]))
    print(f"steady convection on {nodes} nodes at Ra {rayleigh:.0f}: {cells} cells", flush=True)
    return float(result.summary["nusselt"].iloc[-1]), cells


def order(a, b, c):
    """The observed order of three values on grids whose spacing halves each time (NaN where
    the differences do not shrink steadily, as once a value has converged to its rounding)."""
    if (b - c) == 0 or (a - b) / (b - c) <= 0:
        return float("nan")
    return math.log2((a - b) / (b - c))


def order_and_limit(values):
    """The observed orders of the coarse three (31, 61, 121 nodes) and the fine three (61,
    121, 241), and the Richardson extrapolation to zero spacing of the fine three at the
    coarse three's order (second order when that is not defined)."""
    coarse = order(*values[:3])
    fine = order(*values[1:])
    p = coarse if math.isfinite(coarse) and coarse > 0.5 else 2.0
    return coarse, fine, values[-1] + (values[-1] - values[-2]) / (2.0 ** p - 1.0)


def main(root, build):
    sys.path.insert(0, os.path.join(build, "python"))
    import kaldor

    started = time.time()
    rows = []
    onsets = [onset(kaldor, root, n) for n in GRIDS]
    rows.append(("onset of convection, insulated sides", onsets, FOUR_PI_SQUARED,
                 "4 pi^2", ""))
    for rayleigh in STEADY_RAYLEIGH:
        found = [steady_nusselt(kaldor, root, n, rayleigh) for n in GRIDS]
        values = [nu for nu, _ in found]
        cells = {c for _, c in found}
        reference = references.square_cell_reference(rayleigh)[0]
        note = ("two square cells, as the reference" if cells == {2} else
                f"the run settles into {', '.join(str(c) for c in sorted(cells))} cells across, "
                "each narrower than deep, "
                "not the two square cells of the reference and the published box value: a "
                "different pattern")
        rows.append((f"steady Nusselt number at Ra = {rayleigh:.0f}", values, reference,
                     f"square cell, own fine-grid solution; published ~{PUBLISHED[rayleigh]}",
                     note))

    lines = ["| case | " + " | ".join(f"{n} nodes" for n in GRIDS) +
             " | zero spacing | reference | error at zero spacing | order (31-121) |"
             " order (61-241) | note |",
             "|---|" + "---|" * (len(GRIDS) + 6)]
    results = []
    for case, values, reference, source, note in rows:
        coarse, fine, limit = order_and_limit(values)
        # A different pattern from the reference's is drawn against its own zero spacing.
        drawn = limit if note.startswith("the run settles") else reference
        label = case + (" (against its zero-spacing value)" if drawn == limit else "")
        results.append((label, values, drawn, coarse))
        lines.append(f"| {case} | " + " | ".join(f"{v:.4f}" for v in values) +
                     f" | {limit:.4f} | {reference:.4f} ({source}) | "
                     f"{abs(limit - reference) / reference:.2%} | {coarse:.2f} | {fine:.2f} | "
                     f"{note} |")
    table = "\n".join(lines) + "\n"
    out = os.path.join(root, "docs", "validation")
    with open(os.path.join(out, "convergence.md"), "w") as f:
        f.write(table)

    spacing = np.array([1.0 / (n - 1) for n in GRIDS])
    fig, ax = plt.subplots(figsize=(6.5, 4.5))
    for (case, values, reference, coarse), marker in zip(results, "osd"):
        error = np.maximum(np.abs(np.array(values) - reference) / reference, 1e-6)
        order_text = f"order {coarse:.2f}" if math.isfinite(coarse) else "converged from 61 nodes"
        ax.loglog(spacing, error, marker=marker, label=f"{case} ({order_text})")
    ax.loglog(spacing, 0.009 * (spacing / spacing[0]) ** 2, "k:", label="second order")
    ax.set_xlabel("node spacing / section depth")
    ax.set_ylabel("relative error against the reference")
    ax.set_title("Convergence with insulated sides and the conserving rule")
    ax.legend(fontsize=8)
    ax.grid(True, which="both", alpha=0.3)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "convergence.png"), dpi=110)
    print(table)
    print(f"convergence: {time.time() - started:.0f} s")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
