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


def box_excess(x, z, box, excess, diffusivity, time):
    """Temperature above its surroundings of a rectangular body, initially `excess` warmer
    inside box = (x1, x2, z1, z2) (cm, z downwards), in a uniform half-space whose surface
    z = 0 is held at 0: the product of error functions across and down, less its image
    mirrored at the surface. Conduction alone; diffusivity in cm2/s, time in s."""
    s = 2.0 * math.sqrt(diffusivity * time)
    x1, x2, z1, z2 = box
    erf = np.vectorize(math.erf)

    def span(a, b, c):
        return erf((b - c) / s) - erf((a - c) / s)

    x, z = np.asarray(x, dtype=float), np.asarray(z, dtype=float)
    return excess / 4.0 * span(x1, x2, x) * (span(z1, z2, z) - span(-z2, -z1, z))


def _bilinear(xc, zc, t, x, z):
    i = int(np.clip(np.searchsorted(xc, x) - 1, 0, len(xc) - 2))
    j = int(np.clip(np.searchsorted(zc, z) - 1, 0, len(zc) - 2))
    fx = (x - xc[i]) / (xc[i + 1] - xc[i])
    fz = (z - zc[j]) / (zc[j + 1] - zc[j])
    return ((1 - fx) * (1 - fz) * t[j, i] + fx * (1 - fz) * t[j, i + 1] +
            (1 - fx) * fz * t[j + 1, i] + fx * fz * t[j + 1, i + 1])


def node_conduction(width, depth, node_conductivity, capacity, initial, times):
    """Conduction on KALDOR's 31 x 31 nodes with its boundary rows (0 at the surface, the
    base row one row's gradient of 0 below the row above, side columns extrapolated from
    the two nearest interior columns), but with every pair of neighbours exchanging the heat
    of the harmonic mean of their conductivities, exactly in time (Crank-Nicolson steps of a
    thousandth of the first time). For a uniform rock this is KALDOR's own difference
    operator. node_conductivity, initial: arrays [row j, column i]. Returns the fields at the
    times (s)."""
    n = NODES
    dx, dz = width / (n - 1), depth / (n - 1)
    k = node_conductivity

    def full(inner):
        t = np.zeros((n, n))
        t[1:n - 1, 1:n - 1] = inner
        t[n - 1, 1:n - 1] = t[n - 2, 1:n - 1]
        t[1:, 0] = 2.0 * t[1:, 1] - t[1:, 2]
        t[1:, n - 1] = 2.0 * t[1:, n - 2] - t[1:, n - 3]
        return t

    def face(a, b):
        return 2.0 * a * b / (a + b)

    def rate(inner):
        t = full(inner)
        c = t[1:n - 1, 1:n - 1]
        kc = k[1:n - 1, 1:n - 1]
        flow = (face(kc, k[1:n - 1, 2:]) * (t[1:n - 1, 2:] - c) +
                face(kc, k[1:n - 1, :-2]) * (t[1:n - 1, :-2] - c)) / dx ** 2
        flow += (face(kc, k[2:, 1:n - 1]) * (t[2:, 1:n - 1] - c) +
                 face(kc, k[:-2, 1:n - 1]) * (t[:-2, 1:n - 1] - c)) / dz ** 2
        return flow / capacity

    size = (n - 2) ** 2
    a = np.zeros((size, size))
    for m in range(size):
        e = np.zeros(size)
        e[m] = 1.0
        a[:, m] = rate(e.reshape(n - 2, n - 2)).ravel()
    dt = times[0] / 1000.0
    identity = np.eye(size)
    step = np.linalg.solve(identity - dt / 2 * a, identity + dt / 2 * a)
    x = initial[1:n - 1, 1:n - 1].ravel()
    out, now = [], 0.0
    for target in times:
        for _ in range(int(round((target - now) / dt))):
            x = step @ x
        now = target
        out.append(full(x.reshape(n - 2, n - 2)))
    return out


def column_cooling(initial, depth, diffusivity, times, time_step=None, lag=0.0):
    """A column uniform across, 0 at the surface and its initial base value held at the
    base, on KALDOR's rows: exactly in time (time_step None), or by KALDOR's sub-steps:
    implicit in depth, every change slowed by the factor 1 + lag by the neighbours across,
    which enter a sub-step late. Returns the temperatures [time, row]."""
    n = len(initial)
    dz = depth / (n - 1)
    d = (np.diag(-2.0 * np.ones(n - 2)) + np.diag(np.ones(n - 3), 1) +
         np.diag(np.ones(n - 3), -1)) * diffusivity / dz ** 2
    b = np.zeros(n - 2)
    b[-1] = diffusivity * initial[-1] / dz ** 2
    steady = np.linalg.solve(d, -b)
    x0 = np.asarray(initial[1:n - 1], dtype=float)
    out = []
    if time_step is None:
        values, vectors = np.linalg.eigh(d)
        c = vectors.T @ (x0 - steady)
        for t in times:
            out.append(steady + vectors @ (np.exp(values * t) * c))
    else:
        m = np.linalg.inv((1.0 + lag) * np.eye(n - 2) - time_step * d)
        x, now = x0.copy(), 0.0
        for t in times:
            for _ in range(int(round((t - now) / time_step))):
                x = m @ ((1.0 + lag) * x + time_step * b)
            now = t
            out.append(x.copy())
    return np.array([np.concatenate([[initial[0]], x, [initial[-1]]]) for x in out])


