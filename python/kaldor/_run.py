"""Runs: a model run for a total time in recorded intervals, at once or one interval at a time,
and what it gives: fields, summary, history, files and pages, every number the console
program's."""

import functools
import io
import numbers
import operator
import os
import pathlib
import warnings

from . import _core
from ._model import Model

__all__ = ["run", "Simulation", "Result", "RunBrokeDown", "Page", "PageNote"]

PAGE_KINDS = ("temperatures", "streamlines", "velocities", "heatflow", "history")


class RunBrokeDown(RuntimeError):
    """A run whose temperature or stream function stopped being a finite number.

    ``interval`` is the interval it broke down in; ``result`` holds the intervals completed
    before it (none when it broke down in the first).
    """

    def __init__(self, message, interval, result):
        kept = (f"intervals 1 to {interval - 1} are kept in its result" if interval > 1
                else "no interval was completed")
        super().__init__(f"{message}. {kept}")
        self.interval = interval
        self.result = result


class PageNote(UserWarning):
    """What a page leaves out (contour levels beyond the page's 51, say), as the console
    program notes it."""


class Page(str):
    """The SVG text of a page; a notebook shows it as the picture."""

    __slots__ = ()

    def _repr_svg_(self):
        return str(self)


def _count(value, what):
    try:
        n = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be a whole number, not {type(value).__name__}") from None
    # Far beyond every limit, and still within the library's 64-bit count.
    return max(min(n, 2**62), -(2**62))


def _survey_points(survey):
    points = []
    for point in survey:
        try:
            x, z = point
            points.append((float(x), float(z)))
        except (TypeError, ValueError):
            raise ValueError(f"a survey point is a pair (x_km, z_km), not {point!r}") from None
    return points


class Simulation:
    """A run of ``model`` stepped one recorded interval at a time, for animations.

    The arguments are those of ``kaldor.run``. ``step()`` runs the next interval and returns
    its number (1 for the first); ``time_yr``, ``temperature`` and ``stream_function`` are
    the fields now (as the results file would hold them); ``result()`` is what has run so
    far. The model runs without the GIL, so simulations on several threads run at once.
    """

    def __init__(self, model, years, intervals, substeps=0, survey=()):
        if not isinstance(model, Model):
            raise TypeError(f"model must be a kaldor.Model, not {type(model).__name__}")
        if not isinstance(years, numbers.Real):
            raise TypeError(f"years must be a number, not {type(years).__name__}")
        self._model = model
        self._run = _core.Run(model._data, float(years), _count(intervals, "intervals"),
                              _count(substeps, "substeps"), _survey_points(survey))

    def step(self):
        """Runs the next recorded interval and returns its number.

        Raises RunBrokeDown when it breaks down (the run cannot go on) and RuntimeError
        when every interval has run.
        """
        return self._stepped(self._run.step)

    def _run_to_end(self):
        self._stepped(self._run.run_to_end)

    def _stepped(self, step):
        try:
            return step()
        except _core.Breakdown as broken:
            message, interval = broken.args
            raise RunBrokeDown(message, interval, self.result()) from None

    def __iter__(self):
        """Steps to the end, yielding each interval's number."""
        while not self.finished:
            yield self.step()

    @property
    def finished(self):
        return self._run.finished

    @property
    def interval(self):
        """The number of intervals run so far."""
        return self._run.intervals_done

    @property
    def intervals(self):
        """The number of recorded intervals of the whole run."""
        return self._run.interval_count

    def _now(self):
        time, temperature, stream_function = self._run.now()
        temperature.flags.writeable = False
        stream_function.flags.writeable = False
        return time, temperature, stream_function

    @property
    def time_yr(self):
        """The time of the last interval run, years, as the results file holds it (0 before
        the first)."""
        return float(self._run.now()[0])

    @property
    def temperature(self):
        """The temperature now, degrees C: float32 (31, 31) [row from the surface, column
        from the left]."""
        return self._now()[1]

    @property
    def stream_function(self):
        """The stream function now, cm2/s: float32 (31, 31)."""
        return self._now()[2]

    def result(self):
        """The intervals run so far, as a Result."""
        return Result(self._run.record(), self._model)

    def __repr__(self):
        return (f"<kaldor.Simulation of {self._model.source}: interval {self.interval} of "
                f"{self.intervals}>")


