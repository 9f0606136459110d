"""Studies: many KALDOR runs from one table.

A design is a table (a pandas DataFrame) with one row per sample. Its columns are parameter
names of the model data file (``permeability``, ``base_temperature_c``,
``layer2.conductivity``, ``body.temperature_c``, ...) in the file's units, and the run's
answers ``years`` (required), ``intervals``, ``substeps`` and ``survey`` (``"x z; x z"`` in
km). An empty cell keeps the base model's value.

    from kaldor import study
    design = study.grid(permeability=[0.5, 1.0, 2.0], years=2000, intervals=4, substeps=50)
    runs = study.run("examples/cell.dat", design, jobs=2)
    runs[["permeability", "rayleigh", "nusselt"]]

``run`` goes through the same steps as ``kaldor-sweep`` (in one process, on threads, the
interpreter's lock released meanwhile) and returns the same table, ``runs.csv``, as a
DataFrame. With ``out="cell_study"`` it runs into that folder exactly as ``kaldor-sweep --out
cell_study`` does (``runs.csv``, ``runs.journal``, ``runs.lock``, ``study.json``,
``study_design.csv``; a folder of another study is refused, and a study stopped or killed
continues where it stopped when run again). A line of progress shows on standard error when it
is a terminal (``progress=``). Ctrl-C stops a study within a second with KeyboardInterrupt,
the samples under way abandoned and those finished kept: in the folder's journal with
``out``, else in the exception's ``runs``.
"""

import collections
import itertools
import os
import sys
import time
import warnings

import numpy as np
import pandas as pd

from . import _study
from ._notes import KaldorWarning

__all__ = ["StudyProgress", "console_years", "grid", "latin_hypercube",
           "oat", "plot", "run", "sobol", "sobol_indices"]

# Answers that are whole numbers; every other name is rounded to its field's decimals.
_WHOLE_NUMBERS = ("intervals", "substeps")


def _as_list(value):
    """A column's values: a string or a number stands for itself alone."""
    if isinstance(value, (str, bytes)) or np.ndim(value) == 0:
        return [value]
    return list(value)


def grid(**values):
    """Every combination of the values given for each name, one row per sample.

    ``grid(permeability=[0.5, 1.0], base_temperature_c=[150, 200], years=2000)`` gives four
    rows. The first name varies slowest. A single value applies to every row.
    """
    if not values:
        raise ValueError("grid needs at least one column, such as years=2000")
    names = list(values)
    rows = itertools.product(*(_as_list(values[name]) for name in names))
    return pd.DataFrame(list(rows), columns=names)


def _rounded(name, values):
    """Values as a model can take them: whole numbers for the counts, the field's decimals
    for a parameter of the model data file, unchanged otherwise."""
    if name in _WHOLE_NUMBERS:
        return np.rint(values).astype(np.int64)
    if name == "years":
        return console_years(np.asarray(values, dtype=float))
    decimals = _study.parameter_decimals(name)
    if decimals is None:
        return values
    return np.array([round(float(v), decimals) for v in values])


def console_years(years):
    """Total times rounded to what the console's answer of 9 characters holds (the most
    decimals that fit: 749452.4069 becomes 749452.41), the rule ``run`` and ``kaldor-sweep``
    refuse other values by. A number or an array; NaN for a time of 100,000,000 years or
    more."""
    if np.ndim(years) == 0:
        return _study.console_years(float(years))
    return np.array([_study.console_years(float(y)) for y in np.asarray(years).ravel()]
                    ).reshape(np.shape(years))


