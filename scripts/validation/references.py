"""Reference values computed independently of KALDOR: the series solution of transient
conduction in a slab, the linear stability of the conductive state on KALDOR's grid, and
steady convection in a square cell with insulated sides on fine grids."""
import math

import numpy as np

from constants import NODES


def slab_series(z_nodes, t0_nodes, depth, diffusivity, times, z_out, terms=400):
    """Temperature of a slab 0 <= z <= depth whose ends are held at the end values of the
    initial profile, starting from the piecewise-linear profile through (z_nodes, t0_nodes).
    Returns an array [time, z_out]."""
    top, base = t0_nodes[0], t0_nodes[-1]
    fine = np.linspace(0.0, depth, 20001)
    deviation = np.interp(fine, z_nodes, t0_nodes) - (top + (base - top) * fine / depth)
    out = []
    for t in times:
        profile = top + (base - top) * np.asarray(z_out) / depth
        for n in range(1, terms + 1):
            mode = np.sin(n * math.pi * fine / depth)
            b_n = 2.0 / depth * np.trapz(deviation * mode, fine)
            decay = math.exp(-(n * math.pi / depth) ** 2 * diffusivity * t)
            profile = profile + b_n * decay * np.sin(n * math.pi * np.asarray(z_out) / depth)
        out.append(profile)
    return np.array(out)


def onset_rayleigh(aspect, sides, nodes=NODES):
    """Lowest Rayleigh number at which the conductive state of a section `aspect` times as
    wide as deep, held at fixed temperatures top and base, becomes unstable to a mode that is
    symmetric about the centre, on KALDOR's grid of nodes x nodes. sides: 'extrapolated'
    (KALDOR's edge columns, T(1) = 2 T(2) - T(3)) or 'insulated' (mirror images).
    Dimensionless: depth 1, del^2 psi = -Ra dT/dx, del^2 T = w = dpsi/dx at neutrality."""
    n = nodes
    dz = 1.0 / (n - 1)
    dx = aspect / (n - 1)
    # Temperature unknowns: rows 2..n-1; columns 2..n-1 (extrapolated) or 1..n (insulated).
    cols = list(range(2, n)) if sides == "extrapolated" else list(range(1, n + 1))
    rows = list(range(2, n))
    t_index = {(i, j): k for k, (i, j) in enumerate((i, j) for j in rows for i in cols)}
    psi_index = {(i, j): k for k, (i, j) in enumerate((i, j) for j in rows for i in range(2, n))}
    nt, npsi = len(t_index), len(psi_index)

    def t_terms(i, j):
        """Node (i, j) of the temperature as a combination of unknowns."""
        if j == 1 or j == n:
            return {}
        if sides == "extrapolated":
            if i == 1:
                return {t_index[(2, j)]: 2.0, t_index[(3, j)]: -1.0}
            if i == n:
                return {t_index[(n - 1, j)]: 2.0, t_index[(n - 2, j)]: -1.0}
        else:
            if i == 0:
                i = 2
            if i == n + 1:
                i = n - 1
        return {t_index[(i, j)]: 1.0}

    def psi_terms(i, j):
        if (i, j) in psi_index:
            return {psi_index[(i, j)]: 1.0}
        if i == 0:  # mirror of an impermeable wall: psi is odd about it
            return {psi_index[(2, j)]: -1.0} if (2, j) in psi_index else {}
        if i == n + 1:
            return {psi_index[(n - 1, j)]: -1.0} if (n - 1, j) in psi_index else {}
        return {}

    def add(row, matrix, terms, factor):
        for k, v in terms.items():
            matrix[row, k] += factor * v

    lap_t = np.zeros((nt, nt))
    w_of_psi = np.zeros((nt, npsi))
    for (i, j), r in t_index.items():
        for di, dj, f in ((1, 0, 1 / dx**2), (-1, 0, 1 / dx**2), (0, 1, 1 / dz**2),
                          (0, -1, 1 / dz**2)):
            add(r, lap_t, t_terms(i + di, j + dj), f)
        add(r, lap_t, {r: 1.0}, -2 / dx**2 - 2 / dz**2)
        add(r, w_of_psi, psi_terms(i + 1, j), 0.5 / dx)
        add(r, w_of_psi, psi_terms(i - 1, j), -0.5 / dx)
    lap_psi = np.zeros((npsi, npsi))
    dtdx = np.zeros((npsi, nt))
    for (i, j), r in psi_index.items():
        for di, dj, f in ((1, 0, 1 / dx**2), (-1, 0, 1 / dx**2), (0, 1, 1 / dz**2),
                          (0, -1, 1 / dz**2)):
            if (i + di, j + dj) in psi_index:
                lap_psi[r, psi_index[(i + di, j + dj)]] += f
        lap_psi[r, r] += -2 / dx**2 - 2 / dz**2
        add(r, dtdx, t_terms(i + 1, j), 0.5 / dx)
        add(r, dtdx, t_terms(i - 1, j), -0.5 / dx)
    # lap_t T = w = W psi, psi = -Ra lap_psi^-1 dtdx T  =>  (1/Ra) T = M T
    m = np.linalg.solve(lap_t, -w_of_psi @ np.linalg.solve(lap_psi, dtdx))
    values, vectors = np.linalg.eig(m)
    best = None
    centre = [c for c in cols]
    for k in np.argsort(-values.real):
        mu = values[k]
        if abs(mu.imag) > 1e-9 * abs(mu.real) or mu.real <= 0:
            continue
        v = vectors[:, k].real
        field = np.zeros((len(rows), len(centre)))
        for (i, j), r in t_index.items():
            field[rows.index(j), centre.index(i)] = v[r]
        symmetry = np.abs(field - field[:, ::-1]).max() / np.abs(field).max()
        if symmetry < 1e-6:
            best = 1.0 / mu.real
            break
    return best


