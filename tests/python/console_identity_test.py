"""The package gives the console program's numbers to the bit: for a table of models, the real
kaldor binary runs with every plot asked for, and kaldor-export exports its results file; the
same run through the package must write the same results file, draw the same SVG pages, hold
the results file's values in its arrays and dataset and give kaldor-export's summary,
velocities and files, its NetCDF file among them.
"""

import csv
import filecmp
import pathlib
import shutil
import subprocess
import sys
import unittest
import warnings

import numpy as np
import pandas as pd

import console_runs
import kaldor

# model, the total time as typed at the console and as a number, intervals, sub-steps, survey
# points, device, and the parameters changed (the changed model is written to a file for the
# console).
CASES = [
    ("body.dat", "20000.", 20000, 4, 50, [(15, 5), (5, 5)], 99, {}),
    ("cell.dat", "2000.", 2000, 3, 40, [(3, 2)], 93, {}),
    # A plotter's SVG previews; no survey points, so no history page.
    ("fault.dat", "20000.", 20000, 4, 50, [], 20, {}),
    # Open top, the default sub-step count, a total typed with the implied decimal.
    ("layered.dat", "50000", 5000, 2, 0, [(5, 5)], 30, {}),
    # No interval count means one interval.
    ("raised_zone.dat", "10000.", 10000, 0, 25, [(10, 4)], 99, {}),
    # Without permeability the console draws no flow pages.
    ("body.dat", "20000.", 20000, 2, 30, [(15, 5)], 99, {"permeability": 0}),
    # 21,001 samples: the history keeps 10,001 spread over the run.
    ("body.dat", "200000.", 200000, 3, 7000, [(15, 5), (5, 5), (25, 9)], 99, {}),
    # The model's options, recorded in its first line: every face runs and reads the same.
    ("body.dat", "20000.", 20000, 3, 50, [(15, 5)], 99,
     {"contact_rule": 1, "sides": 1, "surface_heat_flow": 1}),
    ("fault.dat", "20000.", 20000, 2, 50, [(5, 5)], 99, {"contact_rule": 1}),
]


def page_files(folder):
    """{(page number, kind): path} of the console's SVG pages."""
    pages = {}
    for path in folder.glob("out_*.svg"):
        _, number, kind = path.stem.split("_")
        pages[(int(number), kind)] = path
    return pages


