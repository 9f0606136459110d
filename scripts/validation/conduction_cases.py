"""The conduction cases: steady conduction through layers under a fixed base temperature
and under a fixed heat flow, the approach of a column to steady conduction, and a
rectangular intrusion cooling in its host."""
import math

import matplotlib.pyplot as plt
import numpy as np

from constants import CM_PER_KM, HFU, MILLI, NODES, SECONDS_PER_YEAR_RUN
from kaldor_io import CELLS, model_numbers, read_results
import references
from validation_table import add_row, save


# ---------------------------------------------------------------- layered conduction


def steady_layered_profile(header, z_km, base_flow):
    """Temperatures at depths z_km of layers carrying base_flow (cal/(cm2 s)) from a surface
    at 0 C."""
    out = []
    depth = header["depth_km"]
    for zk in z_km:
        top, temp = 0.0, 0.0
        for k, (base_km, k_milli, _, _) in enumerate(header["layers"]):
            base = depth if k == len(header["layers"]) - 1 else base_km
            seg = min(max(zk - top, 0.0), base - top)
            temp += base_flow * seg * CM_PER_KM / (k_milli * MILLI)
            top = base
        out.append(temp)
    return np.array(out)


def layered_conduction(rows, pictures, fixed_temperature, fixed_flow):
    """fixed_temperature, fixed_flow: run results (name, results, summary, nodes) of the
    layered model with its base held at 500 C, and of one whose base takes a fixed heat
    flow."""
    _, results, summary, _ = fixed_temperature
    header, blocks = read_results(results)
    reference, _ = model_numbers(header)
    last = summary[-1]
    # 0.5%: the results file's two decimals move the heat-flow formula by 0.08% at most.
    add_row(rows, "layered conduction", "mean surface heat flow at the end (HFU)",
            last["surface_heat_flow_mean_hfu"], reference,
            "analytic: 1e6 x base temperature / sum(thickness / conductivity)", 0.005)
    add_row(rows, "layered conduction", "Nusselt number at the end", last["nusselt"], 1.0,
            "pure conduction between fixed temperatures", 0.005)

    # The base takes the heat flow K_base x base temperature / depth; at the steady state the
    # surface gives it all back, so Nu = K_base x sum(h / K) / depth, and the base warms to
    # that heat flow times sum(h / K).
    _, flow_results, flow_summary, _ = fixed_flow
    flow_header, flow_blocks = read_results(flow_results)
    depth = flow_header["depth_km"] * CM_PER_KM
    k_base = flow_header["layers"][-1][1] * MILLI
    base_flow = k_base * flow_header["base_c"] / depth
    flow_reference, _ = model_numbers(flow_header)
    nusselt = base_flow * HFU / flow_reference
    drift = flow_summary[-1]["nusselt"] - flow_summary[-2]["nusselt"]
    # 0.5%: the file's two decimals on the 22 C of a top-layer row, 0.05% at most; the run
    # stops moving within 0.01 C.
    add_row(rows, "layered conduction, fixed heat flow base", "Nusselt number at the end",
            flow_summary[-1]["nusselt"], nusselt,
            "analytic steady state: K_base x sum(thickness / conductivity) / depth", 0.005,
            f"the last interval moved it by {drift:+.4f}")
    final_t = flow_blocks[-1][1]
    base_temperature = steady_layered_profile(flow_header, [flow_header["depth_km"]],
                                              base_flow)[0]
    add_row(rows, "layered conduction, fixed heat flow base", "base temperature at the end (°C)",
            final_t[30, 15], base_temperature,
            "analytic: base heat flow x sum(thickness / conductivity)", 0.005)

    fig, axes = plt.subplots(1, 2, figsize=(9.5, 4.2), sharey=False)
    for ax, hdr, t, flow, title in (
            (axes[0], header, blocks[-1][1], reference / HFU, "base held at 500 °C"),
            (axes[1], flow_header, final_t, base_flow,
             f"fixed heat flow into the base (starts at {flow_header['base_c']:.0f} °C)")):
        z = np.linspace(0, hdr["depth_km"], NODES)
        ax.plot(steady_layered_profile(hdr, z, flow), z, "-", color="0.3", label="analytic")
        ax.plot(t[:, 15], z, "o", ms=4, color="C3", label="KALDOR, centre column")
        for base_km, _, _, _ in hdr["layers"][:-1]:
            ax.axhline(base_km, color="0.8", lw=0.8)
        ax.invert_yaxis()
        ax.set_xlabel("temperature (°C)")
        ax.set_ylabel("depth (km)")
        ax.set_title(title, fontsize=10)
        ax.legend(fontsize=8)
    fig.suptitle("Steady conduction through three layers")
    fig.tight_layout()
    save(fig, pictures, "layered_conduction.png")
    return {"nusselt": nusselt, "base": base_temperature}