def _range(name, bounds):
    """(low, high, log) of a range given as (low, high) or (low, high, "log")."""
    bounds = tuple(bounds)
    if len(bounds) not in (2, 3) or (len(bounds) == 3 and bounds[2] not in ("log", "linear")):
        raise ValueError(f"{name}: a range is (low, high) or (low, high, \"log\"), not "
                         f"{bounds!r}")
    low, high = float(bounds[0]), float(bounds[1])
    if not (np.isfinite(low) and np.isfinite(high)):
        raise ValueError(f"{name}: the range ({low}, {high}) is not finite")
    if not high >= low:
        raise ValueError(f"{name}: the range ({low}, {high}) runs backwards")
    log = len(bounds) == 3 and bounds[2] == "log"
    if log and not low > 0:
        raise ValueError(f"{name}: a logarithmic range needs a low end above 0, not {low}")
    return low, high, log


def _scaled(name, bounds, where):
    """Points in [0, 1) placed over the range, linearly or logarithmically, and rounded to
    what the name's field holds."""
    low, high, log = _range(name, bounds)
    values = low * (high / low) ** where if log else low + where * (high - low)
    return _rounded(name, values)


def latin_hypercube(ranges, n, seed=None):
    """A Latin hypercube design of n samples over the given ranges.

    ``ranges`` maps each name to ``(low, high)``, or ``(low, high, "log")`` for a range
    spread evenly over its logarithm. Each range is cut into n equal strata and
    every stratum holds exactly one sample, at a random place within it; the strata of the
    different names are paired at random. Values are rounded to what the model data file
    holds for the name (``permeability`` to 2 decimals, ``base_temperature_c`` to 1, ...;
    ``intervals`` and ``substeps`` to whole numbers, ``years`` to the console's answer), so
    that every sample can be run. The same seed gives the same design.
    """
    n = int(n)
    if n < 1:
        raise ValueError("a Latin hypercube needs at least one sample")
    generator = np.random.default_rng(seed)
    columns = {}
    for name, bounds in ranges.items():
        _range(name, bounds)
        strata = generator.permutation(n)
        where = (strata + generator.random(n)) / n
        columns[name] = _scaled(name, bounds, where)
    return pd.DataFrame(columns)


def sobol(ranges, n, seed=None):
    """A design for Sobol indices (``sobol_indices``): Saltelli's scheme on a scrambled Sobol
    sequence (SciPy's ``qmc.Sobol``).

    ``ranges`` as for ``latin_hypercube``; n, a power of 2, is the number of base samples.
    The design has n (d + 2) rows for d names, in blocks of n: the matrix A, the matrix B, then
    for each name in turn A with that name's column taken from B. Values are rounded as
    ``latin_hypercube`` rounds them. Add the run's other columns (``years``, ...) to every row.
    """
    from scipy.stats import qmc

    n = int(n)
    if n < 1 or n & (n - 1):
        raise ValueError(f"a Sobol design needs a power of 2 base samples, not {n}")
    names = list(ranges)
    if not names:
        raise ValueError("a Sobol design needs at least one range")
    d = len(names)
    points = qmc.Sobol(2 * d, scramble=True, seed=seed).random(n)
    a, b = points[:, :d], points[:, d:]
    blocks = [a, b]
    for i in range(d):
        mixed = a.copy()
        mixed[:, i] = b[:, i]
        blocks.append(mixed)
    where = np.vstack(blocks)
    return pd.DataFrame({name: _scaled(name, ranges[name], where[:, i])
                         for i, name in enumerate(names)})


