"""The cases with flow: the onset of convection under a fixed base temperature and under a
fixed heat flow, steady convection against KALDOR's own discrete equations, what the grid
costs, and Darcy's law in a tall section."""
import math

import matplotlib.pyplot as plt
import numpy as np

from constants import (BUOYANCY, GRAVITY, MILLI, NODES, PERMEABILITY_UNIT,
                       SECONDS_PER_YEAR_VELOCITY)
from kaldor_io import base_heat_flow, model_numbers, node_value, read_results, trapezoid_mean
import discrete_model
from validation_table import add_row, save

FOUR_PI_SQUARED = 4 * math.pi ** 2
# The classical onset in an infinitely wide layer held at 0 at the top and heated by a fixed
# heat flow from below, insulated and impermeable top and base.
FIXED_FLUX_CLASSICAL = 27.1
# The grids of the stability analysis; the finest three give the value at zero spacing.
STABILITY_NODES = (21, 31, 41, 61, 81, 121)
STEADY_NODES = (31, 61, 121)


# ---------------------------------------------------------------- the script's own solutions


def stability(base, aspect=2.0):
    """The linear stability of the conductive state on every grid of STABILITY_NODES with
    KALDOR's sides, on 31 nodes with insulated sides, and with insulated sides on the three
    finest grids. Returns a dict."""
    out = {"extrapolated": {}, "insulated": {}}
    for n in STABILITY_NODES:
        out["extrapolated"][n] = discrete_model.onset(
            discrete_model.Grid(n, aspect, discrete_model.EXTRAPOLATED, base))
    for n in (31,) + STABILITY_NODES[-3:]:
        out["insulated"][n] = discrete_model.onset(
            discrete_model.Grid(n, aspect, discrete_model.INSULATED, base))
    for sides in ("extrapolated", "insulated"):
        values = out[sides]
        out[sides + " at zero spacing"] = zero_spacing({n: v[0] for n, v in values.items()})
    return out


def zero_spacing(values):
    """The value at zero spacing of a quantity known on several grids: a quadratic in the
    spacing through the three finest."""
    nodes = sorted(values)[-3:]
    h = np.array([1.0 / (n - 1) for n in nodes])
    fit = np.polyfit(h, [values[n] for n in nodes], 2)
    return float(fit[-1])


def square_section_onset():
    """KALDOR's onset in a square section with a fixed base temperature, and its mode."""
    return discrete_model.onset(discrete_model.Grid(NODES, 1.0))


def steady_solutions(rayleigh, final_temperature):
    """KALDOR's discrete steady equations at this Rayleigh number on every grid of
    STEADY_NODES, by Newton's method from KALDOR's last field (31 nodes) and then from the
    coarser solution. Returns {nodes: (surface Nusselt, base Nusselt, field)}."""
    out, start = {}, final_temperature
    for n in STEADY_NODES:
        grid = discrete_model.Grid(n, 2.0)
        t, _ = discrete_model.steady(grid, rayleigh, discrete_model.interpolated(start, n))
        out[n] = (discrete_model.surface_nusselt(grid, t), discrete_model.base_nusselt(grid, t),
                  t)
        start = t
    return out


# ---------------------------------------------------------------- onset


def growth_rate(results, fraction):
    """Growth rate per year of the largest stream-function value over the last `fraction` of
    the run (a straight line through its logarithm)."""
    _, blocks = read_results(results)
    times = np.array([b[0] for b in blocks])
    psi = np.array([np.abs(b[2]).max() for b in blocks])
    first = int(round(len(times) * (1.0 - fraction)))
    slope = np.polyfit(times[first:], np.log(psi[first:]), 1)[0]
    return slope, times, psi


def critical_rayleigh(sweep, fraction):
    """The Rayleigh number at which the growth rate of the sweep's runs crosses zero,
    interpolated between the two runs that bracket it."""
    points = sorted((rayleigh,) + growth_rate(result[1], fraction) for result, rayleigh in sweep)
    for (r0, s0, *_), (r1, s1, *_) in zip(points, points[1:]):
        if s0 < 0 <= s1:
            return r0 + (r1 - r0) * (-s0) / (s1 - s0), points
    raise RuntimeError("the sweep does not bracket the onset of convection")


