"""kaldor.study: designs made in Python, and studies run through kaldor-sweep's own steps,
giving kaldor-sweep's table.

Usage: study_python_test.py KALDOR_SWEEP SOURCE_DIR  (with the built package on PYTHONPATH)
"""

import io
import os
import select
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
import warnings

import numpy as np
import pandas as pd

from kaldor import _study, study

SWEEP = sys.argv[1]
SOURCE = sys.argv[2]
CELL = os.path.join(SOURCE, "examples", "cell.dat")


def without_wall_times(table_text):
    frame = pd.read_csv(io.StringIO(table_text), dtype=str, keep_default_na=False)
    return frame.drop(columns="wall_ms")


class StudyRun(unittest.TestCase):
    def test_the_table_is_kaldor_sweeps(self):
        design = study.grid(permeability=[0.5, 1.0, 0.333, 2.0], years=[300, 450],
                            intervals=2, substeps=20)
        with tempfile.TemporaryDirectory() as folder:
            design_file = os.path.join(folder, "design.csv")
            design.to_csv(design_file, index=False)
            finished = subprocess.run([SWEEP, "--jobs", "2", "--out", os.path.join(folder, "s"),
                                       CELL, design_file], capture_output=True, text=True)
            self.assertEqual(finished.returncode, 1, finished.stderr)  # 0.333 is refused
            with open(os.path.join(folder, "s", "runs.csv")) as file:
                swept = file.read()
        with open(CELL) as file:
            text = _study.run(file.read(), design.to_csv(index=False), 3)
        pd.testing.assert_frame_equal(without_wall_times(text), without_wall_times(swept))

        runs = study.run(CELL, design, jobs=2)
        expected = pd.read_csv(io.StringIO(swept))
        self.assertEqual(list(runs.columns), list(expected.columns))
        series = list(study._SERIES)
        pd.testing.assert_frame_equal(runs.drop(columns=["wall_ms", "message"] + series),
                                      expected.drop(columns=["wall_ms", "message"] + series))
        # The columns over time: whole numbers as Int64, numbers as the table's, text as is.
        text = pd.read_csv(io.StringIO(swept), dtype=str, keep_default_na=False)
        for column in ("intervals_run", "convection_interval"):
            pd.testing.assert_series_equal(runs[column], expected[column].astype("Int64"))
        for column in ("nusselt_change", "t_max_change_C", "t_max_C_max", "peclet_max",
                       "excursion_C_max"):
            pd.testing.assert_series_equal(runs[column], expected[column].astype(float))
        for column in ("survey_last_C", "steady"):
            self.assertEqual(list(runs[column]), list(text[column]), column)
        self.assertEqual(list(runs["status"]), ["ok", "ok", "ok", "ok", "refused", "refused",
                                                "ok", "ok"])
        self.assertIn("permeability = 0.333", runs["message"][4])
        self.assertEqual(runs["message"][0], "")

    def test_the_base_may_be_a_path_its_text_or_a_model(self):
        design = study.grid(permeability=[0.5, 1.5], years=300, intervals=2, substeps=20)
        with open(CELL) as file:
            text = file.read()

        class Model:  # what kaldor.Model offers a study: its model data file's text
            def to_text(self):
                return text

        by_path = study.run(CELL, design, jobs=1)
        for base in (text, Model(), os.path.relpath(CELL)):
            runs = study.run(base, design, jobs=2)
            pd.testing.assert_frame_equal(runs.drop(columns="wall_ms"),
                                          by_path.drop(columns="wall_ms"))

    def test_what_cannot_be_a_study_is_refused(self):
        design = study.grid(permeability=[0.5], years=300)
        with self.assertRaisesRegex(ValueError, "the base model, line 1"):
            study.run(" 10.000  xx\n", design)
        with self.assertRaisesRegex(ValueError, "no years column"):
            study.run(CELL, study.grid(permeability=[0.5]))
        with self.assertRaises(FileNotFoundError):
            study.run("no_such_model.dat", design)

    def test_a_nan_in_a_design_is_refused_not_run_as_the_base_value(self):
        cases = (
            (pd.DataFrame({"permeability": [0.5, np.nan, 1.0], "years": 300}),
             "permeability: NaN in samples 1;"),
            (pd.DataFrame({"permeability": [0.5], "years": [float("nan")]}),
             "years: NaN in samples 0;"),
            (pd.DataFrame({"permeability": [None, 1.0], "years": [300, 300]}),
             "permeability: NaN in samples 0;"),
        )
        for design, message in cases:
            with self.subTest(message):
                with self.assertRaisesRegex(ValueError, message):
                    study.run(CELL, design, jobs=1)

    def test_years_are_taken_as_the_console_answer_holds_them(self):
        design = pd.DataFrame({"years": [749452.4069, 749452.41, 300.0, 1e-9]})
        design["intervals"] = pd.array([1, 1, 1, 1], dtype="Int64")
        design["substeps"] = pd.array([20, 20, 20, 20], dtype="Int64")
        runs = study.run(CELL, design.iloc[[0, 2, 3]], jobs=1)
        self.assertEqual(list(runs["status"]), ["refused", "ok", "refused"])
        self.assertIn("has more digits than the console's answer of 9 characters holds; the "
                      "nearest it holds is 749452.41", runs["message"][0])
        self.assertEqual(study.console_years(749452.4069), 749452.41)
        np.testing.assert_array_equal(study.console_years([2000.00001, 0.000001, 1.5e8]),
                                      [2000.0, 0.000001, np.nan])
        # The command refuses the same sample for the same reason.
        with tempfile.TemporaryDirectory() as folder:
            design_file = os.path.join(folder, "design.csv")
            with open(design_file, "w") as file:
                file.write("years,intervals,substeps\n749452.4069,1,20\n")
            subprocess.run([SWEEP, "--out", os.path.join(folder, "s"), CELL, design_file],
                           capture_output=True, text=True)
            swept = pd.read_csv(os.path.join(folder, "s", "runs.csv"))
        self.assertEqual(swept["message"][0], runs["message"][0])

    def test_samples_stop_when_steady_or_out_of_time_as_kaldor_sweep_stops_them(self):
        design = study.grid(permeability=[0.5, 2.5], years=2000, intervals=8, substeps=50,
                            survey="1.5 1")
        cases = ((dict(steady_window=2, until_steady=1e9), ["--steady-window", "2",
                                                            "--until-steady", "1e9"]),
                 (dict(max_seconds=1e-9), ["--max-seconds", "1e-9"]),
                 (dict(), []))
        for arguments, options in cases:
            with self.subTest(options):
                runs = study.run(CELL, design, jobs=1, **arguments)
                with tempfile.TemporaryDirectory() as folder:
                    design_file = os.path.join(folder, "design.csv")
                    design.to_csv(design_file, index=False)
                    subprocess.run([SWEEP, "--jobs", "1", "--out", os.path.join(folder, "s")]
                                   + options + [CELL, design_file], capture_output=True)
                    swept = pd.read_csv(os.path.join(folder, "s", "runs.csv"), dtype=str,
                                        keep_default_na=False)
                self.assertEqual(list(runs["status"]), list(swept["status"]))
                self.assertEqual([str(v) for v in runs["intervals_run"]],
                                 list(swept["intervals_run"]))
                self.assertEqual(list(runs["steady"]), list(swept["steady"]))
                self.assertEqual(list(runs["survey_last_C"]), list(swept["survey_last_C"]))
                self.assertEqual(list(runs["message"]), list(swept["message"]))
        runs = study.run(CELL, design, jobs=1, steady_window=2, until_steady=1e9)
        self.assertEqual(list(runs["intervals_run"]), [3, 3])
        self.assertEqual(list(runs["steady"]), ["yes", "yes"])
        runs = study.run(CELL, design, jobs=1, max_seconds=1e-9)
        self.assertEqual(list(runs["status"]), ["timed_out", "timed_out"])
        self.assertIn("stopped after interval 1 of 8", runs["message"][0])
        self.assertEqual(runs["convection_interval"].dtype, "Int64")
        for bad, error in ((dict(until_steady=0), ValueError), (dict(max_seconds=-1), ValueError),
                           (dict(until_steady="1"), TypeError),
                           (dict(steady_window=2.0), TypeError),
                           (dict(steady_window=0), ValueError)):
            with self.assertRaises(error, msg=str(bad)):
                study.run(CELL, design, **bad)

    def test_more_jobs_than_the_machine_runs_are_cut_with_a_warning(self):
        design = study.grid(permeability=[0.5, 1.0], years=300, intervals=2, substeps=20)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            runs = study.run(CELL, design, jobs=100000)
        self.assertEqual(list(runs["status"]), ["ok", "ok"])
        cut = [w.message for w in caught if getattr(w.message, "code", "") == "jobs_cut"]
        self.assertEqual(len(cut), 1, [str(w.message) for w in caught])
        self.assertIn("jobs=100000 is more than the", str(cut[0]))


