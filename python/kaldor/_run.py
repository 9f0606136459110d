"""Runs: a model run for a total time in recorded intervals, at once or one interval at a time,
and what it gives: fields, summary, history, files and pages, every number the console
program's."""

import functools
import os
import pathlib
import threading
import warnings

import numpy as np

from . import _core
from ._checks import count, real
from ._model import as_model
from ._notes import KaldorWarning, from_core

__all__ = ["run", "Simulation", "Result", "RunBrokeDown", "RunFinished", "Page", "PageNote",
           "quantities"]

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


class RunFinished(RuntimeError):
    """``Simulation.step()`` after the last interval: every interval of the run has run."""


class PageNote(UserWarning):
    """What a page leaves out (contour levels beyond the page's 51, say), as the console
    program notes it."""


class Page(str):
    """The SVG text of a page; a notebook shows it as the picture."""

    __slots__ = ()

    def _repr_svg_(self):
        return str(self)


def quantities():
    """The table of every quantity a run reports, as the C++ library holds it: a dict with
    ``summary`` and ``fields`` (lists) and ``surface_heat_flow`` and ``survey_temperature``,
    each quantity a dict of ``name``, ``long_name``, ``units`` (UDUNITS), ``standard_name``
    (CF, or "") and ``description``. The dataset, the summary and the export's files take
    their names from it."""
    return _core.quantities()


def _survey_points(survey):
    points = []
    for point in survey:
        if isinstance(point, (str, bytes)):
            raise TypeError(f"a survey point is a pair (x_km, z_km), not {point!r}")
        try:
            x, z = point
        except (TypeError, ValueError):
            raise ValueError(f"a survey point is a pair (x_km, z_km), not {point!r}") from None
        points.append((real(x, "a survey point's x_km"), real(z, "a survey point's z_km")))
    return points


# What a run takes in place of a count below the smallest one (the console's rules).
_FEWEST_SUBSTEPS = 20


class Simulation:
    """A run of ``model`` stepped one recorded interval at a time, for animations.

    The arguments are those of ``kaldor.run``. ``step()`` runs the next interval and returns
    its number (1 for the first); ``time_yr``, ``temperature`` and ``stream_function`` are
    the fields now (as the results file would hold them); ``result()`` is what has run so
    far; ``notes`` the KaldorWarnings issued so far. The model runs without the GIL, so
    simulations on several threads run at once.
    """

    def __init__(self, model, years, intervals, substeps=0, survey=(), *, _stacklevel=2):
        model = as_model(model)
        years = real(years, "years")
        asked_intervals = count(intervals, "intervals")
        asked_substeps = count(substeps, "substeps")
        points = _survey_points(survey)
        self._model = model
        # Counts far beyond every limit are refused by the library as too large.
        self._run = _core.Run(model._data, years, max(min(asked_intervals, 2**62), -(2**62)),
                              max(min(asked_substeps, 2**62), -(2**62)), points)
        self._notes = []
        self._noted = 0
        self._notes_lock = threading.Lock()  # steps on two threads issue each note once
        if asked_intervals == 0:
            self._note(KaldorWarning(
                "0 recorded intervals asked for: the run records 1 interval, as the console "
                "program reads an answer of 0", "intervals_raised", 0,
                {"asked": 0, "used": self._run.interval_count}), _stacklevel + 1)
        if 0 < asked_substeps < _FEWEST_SUBSTEPS:
            self._note(KaldorWarning(
                f"{asked_substeps} sub-steps per interval asked for: the run takes "
                f"{self._run.substeps}, the fewest the console program takes",
                "substeps_raised", 0, {"asked": asked_substeps, "used": self._run.substeps}),
                _stacklevel + 1)
        self._issue_new(_stacklevel + 1)

    def _note(self, note, stacklevel):
        self._notes.append(note)
        warnings.warn(note, stacklevel=stacklevel)

    def _issue_new(self, stacklevel):
        """Issues the notes the run has raised since the last call, once each."""
        with self._notes_lock:
            new = self._run.notes_from(self._noted)
            self._noted += len(new)
        for core_note in new:
            self._note(from_core(core_note), stacklevel + 1)

    def step(self):
        """Runs the next recorded interval and returns its number; issues the notes it raises
        as KaldorWarnings.

        Raises RunBrokeDown when it breaks down (the run cannot go on) and RunFinished when
        every interval has run. Ctrl-C stops the interval within a fraction of a second and
        raises KeyboardInterrupt; the simulation stays at its last whole interval, and
        stepping on gives the numbers of a run never stopped.
        """
        return self._stepped(self._run.step, 3)

    def _run_to_end(self, stacklevel):
        self._stepped(self._run.run_to_end, stacklevel + 1)

    def _stepped(self, step, stacklevel):
        try:
            return step()
        except _core.Finished as finished:
            raise RunFinished(str(finished)) from None
        except _core.Breakdown as broken:
            message, interval = broken.args
            raise RunBrokeDown(message, interval, self.result()) from None
        finally:
            self._issue_new(stacklevel + 1)

    def __iter__(self):
        """Steps to the end, yielding each interval's number."""
        while not self.finished:
            yield self._stepped(self._run.step, 3)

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

    @property
    def notes(self):
        """The KaldorWarnings issued on this run so far, in order."""
        return list(self._notes)

    def _now(self):
        time, temperature, stream_function = self._run.now()
        temperature.flags.writeable = False
        stream_function.flags.writeable = False
        return time, temperature, stream_function

    @property
    def time_yr(self):
        """The time of the last interval run, years, as the results file holds it (0 before
        the first): a float."""
        return float(self._run.now()[0])

    @property
    def temperature(self):
        """The temperature now, degrees C: float32 (nz, nx) [row from the surface, column
        from the left]."""
        return self._now()[1]

    @property
    def stream_function(self):
        """The stream function now, cm2/s: float32 (nz, nx)."""
        return self._now()[2]

    def result(self):
        """The intervals run so far, as a Result."""
        return Result(self._run.record(), self._model, self._notes)

    def __repr__(self):
        return (f"<kaldor.Simulation of {self._model.source}: interval {self.interval} of "
                f"{self.intervals}>")


