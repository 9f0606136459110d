"""KALDOR's discrete equations for a uniform section, solved by this script at any grid size:
the linear stability of the conductive state and steady convection (Newton's method).

The section is made dimensionless: depth 1, width `aspect`, temperature in units of the
base temperature (a fixed base temperature of 1, or a fixed gradient of 1 at the base), the
stream function in units of conductivity / fluid heat capacity. KALDOR's steady equations
on n x n nodes are then, at every interior node,

    del2_h T = w dT/dz + u dT/dx,   del2_h psi = -Ra dT/dx,   w = dpsi/dx, u = -dpsi/dz

with the five-point Laplacian del2_h and centred first differences (z downwards), and the
boundary rows as KALDOR writes them: T = 0 at the surface; the base held at 1, or one row
spacing warmer than the row above (a fixed gradient); side columns extrapolated along a
straight line from the two nearest interior columns, T(1) = 2 T(2) - T(3), or, for
comparison, insulated (mirror images); psi = 0 on every edge.

Arrays are indexed [row j, column i], row 0 the surface, as the results file is read.
Every operator is separable (a 1-D operator down the columns plus one across the rows), so
the solves are dense products of small matrices and take no sparse solver."""
import math

import numpy as np

EXTRAPOLATED = "extrapolated"
INSULATED = "insulated"
FIXED_TEMPERATURE = "fixed temperature"
FIXED_GRADIENT = "fixed gradient"


class Grid:
    """The operators of one grid: n x n nodes over a section `aspect` times as wide as deep,
    with the given sides and base."""

    def __init__(self, n, aspect, sides=EXTRAPOLATED, base=FIXED_TEMPERATURE):
        self.n, self.aspect, self.sides, self.base = n, aspect, sides, base
        self.dx = aspect / (n - 1)
        self.dz = 1.0 / (n - 1)
        # Temperature unknowns: rows 1..n-2 (the base row follows from the row above or is
        # held), columns 1..n-2, or 0..n-1 with insulated sides.
        self.cols = np.arange(1, n - 1) if sides == EXTRAPOLATED else np.arange(0, n)
        self.rows = np.arange(1, n - 1)
        self.dxx = self._across_second_difference()
        self.dzz = self._down_second_difference()
        self.lx, self.vx, self.vx_inv = _eigen(self.dxx)
        self.lz, self.vz, self.vz_inv = _eigen(self.dzz)
        # The stream function's Dirichlet Laplacian on the interior, by sine transforms.
        m = n - 1
        k = np.arange(1, m)
        self.sine = np.sqrt(2.0 / m) * np.sin(np.outer(k, k) * math.pi / m)
        sine_squared = np.sin(k * math.pi / (2 * m)) ** 2
        self.psi_denominator = (-4.0 / self.dz ** 2 * sine_squared[:, None] -
                                4.0 / self.dx ** 2 * sine_squared[None, :])

    # ------------------------------------------------------------ 1-D operators

    def _across_second_difference(self):
        """Second difference across, on the unknown columns, with the side rule; the
        constant part of it is zero for both side rules."""
        c = len(self.cols)
        d = np.zeros((c, c))
        for a in range(c):
            if self.sides == EXTRAPOLATED and a in (0, c - 1):
                continue  # T(1) = 2 T(2) - T(3): the second difference at column 2 is 0
            for b, f in ((a - 1, 1.0), (a, -2.0), (a + 1, 1.0)):
                if self.sides == INSULATED:
                    b = 1 if b == -1 else (c - 2 if b == c else b)
                d[a, b] += f
        return d / self.dx ** 2

    def _down_second_difference(self):
        """Second difference downwards on rows 1..n-2; the surface is 0, the base row is
        held (its value enters as a constant) or equals the row above plus dz."""
        r = len(self.rows)
        d = np.zeros((r, r))
        for a in range(r):
            d[a, a] = -2.0
            if a > 0:
                d[a, a - 1] = 1.0
            if a < r - 1:
                d[a, a + 1] = 1.0
        if self.base == FIXED_GRADIENT:
            d[r - 1, r - 1] = -1.0
        return d / self.dz ** 2

    # ------------------------------------------------------------ fields

    def full(self, unknowns, homogeneous=False):
        """The n x n temperature field from the unknowns, with the boundary rows filled by
        KALDOR's rules (homogeneous: for a perturbation, base value and gradient 0)."""
        n = self.n
        t = np.zeros((n, n))
        t[1:n - 1, self.cols] = unknowns
        if self.base == FIXED_TEMPERATURE:
            t[n - 1, self.cols] = 0.0 if homogeneous else 1.0
        else:
            t[n - 1, self.cols] = t[n - 2, self.cols] + (0.0 if homogeneous else self.dz)
        if self.sides == EXTRAPOLATED:
            t[1:, 0] = 2.0 * t[1:, 1] - t[1:, 2]
            t[1:, n - 1] = 2.0 * t[1:, n - 2] - t[1:, n - 3]
        return t

    def boundary_constant(self):
        """The constant that the held base adds to the second difference of the row above."""
        b = np.zeros((len(self.rows), len(self.cols)))
        b[-1, :] = 1.0 / self.dz ** 2 if self.base == FIXED_TEMPERATURE else 1.0 / self.dz
        return b

    def conductive(self):
        """The conductive state, T = z, as unknowns."""
        return np.repeat((self.rows * self.dz)[:, None], len(self.cols), axis=1)

    # ------------------------------------------------------------ operators

    def stream_function(self, t, rayleigh):
        """psi on n x n nodes from the full temperature field: del2_h psi = -Ra dT/dx at the
        interior nodes, psi = 0 on the edges."""
        n = self.n
        dtdx = (t[1:n - 1, 2:] - t[1:n - 1, :-2]) / (2.0 * self.dx)
        s = self.sine
        psi = np.zeros((n, n))
        psi[1:n - 1, 1:n - 1] = s @ ((s @ (-rayleigh * dtdx) @ s) / self.psi_denominator) @ s
        return psi

    def transport(self, t, psi):
        """w dT/dz + u dT/dx at the unknown nodes (w downwards = dpsi/dx, u = -dpsi/dz)."""
        n = self.n
        p = psi
        if self.sides == INSULATED:  # mirror images beyond the walls: psi is odd about them
            p = np.concatenate([-psi[:, 1:2], psi, -psi[:, n - 2:n - 1]], axis=1)
            te = np.concatenate([t[:, 1:2], t, t[:, n - 2:n - 1]], axis=1)
            c = self.cols + 1
        else:
            te, c = t, self.cols
        r = self.rows
        w = (p[r][:, c + 1] - p[r][:, c - 1]) / (2.0 * self.dx)
        u = -(p[r + 1][:, c] - p[r - 1][:, c]) / (2.0 * self.dz)
        dtdz = (te[r + 1][:, c] - te[r - 1][:, c]) / (2.0 * self.dz)
        dtdx = (te[r][:, c + 1] - te[r][:, c - 1]) / (2.0 * self.dx)
        return w * dtdz + u * dtdx

    def solve_conduction(self, rhs):
        """The unknowns x with dzz x + x dxx^T = rhs."""
        y = self.vz_inv @ rhs @ self.vx_inv.T
        y = y / (self.lz[:, None] + self.lx[None, :])
        return self.vz @ y @ self.vx.T

    def conduction(self, x):
        return self.dzz @ x + x @ self.dxx.T