def sobol_indices(runs, y, names):
    """First-order and total Sobol indices of column y of a ``sobol`` design's table.

    ``names`` are the design's ranges, in the order ``sobol`` was given them. The first-order
    index of each is Saltelli's (2010) estimator, mean(f_B (f_ABi - f_A)) / V, the total one
    Jansen's, mean((f_A - f_ABi)^2) / 2 / V, with V the variance of f over A and B together.
    Returns a DataFrame indexed by name with columns ``first`` and ``total``. A sample whose
    y is missing (not ok) raises ValueError: the estimators need every one.
    """
    names = list(names)
    f = np.asarray(runs[y], dtype=float)
    d = len(names)
    if len(f) % (d + 2):
        raise ValueError(f"{len(f)} rows are not a Sobol design of {d} names "
                         f"(n ({d} + 2) rows)")
    if not np.isfinite(f).all():
        missing = np.flatnonzero(~np.isfinite(f))[:10].tolist()
        raise ValueError(f"{y} is missing in samples {missing}: run them again or leave the "
                         "indices be")
    n = len(f) // (d + 2)
    f_a, f_b = f[:n], f[n:2 * n]
    variance = np.var(np.concatenate([f_a, f_b]))
    first, total = [], []
    for i in range(d):
        f_ab = f[(2 + i) * n:(3 + i) * n]
        first.append(np.mean(f_b * (f_ab - f_a)) / variance)
        total.append(0.5 * np.mean((f_a - f_ab) ** 2) / variance)
    return pd.DataFrame({"first": first, "total": total}, index=pd.Index(names, name="name"))


def oat(base, values):
    """A one-at-a-time design: the base point, then each name's values in turn with every other
    name at its base value.

    ``base`` maps every name to its base value; ``values`` maps some of them to the values to
    try, a list or a range ``(low, high, steps)`` / ``(low, high, steps, "log")``. Values are
    rounded as ``latin_hypercube`` rounds them; the rows repeat no sample.
    """
    rows = [dict(base)]
    for name, tried in values.items():
        if name not in base:
            raise ValueError(f"{name}: no base value (give it in base)")
        tried = tuple(tried) if not isinstance(tried, (str, bytes)) else (tried,)
        if len(tried) in (3, 4) and isinstance(tried[2], (int, np.integer)) and (
                len(tried) == 3 or tried[3] in ("log", "linear")):
            low, high, log = _range(name, (tried[0], tried[1]) + tried[3:])
            steps = int(tried[2])
            if steps < 2:
                raise ValueError(f"{name}: a range of values needs at least 2 steps")
            where = np.linspace(0.0, 1.0, steps)
            points = low * (high / low) ** where if log else low + where * (high - low)
        else:
            points = np.asarray(tried, dtype=float)
        for value in _rounded(name, points):
            row = dict(base)
            row[name] = value
            if row not in rows:
                rows.append(row)
    frame = pd.DataFrame(rows)
    for name in frame.columns:
        if name in _WHOLE_NUMBERS:
            frame[name] = frame[name].astype(np.int64)
        elif name != "survey":
            frame[name] = _rounded(name, frame[name].to_numpy(dtype=float))
    return frame


def _base_text(base):
    """The model data file's text and a name for messages, from a kaldor.Model, a path or
    the text itself."""
    if hasattr(base, "to_text"):
        return base.to_text(), "the base model"
    if isinstance(base, os.PathLike) or (isinstance(base, str) and "\n" not in base):
        path = os.fspath(base)
        with open(path, encoding="latin-1", newline="") as file:
            return file.read(), path
    if isinstance(base, str):
        return base, "the base model"
    raise TypeError("base must be a kaldor.Model, the path of a model data file or its text")


# The columns of the runs table after the design's, in the library's order.
_QUANTITIES = ("rayleigh", "nusselt", "t_min_C", "t_max_C", "psi_max_abs_cm2_s",
               "speed_max_cm_yr", "peclet", "surface_heat_flow_mean_hfu")


