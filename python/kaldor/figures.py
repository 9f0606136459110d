"""Figures of a run for a paper or a talk (matplotlib), where the classic pages are a record of
the run: the temperature in colour with a colour bar and labelled isotherms, the flow, axes
with titles and units, and the anomaly's outline.

    fig = kaldor.figures.section(result, 4)          # the section after interval 4
    fig.savefig("section.png", dpi=200)

Every function draws into ``ax`` when given one (section) or makes a new figure, and returns
the figure. The colour map is cividis, read alike by readers with any colour vision and in
greyscale.
"""

import math

import matplotlib.pyplot as plt
import numpy as np
from matplotlib import patheffects

__all__ = ["section", "history", "summary"]

TEMPERATURE_MAP = "cividis"
# Curves: the Okabe-Ito colours, told apart with any colour vision, and a line style each.
CURVE_COLOURS = ["#0072B2", "#D55E00", "#009E73", "#CC79A7", "#56B4E9", "#E69F00", "#000000"]
# Lines drawn over the colours carry a thin halo of the other shade, so that they read on
# both the dark and the light end of the map.
_HALO = [patheffects.withStroke(linewidth=2.2, foreground="white")]
_DARK_HALO = [patheffects.withStroke(linewidth=2.0, foreground="black")]


def _nice_step(span, lines):
    """A step of 1, 2, 2.5 or 5 times a power of ten giving about ``lines`` steps in span."""
    if not span > 0:
        return 1.0
    raw = span / lines
    power = 10.0 ** math.floor(math.log10(raw))
    for factor in (1.0, 2.0, 2.5, 5.0, 10.0):
        if raw <= factor * power:
            return factor * power
    return 10.0 * power


def _interval_index(result, interval):
    """The interval's number counting from 1 (-1 the last), as ``Result.page`` takes it."""
    return result._interval(interval)


def _outline(ax, model, width, depth):
    """The anomaly's outline, as the pages draw it: the body's four corners, the fault's line
    from edge to edge, the raised zone's trapezoid standing on the bottom."""
    p = model.parameters
    style = dict(color="white", linewidth=1.6, linestyle=(0, (5, 3)), path_effects=_DARK_HALO,
                 zorder=4)
    # (The legend shows the same dashes on its pale frame.)
    if model.anomaly == "body":
        xs = [p[f"body.corner{n}.x_km"] for n in (1, 2, 3, 4, 1)]
        zs = [p[f"body.corner{n}.z_km"] for n in (1, 2, 3, 4, 1)]
        ax.plot(xs, zs, label="initial body", **style)
    elif model.anomaly == "fault":
        ax.plot([0.0, width], [p["fault.left_km"], p["fault.right_km"]], label="fault", **style)
    elif model.anomaly == "zone":
        top, flank = p["zone.top_km"], p["zone.flank_km"]
        a = width / 2.0 - top / 2.0
        b = a + top
        z_top = depth * (1.0 - p["zone.height"])
        ax.plot([a - flank, a, b, b + flank], [depth, z_top, z_top, depth],
                label="raised-isotherm zone", **style)