def conserving_conduction(width, depth, conductivity, capacity, initial, times=None,
                          base=("flow", 0.0), cells=240, step_years=50.0):
    """Conduction by conserving finite volumes on cells x cells cells, independent of KALDOR's
    grid (SciPy's sparse solver): each face between two cells carries the heat of the
    harmonic mean of their conductivities; the surface is held at 0 °C half a cell above the
    top cells; the sides are insulated; the base takes the heat flow base[1] (cal/(cm2 s),
    ("flow", q)) or is held at base[1] °C half a cell below the bottom cells
    (("temperature", t)). conductivity(x, z), capacity(x, z), initial(x, z): the rock and the
    starting temperature at cell centres (cm, z downwards; arrays in, arrays out). times (s):
    Crank-Nicolson steps of step_years (after two implicit half steps that damp the jump of
    the starting field); None: the steady state. Returns (x centres, z centres, fields
    [time][row, column]) or, steady, the field alone."""
    import scipy.sparse as sparse
    import scipy.sparse.linalg as sparse_linalg
    from constants import SECONDS_PER_YEAR_RUN
    nx = nz = cells
    hx, hz = width / nx, depth / nz
    xc = (np.arange(nx) + 0.5) * hx
    zc = (np.arange(nz) + 0.5) * hz
    zz, xx = np.meshgrid(zc, xc, indexing="ij")
    k = np.asarray(conductivity(xx, zz), dtype=float) * np.ones((nz, nx))
    c = np.asarray(capacity(xx, zz), dtype=float) * np.ones((nz, nx))
    kx = 2.0 * k[:, 1:] * k[:, :-1] / (k[:, 1:] + k[:, :-1]) / hx ** 2
    kz = 2.0 * k[1:, :] * k[:-1, :] / (k[1:, :] + k[:-1, :]) / hz ** 2
    index = np.arange(nx * nz).reshape(nz, nx)
    rows, cols, vals = [], [], []

    def couple(a, b, g):
        a, b, g = a.ravel(), b.ravel(), g.ravel()
        rows.extend([a, b, a, b])
        cols.extend([b, a, a, b])
        vals.extend([g, g, -g, -g])

    couple(index[:, :-1], index[:, 1:], kx)
    couple(index[:-1, :], index[1:, :], kz)
    diagonal = np.zeros((nz, nx))
    source = np.zeros((nz, nx))
    diagonal[0, :] -= k[0, :] / (hz / 2.0) / hz  # to the surface at 0 C
    kind, value = base
    if kind == "flow":
        source[-1, :] += value / hz
    else:
        diagonal[-1, :] -= k[-1, :] / (hz / 2.0) / hz
        source[-1, :] += k[-1, :] * value / (hz / 2.0) / hz
    rows.append(index.ravel())
    cols.append(index.ravel())
    vals.append(diagonal.ravel())
    a = sparse.csc_matrix((np.concatenate(vals), (np.concatenate(rows), np.concatenate(cols))),
                          shape=(nx * nz, nx * nz))
    b = source.ravel()
    if times is None:
        return xc, zc, sparse_linalg.spsolve(a, -b).reshape(nz, nx)
    inverse_c = sparse.diags(1.0 / c.ravel())
    a, b = (inverse_c @ a).tocsc(), b / c.ravel()
    identity = sparse.identity(nx * nz, format="csc")
    dt = step_years * SECONDS_PER_YEAR_RUN
    # One matrix serves both: an implicit half step and the implicit half of Crank-Nicolson.
    half = implicit = sparse_linalg.splu((identity - 0.5 * dt * a).tocsc())
    explicit = (identity + 0.5 * dt * a).tocsr()
    t = np.asarray(initial(xx, zz), dtype=float).ravel() * np.ones(nx * nz)
    out, now, first = [], 0.0, True
    for target in times:
        count = int(round((target - now) / dt))
        if abs(count * dt - (target - now)) > 1e-6 * dt:
            raise ValueError("the times must be whole multiples of the step")
        for _ in range(count):
            if first:  # two implicit half steps (implicit Euler over dt / 2 each)
                t = half.solve(t + 0.5 * dt * b)
                t = half.solve(t + 0.5 * dt * b)
                first = False
            else:
                t = implicit.solve(explicit @ t + dt * b)
        now = target
        out.append(t.reshape(nz, nx).copy())
    return xc, zc, out


def sample(xc, zc, field, points):
    """Bilinear values of a cell-centred field at points (x, z)."""
    return np.array([_bilinear(xc, zc, field, x, z) for x, z in points])