# ---------------------------------------------------------------- cooling


def initial_zone_profile(header):
    """The initial temperature of a zone that covers the whole width, row by row."""
    raise_fraction = header["raise_fraction"]
    top_row = int(math.floor((1.0 - raise_fraction) * CELLS + 0.5)) + 1
    tb = header["base_c"]
    return np.array([(j - 1) * tb / top_row if j < top_row else tb
                     for j in range(1, NODES + 1)])


def cooling(rows, pictures, fine, coarse):
    """fine, coarse: (run result, sub-steps per interval)."""
    header, _ = read_results(fine[0][1])
    depth = header["depth_km"] * CM_PER_KM
    kappa = header["layers"][0][1] * MILLI / (header["layers"][0][2] * header["layers"][0][3])
    z = np.linspace(0.0, depth, NODES)
    t0 = initial_zone_profile(header)
    dx = header["width_km"] * CM_PER_KM / CELLS
    series = {}
    for result, substeps in (fine, coarse):
        _, blocks = read_results(result[1])
        times_yr = [b[0] for b in blocks]
        seconds = [y * SECONDS_PER_YEAR_RUN for y in times_yr]
        mid = references.slab_series(z, t0, depth, kappa, seconds, [depth / 2])[:, 0]
        step = seconds[0] / substeps
        lag = 2 * kappa * step / dx ** 2
        # The error split: the same column on KALDOR's rows exactly in time (the grid's
        # share), and by KALDOR's sub-steps (the rest).
        grid = references.column_cooling(t0, depth, kappa, seconds)[:, 15]
        stepped = references.column_cooling(t0, depth, kappa, seconds, step, lag)[:, 15]
        label = f"{substeps} sub-steps per interval"
        for n, (time, t, _) in enumerate(blocks):
            split = (f"of the difference, the 31-row grid accounts for "
                     f"{(grid[n] - mid[n]) / mid[n]:+.2%} and the sub-steps (1 + 2 K dt / "
                     f"(H dx^2) = {1 + lag:.2f}) for {(stepped[n] - grid[n]) / mid[n]:+.2%}")
            note = split
            if 1 + lag > 1.1:
                note = (f"time step {step / SECONDS_PER_YEAR_RUN:.0f} years, past the rule of "
                        "thumb (the neighbours across enter a sub-step late); " + split)
            # 1%: the grid and the sub-steps below, measured.
            add_row(rows, f"cooling, {label}",
                    f"mid-depth temperature at {time:.0f} years (°C)", t[15, 15], mid[n],
                    "analytic series (sine modes of the slab)", 0.01, note)
        series[substeps] = (times_yr, [b[1][15, 15] for b in blocks], step)
    last = max(series[fine[1]][0])
    dense = np.linspace(0, last, 200)
    dense_mid = references.slab_series(z, t0, depth, kappa,
                                       [y * SECONDS_PER_YEAR_RUN for y in dense],
                                       [depth / 2], terms=200)[:, 0]
    fig, ax = plt.subplots(figsize=(5.5, 4))
    ax.plot(np.array(dense) / 1000, dense_mid, "-", color="0.3", label="analytic series")
    for (_, substeps), marker, colour in ((fine, "o", "C0"), (coarse, "s", "C3")):
        times_yr, values, step = series[substeps]
        ax.plot(np.array(times_yr) / 1000, values, marker, color=colour,
                label=f"KALDOR, {step / SECONDS_PER_YEAR_RUN:.0f}-year sub-steps")
    ax.set_xlabel("time (thousand years)")
    ax.set_ylabel("temperature at mid-depth (°C)")
    ax.set_title("Approach to steady conduction")
    ax.legend()
    save(fig, pictures, "cooling.png")