def _checked_design(frame):
    """Refuses (TypeError, naming the column) a column of a type the one rule of the package's
    arguments refuses: ``intervals`` and ``substeps`` are integers (a float column, even of
    4.0, is refused; pandas' nullable ``Int64`` keeps empty cells), every parameter and
    ``years`` real numbers (not strings, not bools); ``survey`` is text."""
    for name in frame.columns:
        column = frame[name]
        if name == "survey":
            continue
        if pd.api.types.is_bool_dtype(column):
            raise TypeError(f"{name}: a design column of bools; give numbers")
        if name in _WHOLE_NUMBERS:
            if not pd.api.types.is_integer_dtype(column):
                raise TypeError(f"{name} must be whole numbers (an integer column, such as "
                                f"int64 or Int64), not {column.dtype}")
        elif not pd.api.types.is_numeric_dtype(column):
            raise TypeError(f"{name} must be real numbers (a numeric column), not "
                            f"{column.dtype}")
        else:
            # A NaN would reach the table as an empty cell, which runs the base model's
            # value: a computation gone wrong would pass as a sample that ran as asked.
            missing = np.flatnonzero(column.isna().to_numpy())
            if missing.size:
                shown = ", ".join(str(s) for s in missing[:10]) + (", ..." if missing.size > 10
                                                                    else "")
                raise ValueError(f"{name}: NaN in samples {shown}; give every sample a value "
                                 "(leave the column out to run the base model's)")


def _say_raised_counts(frame, used):
    """A KaldorWarning for the samples whose counts the run raised, as the console raises them
    (0 intervals run 1, 1 to 19 sub-steps run 20): those whose design cell asked for fewer than
    the run reports it used (0 sub-steps asks for the default, not for fewer). ``used`` holds
    (sample, intervals_used, substeps_used) of each sample run (None where its run could not
    be set up)."""
    for name, code, place, smallest in (("intervals", "intervals_raised", 1, 0),
                                        ("substeps", "substeps_raised", 2, 1)):
        if name not in frame.columns:
            continue
        asked = frame[name].reset_index(drop=True)
        raised = sorted((counts[0], counts[place]) for counts in used
                        if counts[place] is not None and not pd.isna(asked[counts[0]])
                        and smallest <= asked[counts[0]] < counts[place])
        if raised:
            samples = [s for s, _ in raised]
            shown = ", ".join(str(s) for s in samples[:10]) + (", ..." if len(samples) > 10
                                                                else "")
            taken = raised[0][1]
            warnings.warn(KaldorWarning(
                f"{name} below what a run takes in samples {shown}: each runs {taken} {name}, "
                "as the console program reads those answers", code, 0,
                {"used": taken, "samples": len(samples)}), stacklevel=3)


def _shortest(value):
    """The shortest decimal that reads back as the library's 32-bit number, as the runs
    table writes it (NaN when there is none)."""
    return np.nan if value is None else float(repr(np.float32(value)))


# The columns after ``message``: what each sample's intervals did over time.
_SERIES = ("intervals_run", "nusselt_change", "t_max_change_C", "t_max_C_max", "peclet_max",
           "excursion_C_max", "convection_interval", "survey_last_C", "steady")


def _positive(name, value):
    """A number above 0 (or None), for the run's stopping rules."""
    if value is None:
        return 0.0
    if isinstance(value, bool) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}")
    if not (np.isfinite(value) and value > 0):
        raise ValueError(f"{name} must be a number above 0, not {value}")
    return float(value)


StudyProgress = collections.namedtuple(
    "StudyProgress", ["total", "finished", "not_ok", "run_now", "to_run", "seconds"])
StudyProgress.__doc__ = """The progress of a study, as ``run`` hands it to ``progress``: its
``total`` samples, of them ``finished`` (by earlier runs into the folder too) and of those
``not_ok`` (refused, broken down or timed out); ``run_now`` finished by this call of the
``to_run`` it had left when it started, in ``seconds`` since it started running samples."""


class _TerminalProgress:
    """kaldor-sweep's progress line on standard error, rewritten in place at most five times
    a second and when every sample is done, and cleared at the end."""

    def __init__(self, stream):
        self._stream = stream
        self._shown = 0
        self._last = None

    def __call__(self, numbers):
        now = time.monotonic()
        done = numbers[3] == numbers[4]
        if self._last is not None and not done and now - self._last < 0.2:
            return
        self._last = now
        try:
            width = os.get_terminal_size(self._stream.fileno()).columns
        except (AttributeError, OSError, ValueError):
            width = 80
        text = ("kaldor.study: " + _study.progress_line(*numbers))[:max(width - 1, 1)]
        self._write(text + " " * max(self._shown - len(text), 0))
        self._shown = len(text)

    def clear(self):
        if self._shown:
            self._write(" " * self._shown)
            self._shown = 0

    def _write(self, text):
        self._stream.write("\r" + text + "\r")
        self._stream.flush()