def smallest_psi_digits(points, fraction):
    """The share of the smallest stream-function value of a fit over the last `fraction` of
    the runs that the results file's four decimals can be wrong by, and that value."""
    smallest = min(psi[int(round(len(psi) * (1.0 - fraction))):].min()
                   for _, _, _, psi in points)
    return 0.00005 / smallest, smallest


def onset(rows, fixed_temperature, fixed_flow, stability_t, stability_flow):
    """fixed_temperature, fixed_flow: lists of (run result, Rayleigh number)."""
    critical_t, points_t = critical_rayleigh(fixed_temperature, 0.5)
    critical_f, points_f = critical_rayleigh(fixed_flow, 1.0 / 3.0)
    own_t, mode_t = stability_t["extrapolated"][NODES]
    insulated_t = stability_t["insulated"][NODES][0]
    own_f, mode_f = stability_flow["extrapolated"][NODES]
    insulated_f = stability_flow["insulated"][NODES][0]
    insulated_f_limit = stability_flow["insulated at zero spacing"]

    add_row(rows, "onset of convection", "critical Rayleigh number", critical_t, own_t,
            "linear stability of KALDOR's difference equations on the same grid, its sides "
            f"(lowest mode of either symmetry: {mode_t})", 0.05)
    add_row(rows, "onset of convection", "critical Rayleigh number", critical_t, FOUR_PI_SQUARED,
            "classical value for insulated sides, 4 pi^2", 0.05,
            "KALDOR's side columns are extrapolated from the interior, so heat crosses the "
            "sides and the fluid rising along a side is warmed through it: convection starts "
            "at a lower Rayleigh number")
    add_row(rows, "onset of convection", "critical Rayleigh number, same grid, insulated sides",
            insulated_t, FOUR_PI_SQUARED, "classical value 4 pi^2", 0.02,
            "the grid alone moves the onset by this much")

    add_row(rows, "onset, fixed heat flow base", "critical Rayleigh number", critical_f, own_f,
            "linear stability of KALDOR's difference equations on the same grid, its sides, "
            f"the base one row's gradient below the row above (lowest mode: {mode_f})", 0.05)
    add_row(rows, "onset, fixed heat flow base", "critical Rayleigh number", critical_f,
            insulated_f, "the same analysis with insulated sides", 0.05,
            "with a fixed heat flow at the base, a temperature that grows linearly across the "
            "section costs no conduction in KALDOR's extrapolated side columns, and a single "
            "cell that carries heat in at one side and out at the other starts at "
            f"{critical_f / insulated_f:.2f} of the insulated value")
    add_row(rows, "onset, fixed heat flow base", "critical Rayleigh number, insulated sides",
            insulated_f, FIXED_FLUX_CLASSICAL,
            "classical value for an infinitely wide layer, 27.1", None,
            "a different problem: the layer's best cells are 1.35 depths wide, and a section "
            "twice as wide as deep holds cells 2 or 1 depths wide; the same analysis at zero "
            f"spacing gives {insulated_f_limit:.2f} for this section, the rest is the grid")
    return {"fixed temperature": (critical_t, points_t), "fixed flow": (critical_f, points_f)}


def onset_insulated(rows, sweep, stability_t):
    """sweep: list of (run result, Rayleigh number) of the onset model with insulated sides.
    Returns the critical Rayleigh number found and the growth rates."""
    critical, points = critical_rayleigh(sweep, 0.5)
    own = stability_t["insulated"][NODES][0]
    add_row(rows, "onset of convection, insulated sides", "critical Rayleigh number", critical,
            own, "linear stability of KALDOR's difference equations on the same grid, sides "
            "mirrored (T(0) = T(2))", 0.05)
    add_row(rows, "onset of convection, insulated sides", "critical Rayleigh number", critical,
            FOUR_PI_SQUARED, "classical value for insulated sides, 4 pi^2", 0.05)
    return critical, points