def run(model, years, intervals, substeps=0, survey=()):
    """Runs ``model`` for ``years`` years recorded in ``intervals`` intervals and returns its
    Result.

    ``model`` is a kaldor.Model, the path of a model data file or its text (as for
    ``kaldor.study.run``). ``years`` is a real number of years (``20000`` is 20,000 years);
    ``intervals`` and ``substeps`` are ints (a float such as 4.0 is refused: see
    ``kaldor._checks`` for the one rule); ``substeps`` is the number of time sub-steps per
    interval (0 for the console's default, one per 170 years). 0 intervals run 1 and 1 to 19
    sub-steps run 20, as the console program reads those answers; each is said by a
    KaldorWarning. ``survey`` is a sequence of points ``(x_km, z_km)`` whose temperature
    history is recorded.

    The notes on the run's accuracy are issued as KaldorWarnings as the run raises them, and
    kept in ``result.notes``. What the console would refuse raises ValueError; a run that
    breaks down raises RunBrokeDown, which holds the intervals before it.

    Ctrl-C stops the run within a fraction of a second: the KeyboardInterrupt raised holds
    the intervals completed before it as its ``result``.
    """
    simulation = Simulation(model, years, intervals, substeps, survey, _stacklevel=3)
    try:
        simulation._run_to_end(3)
    except KeyboardInterrupt as stopped:
        stopped.result = simulation.result()
        raise
    return simulation.result()


def _read_only(array):
    array.flags.writeable = False
    return array


def _described(quantity, **more):
    attrs = {"long_name": quantity["long_name"], "units": quantity["units"]}
    if quantity["standard_name"]:
        attrs["standard_name"] = quantity["standard_name"]
    attrs["description"] = quantity["description"]
    attrs.update(more)
    return attrs