def _progress_handler(progress):
    """What the C++ runner calls with each progress (a tuple), and what ends it: None for no
    progress."""
    if progress is None:
        progress = sys.stderr is not None and hasattr(sys.stderr, "isatty") and sys.stderr.isatty()
    if progress is True:
        return _TerminalProgress(sys.stderr)
    if progress is False:
        return None
    if callable(progress):
        return lambda numbers: progress(StudyProgress(*numbers))
    raise TypeError("progress is None, True, False or a callable taking a StudyProgress, not "
                    f"{type(progress).__name__}")


def _outcomes_table(frame, outcomes, samples):
    """The runs table of the samples (design rows) whose outcomes are given, in that order."""
    runs = frame.reset_index(drop=True).iloc[list(samples)].reset_index(drop=True).copy()
    runs.insert(0, "sample", np.array(samples, dtype=np.int64))
    runs.insert(1, "status", [o[0] for o in outcomes])
    numbers = {q: [] for q in _QUANTITIES}
    for _, rayleigh, last, *_ in outcomes:
        numbers["rayleigh"].append(_shortest(rayleigh))
        for q, value in zip(_QUANTITIES[1:], last or (None,) * (len(_QUANTITIES) - 1)):
            numbers[q].append(_shortest(value))
    for q in _QUANTITIES:
        runs[q] = np.array(numbers[q], dtype=np.float64)
    runs["wall_ms"] = np.array([round(o[3], 3) for o in outcomes], dtype=np.float64)
    runs["message"] = [o[4] for o in outcomes]
    series = [o[5] for o in outcomes]
    for n, column in enumerate(_SERIES):
        values = [None if t is None else t[n] for t in series]
        if column in _WHOLE_SERIES:
            runs[column] = pd.array(values, dtype="Int64")
        elif column == "survey_last_C":
            runs[column] = ["" if v is None else v for v in values]
        elif column == "steady":
            runs[column] = ["" if v is None else ("yes" if v else "no") for v in values]
        else:
            runs[column] = np.array([_shortest(v) for v in values], dtype=np.float64)
    return runs


# The columns over time that hold whole numbers (Int64, missing where unknown).
_WHOLE_SERIES = ("intervals_run", "convection_interval")


def _folder_table(frame, path):
    """The runs table of a study's folder (runs.csv) as ``run`` returns it: the design's own
    columns from ``frame`` (the table's cells are the design's, as the runner checked), the
    others read with the types a run without a folder gives them."""
    cells = pd.read_csv(path, dtype=str, keep_default_na=False, header=None, skiprows=1)
    if len(cells) != len(frame):
        raise RuntimeError(f"{path} holds {len(cells)} rows, not the design's {len(frame)}")
    after = 2 + len(frame.columns)
    names = _QUANTITIES + ("wall_ms", "message") + _SERIES
    runs = frame.reset_index(drop=True).copy()
    runs.insert(0, "sample", cells[0].astype(np.int64).to_numpy())
    runs.insert(1, "status", cells[1].to_numpy())
    for n, name in enumerate(names):
        column = cells[after + n]
        if name in ("message", "survey_last_C", "steady"):
            runs[name] = column.to_numpy()
        elif name in _WHOLE_SERIES:
            runs[name] = pd.array([None if v == "" else int(v) for v in column], dtype="Int64")
        else:
            runs[name] = np.array([np.nan if v == "" else float(v) for v in column],
                                  dtype=np.float64)
    return runs


