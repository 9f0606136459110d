"""The study file (study.nc, kaldor-sweep --study-file --study-fields) read by xarray in one
call: its dimensions and coordinates, units from the quantities table, the last interval's
numbers equal to runs.csv's and to kaldor-export's summary of a kept results file, the survey
history and the fields. A study stopped midway and run again gives the same file as one run
straight through (wall_ms aside).

Usage: study_file_test.py KALDOR_SWEEP KALDOR_EXPORT SOURCE_DIR
"""

import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import xarray as xr

SWEEP, EXPORT, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
BASE = os.path.join(SOURCE, "examples", "cell.dat")
# Row 1 has more intervals than the others, row 3 is refused, rows 0-2 have survey points.
DESIGN = (
    "permeability,years,intervals,substeps,survey\n"
    '1,2000,4,50,"1 2; 3 3"\n'
    '1.5,2000,6,60,"3 2"\n'
    '2,2000,4,50,"5 1; 2 2"\n'
    'abc,2000,4,50,""\n'
)


def sweep(folder, *args):
    done = subprocess.run([SWEEP, "--jobs", "2", "--out", "study", *args, BASE, "design.csv"],
                          cwd=folder, capture_output=True, text=True)
    if done.returncode not in (0, 1):
        sys.exit(f"kaldor-sweep failed: {done.stderr}")
    return os.path.join(folder, "study")


def runs_table(study):
    with open(os.path.join(study, "runs.csv"), newline="") as file:
        return list(csv.DictReader(file))


def check_file(study):
    rows = runs_table(study)
    with xr.open_dataset(os.path.join(study, "study.nc")) as ds:
        assert ds.sizes["sample"] == 4 and ds.sizes["interval"] == 6, ds.sizes
        assert ds.sizes["survey_point"] == 2 and ds.sizes["depth"] == 31, ds.sizes
        assert "time_yr" in ds.coords and ds["time_yr"].dims == ("sample", "interval")
        assert ds["nusselt"].dims == ("sample", "interval")
        assert ds["temperature_C"].dims == ("sample", "interval", "depth", "x")
        assert ds["survey_temperature_C"].dims == ("sample", "survey_point", "interval")
        assert ds["t_max_C"].attrs["units"] == "degC"
        assert ds["psi_max_abs_cm2_s"].attrs["units"] == "cm2 s-1"
        assert ds["temperature_C"].encoding.get("zlib") and ds["temperature_C"].encoding.get(
            "shuffle"), ds["temperature_C"].encoding
        assert list(ds["status"].values) == [0, 0, 0, 1]
        assert ds["status"].attrs["flag_meanings"] == "ok refused broke_down timed_out"
        # Fewer intervals: NaN beyond them; a refused sample: NaN throughout.
        assert np.isnan(ds["time_yr"].values[0, 4:]).all()
        assert not np.isnan(ds["time_yr"].values[1]).any()
        assert np.isnan(ds["nusselt"].values[3]).all()
        assert math.isclose(float(ds["time_yr"].values[1, 5]), 2000.0, rel_tol=1e-6)
        for s, row in enumerate(rows[:3]):
            last = int(row["intervals_run"]) - 1
            for name in ("nusselt", "t_min_C", "t_max_C", "psi_max_abs_cm2_s", "speed_max_cm_yr",
                         "surface_heat_flow_mean_hfu"):
                assert np.float32(ds[name].values[s, last]) == np.float32(row[name]), (s, name)
                assert np.float32(ds[name + "_last"].values[s]) == np.float32(row[name])
            survey_last = [np.float32(v) for v in row["survey_last_C"].split("; ")]
            got = ds["survey_temperature_C"].values[s, :len(survey_last), last]
            assert list(got.astype(np.float32)) == survey_last, (got, survey_last)
            assert float(ds["permeability"].values[s]) == float(row["permeability"])
        assert ds["survey"].values[0] == "1 2; 3 3"
        # The last interval's temperatures span t_min_C to t_max_C.
        field = ds["temperature_C"].isel(sample=0, interval=3)
        assert np.float32(field.max()) == np.float32(rows[0]["t_max_C"])
        return ds.load()


def main():
    with tempfile.TemporaryDirectory(prefix="kaldor_study_file_") as folder:
        with open(os.path.join(folder, "design.csv"), "w") as file:
            file.write(DESIGN)
        whole = os.path.join(folder, "whole")
        os.mkdir(whole)
        shutil.copy(os.path.join(folder, "design.csv"), whole)
        study = sweep(whole, "--study-file", "--study-fields", "--keep-results")
        straight = check_file(study)

        # The summary kaldor-export writes for the kept results file of sample 1.
        subprocess.run([EXPORT, "--out", "export", os.path.join(study, "results", "000001.res")],
                       cwd=folder, check=True, capture_output=True)
        with open(os.path.join(folder, "export", "000001_summary.csv"), newline="") as file:
            summary = list(csv.DictReader(file))
        for k, row in enumerate(summary):
            for name in ("time_yr", "nusselt", "t_max_C", "peclet"):
                assert np.float32(straight[name].values[1, k]) == np.float32(row[name]), name

        # Stopped after samples 0 and 2: their rows in the journal, their histories kept.
        stopped = os.path.join(folder, "stopped")
        shutil.copytree(whole, stopped)
        study = os.path.join(stopped, "study")
        with open(os.path.join(study, "runs.csv"), newline="") as file:
            lines = file.readlines()
        with open(os.path.join(study, "runs.journal"), "w", newline="") as file:
            file.write(lines[1] + lines[3])
        for name in ("runs.csv", "study.nc", "series/000001.bin", "series/000003.bin"):
            os.remove(os.path.join(study, name))
        sweep(stopped, "--study-file", "--study-fields", "--keep-results")
        resumed = check_file(study)
        xr.testing.assert_identical(straight.drop_vars("wall_ms"), resumed.drop_vars("wall_ms"))

        # A finer grid: the fields take its shape; two grids in one study cannot share them.
        for name, counts, fields_ok in (("fine", ("61", "61"), True),
                                        ("mixed", ("41", "61"), False)):
            place = os.path.join(folder, name)
            os.mkdir(place)
            with open(os.path.join(place, "design.csv"), "w") as file:
                file.write("nodes_across,nodes_down,years,intervals,substeps\n" +
                           "".join(f"{n},41,2000,2,40\n" for n in counts))
            done = subprocess.run([SWEEP, "--jobs", "2", "--out", "study", "--study-file",
                                   "--study-fields", BASE, "design.csv"],
                                  cwd=place, capture_output=True, text=True)
            study = os.path.join(place, "study")
            assert [r["status"] for r in runs_table(study)] == ["ok", "ok"], done.stderr
            if fields_ok:
                assert done.returncode == 0, done.stderr
                with xr.open_dataset(os.path.join(study, "study.nc")) as ds:
                    assert ds["temperature_C"].shape == (2, 2, 41, 61), ds["temperature_C"].shape
                    assert ds["x_km"].shape == (2, 61) and ds["depth_km"].shape == (2, 41)
                    assert math.isclose(float(ds["x_km"].values[0, -1]), 6.0, rel_tol=1e-6)
            else:
                assert done.returncode != 0
                assert "41 x 41 nodes and sample 1 on 61 x 41" in done.stderr, done.stderr
                assert not os.path.exists(os.path.join(study, "study.nc"))
    print("study file: ok")


main()