def swept_folder(folder, design, *options):
    """The folder kaldor-sweep runs the design (written beside it) into, on the cell model."""
    design_file = os.path.join(folder, "design.csv")
    design.to_csv(design_file, index=False)
    out = os.path.join(folder, "swept")
    subprocess.run([SWEEP, "--jobs", "2", "--out", out, *options, CELL, design_file],
                   capture_output=True, text=True)
    return out


def read(path):
    with open(path) as file:
        return file.read()


class StudyFolder(unittest.TestCase):
    """study.run(..., out=F): kaldor-sweep's folder, files and refusals, from Python."""

    # A refused sample (0.333 has more decimals than its field), and counts the run raises.
    DESIGN = pd.DataFrame({"permeability": [0.5, 1.0, 0.333, 2.0, 1.5],
                           "years": [300.0, 450.0, 300.0, 300.0, 450.0],
                           "intervals": [2, 0, 2, 3, 2], "substeps": [20, 20, 5, 19, 25]})

    def raised(self, caught):
        return {w.message.code: (str(w.message), w.message.numbers) for w in caught
                if getattr(w.message, "code", "").endswith("_raised")}

    def test_the_folder_is_kaldor_sweeps_and_the_table_is_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            swept = swept_folder(folder, self.DESIGN)
            out = os.path.join(folder, "python")
            seen = []
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                runs = study.run(CELL, self.DESIGN, jobs=2, out=out, progress=seen.append)
            self.assertEqual(sorted(os.listdir(out)), ["runs.csv", "runs.lock", "study.json",
                                                       "study_design.csv"])
            self.assertEqual(without_wall_times(read(os.path.join(out, "runs.csv"))).to_dict(),
                             without_wall_times(read(os.path.join(swept, "runs.csv"))).to_dict())
            self.assertEqual(read(os.path.join(out, "study_design.csv")),
                             self.DESIGN.to_csv(index=False))
            # The frame is the one a run without a folder gives, types included.
            with warnings.catch_warnings(record=True) as caught_in_memory:
                warnings.simplefilter("always")
                in_memory = study.run(CELL, self.DESIGN, jobs=2)
            pd.testing.assert_frame_equal(runs.drop(columns="wall_ms"),
                                          in_memory.drop(columns="wall_ms"))
            self.assertEqual(runs["wall_ms"].dtype, np.float64)
            # The counts raised are those the runs report, named once each way.
            for warned in (self.raised(caught), self.raised(caught_in_memory)):
                self.assertEqual(warned, {
                    "intervals_raised": (
                        "intervals below what a run takes in samples 1: each runs 1 intervals, "
                        "as the console program reads those answers",
                        {"used": 1, "samples": 1}),
                    # Sample 2 is refused: it never ran, so nothing was raised for it.
                    "substeps_raised": (
                        "substeps below what a run takes in samples 3: each runs 20 substeps, "
                        "as the console program reads those answers",
                        {"used": 20, "samples": 1})})
            self.assertEqual(seen[0], study.StudyProgress(5, 0, 0, 0, 5, 0.0))
            self.assertEqual([p.finished for p in seen], list(range(6)))
            self.assertEqual(seen[-1][:5], (5, 5, 1, 5, 5))

            # Run again, the finished study runs nothing, says nothing, gives the same frame.
            seen.clear()
            with warnings.catch_warnings(record=True) as again_caught:
                warnings.simplefilter("always")
                again = study.run(CELL, self.DESIGN, jobs=2, out=out, progress=seen.append)
            pd.testing.assert_frame_equal(again, runs)
            self.assertEqual(self.raised(again_caught), {})
            self.assertEqual([p[:5] for p in seen], [(5, 5, 1, 0, 0)])
            record = read(os.path.join(out, "study.json"))
            self.assertEqual(record.count('"started"'), 2, record)
            self.assertIn("kaldor.study.run", record)

    def test_a_folder_of_another_study_is_refused_and_left_as_it_was(self):
        design = study.grid(permeability=[0.5, 1.0], years=300, intervals=2, substeps=20)
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "s")
            study.run(CELL, design, jobs=1, out=out, progress=False)
            files = {name: read(os.path.join(out, name)) for name in os.listdir(out)}
            cases = (
                ("another design", CELL, design.assign(permeability=[0.5, 1.5]), {}),
                ("another base model", os.path.join(SOURCE, "examples", "body.dat"), design,
                 {}),
                ("another window", CELL, design, {"steady_window": 2}),
            )
            for what, base, other, arguments in cases:
                with self.subTest(what):
                    with self.assertRaisesRegex(_study.KaldorError, "belongs to another study"):
                        study.run(base, other, jobs=1, out=out, progress=False, **arguments)
                    self.assertEqual({name: read(os.path.join(out, name))
                                      for name in os.listdir(out)}, files)
            # A kaldor-sweep study's folder is refused from Python the same way.
            swept = swept_folder(folder, design)
            with self.assertRaisesRegex(_study.KaldorError, "belongs to another study"):
                study.run(CELL, design.assign(years=450), out=swept, progress=False)

    def test_progress_shows_as_the_command_shows_it_or_not_at_all(self):
        design = study.grid(permeability=[0.5, 1.0], years=300, intervals=2, substeps=20)
        stderr = sys.stderr
        try:
            for progress, shown in ((True, True), (False, False), (None, False)):
                with self.subTest(progress=progress):
                    sys.stderr = io.StringIO()  # not a terminal
                    study.run(CELL, design, jobs=1, progress=progress)
                    text = sys.stderr.getvalue()
                    self.assertEqual("\rkaldor.study: 2 of 2 samples, 0 not ok" in text, shown,
                                     repr(text))
                    if shown:  # cleared at the end
                        self.assertTrue(text.endswith("\r") and text.split("\r")[-2].isspace(),
                                        repr(text))
        finally:
            sys.stderr = stderr
        with self.assertRaisesRegex(TypeError, "progress"):
            study.run(CELL, design, progress="yes")

        # An exception raised by progress stops the study and is raised, without a folder and
        # with one, which continues from what it kept (all of it when the last sample
        # finished before the stop was seen).
        def refuse(progress):
            if progress.finished:
                raise ArithmeticError("enough")

        with tempfile.TemporaryDirectory() as folder:
            for out in (None, os.path.join(folder, "s")):
                with self.subTest(out=out):
                    with self.assertRaisesRegex(ArithmeticError, "enough"):
                        study.run(CELL, design, jobs=1, out=out, progress=refuse)
            continued = study.run(CELL, design, out=os.path.join(folder, "s"), progress=False)
            pd.testing.assert_frame_equal(continued.drop(columns="wall_ms"),
                                          study.run(CELL, design).drop(columns="wall_ms"))