def _eigen(d):
    values, vectors = np.linalg.eig(d)
    if np.abs(values.imag).max() > 1e-9 * np.abs(values.real).max():
        raise RuntimeError("a 1-D difference operator with complex eigenvalues")
    vectors = vectors.real
    return values.real, vectors, np.linalg.inv(vectors)


# ---------------------------------------------------------------- linear stability


def onset(grid, symmetry=None, krylov=60):
    """The lowest Rayleigh number at which the conductive state becomes unstable, and the
    mode's symmetry about the centre ('symmetric' or 'antisymmetric'). symmetry: keep only
    modes of that symmetry; None: the lowest of both."""
    if symmetry is None:
        found = [onset(grid, s, krylov) for s in ("symmetric", "antisymmetric")]
        return min(found)

    def operator(theta):
        # del2_h theta = w (the conductive gradient is 1); psi of Ra = 1.
        t = grid.full(theta, homogeneous=True)
        psi = grid.stream_function(t, 1.0)
        c = grid.cols
        w = (_padded(grid, psi)[1:grid.n - 1][:, _shift(grid, c) + 1] -
             _padded(grid, psi)[1:grid.n - 1][:, _shift(grid, c) - 1]) / (2.0 * grid.dx)
        x = grid.solve_conduction(w)
        # Keep the symmetry exactly: Arnoldi's method would otherwise pick up the other
        # class from rounding.
        return (x + sign * x[:, ::-1]) / 2.0

    sign = 1.0 if symmetry == "symmetric" else -1.0
    rng = np.random.default_rng(1)
    start = rng.standard_normal((len(grid.rows), len(grid.cols)))
    start = start + sign * start[:, ::-1]
    mu = _largest_real_eigenvalue(operator, start, krylov)
    return 1.0 / mu, symmetry


def _padded(grid, psi):
    if grid.sides == INSULATED:
        n = grid.n
        return np.concatenate([-psi[:, 1:2], psi, -psi[:, n - 2:n - 1]], axis=1)
    return psi


def _shift(grid, c):
    return c + 1 if grid.sides == INSULATED else c