def onset_picture(pictures, found, stability_t, stability_flow):
    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(10, 5.2))
    for (rayleigh, rate, times, psi), colour in zip(found["fixed temperature"][1],
                                                     plt.cm.viridis(np.linspace(0, 0.9, 8))):
        ax1.semilogy(np.array(times) / 1e6, psi, color=colour, label=f"Ra = {rayleigh:.1f}")
    ax1.set_xlabel("time (million years)")
    ax1.set_ylabel("largest |stream function| (cm²/s)")
    ax1.legend(fontsize=7)
    ax1.set_title("Fixed base temperature: the seed grows or decays", fontsize=10)
    ax2.axhline(0, color="0.6", lw=0.8)
    for key, stab, colour, marker, label in (
            ("fixed temperature", stability_t, "C0", "o", "fixed base temperature"),
            ("fixed flow", stability_flow, "C3", "s", "fixed heat flow base")):
        critical, points = found[key]
        rates = np.array([p[1] for p in points]) * 1e6
        scale = np.abs(rates).max()
        ax2.plot([p[0] for p in points], rates / scale, marker + "-", color=colour,
                 label=f"{label}: growth rate of KALDOR's runs (scaled)")
        own = stab["extrapolated"][NODES][0]
        ax2.axvline(own, color=colour, ls="--", lw=1.0,
                    label=f"linear stability, KALDOR's equations: {own:.2f}")
        ax2.plot([critical], [0], marker="v", ms=11, color=colour, mfc="white", mew=2,
                 label=f"KALDOR's runs cross zero at {critical:.2f}")
        insulated = stab["insulated"][NODES][0]
        ax2.axvline(insulated, color=colour, ls=":", lw=1.0,
                    label=f"the same with insulated sides: {insulated:.1f}")
    ax2.set_xlabel("Rayleigh number")
    ax2.set_ylabel("growth rate (each sweep scaled to 1)")
    ax2.legend(fontsize=7, loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=2)
    ax2.set_title("Onset of convection, 31 nodes", fontsize=10)
    fig.tight_layout()
    save(fig, pictures, "onset.png")


# ---------------------------------------------------------------- steady convection