def section(result, interval=-1, ax=None, flow="arrows", isotherm_step=None):
    """The section after ``interval`` (1 for the first, -1 the last).

    Temperature as colour with a colour bar; isotherms every ``isotherm_step`` degrees C (a
    round step giving about eight lines unless given), labelled; the flow as velocity arrows
    with a reference arrow (``flow="arrows"``), as stream lines whose width grows with the
    speed (``flow="streamlines"``) or not at all (``None``); axes in km; the anomaly's
    outline. Returns the figure.
    """
    if flow not in ("arrows", "streamlines", None):
        raise ValueError(f"flow is 'arrows', 'streamlines' or None, not {flow!r}")
    k = _interval_index(result, interval)
    x = np.asarray(result.x_km, dtype=float)
    z = np.asarray(result.depth_km, dtype=float)
    width, depth = x[-1], z[-1]
    temperature = np.asarray(result.temperature[k - 1], dtype=float)
    velocity = np.asarray(result.velocity[k - 1], dtype=float)

    if ax is None:
        # Sized to the section, so that it fills the figure at its true shape.
        height = 5.6 * depth / width + 1.0
        fig, ax = plt.subplots(figsize=(7.5, min(max(height, 2.6), 8.0)), layout="constrained")
    else:
        fig = ax.figure

    # 1. Temperature: colours, and a colour bar as tall as the section.
    low, high = float(temperature.min()), float(temperature.max())
    mesh = ax.pcolormesh(x, z, temperature, cmap=TEMPERATURE_MAP, shading="gouraud",
                         vmin=low, vmax=high if high > low else low + 1.0, zorder=1)
    bar_axes = ax.inset_axes([1.02, 0.0, 0.025, 1.0])
    bar = fig.colorbar(mesh, cax=bar_axes)
    bar.set_label("temperature (°C)")

    # 2. Isotherms, labelled.
    step = isotherm_step if isotherm_step else _nice_step(high - low, 8)
    levels = np.arange(math.ceil(low / step) * step, high, step)
    levels = levels[levels > low]
    if levels.size:
        lines = ax.contour(x, z, temperature, levels=levels, colors="black", linewidths=0.8,
                           zorder=2)
        labels = ax.clabel(lines, fmt=lambda t: f"{t:g}", fontsize=8, inline_spacing=3)
        for label in labels:
            label.set_path_effects(_HALO)
        bar.add_lines(lines)

    # 3. The flow.
    speed = np.hypot(velocity[..., 0], velocity[..., 1])
    fastest = float(speed.max())
    if flow == "arrows" and fastest > 0.0:
        # Every second node; arrows scaled so that the fastest spans about two node
        # spacings, with a round reference speed beside the plot.
        # Nodes where the flow is slower than 6 % of the fastest get no arrow (it would be a
        # dot).
        reference = _nice_step(fastest, 1.6)
        every = slice(None, None, 2)
        spacing = 2.0 * (x[1] - x[0])
        across = velocity[every, every, 0]
        down = -velocity[every, every, 1]
        still = speed[every, every] < 0.06 * fastest
        arrows = ax.quiver(x[every], z[every], np.ma.masked_where(still, across),
                           np.ma.masked_where(still, down), color="white", edgecolor="black",
                           linewidth=0.4, angles="xy", scale_units="xy",
                           scale=fastest / spacing, width=0.0035, zorder=3)
        key = ax.quiverkey(arrows, 0.96, 1.035, reference, f"{reference:g} cm/yr",
                           labelpos="W", coordinates="axes", color="black",
                           fontproperties={"size": 9})
        key.set_zorder(5)
    elif flow == "streamlines" and fastest > 0.0:
        ax.streamplot(x, z, velocity[..., 0], -velocity[..., 1], density=1.1,
                      color="white", linewidth=0.5 + 2.0 * speed / fastest, arrowsize=0.9,
                      zorder=3)
        ax.text(1.0, 1.02, f"fastest flow {fastest:.3g} cm/yr", transform=ax.transAxes,
                ha="right", va="bottom", fontsize=9)

    # 4. Outline (named in a small legend), axes and title.
    _outline(ax, result.model, width, depth)
    if ax.get_legend_handles_labels()[0]:
        legend = ax.legend(loc="lower right", fontsize=8, framealpha=0.85, handlelength=3.0)
        legend.set_zorder(6)
    ax.set_xlim(0.0, width)
    ax.set_ylim(depth, 0.0)
    ax.set_aspect("equal")
    ax.set_xlabel("distance across the section (km)")
    ax.set_ylabel("depth (km)")
    time = float(result.times_yr[k - 1])
    ax.set_title(f"{_name(result)}: {time:,.0f} years", loc="left", fontsize=11)
    return fig


def _name(result):
    source = result.model.source
    return "model" if source == "<text>" else source.rsplit("/", 1)[-1]


def history(result, ax=None):
    """The temperature of every survey point against time. Returns the figure."""
    values = result.history
    if values.size == 0:
        raise ValueError("the run surveyed no points; give survey=[(x_km, z_km), ...]")
    if ax is None:
        fig, ax = plt.subplots(figsize=(7.0, 4.2), layout="constrained")
    else:
        fig = ax.figure
    years = result.history_times_yr
    styles = ["-", "--", "-.", ":"]
    for p, (point, curve) in enumerate(zip(result.survey, values)):
        ax.plot(years, curve, linestyle=styles[p % len(styles)], linewidth=1.6,
                color=CURVE_COLOURS[p % len(CURVE_COLOURS)],
                label=f"x = {point[0]:g} km, z = {point[1]:g} km")
    ax.set_xlabel("time (years)")
    ax.set_ylabel("temperature (°C)")
    ax.set_xlim(0.0, years[-1] if years[-1] > 0 else 1.0)
    ax.grid(True, linewidth=0.4, alpha=0.6)
    ax.legend(title="survey point", fontsize=9)
    ax.set_title(f"{_name(result)}: temperature of the survey points", loc="left", fontsize=11)
    return fig


def summary(result):
    """The Nusselt number and the fastest flow against time, from the run summary. Returns the
    figure."""
    table = result.summary
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(7.0, 5.2), sharex=True,
                                      layout="constrained")
    top.plot(table["time_yr"], table["nusselt"], marker="o", color=CURVE_COLOURS[0])
    top.axhline(1.0, color="grey", linewidth=0.8, linestyle="--", label="conduction alone")
    top.legend(fontsize=8, loc="best")
    top.set_ylabel("Nusselt number")
    top.grid(True, linewidth=0.4, alpha=0.6)
    top.set_title(f"{_name(result)}: Rayleigh number {float(result.model.rayleigh):.4g}",
                  loc="left", fontsize=11)
    bottom.plot(table["time_yr"], table["speed_max_cm_yr"], marker="s", color=CURVE_COLOURS[1])
    bottom.set_ylabel("fastest flow (cm/yr)")
    bottom.set_xlabel("time (years)")
    bottom.set_ylim(bottom=0.0)
    bottom.grid(True, linewidth=0.4, alpha=0.6)
    return fig