def run(base, design, jobs=None, steady_window=3, until_steady=None, max_seconds=None, *,
        out=None, progress=None):
    """Runs every sample of the design on the base model and returns the runs table.

    ``base`` is a ``kaldor.Model``, the path of a model data file or the file's text;
    ``design`` a DataFrame (or anything ``pandas.DataFrame`` takes) whose columns are
    described in this module's help: ``years`` and the parameters real numbers,
    ``intervals`` and ``substeps`` integers (a column of floats, even of 4.0, raises
    TypeError, as ``kaldor.run`` does for 4.0), ``survey`` text. A NaN in a column of real
    numbers raises ValueError naming the samples (a missing ``Int64`` count keeps the
    default). ``years`` is taken as the console takes its answer, in at most 9 characters:
    a value no such answer gives (749452.4069) refuses its sample, naming the nearest
    (``console_years`` rounds to it). Samples of 0 intervals run 1 and of 1 to 19 sub-steps
    run 20, as the console runs them; a KaldorWarning (``intervals_raised``,
    ``substeps_raised``) names the samples run by this call whose counts were raised.
    ``jobs`` threads run samples at once (default, and at most: one per core); the table is
    the same for any number.

    The table has one row per sample in design order: ``sample``, ``status`` (``ok``,
    ``refused`` or ``broke_down``), the design's columns (the design's own values and
    types, unchanged), then the last interval's ``rayleigh``, ``nusselt``, ``t_min_C``,
    ``t_max_C``, ``psi_max_abs_cm2_s``, ``speed_max_cm_yr``, ``peclet`` and
    ``surface_heat_flow_mean_hfu`` (float64: the shortest decimal of the library's 32-bit
    number, as kaldor-sweep's runs.csv writes it), and ``wall_ms`` and ``message``. A sample
    that cannot be run is reported in its row; a design that is not a table raises
    ValueError.

    After those, what each sample's intervals did over time, from its run's record (as
    kaldor-sweep writes them): ``intervals_run`` (Int64), ``nusselt_change`` and
    ``t_max_change_C`` (the last interval's value less the value ``steady_window`` intervals
    before, or the first interval's for a shorter run; NaN for a run of one interval),
    ``t_max_C_max``, ``peclet_max`` and ``excursion_C_max`` (the largest over every
    interval), ``convection_interval`` (Int64: the first interval whose Nusselt number exceeds
    1.01 and whose largest stream-function value exceeds 1e-4 cm2/s; missing where convection
    never started), ``survey_last_C`` (text: each survey point's last temperature, separated
    by "; ") and ``steady`` ("yes" or "no" with ``until_steady``, else "").

    ``until_steady`` (a fraction, such as 1e-3) stops a sample after the first interval at
    which the Nusselt number and the largest temperature each changed over the last
    ``steady_window`` intervals by at most that fraction of their value; ``max_seconds``
    stops a sample still running after that many seconds, after the interval under way, with
    status ``timed_out`` and the reason in ``message`` (its numbers are those of the last
    interval run).

    ``out`` (a folder) runs the study into it as ``kaldor-sweep --out`` does, with its files
    (``runs.csv``, ``runs.journal`` while it runs, ``runs.lock``, ``study.json`` recording the
    base model's text and the arguments, ``study_design.csv``): a folder holding another
    study (another design, base model, ``steady_window``, ...) or one being run now raises
    ``kaldor._study.KaldorError`` (a ValueError) and is left as it was; a study stopped or
    killed continues where it stopped, the samples finished before not run again. The table
    returned is read from the folder's ``runs.csv``, with the types a run without ``out``
    gives.

    ``progress``: None (the default) shows kaldor-sweep's line of progress on standard error
    when it is a terminal, True shows it there in any case, False shows none; a callable is
    called, on this thread, with a ``StudyProgress`` when the run starts and as each sample
    finishes. An exception it raises stops the study as Ctrl-C does and is raised.

    Ctrl-C stops the study within a second: the samples under way are abandoned (a sample
    stopped in the middle of its run gives no row), the threads end, and the
    KeyboardInterrupt is raised holding ``runs`` and ``out``. Without ``out``, ``runs`` is the
    table of the samples that finished (their rows as above, in sample order); with ``out``
    it is None, the finished rows being in the folder's journal: calling ``run`` again with
    the same arguments continues the study.
    """
    text, name = _base_text(base)
    frame = design if isinstance(design, pd.DataFrame) else pd.DataFrame(design)
    _checked_design(frame)
    jobs = int(jobs or 0)
    if jobs > _study.machine_threads():
        warnings.warn(KaldorWarning(
            f"jobs={jobs} is more than the {_study.machine_threads()} threads this machine runs "
            f"at once; running {_study.machine_threads()}", "jobs_cut", 0,
            {"used": _study.machine_threads()}), stacklevel=2)
        jobs = _study.machine_threads()
    if isinstance(steady_window, bool) or not isinstance(steady_window, (int, np.integer)):
        raise TypeError("steady_window must be a whole number (an int)")
    if not 1 <= steady_window <= 999:
        raise ValueError(f"steady_window must be from 1 to 999, not {steady_window}")
    until_steady = _positive("until_steady", until_steady)
    max_seconds = _positive("max_seconds", max_seconds)
    if out is not None:
        out = os.fspath(out)
        if not isinstance(out, str) or not out:
            raise TypeError("out must be the path of a folder")
    handler = _progress_handler(progress)
    design_text = frame.to_csv(index=False)
    try:
        if out is None:
            try:
                outcomes = _study.run_outcomes(text, design_text, jobs, name, "the design",
                                               int(steady_window), until_steady, max_seconds,
                                               handler)
            except KeyboardInterrupt as stopped:
                # The exception itself is raised again (a script it ends still ends by the
                # signal), holding the finished rows.
                outcomes = vars(stopped).pop("outcomes", [])
                finished = [s for s, o in enumerate(outcomes) if o]
                kept = [outcomes[s] for s in finished]
                stopped.runs = _outcomes_table(frame, kept, finished)
                stopped.out = None
                raise
            _say_raised_counts(frame, [(s, o[6], o[7]) for s, o in enumerate(outcomes)])
            return _outcomes_table(frame, outcomes, range(len(outcomes)))
        command = ["kaldor.study.run", f"base={name}", f"jobs={jobs or 'all'}",
                   f"steady_window={int(steady_window)}", f"until_steady={until_steady:g}",
                   f"max_seconds={max_seconds:g}", f"out={out}"]
        try:
            table, notes, used = _study.run_folder(
                text, design_text, name, "the design", out, jobs, int(steady_window),
                until_steady, max_seconds, command, handler)
        except KeyboardInterrupt as stopped:
            stopped.runs = None
            stopped.out = out
            raise
    finally:
        if isinstance(handler, _TerminalProgress):
            handler.clear()
    for note in notes:
        warnings.warn(KaldorWarning(note, "study_folder", 0, {}), stacklevel=2)
    _say_raised_counts(frame, used)
    return _folder_table(frame, table)