def steady_convection(rows, pictures, runs, solutions, square_refs):
    """runs: (run result, Rayleigh number) at each Rayleigh number; solutions: the script's
    steady solutions of the same equations (steady_solutions); square_refs: the insulated
    square cell's Nusselt numbers."""
    measured = []
    for (result, rayleigh), own, square in zip(runs, solutions, square_refs):
        header, blocks = read_results(result[1])
        reference_hf, _ = model_numbers(header)
        summary = result[2]
        final_t, final_psi = blocks[-1][1], blocks[-1][2]
        nu = summary[-1]["nusselt"]
        nu_base = trapezoid_mean(base_heat_flow(final_t, header)) / reference_hf
        drift = summary[-1]["nusselt"] - summary[-2]["nusselt"]
        span = summary[-1]["time_yr"] - summary[-2]["time_yr"]
        # Cells across mid-depth: the sign changes of the stream function, a node that is
        # exactly 0 (the axis of a symmetric flow) counting for none.
        signs = np.sign(final_psi[15, 1:-1])
        signs = signs[signs != 0]
        cells = 1 + int(np.sum(signs[1:] != signs[:-1]))
        side_rises = final_t[15, 0] > final_t[15, 15]
        own_nu, own_base, _ = own[NODES]
        # 0.3%: the file's two decimals move the surface formula by 0.1% at Nu = 1 and less
        # above; the run's last interval moves it by the drift named in the note.
        add_row(rows, "steady convection, own equations", f"Nusselt number at Ra = {rayleigh:.0f}",
                nu, own_nu, "Newton solution of KALDOR's steady difference equations on the "
                "same 31 x 31 grid", 0.003,
                f"{cells} cells; the last {span:,.0f} years moved KALDOR's value by {drift:+.4f}")
        add_row(rows, "steady convection, own equations",
                f"Nusselt number through the base at Ra = {rayleigh:.0f}", nu_base, own_base,
                "the same Newton solution", 0.003)
        add_row(rows, "steady convection", f"Nusselt number at Ra = {rayleigh:.0f}", nu, square,
                "square cell with insulated sides (this script's own solution on 21 and 41 "
                "nodes, extrapolated)", None,
                "a different problem, for scale only: "
                + ("warm fluid rises along KALDOR's sides and heat enters through them"
                   if side_rises else
                   "cool fluid sinks along KALDOR's sides and heat leaves through them")
                + f" (surface minus base: {nu - nu_base:+.2f}), and its onset lies at Ra 22, "
                "not 39.5")
        measured.append((rayleigh, nu, nu_base, cells, drift))

    fig, (ax, field_ax) = plt.subplots(1, 2, figsize=(10.5, 4.0),
                                       gridspec_kw={"width_ratios": [1, 1.25]})
    ras = [m[0] for m in measured]
    for n, style in zip(STEADY_NODES, ("-", "--", ":")):
        ax.plot(ras, [s[n][0] for s in solutions], style, color="C3", lw=1,
                label=f"KALDOR's equations, {n} nodes, through the surface")
        ax.plot(ras, [s[n][1] for s in solutions], style, color="C0", lw=1,
                label=f"the same, through the base")
    ax.plot(ras, [m[1] for m in measured], "o", color="C3", label="KALDOR's runs, surface")
    ax.plot(ras, [m[2] for m in measured], "s", color="C0", label="KALDOR's runs, base")
    ax.set_xlabel("Rayleigh number")
    ax.set_ylabel("Nusselt number")
    ax.set_title("Steady convection, section twice as wide as deep", fontsize=10)
    ax.legend(fontsize=6.5)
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
    field_ax.set_title(f"Ra = {runs[1][1]:.0f}: temperature and stream lines", fontsize=10)
    fig.colorbar(shade, ax=field_ax, label="°C", shrink=0.8)
    fig.tight_layout()
    save(fig, pictures, "steady_convection.png")
    return measured


# ---------------------------------------------------------------- grid dependence