class Child:
    """A Python process running `script`, with the package on its path, that is sent Ctrl-C
    by its process id and ended by it if it is still running at the end of the test."""

    def __init__(self, test, script, *args):
        self.process = subprocess.Popen(
            [sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=dict(os.environ))
        test.addCleanup(self.end)

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def line(self, timeout):
        """The next line the process prints, or None when none comes within `timeout` s."""
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            return None
        return self.process.stdout.readline().decode().strip()


# Prints "finished" once the first sample has finished, then "stopped N" (the samples whose
# rows the exception holds, or -1 with a folder) when Ctrl-C stops it; without a folder the
# rows go to a CSV file.
STOPPED_STUDY = """
    import sys
    import pandas as pd
    from kaldor import study
    design = pd.read_csv(sys.argv[2])
    out = sys.argv[3] or None

    def progress(numbers):
        if numbers.run_now == 1:
            print("finished", flush=True)

    try:
        study.run(sys.argv[1], design, jobs=2, out=out, progress=progress)
    except KeyboardInterrupt as stopped:
        if stopped.runs is not None:
            stopped.runs.to_csv(sys.argv[4], index=False)
        print("stopped", -1 if stopped.runs is None else len(stopped.runs), flush=True)
        raise
    print("not stopped", flush=True)
"""


class StudyInterruption(unittest.TestCase):
    """Ctrl-C of a study in a process of its own: it ends within a second or two, the samples
    finished are kept, and a folder continues to kaldor-sweep's table."""

    @classmethod
    def setUpClass(cls):
        # Samples of about a second each on this build: sub-steps scaled from a short run.
        trial = study.grid(permeability=[2.5], years=2000, intervals=4, substeps=200)
        began = time.monotonic()
        study.run(CELL, trial, jobs=1, progress=False)
        substeps = int(min(99999, max(200, 200 * 1.0 / (time.monotonic() - began))))
        cls.design = study.grid(permeability=[0.5, 1.0, 1.5, 2.0, 2.5, 3.0], years=2000,
                                intervals=4, substeps=substeps)

    def stopped_child(self, folder, out):
        design_file = os.path.join(folder, "design.csv")
        self.design.to_csv(design_file, index=False)
        rows_file = os.path.join(folder, "stopped_rows.csv")
        child = Child(self, STOPPED_STUDY, CELL, design_file, out, rows_file)
        self.assertEqual(child.line(120), "finished")
        sent = time.monotonic()
        child.process.send_signal(signal.SIGINT)
        line = child.line(10)
        waited = time.monotonic() - sent
        self.assertIsNotNone(line, "the study went on after Ctrl-C")
        self.assertTrue(line.startswith("stopped "), line)
        self.assertLess(waited, 1.5)
        _, err = child.process.communicate(timeout=30)
        # Python ends on an uncaught KeyboardInterrupt by the signal itself.
        self.assertEqual(child.process.returncode, -signal.SIGINT, err)
        self.assertIn(b"KeyboardInterrupt", err)
        return int(line.split()[1]), rows_file

    def test_a_folder_stopped_by_ctrl_c_continues_to_kaldor_sweeps_table(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "python")
            self.stopped_child(folder, out)
            self.assertFalse(os.path.exists(os.path.join(out, "runs.csv")))
            journal = read(os.path.join(out, "runs.journal")).splitlines()
            self.assertTrue(1 <= len(journal) < len(self.design), journal)
            runs = study.run(CELL, self.design, jobs=2, out=out, progress=False)
            swept = swept_folder(folder, self.design)
            self.assertEqual(without_wall_times(read(os.path.join(out, "runs.csv"))).to_dict(),
                             without_wall_times(read(os.path.join(swept, "runs.csv"))).to_dict())
            self.assertFalse(os.path.exists(os.path.join(out, "runs.journal")))
            # The rows finished before Ctrl-C were kept, not run again.
            kept = {int(line.split(",")[0]): line for line in journal}
            table = read(os.path.join(out, "runs.csv")).splitlines()[1:]
            for s, line in kept.items():
                self.assertEqual(table[s], line)
            self.assertEqual(list(runs["status"]), ["ok"] * len(self.design))

    def test_a_study_stopped_by_ctrl_c_keeps_the_finished_rows_in_its_exception(self):
        with tempfile.TemporaryDirectory() as folder:
            count, rows_file = self.stopped_child(folder, "")
            self.assertTrue(1 <= count < len(self.design), count)
            stopped = pd.read_csv(rows_file)
            whole = study.run(CELL, self.design, jobs=2, progress=False)
            self.assertEqual(list(stopped.columns), list(whole.columns))
            expected = whole.iloc[stopped["sample"]].reset_index(drop=True)
            pd.testing.assert_frame_equal(
                stopped.drop(columns=["wall_ms", "message"] + list(study._SERIES)),
                expected.drop(columns=["wall_ms", "message"] + list(study._SERIES)),
                check_dtype=False)
            self.assertEqual(list(stopped["intervals_run"]), [4] * count)


class Designs(unittest.TestCase):
    def test_a_grid_holds_every_combination_first_name_slowest(self):
        design = study.grid(permeability=[1, 2], base_temperature_c=np.array([150.0, 200.0]),
                            years=2000, survey="15 5; 5 5")
        self.assertEqual(list(design.columns),
                         ["permeability", "base_temperature_c", "years", "survey"])
        self.assertEqual(design.values.tolist(), [[1, 150.0, 2000, "15 5; 5 5"],
                                                  [1, 200.0, 2000, "15 5; 5 5"],
                                                  [2, 150.0, 2000, "15 5; 5 5"],
                                                  [2, 200.0, 2000, "15 5; 5 5"]])

    def test_a_latin_hypercube_fills_every_stratum_once_with_values_a_model_takes(self):
        ranges = {"years": (1000.0, 3000.0), "permeability": (0.1, 3.0),
                  "base_temperature_c": (150.0, 300.0), "substeps": (20, 60)}
        design = study.latin_hypercube(ranges, 50, seed=11)
        self.assertEqual(len(design), 50)
        strata = np.floor((design["years"] - 1000.0) / 2000.0 * 50).astype(int)
        self.assertEqual(sorted(strata), list(range(50)))
        for name, decimals in (("permeability", 2), ("base_temperature_c", 1)):
            values = design[name]
            self.assertTrue(((values >= ranges[name][0]) & (values <= ranges[name][1])).all())
            self.assertTrue(np.allclose(values, np.round(values, decimals), rtol=0, atol=1e-9))
        self.assertEqual(design["substeps"].dtype, np.int64)
        pd.testing.assert_frame_equal(design, study.latin_hypercube(ranges, 50, seed=11))
        self.assertFalse(design.equals(study.latin_hypercube(ranges, 50, seed=12)))

        # Every sample of it runs.
        design = study.latin_hypercube({"permeability": (0.1, 3.0),
                                        "base_temperature_c": (150.0, 300.0)}, 6, seed=1)
        design["years"] = 300
        self.assertEqual(set(study.run(CELL, design)["status"]), {"ok"})


class Samplers(unittest.TestCase):
    def test_sobol_indices_of_the_ishigami_function_are_its_known_ones(self):
        ranges = {name: (-np.pi, np.pi) for name in ("x1", "x2", "x3")}
        design = study.sobol(ranges, 2 ** 13, seed=3)
        x1, x2, x3 = (design[name].to_numpy() for name in ranges)
        runs = design.assign(y=np.sin(x1) + 7 * np.sin(x2) ** 2 + 0.1 * x3 ** 4 * np.sin(x1))
        indices = study.sobol_indices(runs, "y", list(ranges))
        # Known values (a = 7, b = 0.1).
        known = pd.DataFrame({"first": [0.3139, 0.4424, 0.0], "total": [0.5576, 0.4424, 0.2437]},
                             index=pd.Index(list(ranges), name="name"))
        for name in ranges:
            for kind in ("first", "total"):
                self.assertAlmostEqual(indices.loc[name, kind], known.loc[name, kind], delta=0.02,
                                       msg=f"{kind} {name}")

    def test_a_sobol_design_is_saltellis_blocks_on_the_ranges(self):
        ranges = {"permeability": (0.1, 10.0, "log"), "base_temperature_c": (150.0, 250.0)}
        design = study.sobol(ranges, 16, seed=1)
        self.assertEqual(len(design), 16 * 4)
        a, b = design.iloc[:16].reset_index(drop=True), design.iloc[16:32].reset_index(drop=True)
        for i, name in enumerate(ranges):
            mixed = design.iloc[(2 + i) * 16:(3 + i) * 16].reset_index(drop=True)
            for other in ranges:
                source = b if other == name else a
                np.testing.assert_array_equal(mixed[other], source[other])
        self.assertTrue(((design["permeability"] >= 0.1) & (design["permeability"] <= 10)).all())
        self.assertTrue(np.allclose(design["permeability"], design["permeability"].round(2)))
        # Logarithmic: as many samples below 1 as above.
        below = (a["permeability"] < 1.0).sum()
        self.assertTrue(6 <= below <= 10, below)
        pd.testing.assert_frame_equal(design, study.sobol(ranges, 16, seed=1))
        for bad in (15, 0):
            with self.assertRaisesRegex(ValueError, "power of 2"):
                study.sobol(ranges, bad)
        with self.assertRaisesRegex(ValueError, "low end above 0"):
            study.sobol({"permeability": (0.0, 1.0, "log")}, 4)
        with self.assertRaisesRegex(ValueError, "not a Sobol design"):
            study.sobol_indices(design.iloc[:-1].assign(y=1.0), "y", list(ranges))

    def test_one_at_a_time_moves_each_name_alone_from_the_base(self):
        design = study.oat({"permeability": 1.0, "base_temperature_c": 200.0, "years": 2000.0},
                           {"permeability": (0.1, 10.0, 3, "log"),
                            "base_temperature_c": [150.0, 200.0, 250.0]})
        self.assertEqual(design.values.tolist(), [[1.0, 200.0, 2000.0],
                                                  [0.1, 200.0, 2000.0],
                                                  [10.0, 200.0, 2000.0],
                                                  [1.0, 150.0, 2000.0],
                                                  [1.0, 250.0, 2000.0]])
        lhs = study.latin_hypercube({"permeability": (0.1, 10.0, "log"),
                                     "years": (1000.0, 99999.0)}, 40, seed=2)
        self.assertEqual((lhs["permeability"] < 1.0).sum(), 20)
        self.assertTrue(all(len(f"{y:.6f}".rstrip("0")) <= 10 for y in lhs["years"]))
        np.testing.assert_array_equal(lhs["years"], study.console_years(lhs["years"]))

    def test_the_design_command_writes_a_table_kaldor_sweep_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = (
                (["grid", "--values", "permeability=0.5,1", "--range",
                  "base_temperature_c=150:250:3"], 6),
                (["lhs", "-n", "5", "--seed", "1", "--range", "permeability=0.1:3:log"], 5),
                (["sobol", "-n", "2", "--seed", "1", "--range", "permeability=0.1:3",
                  "--range", "base_temperature_c=150:250"], 8),
                (["oat", "--base", "permeability=1", "--base", "base_temperature_c=200",
                  "--range", "permeability=0.5:2:3:log", "--values",
                  "base_temperature_c=150,250"], 5),
            )
            for arguments, rows in cases:
                with self.subTest(arguments[0]):
                    design_file = os.path.join(folder, arguments[0] + ".csv")
                    made = subprocess.run(
                        [sys.executable, "-m", "kaldor.design"] + arguments +
                        ["--set", "years=300", "--set", "intervals=2", "--set", "substeps=20",
                         "--out", design_file], capture_output=True, text=True)
                    self.assertEqual(made.returncode, 0, made.stderr)
                    design = pd.read_csv(design_file)
                    self.assertEqual(len(design), rows)
                    swept = subprocess.run([SWEEP, "--out", os.path.join(folder, arguments[0]),
                                            CELL, design_file], capture_output=True, text=True)
                    self.assertEqual(swept.returncode, 0, swept.stderr)
            bad = subprocess.run([sys.executable, "-m", "kaldor.design", "sobol", "-n", "3",
                                  "--range", "permeability=0.1:3"], capture_output=True,
                                 text=True)
            self.assertNotEqual(bad.returncode, 0)
            self.assertIn("power of 2", bad.stderr)


class Figure(unittest.TestCase):
    def test_a_column_against_one_or_two_design_columns(self):
        import matplotlib
        matplotlib.use("Agg")
        runs = pd.DataFrame({
            "sample": range(12), "status": ["ok"] * 11 + ["refused"],
            "permeability": np.tile([0.01, 0.1, 1.0, 10.0], 3),
            "base_temperature_c": np.repeat([150.0, 200.0, 250.0], 4),
            "nusselt": np.linspace(1.0, 12.0, 12)})
        lines = study.plot(runs, "nusselt", "permeability", hue="base_temperature_c")
        ax = lines.axes[0]
        self.assertEqual(len(ax.get_lines()), 3)
        self.assertEqual(ax.get_xscale(), "log")  # four decades
        self.assertEqual(ax.get_legend().get_title().get_text(), "base_temperature_c (°C)")
        self.assertEqual([t.get_text() for t in ax.get_legend().get_texts()],
                         ["150", "200", "250"])
        self.assertIn("1 of 12 samples not ok", ax.get_title())
        # The refused sample is not drawn.
        self.assertEqual(len(ax.get_lines()[2].get_xdata()), 3)

        coloured = study.plot(runs, "nusselt", "permeability", hue="base_temperature_c",
                              kind="map")
        self.assertEqual(len(coloured.axes), 2)  # the map and its colour bar
        self.assertEqual(coloured.axes[1].get_ylabel(), "nusselt")
        single = study.plot(runs, "nusselt", "base_temperature_c")
        self.assertEqual(len(single.axes[0].get_lines()), 1)
        with self.assertRaisesRegex(KeyError, "porosity: no such column"):
            study.plot(runs, "nusselt", "porosity")
        with self.assertRaisesRegex(ValueError, "map"):
            study.plot(runs, "nusselt", "permeability", kind="map")
        with tempfile.TemporaryDirectory() as folder:
            lines.savefig(os.path.join(folder, "study.png"))
            self.assertGreater(os.path.getsize(os.path.join(folder, "study.png")), 1000)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