class ConsoleIdentity(unittest.TestCase):
    def test_the_console_programs_files_and_pages(self):
        for case in CASES:
            name, typed, years, intervals, substeps, survey, device, changes = case
            with self.subTest(model=name, years=years, device=device, changes=changes):
                self.check_case(name, typed, years, intervals, substeps, survey, device, changes)

    def check_case(self, name, typed, years, intervals, substeps, survey, device, changes):
        folder = console_runs.scratch_folder(self)
        model = kaldor.Model.from_file(console_runs.EXAMPLES / name)
        if changes:
            model = model.replace(changes)
            name = "changed.dat"
        (folder / name).write_text(model.to_text())
        console_runs.run_console(folder, console_runs.console_answers(
            name, typed, intervals, substeps, survey, device))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", kaldor.KaldorWarning)
            result = kaldor.run(model, years, intervals, substeps, survey)

        # 1. The results file, byte for byte.
        result.write_results(folder / "python.res")
        self.assertEqual((folder / "python.res").read_bytes(), (folder / "out.res").read_bytes())

        # 2. Every page the console wrote, byte for byte, and none that it did not.
        pages = page_files(folder)
        self.assertTrue(pages)
        per_interval = len([p for p in pages if p[1] != "history"]) // len(result)
        for (number, kind), path in sorted(pages.items()):
            k = len(result) if kind == "history" else (number - 1) // per_interval + 1
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", kaldor.PageNote)
                svg = result.page(kind, k, device)
            self.assertEqual(svg, path.read_text(), f"page {path.name}")
        for kind in kaldor._run.PAGE_KINDS:
            if not any(p[1] == kind for p in pages):
                with self.assertRaises(ValueError, msg=kind):
                    result.page(kind, len(result), device)

        # 3. The arrays hold the results file's values.
        times, temperature, stream_function = console_runs.read_results_file(folder / "out.res")
        np.testing.assert_array_equal(result.times_yr, times)
        np.testing.assert_array_equal(result.temperature, temperature)
        np.testing.assert_array_equal(result.stream_function, stream_function)
        self.assertEqual(result.temperature.dtype, np.float32)
        self.assertEqual(result.temperature.shape, (len(times), 31, 31))
        data = result.dataset
        np.testing.assert_array_equal(data["time"].values, times)
        np.testing.assert_array_equal(data["temperature_C"].values, temperature)
        np.testing.assert_array_equal(data["stream_function_cm2_s"].values, stream_function)

        # 4. kaldor-export of the console's file: the summary, the velocities of its long
        #    table, and the files of an export.
        console_runs.run_export(folder, "out.res", "console_export")
        summary_csv = folder / "console_export" / "out_summary.csv"
        columns = summary_csv.read_text().partition("\n")[0].split(",")
        exported = pd.read_csv(summary_csv, float_precision="round_trip",
                               dtype={c: "int64" if c == "interval" else "float64"
                                      for c in columns})
        pd.testing.assert_frame_equal(result.summary, exported, check_exact=True)
        self.check_velocities(result, folder / "console_export" / "out.csv")
        result.export(folder / "python_export", stem="out")
        comparison = filecmp.dircmp(folder / "console_export", folder / "python_export")
        self.assertEqual(sorted(comparison.left_only + comparison.right_only), [])
        _, mismatch, errors = filecmp.cmpfiles(folder / "console_export",
                                               folder / "python_export",
                                               comparison.common_files, shallow=False)
        self.assertEqual(mismatch + errors, [])
        self.check_netcdf(folder, result)

        # 5. The history: the survey points' temperature at the end of each interval is the
        #    field's at their node, to the results file's hundredth of a degree.
        self.assertEqual(result.history.shape[0], len(survey))
        if survey:
            for p, (x, z) in enumerate(survey):
                row = round(z / model.parameters["depth_km"] * 30)
                column = round(x / model.parameters["width_km"] * 30)
                for k, time in enumerate(result.times_yr):
                    at = np.flatnonzero(np.isclose(result.history_times_yr, time, rtol=1e-6))
                    if at.size:
                        self.assertAlmostEqual(result.history[p, at[0]],
                                               result.temperature[k, row, column], delta=0.0051)
            self.assertEqual(result.history_times_yr[0], 0.0)
            self.assertAlmostEqual(result.history_times_yr[-1], years, delta=years * 1e-6)

    def check_netcdf(self, folder, result):
        """to_netcdf is kaldor-export's NetCDF file of the same results file, with the survey
        points' history added: the same header (ncdump -h) and the same values."""
        import netCDF4

        console_runs.run_export(folder, "out.res", "console_nc", "netcdf")
        (folder / "python_nc").mkdir()
        result.to_netcdf(folder / "python_nc" / "out.nc", stem="out")
        exported_path = folder / "console_nc" / "out.nc"
        python_path = folder / "python_nc" / "out.nc"
        if shutil.which("ncdump") and not result.survey:
            headers = [subprocess.run(["ncdump", "-h", path], capture_output=True, text=True,
                                      check=True).stdout for path in (exported_path, python_path)]
            self.assertEqual(headers[0], headers[1])
        with netCDF4.Dataset(exported_path) as exported, netCDF4.Dataset(python_path) as made:
            self.assertEqual(exported.data_model, made.data_model)
            self.assertEqual({a: exported.getncattr(a) for a in exported.ncattrs()},
                             {a: made.getncattr(a) for a in made.ncattrs()})
            survey = {"survey_point", "sample"} if result.survey else set()
            self.assertEqual(set(made.dimensions) - set(exported.dimensions), survey)
            extra = set(made.variables) - set(exported.variables)
            self.assertEqual(extra, {"sample_time", "survey_x", "survey_depth",
                                     "survey_temperature_C"} if survey else set())
            for name, variable in exported.variables.items():
                other = made.variables[name]
                self.assertEqual((other.dimensions, other.dtype), (variable.dimensions,
                                                                   variable.dtype), name)
                self.assertEqual(other.__dict__, variable.__dict__, name)
                np.testing.assert_array_equal(other[:], variable[:], err_msg=name)
            if survey:
                np.testing.assert_array_equal(made["survey_temperature_C"][:], result.history)
                np.testing.assert_array_equal(made["sample_time"][:], result.history_times_yr)

    def check_velocities(self, result, long_table):
        with open(long_table, newline="") as f:
            rows = list(csv.DictReader(f))
        velocity = np.zeros(result.velocity.shape, dtype=np.float32)
        for row in rows:
            at = (int(row["interval"]) - 1, int(row["j"]) - 1, int(row["i"]) - 1)
            velocity[at] = (np.float32(row["vx_cm_yr"]), np.float32(row["vz_cm_yr"]))
        self.assertEqual(len(rows), len(result) * 31 * 31)
        np.testing.assert_array_equal(result.velocity, velocity)


if __name__ == "__main__":
    unittest.main()