def _largest_real_eigenvalue(operator, start, krylov):
    """The largest real eigenvalue of a linear operator on arrays, by Arnoldi's method
    started from `start` (the operator keeps the symmetry of the start)."""
    shape = start.shape
    q = [start.ravel() / np.linalg.norm(start)]
    h = np.zeros((krylov + 1, krylov))
    for k in range(krylov):
        v = operator(q[k].reshape(shape)).ravel()
        for m in range(k + 1):
            h[m, k] = q[m] @ v
            v = v - h[m, k] * q[m]
        for m in range(k + 1):  # once more, for orthogonality in finite arithmetic
            c = q[m] @ v
            h[m, k] += c
            v = v - c * q[m]
        h[k + 1, k] = np.linalg.norm(v)
        if h[k + 1, k] < 1e-14:
            krylov = k + 1
            break
        q.append(v / h[k + 1, k])
    values, vectors = np.linalg.eig(h[:krylov, :krylov])
    real = [(values[k].real, k) for k in range(krylov)
            if abs(values[k].imag) <= 1e-9 * abs(values[k]) and values[k].real > 0]
    mu, k = max(real)
    # The Ritz vector's residual: the eigenvalue must have converged.
    y = vectors[:, k].real
    residual = abs(h[krylov, krylov - 1] * y[-1]) / np.linalg.norm(y) if krylov < len(q) else 0.0
    if residual > 1e-8 * mu:
        raise RuntimeError(f"the onset did not converge (residual {residual:.2g} of {mu:.4g})")
    return mu


# ---------------------------------------------------------------- steady convection


def steady(grid, rayleigh, start, tolerance=1e-10, max_newton=30):
    """The steady solution of the discrete equations nearest to `start` (an n x n field), by
    Newton's method; each Newton step is solved by GMRES, preconditioned with the conduction
    operator. Returns the full temperature field and the stream function."""
    x = start[1:grid.n - 1][:, grid.cols].copy()
    b = grid.boundary_constant()

    def residual(x):
        t = grid.full(x)
        psi = grid.stream_function(t, rayleigh)
        return x + grid.solve_conduction(b - grid.transport(t, psi)), t, psi

    for _ in range(max_newton):
        r, t, psi = residual(x)
        size = np.abs(r).max()
        if size < tolerance:
            return t, psi

        def jacobian(v):
            dt = grid.full(v, homogeneous=True)
            dpsi = grid.stream_function(dt, rayleigh)
            return v - grid.solve_conduction(grid.transport(dt, psi) + grid.transport(t, dpsi))

        x = x + _gmres(jacobian, -r, tolerance=min(1e-3, size) * 1e-2)
    raise RuntimeError(f"Newton's method did not converge at Ra = {rayleigh:g} on {grid.n} nodes")


def _gmres(operator, rhs, tolerance, restart=120, max_restarts=30):
    """GMRES with restarts for operator(x) = rhs, x an array; relative tolerance."""
    shape = rhs.shape
    b = rhs.ravel()
    norm_b = np.linalg.norm(b)
    x = np.zeros_like(b)
    for _ in range(max_restarts):
        r = b - operator(x.reshape(shape)).ravel()
        beta = np.linalg.norm(r)
        if beta <= tolerance * norm_b:
            break
        q = [r / beta]
        h = np.zeros((restart + 1, restart))
        for k in range(restart):
            v = operator(q[k].reshape(shape)).ravel()
            for m in range(k + 1):
                h[m, k] = q[m] @ v
                v = v - h[m, k] * q[m]
            h[k + 1, k] = np.linalg.norm(v)
            q.append(v / h[k + 1, k] if h[k + 1, k] > 0 else v)
            e = np.zeros(k + 2)
            e[0] = beta
            y, *_ = np.linalg.lstsq(h[:k + 2, :k + 1], e, rcond=None)
            if np.linalg.norm(h[:k + 2, :k + 1] @ y - e) <= tolerance * norm_b:
                break
        x = x + np.array(q[:len(y)]).T @ y
    return x.reshape(shape)


def surface_nusselt(grid, t):
    """The exporter's surface Nusselt number: the third-order one-sided difference below
    the surface, its trapezoid mean over every column (the edge columns count half)."""
    flow = (18 * t[1] - 9 * t[2] + 2 * t[3]) / (6 * grid.dz)
    return (flow.sum() - 0.5 * (flow[0] + flow[-1])) / (grid.n - 1)


def base_nusselt(grid, t):
    """The same through the base (the mirror image of the formula), trapezoid mean."""
    flow = (11 * t[-1] - 18 * t[-2] + 9 * t[-3] - 2 * t[-4]) / (6 * grid.dz)
    return (flow.sum() - 0.5 * (flow[0] + flow[-1])) / (grid.n - 1)


def interpolated(field, n):
    """A field of any size on n x n nodes, by linear interpolation along each axis."""
    m = field.shape[0]
    old = np.linspace(0.0, 1.0, m)
    new = np.linspace(0.0, 1.0, n)
    across = np.array([np.interp(new, old, row) for row in field])
    return np.array([np.interp(new, old, col) for col in across.T]).T