class Result:
    """The recorded intervals of a run, straight from the run's record.

    The fields are those of the results file (the temperature to 0.01 degree, the stream
    function to 0.0001 cm2/s), exactly what plot mode and kaldor-export read from it, and
    the velocities, surface heat flow and summary are kaldor-export's for them; the pages are
    drawn from the run's own fields, as the console program draws them.

    ``dataset`` holds it all as an xarray Dataset on (time, depth, x), its intervals
    numbered from 1 by the coordinate ``interval`` (``result.dataset.sel(interval=4)``), as
    ``page``, ``kaldor.figures`` and the summary number them. The numpy arrays
    (``temperature`` and the others, read-only, [interval, row from the surface, column from
    the left]) are indexed from 0 as every numpy array is: ``temperature[k - 1]`` is
    interval k.
    """

    def __init__(self, record, model, notes=()):
        self._record = record
        self._model = model
        self._notes = list(notes)

    @property
    def model(self):
        """The Model that was run."""
        return self._model

    def __len__(self):
        return self._record.intervals_run

    @functools.cached_property
    def _arrays(self):
        return {name: _read_only(array) for name, array in self._record.arrays().items()}

    @property
    def times_yr(self):
        """The time of each interval as its block in the results file gives it, years:
        float64 (intervals,)."""
        return self._arrays["time"]

    @property
    def intervals(self):
        """The number of each interval run, counting from 1: int32 (intervals,)."""
        return self._arrays["interval"]

    @property
    def temperature(self):
        """Degrees C: float32 (intervals, nz, nx)."""
        return self._arrays["temperature"]

    @property
    def stream_function(self):
        """cm2/s: float32 (intervals, nz, nx)."""
        return self._arrays["stream_function"]

    @functools.cached_property
    def velocity(self):
        """The fluid's velocity, across (to the right) and up, cm per year of 31,558,000 s,
        exactly as kaldor-export works it out: float32 (intervals, nz, nx, 2)."""
        return _read_only(np.stack((self._arrays["vx"], self._arrays["vz"]), axis=-1))

    @property
    def surface_heat_flow(self):
        """Each column's surface heat flow, HFU (kaldor-export's and the heat flow page's):
        float32 (intervals, nx)."""
        return self._arrays["surface_heat_flow"]

    @functools.cached_property
    def _positions(self):
        return tuple(_read_only(a) for a in self._record.positions)

    @property
    def x_km(self):
        """The columns' distance from the left edge, km: float32 (nx,)."""
        return self._positions[0]

    @property
    def depth_km(self):
        """The rows' depth below the surface, km: float32 (nz,)."""
        return self._positions[1]

    @property
    def summary(self):
        """kaldor-export's run summary as a pandas DataFrame: one row per interval, with the
        columns of its STEM_summary.csv (``interval`` an integer counting from 1, every other
        column float64 holding the shortest decimal that reads back as the program's 32-bit
        number, as the CSV writes it; ``.astype("float32")`` gives that number)."""
        import pandas as pd

        names = [q["name"] for q in _core.quantities()["summary"]]
        frame = pd.DataFrame(np.array(self._arrays["summary_decimal"]), columns=names)
        frame.insert(0, "interval", self._arrays["interval"].astype("int64"))
        return frame

    @property
    def notes(self):
        """The notes issued on the run, in order: a list of KaldorWarning (``code``,
        ``interval``, ``numbers``, and the text as ``str(note)``)."""
        return list(self._notes)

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

    @functools.cached_property
    def dataset(self):
        """The run as an xarray Dataset (CF-1.8), every variable named and described from the
        library's table of quantities (``kaldor.quantities()``), as the export's NetCDF file
        names them:

        - coordinates ``time`` (years, float64), ``interval`` (1, 2, ... on time, indexed:
          ``sel(interval=k)``), ``depth`` and ``x`` (km);
        - the fields ``temperature_C``, ``stream_function_cm2_s``, ``vx_cm_yr``,
          ``vz_cm_yr`` on (time, depth, x);
        - the summary (``t_min_C``, ``t_max_C``, ``psi_max_abs_cm2_s``, ``speed_max_cm_yr``,
          ``surface_heat_flow_mean_hfu``, ``nusselt``, ``rayleigh``, ``peclet``) on time;
        - ``surface_heat_flow_hfu`` on (time, x);
        - with survey points, ``survey_temperature_C`` on (survey_point, sample) with
          ``sample_time``, ``survey_x`` and ``survey_depth``;
        - the notes as ``note_code``, ``note_interval`` and ``note_text`` on note;
        - attributes: ``model_data`` (the model's records), ``model_source``,
          ``rayleigh_number``, the options ``contact_rule``, ``sides``,
          ``surface_heat_flow_rule`` and ``horizontal``, the grid's ``nodes_across`` and
          ``nodes_down``, and ``substeps`` (per interval).

        Its arrays are the Result's own (read-only); ``to_xarray()`` gives a copy to change.
        """
        import xarray as xr

        table = _core.quantities()
        arrays = self._arrays
        fields = ("time", "depth", "x")
        data = {}
        for quantity, key in zip(table["fields"], ("temperature", "stream_function", "vx", "vz")):
            data[quantity["name"]] = (fields, arrays[key], _described(quantity))
        for n, quantity in enumerate(table["summary"][1:], start=1):
            data[quantity["name"]] = ("time", arrays["summary"][:, n], _described(quantity))
        heat = table["surface_heat_flow"]
        data[heat["name"]] = (("time", "x"), arrays["surface_heat_flow"], _described(heat))
        time = table["summary"][0]
        coords = {
            "time": ("time", arrays["time"], {"long_name": time["long_name"],
                                              "units": time["units"], "axis": "T",
                                              "description": time["description"]}),
            "interval": ("time", arrays["interval"],
                         {"long_name": "number of the recorded interval", "units": "1"}),
            "depth": ("depth", self.depth_km,
                      {"long_name": "depth below the surface", "units": "km",
                       "standard_name": "depth", "positive": "down", "axis": "Z"}),
            "x": ("x", self.x_km, {"long_name": "distance from the left edge", "units": "km",
                                   "axis": "X"}),
        }
        if self.survey:
            survey = table["survey_temperature"]
            data[survey["name"]] = (("survey_point", "sample"), self.history,
                                    _described(survey))
            points = np.array(self.survey, dtype=np.float32)
            coords["sample_time"] = ("sample", self.history_times_yr, {
                "long_name": "time of the survey sample since the start of the run",
                "units": "years"})
            coords["survey_x"] = ("survey_point", points[:, 0], {
                "long_name": "survey point's distance from the left edge", "units": "km"})
            coords["survey_depth"] = ("survey_point", points[:, 1], {
                "long_name": "survey point's depth below the surface", "units": "km",
                "positive": "down"})
        notes = self._notes
        data["note_code"] = ("note", np.array([n.code for n in notes], dtype=object),
                             {"long_name": "the note's code"})
        data["note_interval"] = ("note", np.array([n.interval for n in notes], dtype=np.int32),
                                 {"long_name": "the interval the note is on (0: the model)"})
        data["note_text"] = ("note", np.array([n.text for n in notes], dtype=object),
                             {"long_name": "the note, as the console program says it"})
        options = self._record.options
        attrs = {
            "Conventions": "CF-1.8",
            "title": f"KALDOR run of {self._model.source}",
            "source": "KALDOR Python package " + getattr(_core, "VERSION", "unknown"),
            "model_source": self._model.source,
            "model_data": self._record.model_data,
            "rayleigh_number": float(self._model.rayleigh),
            "contact_rule": options["contact_rule"],
            "sides": options["sides"],
            "surface_heat_flow_rule": options["surface_heat_flow"],
            "horizontal": options["horizontal"],
            "nodes_across": options["nodes_across"],
            "nodes_down": options["nodes_down"],
            "substeps": self._record.substeps,
        }
        dataset = xr.Dataset(data, coords=coords, attrs=attrs)
        return dataset.set_xindex("interval")

    def to_xarray(self):
        """A copy of ``dataset`` (its attributes and arrays your own to change)."""
        return self.dataset.copy(deep=True)

    def _stem(self, stem):
        if stem is None:
            stem = pathlib.Path(self._model.source).stem
            if self._model.source == "<text>" or not stem:
                stem = "kaldor"
        if (not isinstance(stem, str) or not stem or "/" in stem or "\0" in stem
                or stem in (".", "..")):
            raise ValueError(f"the stem {stem!r} is not a file name")
        return stem

    def write_results(self, path):
        """Writes the results file, byte for byte the console program's for the same model
        and answers (plot mode and kaldor-export read it). It is written under a temporary
        name and renamed when complete (a device such as /dev/null is written in place); the
        model's own data file is never replaced. A file that cannot be written raises
        OSError (FileNotFoundError, IsADirectoryError, ...) with the name as its
        ``filename``; so do ``export`` and ``to_netcdf``. A results file holds the classic
        grid of 31 x 31 nodes only: a model on another grid raises ValueError (``to_netcdf``
        and ``export`` write its results)."""
        self._record.write_results(os.fspath(path))

    def export(self, folder, stem=None):
        """Writes the files of ``kaldor-export --out folder STEM.res`` for this run's results
        file: STEM.pvd, STEM_NNN.vts, STEM.csv and STEM_summary.csv, the same bytes. STEM is
        the model data file's name without its extension unless given ("kaldor" for a model
        text)."""
        stem = self._stem(stem)
        self._record.export(os.fspath(folder), stem)

    def to_netcdf(self, path, stem=None):
        """Writes the NetCDF file of ``kaldor-export --format netcdf STEM.res`` for this run's
        results file (classic NetCDF, CF-1.8: the same dimensions, variables, attributes and
        values), with the survey points' history added when the run has survey points.
        STEM names the results file in its title, as for ``export``. Written under a
        temporary name and renamed when complete; the model's own data file is never
        replaced."""
        stem = self._stem(stem)
        self._record.write_netcdf(os.fspath(path), stem + ".res")

    def _interval(self, interval):
        total = len(self)
        k = count(interval, "interval")
        if k < 0:
            k += total + 1
        if not 1 <= k <= total:
            raise IndexError(f"interval {interval} was not run; the run has intervals 1 to {total}")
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
        svg, notes = self._record.page(kind, self._interval(interval), count(device, "device"))
        for note in notes:
            warnings.warn(note.strip(), PageNote, stacklevel=2)
        return Page(svg)

    def __repr__(self):
        return (f"<kaldor.Result of {self._model.source}: {len(self)} of "
                f"{self._record.interval_count} intervals>")