# ---------------------------------------------------------------- cooling intrusion

# The nodes compared: the body's centre column at 3.3 km depth, and 1 km outside its right
# contact at the same depth (column, row).
INTRUSION_POINTS = (("centre of the body", 16, 11), ("1 km beside the body", 21, 11))


def intrusion(rows, pictures, equal, conductive, conserving):
    """equal, conductive, conserving: run results of a rectangular body in a host of the same
    rock, of one twice as conductive with the classic contact rule, and of the same with the
    conserving contact rule."""
    curves = {}
    fine_vs_closed = None
    for result, name in ((equal, "equal"), (conductive, "conductive"),
                         (conserving, "conserving")):
        header, blocks = read_results(result[1])
        width = header["width_km"] * CM_PER_KM
        depth = header["depth_km"] * CM_PER_KM
        dx, dz = width / CELLS, depth / CELLS
        k_host = header["layers"][0][1] * MILLI
        capacity = header["layers"][0][2] * header["layers"][0][3]
        first_col, last_col, first_row, last_row, body_t, k_body = read_body(result[1], header)
        # The body's nodes stand for cells half a spacing beyond them.
        box = ((first_col - 1.5) * dx, (last_col - 0.5) * dx,
               (first_row - 1.5) * dz, (last_row - 0.5) * dz)
        seconds = [b[0] * SECONDS_PER_YEAR_RUN for b in blocks]
        points = [((i - 1) * dx, (j - 1) * dz) for _, i, j in INTRUSION_POINTS]
        conductivity = np.full((NODES, NODES), k_host)
        conductivity[first_row - 1:last_row, first_col - 1:last_col] = k_body
        initial = np.zeros((NODES, NODES))
        initial[first_row - 1:last_row, first_col - 1:last_col] = body_t
        on_nodes = references.node_conduction(width, depth, conductivity, capacity, initial,
                                              seconds)
        # The reference at the recorded times, and every 2,500 years for the picture.
        dense = np.arange(1, 41) * 2500.0 * SECONDS_PER_YEAR_RUN

        def fine_grid(k_inside):
            def inside(x, z):
                return (x > box[0]) & (x < box[1]) & (z > box[2]) & (z < box[3])
            xc, zc, fields = references.conserving_conduction(
                width, depth, lambda x, z: np.where(inside(x, z), k_inside, k_host),
                lambda x, z: capacity + 0.0 * x,
                lambda x, z: np.where(inside(x, z), body_t, 0.0), dense, step_years=100.0)
            return np.array([references.sample(xc, zc, f, points) for f in fields])

        if name == "equal":
            def reference_at(times):
                return np.array([references.box_excess(
                    [p[0] for p in points], [p[1] for p in points], box, body_t,
                    k_host / capacity, s) for s in times])
            source = ("closed form: product of error functions across and down, less its image "
                      "above the 0 °C surface")
            dense_reference = reference_at(dense)
            # The conserving finite volumes of the other cases, held against the closed form.
            fine = fine_grid(k_host)
        else:
            source = ("the same body by conserving finite volumes on 240 x 240 cells (harmonic-"
                      "mean faces, Crank-Nicolson, insulated sides and base)")
            if name == "conductive":
                dense_reference = fine_grid(k_body)
            else:
                dense_reference = curves["conductive"][4]
        # The recorded times are whole multiples of 2,500 years.
        recorded = [int(round(b[0] / 2500.0)) - 1 for b in blocks]
        reference = dense_reference[recorded]
        if name == "equal":
            fine_vs_closed = float(np.abs(fine[recorded] / reference - 1.0).max())
        curves[name] = (np.array([b[0] for b in blocks]), blocks, on_nodes,
                        dense / SECONDS_PER_YEAR_RUN, dense_reference)
        for n in (0, len(blocks) - 1):
            years, t, _ = blocks[n]
            for p, (where, i, j) in enumerate(INTRUSION_POINTS):
                kaldor = t[j - 1, i - 1]
                grid = on_nodes[n][j - 1, i - 1]
                grid_share = (grid - reference[n, p]) / reference[n, p]
                rest = (kaldor - grid) / reference[n, p]
                # 2%: the grid resolves the body with 7 x 10 nodes (about 1%, measured
                # in the note), and 1000 sub-steps per interval slow it by 0.3%.
                tolerance = 0.02
                if name == "equal":
                    note = (f"the same equations on KALDOR's nodes, exact in time, are "
                            f"{grid_share:+.1%} off: the grid; the sub-steps add {rest:+.1%}")
                elif name == "conductive":
                    note = (f"conserving the heat across the contact on KALDOR's nodes would be "
                            f"{grid_share:+.1%} off; KALDOR's classic rule adds {rest:+.1%}: a "
                            "node's neighbours across enter with their own conductivity over "
                            "heat capacity, so at a vertical contact the scheme conducts "
                            "kappa x T, not heat")
                else:
                    if n == 0:
                        # 5%: after 25,000 years the cooling front 1 km beside the body lies
                        # within two spacings; uniform rock puts the grid 5% off there.
                        tolerance = 0.05
                    note = (f"harmonic-mean faces on KALDOR's nodes, exact in time, are "
                            f"{grid_share:+.1%} off: the grid; the rule as KALDOR steps it "
                            f"adds {rest:+.1%}")
                body = {"equal": "", "conductive": ", body twice as conductive",
                        "conserving": ", body twice as conductive, conserving rule"}[name]
                add_row(rows, "cooling intrusion",
                        f"temperature {where} after {years:.0f} years{body} (°C)", kaldor,
                        reference[n, p], source, tolerance, note)

    fig, axes = plt.subplots(1, 3, figsize=(14, 4.2), sharey=True)
    for ax, name, title in ((axes[0], "equal", "body of the host's rock"),
                            (axes[1], "conductive", "body twice as conductive, classic rule"),
                            (axes[2], "conserving", "body twice as conductive, conserving rule")):
        years, blocks, on_nodes, dense_years, dense_reference = curves[name]
        for p, (where, i, j) in enumerate(INTRUSION_POINTS):
            colour = f"C{p}"
            ax.plot(dense_years / 1000, dense_reference[:, p], "-", color=colour, lw=1,
                    label=("closed form" if name == "equal" else "fine grid, conserving")
                    + ", " + where)
            ax.plot(years / 1000, [b[1][j - 1, i - 1] for b in blocks], "o", color=colour,
                    label=f"KALDOR, {where}")
            ax.plot(years / 1000, [g[j - 1, i - 1] for g in on_nodes], "x", color="k", ms=7,
                    label="KALDOR's nodes, conserving, exact in time" if p == 0 else None)
        ax.set_xlabel("time (thousand years)")
        ax.set_title(title, fontsize=10)
        ax.legend(fontsize=7)
    axes[0].set_ylabel("temperature (°C)")
    fig.suptitle("A rectangular intrusion cooling in its host")
    fig.tight_layout()
    save(fig, pictures, "intrusion.png")
    return fine_vs_closed