def square_cell_nusselt(rayleigh, intervals, start=None, t_end=3.0):
    """Steady Nusselt number of Darcy convection in a square with insulated, impermeable
    sides, 0 at the top and 1 at the base, on (intervals + 1)^2 nodes, by time stepping to a
    steady state. Returns (nusselt, temperature field)."""
    n = intervals
    h = 1.0 / n
    x = np.linspace(0.0, 1.0, n + 1)
    z = np.linspace(0.0, 1.0, n + 1)
    zz, xx = np.meshgrid(z, x, indexing="ij")  # [j, i], z downward
    if start is None:
        temp = zz + 0.1 * np.cos(math.pi * xx) * np.sin(math.pi * zz)
    else:
        temp = start
    # Dirichlet Poisson solve of the interior by the sine eigenvectors.
    m = n - 1
    k = np.arange(1, m + 1)
    s = np.sqrt(2.0 / n) * np.sin(np.outer(k, k) * math.pi / n)
    lam = -4.0 / h**2 * np.sin(k * math.pi / (2 * n)) ** 2
    denom = lam[:, None] + lam[None, :]
    dt = 0.2 * h * h
    psi = np.zeros_like(temp)
    previous, nusselt, t, check = None, None, 0.0, 0
    while t < t_end:
        ext = np.pad(temp, ((0, 0), (1, 1)), mode="reflect")  # mirror sides
        dtdx = (ext[:, 2:] - ext[:, :-2]) / (2 * h)
        src = -rayleigh * dtdx[1:-1, 1:-1]
        psi[1:-1, 1:-1] = s @ ((s @ src @ s) / denom) @ s
        pe = np.pad(psi, ((0, 0), (1, 1)))
        pe[:, 0], pe[:, -1] = -psi[:, 1], -psi[:, -2]
        w = (pe[:, 2:] - pe[:, :-2]) / (2 * h)
        u = np.zeros_like(psi)
        u[1:-1, :] = -(psi[2:, :] - psi[:-2, :]) / (2 * h)
        lap = np.zeros_like(temp)
        lap[1:-1, :] = ((ext[1:-1, 2:] - 2 * temp[1:-1, :] + ext[1:-1, :-2]) / h**2 +
                        (temp[2:, :] - 2 * temp[1:-1, :] + temp[:-2, :]) / h**2)
        dtdz = np.zeros_like(temp)
        dtdz[1:-1, :] = (temp[2:, :] - temp[:-2, :]) / (2 * h)
        temp = temp + dt * (lap - u * dtdx - w * dtdz)
        temp[0, :], temp[-1, :] = 0.0, 1.0
        t += dt
        check += 1
        if check % 2000 == 0:
            grad = (4 * temp[1, :] - temp[2, :]) / (2 * h)
            nusselt = np.trapz(grad, x)
            if previous is not None and abs(nusselt - previous) < 1e-7:
                break
            previous = nusselt
    grad = (4 * temp[1, :] - temp[2, :]) / (2 * h)
    return np.trapz(grad, x), temp


def square_cell_reference(rayleigh):
    """Nusselt number of the square cell, extrapolated (second order) from 20 and 40
    intervals."""
    coarse, _ = square_cell_nusselt(rayleigh, 20, t_end=1.5)
    fine, _ = square_cell_nusselt(rayleigh, 40, t_end=1.5)
    return (4.0 * fine - coarse) / 3.0, coarse, fine