def grid_dependence(rows, pictures, found, stability_t, stability_flow, measured, solutions):
    for key, stab, label in (("fixed temperature", stability_t, "fixed base temperature"),
                             ("fixed flow", stability_flow, "fixed heat flow base")):
        values = stab["extrapolated"]
        limit = stab["extrapolated at zero spacing"]
        sequence = " / ".join(f"{values[n][0]:.2f}" for n in STABILITY_NODES)
        nodes = " / ".join(str(n) for n in STABILITY_NODES)
        add_row(rows, "grid dependence", f"critical Rayleigh number, {label}, 31 nodes",
                found[key][0], limit,
                "linear stability of the same equations on 61, 81 and 121 nodes, at zero "
                "spacing", None,
                f"the 31-node error; the onset falls with the spacing, at first order: "
                f"{sequence} on {nodes} nodes")
    for (rayleigh, nu, nu_base, *_), own in zip(measured, solutions):
        for name, kaldor, index in (("Nusselt number", nu, 0),
                                    ("Nusselt number through the base", nu_base, 1)):
            values = [own[n][index] for n in STEADY_NODES]
            steps = np.diff(values)
            spread = (max(values) - min(values)) / values[-1]
            if spread < 0.005:
                trend = f"the same within {spread:.1%}"
            elif abs(steps[1]) < 0.5 * abs(steps[0]):
                trend = "converging"
            else:
                trend = (f"not converged: it changes by {steps[0]:+.3f} and {steps[1]:+.3f} "
                         "as the spacing halves twice")
            add_row(rows, "grid dependence", f"{name} at Ra = {rayleigh:.0f}, 31 nodes", kaldor,
                    values[-1], "Newton solution of the same equations on 121 nodes", None,
                    f"the 31-node error; {' / '.join(f'{v:.3f}' for v in values)} on "
                    f"{' / '.join(str(n) for n in STEADY_NODES)} nodes, {trend}")

    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(10, 3.8))
    for stab, colour, label in ((stability_t, "C0", "fixed base temperature"),
                                (stability_flow, "C3", "fixed heat flow base")):
        values = stab["extrapolated"]
        h = [1.0 / (n - 1) for n in STABILITY_NODES]
        ax1.plot(h, [values[n][0] for n in STABILITY_NODES], "o-", color=colour, label=label)
        ax1.plot([0], [stab["extrapolated at zero spacing"]], "*", ms=11, color=colour)
        ax1.axvline(1.0 / 30, color="0.7", lw=0.8)
    ax1.set_xlim(left=-0.002)
    ax1.text(1.0 / 30, ax1.get_ylim()[1], " 31 nodes", va="top", fontsize=8)
    ax1.set_xlabel("grid spacing (fraction of the depth)")
    ax1.set_ylabel("critical Rayleigh number")
    ax1.set_title("Onset, KALDOR's sides (stars: zero spacing)", fontsize=10)
    ax1.legend(fontsize=8)
    for (rayleigh, *_), own, colour in zip(measured, solutions, ("C2", "C1", "C4")):
        ax2.plot(STEADY_NODES, [own[n][0] for n in STEADY_NODES], "o-", color=colour,
                 label=f"Ra {rayleigh:.0f}, surface")
        ax2.plot(STEADY_NODES, [own[n][1] for n in STEADY_NODES], "s--", color=colour,
                 label=f"Ra {rayleigh:.0f}, base")
    ax2.set_xscale("log", base=2)
    ax2.set_xticks(STEADY_NODES, [str(n) for n in STEADY_NODES])
    ax2.set_xlabel("nodes across and down")
    ax2.set_ylabel("Nusselt number")
    ax2.set_title("Steady convection, KALDOR's equations", fontsize=10)
    ax2.legend(fontsize=7, ncol=2)
    fig.tight_layout()
    save(fig, pictures, "grid_dependence.png")


# ---------------------------------------------------------------- Darcy velocity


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


def cells_across(psi):
    """The number of convection cells across the section: the runs of one sign of the
    stream function along mid-depth."""
    row = psi[psi.shape[0] // 2, 1:-1]
    signs = np.sign(row[np.abs(row) > 1e-3 * np.abs(row).max()])
    return int(1 + np.count_nonzero(signs[1:] != signs[:-1])) if len(signs) else 0


def steady_insulated(rows, runs, square_refs):
    """runs: list of (run result, Rayleigh number) of the steady convection model with
    insulated sides; square_refs: {Rayleigh number: Nusselt number of the square cell with
    insulated sides (this script's own fine-grid solution)}. A section twice as wide as deep
    with two cells is two square cells side by side, so its Nusselt number is theirs."""
    for run_result, rayleigh in runs:
        _, blocks = read_results(run_result[1])
        cells = cells_across(blocks[-1][2])
        nusselt = run_result[2][-1]["nusselt"]
        reference = square_refs[round(rayleigh)]
        source = ("square cell with insulated sides, this script's own solution on 21 and 41 "
                  "nodes, extrapolated")
        if cells == 2:
            # 2%: the extrapolated reference moves by 1% between its 41-node value and the
            # extrapolation.
            add_row(rows, "steady convection, insulated sides",
                    f"Nusselt number at Ra = {rayleigh:.0f}", nusselt, reference, source, 0.02,
                    "two cells, each a square")
        else:
            add_row(rows, "steady convection, insulated sides",
                    f"Nusselt number at Ra = {rayleigh:.0f}", nusselt, reference, source, None,
                    f"a different pattern: KALDOR's run settles into {cells} cells across, "
                    "each narrower than deep, not the two square cells the reference is")