def read_body(results, header):
    """The body of a results file's header whose corners make a rectangle: its first and
    last column and row (1-based, as KALDOR places the nodes), its temperature and its
    conductivity (cal/(cm s C))."""
    with open(results) as f:
        lines = f.read().split("\n")
    start = 3 + len(header["layers"])
    corners = [(float(lines[start + k][0:8]), float(lines[start + k][8:15])) for k in range(4)]
    body = lines[start + 4]
    dx = header["width_km"] / CELLS
    dz = header["depth_km"] / CELLS

    def nearest(v):
        return int(math.floor(v + 0.5))

    xs = [c[0] for c in corners]
    zs = [c[1] for c in corners]
    return (nearest(min(xs) / dx) + 1, nearest(max(xs) / dx) + 1,
            nearest(min(zs) / dz) + 1, nearest(max(zs) / dz) + 1,
            float(body[0:7]), float(body[7:12]) * MILLI)


# ---------------------------------------------------------------- thin top layer

THIN_TOP_LAYERS_KM = (0.10, 0.25, 0.40, 0.50)


def thin_top_layer_model(text, top_km, surface_heat_flow):
    """thin_top_layer.dat with another thickness of its top layer and the classic (0) or
    contact-aware (1) surface heat flow (columns 41-43 of the first line)."""
    lines = text.split("\n")
    lines[0] = lines[0][:34].ljust(40) + f"{surface_heat_flow:3d}"
    lines[2] = f"{top_km:7.3f}" + lines[2][7:]
    return "\n".join(lines)