def run(model, years, intervals, substeps=0, survey=()):
    """Runs ``model`` for ``years`` years recorded in ``intervals`` intervals and returns its
    Result.

    The arguments are plain numbers: ``years=20000`` is 20,000 years. ``substeps`` is the
    number of time sub-steps per interval (0 for the console's default, one per 170 years;
    fewer than 20 become 20); ``survey`` a sequence of points ``(x_km, z_km)`` whose
    temperature history is recorded. What the console would refuse raises ValueError; a run
    that breaks down raises RunBrokeDown, which holds the intervals before it.
    """
    simulation = Simulation(model, years, intervals, substeps, survey)
    simulation._run_to_end()
    return simulation.result()


def _read_only(array):
    array.flags.writeable = False
    return array


class Result:
    """The recorded intervals of a run.

    The fields are those of the results file (the temperature to 0.01 degree, the stream
    function to 0.0001 cm2/s), exactly what plot mode and kaldor-export read from it; the
    pages are drawn from the run's own fields, as the console program draws them. Arrays are
    read-only and indexed [interval, row from the surface, column from the left]; interval
    numbers (``page``, ``kaldor.figures``, the summary's ``interval`` column) count from 1.
    """

    def __init__(self, record, model):
        self._record = record
        self._model = model

    @property
    def model(self):
        """The Model that was run."""
        return self._model

    def __len__(self):
        return self._record.intervals_run

    @functools.cached_property
    def _recorded(self):
        return self._record.recorded()

    @functools.cached_property
    def _fields(self):
        return tuple(_read_only(a) for a in self._recorded.fields())

    @property
    def times_yr(self):
        """The time of each interval, years: float32 (intervals,)."""
        return self._fields[0]

    @property
    def temperature(self):
        """Degrees C: float32 (intervals, 31, 31)."""
        return self._fields[1]

    @property
    def stream_function(self):
        """cm2/s: float32 (intervals, 31, 31)."""
        return self._fields[2]

    @functools.cached_property
    def velocity(self):
        """The fluid's velocity, across (to the right) and up, cm per year of 31,558,000 s,
        exactly as kaldor-export works it out: float32 (intervals, 31, 31, 2)."""
        return _read_only(self._recorded.velocity())

    @functools.cached_property
    def _positions(self):
        return tuple(_read_only(a) for a in self._record.positions)

    @property
    def x_km(self):
        """The columns' distance from the left edge, km: float32 (31,)."""
        return self._positions[0]

    @property
    def depth_km(self):
        """The rows' depth below the surface, km: float32 (31,)."""
        return self._positions[1]

    @functools.cached_property
    def _summary_csv(self):
        return self._recorded.summary_csv()

    @property
    def summary(self):
        """kaldor-export's run summary as a pandas DataFrame: one row per interval, with the
        columns and values of its STEM_summary.csv as pandas reads them (``interval`` an
        integer, every other column float64; each value is the shortest decimal that reads
        back as the program's 32-bit number, so ``.astype("float32")`` gives that number)."""
        import pandas as pd

        text = self._summary_csv
        columns = text.partition("\n")[0].split(",")
        types = {c: ("int64" if c == "interval" else "float64") for c in columns}
        return pd.read_csv(io.StringIO(text), dtype=types)

    @functools.cached_property
    def _history(self):
        return tuple(_read_only(a) for a in self._record.history())

    @property
    def history(self):
        """The survey points' temperature, degrees C: float32 (points, samples), a sample at
        the start and after every sub-step (a long run keeps 10,001 samples spread evenly
        over it); empty without survey points."""
        return self._history[0]

    @property
    def history_times_yr(self):
        """The time of each history sample, years: float64 (samples,)."""
        return self._history[1]

    @property
    def survey(self):
        """The survey points as given, [(x_km, z_km), ...]."""
        return list(self._record.survey_points)

    def write_results(self, path):
        """Writes the results file, byte for byte the console program's for the same model
        and answers (plot mode and kaldor-export read it). It is written under a temporary
        name and renamed when complete; the model's own data file is never replaced."""
        self._record.write_results(os.fspath(path))

    def export(self, folder, stem=None):
        """Writes the files of ``kaldor-export --out folder STEM.res`` for this run's results
        file: STEM.pvd, STEM_NNN.vts, STEM.csv and STEM_summary.csv, the same bytes. STEM is
        the model data file's name without its extension unless given ("kaldor" for a model
        text)."""
        if stem is None:
            stem = pathlib.Path(self._model.source).stem
            if self._model.source == "<text>" or not stem:
                stem = "kaldor"
        if not stem or "/" in stem or stem in (".", ".."):
            raise ValueError(f"the stem {stem!r} is not a file name")
        folder = os.fspath(folder)
        self._record.export(folder, stem)

    def _interval(self, interval):
        count = len(self)
        k = operator.index(interval)
        if k < 0:
            k += count + 1
        if not 1 <= k <= count:
            raise IndexError(f"interval {interval} was not run; the run has intervals 1 to {count}")
        return k

    def page(self, kind, interval, device=99):
        """The page ``kind`` of ``interval`` (1 for the first; -1 the last) as the SVG text
        the console program writes for it.

        ``kind`` is one of "temperatures", "streamlines", "velocities", "heatflow" and
        "history"; ``device`` a screen (99, 93) or a pen plotter (20, 30). The page is the
        console program's when it runs the same model with every plot asked for (stream
        lines and velocities both, heat flow, and the history of the survey points); the
        history page of an interval holds the samples up to its end (the console draws the
        last). Notes on what the page leaves out are issued as PageNote warnings.
        """
        if kind not in PAGE_KINDS:
            raise ValueError(f"there is no page {kind!r}; the pages are {', '.join(PAGE_KINDS)}")
        svg, notes = self._record.page(kind, self._interval(interval), operator.index(device))
        for note in notes:
            warnings.warn(note.strip(), PageNote, stacklevel=2)
        return Page(svg)

    def to_xarray(self):
        """The fields as an xarray Dataset: dimensions time (years), depth and x (km), the
        model's text, source and Rayleigh number as attributes (CF-1.8)."""
        import xarray as xr

        dims = ("time", "depth", "x")
        velocity = self.velocity
        year_note = "a year of 31,558,000 s, as kaldor-export and the velocity page reckon it"
        data = {
            "temperature": (dims, self.temperature,
                            {"long_name": "temperature", "units": "degree_Celsius"}),
            "stream_function": (dims, self.stream_function,
                                {"long_name": "stream function of the pore fluid's flow",
                                 "units": "cm2 s-1"}),
            "velocity_x": (dims, velocity[..., 0],
                           {"long_name": "fluid velocity across the section, to the right",
                            "units": "cm year-1", "comment": year_note}),
            "velocity_up": (dims, velocity[..., 1],
                            {"long_name": "fluid velocity upwards", "units": "cm year-1",
                             "comment": year_note}),
        }
        coords = {
            "time": ("time", self.times_yr,
                     {"long_name": "time since the start of the run", "units": "years"}),
            "depth": ("depth", self.depth_km,
                      {"long_name": "depth below the surface", "units": "km",
                       "positive": "down"}),
            "x": ("x", self.x_km,
                  {"long_name": "distance from the left edge of the section", "units": "km"}),
        }
        attrs = {
            "Conventions": "CF-1.8",
            "title": f"KALDOR run of {self._model.source}",
            "source": f"KALDOR {getattr(_core, 'VERSION', '')}".strip(),
            "model_source": self._model.source,
            "model_text": self._model.to_text(),
            "rayleigh_number": float(self._model.rayleigh),
        }
        return xr.Dataset(data, coords=coords, attrs=attrs)

    def to_netcdf(self, path):
        """Writes ``to_xarray()`` as a NetCDF-4 file."""
        self.to_xarray().to_netcdf(os.fspath(path), engine="netcdf4")

    def __repr__(self):
        return (f"<kaldor.Result of {self._model.source}: {len(self)} of "
                f"{self._record.interval_count} intervals>")