def _log_scale(values):
    """Whether values (positive, spanning two decades or more) read better on a log axis."""
    values = np.asarray(values, dtype=float)
    values = values[np.isfinite(values)]
    return values.size > 1 and (values > 0).all() and values.max() / values.min() >= 100


def _label(name):
    """An axis label: the column's name with its units where the table of quantities has
    them."""
    units = {"t_min_C": "°C", "t_max_C": "°C", "t_max_C_max": "°C", "t_max_change_C": "°C",
             "excursion_C_max": "°C", "psi_max_abs_cm2_s": "cm²/s", "speed_max_cm_yr": "cm/yr",
             "surface_heat_flow_mean_hfu": "HFU", "base_temperature_c": "°C", "years": "years",
             "permeability": "1e-11 cm²", "wall_ms": "ms"}
    return f"{name} ({units[name]})" if name in units else name


def plot(runs, y, x, hue=None, kind=None, ax=None):
    """A figure of column y of a runs table against the design column x, and with hue
    against a second design column: a line per value of hue (``kind="lines"``, the default
    for up to 8 values) or a coloured map over x and hue (``kind="map"``, the default for
    more). Only the samples whose status is ``ok`` are drawn (the title counts the others);
    an axis whose values span two decades or more is logarithmic. Returns the matplotlib
    Figure (``fig.savefig("study.png")``).
    """
    import matplotlib.pyplot as plt

    for name in (y, x) + ((hue,) if hue is not None else ()):
        if name not in runs.columns:
            raise KeyError(f"{name}: no such column (the table has {', '.join(runs.columns)})")
    if not pd.api.types.is_numeric_dtype(runs[y]):
        raise TypeError(f"{y} is not a numeric column")
    ok = runs[runs["status"] == "ok"] if "status" in runs.columns else runs
    not_ok = len(runs) - len(ok)
    if kind is None:
        kind = "lines" if hue is None or ok[hue].nunique() <= 8 else "map"
    if kind not in ("lines", "map") or (kind == "map" and hue is None):
        raise ValueError('kind is "lines", or "map" with a hue column')
    if ax is None:
        figure, ax = plt.subplots(figsize=(7.0, 4.8), layout="constrained")
    else:
        figure = ax.figure
    if kind == "lines":
        groups = [(None, ok)] if hue is None else list(ok.groupby(hue, sort=True))
        colours = plt.get_cmap("viridis")(np.linspace(0.0, 0.9, max(len(groups), 1)))
        for (value, group), colour in zip(groups, colours):
            group = group.sort_values(x)
            label = None if hue is None else f"{value:g}" if isinstance(
                value, (int, float, np.integer, np.floating)) else str(value)
            ax.plot(group[x], group[y], "o-", color=colour, markersize=4, label=label)
        if hue is not None and groups:
            # The hue's name and units once, as the legend's title; each line its value.
            ax.legend(title=_label(hue), fontsize="small", title_fontsize="small",
                      frameon=True, framealpha=0.85, loc="best")
        ax.set_ylabel(_label(y))
        if _log_scale(ok[y]):
            ax.set_yscale("log")
    else:
        values = ok[y].to_numpy(dtype=float)
        xs, hs = ok[x].to_numpy(dtype=float), ok[hue].to_numpy(dtype=float)
        log = _log_scale(values)
        from matplotlib.colors import LogNorm
        norm = LogNorm() if log else None
        drawn = ax.scatter(xs, hs, c=values, cmap="viridis", norm=norm, s=36,
                           edgecolors="black", linewidths=0.3, zorder=3)
        if len(ok) >= 4 and np.unique(xs).size > 1 and np.unique(hs).size > 1:
            from matplotlib.tri import Triangulation
            tx = np.log10(xs) if _log_scale(xs) else xs
            th = np.log10(hs) if _log_scale(hs) else hs
            try:
                mesh = Triangulation((tx - tx.min()) / np.ptp(tx), (th - th.min()) / np.ptp(th))
                mesh = Triangulation(xs, hs, mesh.triangles)
                ax.tripcolor(mesh, values, cmap="viridis", norm=norm, shading="gouraud",
                             zorder=1)
            except (RuntimeError, ValueError):
                pass
        figure.colorbar(drawn, ax=ax, label=_label(y))
        ax.set_ylabel(_label(hue))
        if _log_scale(hs):
            ax.set_yscale("log")
    ax.set_xlabel(_label(x))
    if _log_scale(ok[x]):
        ax.set_xscale("log")
    title = f"{y} against {x}" + (f" and {hue}" if hue is not None else "")
    if not_ok:
        title += f" ({not_ok} of {len(runs)} samples not ok, not drawn)"
    ax.set_title(title, fontsize="medium")
    if kind == "lines":
        ax.grid(True, alpha=0.3)  # (over a coloured map, grid lines only muddle the colours)
    return figure