def grid_layer_nusselt(header):
    """The steady Nusselt number of the layers as KALDOR's rows hold them: a node takes the
    rock of the layer around it, so a layer boundary moves to the nearest row and the
    surface heat flow is base temperature / sum(thickness on the grid / conductivity),
    against the reference of the thicknesses as the file gives them."""
    depth = header["depth_km"]
    dz = depth / CELLS
    top, file_resistance, grid_resistance, grid_top = 0.0, 0.0, 0.0, 0.0
    for k, (base_km, k_milli, _, _) in enumerate(header["layers"]):
        base = depth if k == len(header["layers"]) - 1 else base_km
        grid_base = math.floor(base / dz + 0.5) * dz
        file_resistance += (base - top) / k_milli
        grid_resistance += (grid_base - grid_top) / k_milli
        top, grid_top = base, grid_base
    return file_resistance / grid_resistance


def thin_top_layer(rows, runs):
    """runs: {(top_km, surface_heat_flow option): run result} of thin_top_layer.dat."""
    table = []
    for top_km in THIN_TOP_LAYERS_KM:
        header, _ = read_results(runs[(top_km, 0)][1])
        grid = grid_layer_nusselt(header)
        dz = header["depth_km"] / CELLS
        grid_top = math.floor(top_km / dz + 0.5) * dz
        classic = runs[(top_km, 0)][2][-1]["nusselt"]
        aware = runs[(top_km, 1)][2][-1]["nusselt"]
        source = (f"exact steady conduction of the layers as the grid holds them: the top layer "
                  f"{grid_top:.3f} km thick on the rows ({top_km:.2f} km in the file), so "
                  f"Nu = {grid:.4f} (1 exactly for the thicknesses of the file)")
        # 0.5%: the results file's two decimals move the surface formula by 0.1% at most.
        add_row(rows, "thin top layer", f"Nusselt number, top layer {top_km:.2f} km, "
                "contact-aware surface heat flow", aware, grid, source, 0.005)
        note = ("the classic one-sided difference reads rows 1-4 as one rock, so a contact "
                "among them breaks it; use the contact-aware surface heat flow")
        add_row(rows, "thin top layer", f"Nusselt number, top layer {top_km:.2f} km, classic "
                "surface heat flow", classic, grid, source, 0.005,
                note if abs(classic / grid - 1.0) > 0.005 else "")
        table.append((top_km, classic, aware, grid))
    return table


# ---------------------------------------------------------------- steady refraction


def refraction(rows, classic, classic_insulated, conserving):
    """classic, classic_insulated, conserving: run results of refraction.dat (a body twice
    as conductive as its host under a fixed heat flow into the base, run to its steady
    state) with the classic contact rule and sides, the classic rule with insulated sides,
    and the conserving rule with insulated sides (the file as shipped)."""
    header, blocks = read_results(conserving[1])
    width = header["width_km"] * CM_PER_KM
    depth = header["depth_km"] * CM_PER_KM
    dx, dz = width / CELLS, depth / CELLS
    k_host = header["layers"][0][1] * MILLI
    capacity = header["layers"][0][2] * header["layers"][0][3]
    first_col, last_col, first_row, last_row, _, k_body = read_body(conserving[1], header)
    box = ((first_col - 1.5) * dx, (last_col - 0.5) * dx,
           (first_row - 1.5) * dz, (last_row - 0.5) * dz)
    base_flow = k_host * header["base_c"] / depth  # cal/(cm2 s), the bottom rows' rock

    def inside(x, z):
        return (x > box[0]) & (x < box[1]) & (z > box[2]) & (z < box[3])

    xc, zc, fine = references.conserving_conduction(
        width, depth, lambda x, z: np.where(inside(x, z), k_body, k_host),
        lambda x, z: capacity + 0.0 * x, None, base=("flow", base_flow))
    fine_flow = HFU * k_host * fine[0] / (zc[0])  # through the top half cells
    centre = width / 2.0
    above = float(np.interp(centre, xc, fine_flow))
    source = ("the same body by conserving finite volumes on 240 x 240 cells, steady, "
              "insulated sides, the base taking the same heat flow")
    for result, label, tolerance, note in (
            (conserving, "conserving rule, insulated sides", 0.03, ""),
            (classic, "classic rule and sides", 0.03,
             "the classic rule conducts K T / H across the body's sides, not heat"),
            (classic_insulated, "classic rule, insulated sides", 0.03,
             "the classic rule conducts K T / H across the body's sides, not heat")):
        _, run_blocks = read_results(result[1])
        t = run_blocks[-1][1]
        drift = result[2][-1]["surface_heat_flow_mean_hfu"] - \
            result[2][-2]["surface_heat_flow_mean_hfu"]
        surface = HFU * k_host * (18 * t[1] - 9 * t[2] + 2 * t[3]) / 6 / dz
        add_row(rows, "steady refraction by a conductive body",
                f"surface heat flow above the body's centre, {label} (HFU)",
                surface[(NODES - 1) // 2], above, source, tolerance,
                note if abs(surface[(NODES - 1) // 2] / above - 1) > tolerance else
                f"the last interval moved the mean by {drift:+.5f}")
        if "insulated" in label:
            mean = result[2][-1]["surface_heat_flow_mean_hfu"]
            # Nothing crosses the sides: at the steady state the surface must give back
            # what enters the base; the leftover is the heat the rule makes or loses.
            add_row(rows, "steady refraction by a conductive body",
                    f"heat budget: mean surface heat flow, {label} (HFU)", mean,
                    base_flow * HFU, "the heat flow into the base (K_base x base temperature / "
                    "depth), all of which the surface must give back at the steady state",
                    0.005, "" if abs(mean / (base_flow * HFU) - 1) <= 0.005 else
                    f"{(mean - base_flow * HFU) / mean:+.1%} of the heat lost at the surface "
                    "is made at the body's contacts by the classic rule")
    return above


def heat_budget(rows, case, classic_insulated, conserving, where="the fault's contacts",
                uniform=False):
    """classic_insulated, conserving: run results of a model with insulated sides run to its
    steady state, with the classic and the conserving contact rule. Nothing crosses the
    sides, so the surface must give back the heat flow into the base. uniform: the model's
    conductivity is the same everywhere, so every column must give back the base's heat
    flow."""
    for result, label in ((classic_insulated, "classic rule"), (conserving, "conserving rule")):
        header, blocks = read_results(result[1])
        base_flow = HFU * header["layers"][-1][1] * MILLI * header["base_c"] / (
            header["depth_km"] * CM_PER_KM)
        mean = result[2][-1]["surface_heat_flow_mean_hfu"]
        drift = mean - result[2][-2]["surface_heat_flow_mean_hfu"]
        dz = header["depth_km"] * CM_PER_KM / CELLS
        t = blocks[-1][1]
        surface = HFU * header["layers"][0][1] * MILLI * (18 * t[1] - 9 * t[2] + 2 * t[3]) / 6 / dz
        spread = (f"the columns give {surface.min():.3f} to {surface.max():.3f} HFU; the last "
                  f"interval moved the mean by {drift:+.5f}")
        add_row(rows, case,
                f"heat budget: mean surface heat flow, {label}, insulated sides (HFU)", mean,
                base_flow, "the heat flow into the base (K_base x base temperature / depth), "
                "all of which the surface must give back at the steady state", 0.005,
                spread if abs(mean / base_flow - 1) <= 0.005 else
                f"{(mean - base_flow) / mean:+.1%} of the heat lost at the surface is made or "
                f"lost at {where} by the classic rule; {spread}")
        if uniform:
            worst_column = surface[np.argmax(np.abs(surface - base_flow))]
            add_row(rows, case, f"surface heat flow of the column furthest from it, {label}, "
                    "insulated sides (HFU)", worst_column, base_flow,
                    "uniform conductivity: steady conduction carries the base's heat flow "
                    "straight up, whatever the heat capacity", 0.005,
                    "" if abs(worst_column / base_flow - 1) <= 0.005 else
                    "the classic rule conducts K T / H across the body's sides: at the steady "
                    "state it moves heat sideways where no gradient of T drives it")
