#!/usr/bin/python3
"""Reads what kaldor-export writes with readers we did not write.

Two real runs of kaldor (a warm body that drives convection, and a conducting section),
each exported by kaldor-export; then VTK's own XML reader loads every dataset the .pvd
lists (the .pvd parsed by Python's XML parser) and Python's csv module reads the tables.
The values are checked against the results file, read here by its columns:
times (the collection's and each dataset's own TimeValue, which VTK takes as its time),
the units of every array, fields, coordinates, the velocity's orientation (the fluid in
and above the warm body rises), the CSV rows against the datasets, Nusselt = 1 for
conduction and the Rayleigh number of the body model worked out by hand. README's lines
that load the series run on the body's export.

Usage: read_back_by_vtk.py KALDOR KALDOR_EXPORT SOURCE_DIR
"""
import math
import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from exported_runs import (NODES, Checks, f32, read_csv, read_results, run_export,
                           run_kaldor, run_readme_python)

checks = Checks("read_back_by_vtk")
check = checks.check


def export(kaldor_export, folder, results):
    status, printed, errors = run_export(kaldor_export, folder, ["--out", "exported", results])
    check(status == 0, "kaldor-export %s: exit %d, %s" % (results, status, errors))
    return printed


def vtk_modules():
    """VTK's XML structured-grid reader class, its pipeline's time-steps key and its
    data-array class; without VTK the test stops, saying what to install."""
    try:
        from vtkmodules.vtkCommonCore import vtkDataArray
        from vtkmodules.vtkCommonExecutionModel import vtkStreamingDemandDrivenPipeline
        from vtkmodules.vtkIOXML import vtkXMLStructuredGridReader
    except ImportError as error:
        sys.exit("read_back_by_vtk: VTK's Python module is missing (Debian python3-vtk9; "
                 "scripts/install-deps.sh installs it): %s" % error)
    return (vtkXMLStructuredGridReader, vtkStreamingDemandDrivenPipeline.TIME_STEPS(),
            vtkDataArray.UNITS_LABEL())


def load_series(vtk, folder, stem):
    """Every dataset the .pvd lists, loaded by VTK's reader: [(timestep, grid)]. Each
    dataset's own time, which the reader announces before it reads the data, must be the
    collection's."""
    grid_reader, time_steps, _ = vtk
    pvd = os.path.join(folder, "exported", stem + ".pvd")
    root = ElementTree.parse(pvd).getroot()
    check(root.get("type") == "Collection", "%s is not a collection" % pvd)
    series = []
    for dataset in root.iter("DataSet"):
        reader = grid_reader()
        reader.SetFileName(os.path.join(folder, "exported", dataset.get("file")))
        reader.UpdateInformation()
        timestep = float(dataset.get("timestep"))
        announced = reader.GetOutputInformation(0).Get(time_steps)
        check(announced == (timestep,), "%s: VTK reads its time as %r, the collection %r" %
              (dataset.get("file"), announced, timestep))
        reader.Update()
        grid = reader.GetOutput()
        check(grid.GetDimensions() == (NODES, NODES, 1),
              "%s: dimensions %s" % (dataset.get("file"), grid.GetDimensions()))
        series.append((timestep, grid))
    return series


def check_units(vtk, name, grid):
    """The units each array carries, as VTK reads them."""
    units_label = vtk[2]
    arrays = [(grid.GetFieldData().GetArray("TimeValue"), "years"),
              (grid.GetPointData().GetArray("temperature"), "degC"),
              (grid.GetPointData().GetArray("stream_function"), "cm2 s-1"),
              (grid.GetPointData().GetArray("velocity"), "cm year-1"),
              (grid.GetPoints().GetData(), "km")]
    for array, units in arrays:
        found = array.GetInformation().Get(units_label)
        check(found == units, "%s %s: units %r" % (name, array.GetName(), found))


def point_of(i, j):
    """The grid's point number of node (i, j), 1-based: across fastest, from the bottom up."""
    return (i - 1) + NODES * (NODES - j)


def check_series_against_results(name, series, blocks, width_km, depth_km):
    check(len(series) == len(blocks), "%s: %d datasets for %d intervals" %
          (name, len(series), len(blocks)))
    for k, ((timestep, grid), (time, temperature, psi)) in enumerate(zip(series, blocks), 1):
        check(timestep == f32(time), "%s interval %d: timestep %r, file %r" %
              (name, k, timestep, time))
        time_value = grid.GetFieldData().GetArray("TimeValue")
        check(time_value.GetNumberOfTuples() == 1 and time_value.GetValue(0) == f32(time),
              "%s interval %d: TimeValue %r, file %r" % (name, k, time_value.GetValue(0), time))
        t_array = grid.GetPointData().GetArray("temperature")
        psi_array = grid.GetPointData().GetArray("stream_function")
        v_array = grid.GetPointData().GetArray("velocity")
        check(v_array.GetNumberOfComponents() == 3, "%s: velocity not a vector" % name)
        for j in range(1, NODES + 1):
            for i in range(1, NODES + 1):
                n = point_of(i, j)
                x, y, z = grid.GetPoint(n)
                if (abs(x - (i - 1) * width_km / 30) > 1e-5 or
                        abs(y + (j - 1) * depth_km / 30) > 1e-5 or z != 0):
                    check(False, "%s node %d,%d at %r" % (name, i, j, (x, y, z)))
                if t_array.GetValue(n) != f32(temperature[j - 1][i - 1]):
                    check(False, "%s interval %d node %d,%d: temperature %r, file %r" %
                          (name, k, i, j, t_array.GetValue(n), temperature[j - 1][i - 1]))
                if psi_array.GetValue(n) != f32(psi[j - 1][i - 1]):
                    check(False, "%s interval %d node %d,%d: stream function %r, file %r" %
                          (name, k, i, j, psi_array.GetValue(n), psi[j - 1][i - 1]))


def check_table_against_series(name, table, series):
    check(len(table) == NODES * NODES * len(series), "%s: %d table rows" % (name, len(table)))
    for row in table:
        k, i, j = int(row["interval"]), int(row["i"]), int(row["j"])
        timestep, grid = series[k - 1]
        n = point_of(i, j)
        vx, vz, _ = grid.GetPointData().GetArray("velocity").GetTuple3(n)
        x, y, _ = grid.GetPoint(n)
        cells = (float(row["time_yr"]), float(row["x_km"]), float(row["z_km"]),
                 float(row["temperature_C"]), float(row["stream_function_cm2_s"]),
                 float(row["vx_cm_yr"]), float(row["vz_cm_yr"]))
        wanted = (timestep, x, -y,
                  grid.GetPointData().GetArray("temperature").GetValue(n),
                  grid.GetPointData().GetArray("stream_function").GetValue(n), vx, vz)
        if tuple(f32(c) for c in cells) != wanted:
            check(False, "%s row %r, datasets hold %r" % (name, row, wanted))
            return


def main():
    kaldor, kaldor_export, source = sys.argv[1:4]
    vtk = vtk_modules()
    work = tempfile.mkdtemp(prefix="kaldor_export_read_back_")
    try:
        # 1. The body model (10 km deep, 30 km wide; a 500 C body 2-8 km deep around
        #    x = 15 km; two layers), 2 intervals of 2000 years, no pages beyond isotherms.
        shutil.copy(os.path.join(source, "examples", "body.dat"), work)
        run_kaldor(kaldor, work, "1\n0\n0\n\nbody.dat\n4000.\n2\n20\n0\n0\n0\nbody.res\n")
        printed = export(kaldor_export, work, "body.res")
        blocks = read_results(os.path.join(work, "body.res"), 10)
        series = load_series(vtk, work, "body")
        check_series_against_results("body", series, blocks, 30.0, 10.0)
        check([t for t, _ in series] == [2000.0, 4000.0], "body: timesteps %r" %
              [t for t, _ in series])
        check_units(vtk, "body", series[0][1])
        table = read_csv(os.path.join(work, "exported", "body.csv"))
        check_table_against_series("body", table, series)

        # 2. Orientation: the fluid in and above the body rises, at the body's centre
        #    (15 km, 5 km: node 16, 16) and above it; beside the body it sinks back.
        for _, grid in series:
            velocity = grid.GetPointData().GetArray("velocity")
            for j in (6, 11, 16):
                vx, vz, _ = velocity.GetTuple3(point_of(16, j))
                check(vz > 0.0, "body: up-velocity %r at node 16,%d above the warm body" %
                      (vz, j))
                check(abs(vx) < 1e-3 * vz, "body: across-velocity %r at node 16,%d on the "
                      "axis of a symmetric body" % (vx, j))

        # 3. The summary: one row per interval; two layers, 3 km of 0.005 and 7 km of
        #    0.0065: harmonic conductivity 1e6 / (3e5 / 0.005 + 7e5 / 0.0065) = 0.0059633;
        #    Rayleigh 3e-12 x 980 x 0.0008 x 200 x 1e6 x 1 / (0.001 x 0.0059633) = 78.883.
        summary = read_csv(os.path.join(work, "exported", "body_summary.csv"))
        check(len(summary) == 2, "body: %d summary rows" % len(summary))
        for row, (time, temperature, psi) in zip(summary, blocks):
            check(abs(float(row["rayleigh"]) - 78.883) < 1e-3, "body: rayleigh %s" %
                  row["rayleigh"])
            check(f32(float(row["t_max_C"])) == f32(max(max(r) for r in temperature)),
                  "body: t_max %s" % row["t_max_C"])
            check(f32(float(row["psi_max_abs_cm2_s"])) ==
                  f32(max(abs(v) for r in psi for v in r)), "body: psi_max %s" %
                  row["psi_max_abs_cm2_s"])
            fastest = max(math.hypot(float(r["vx_cm_yr"]), float(r["vz_cm_yr"]))
                          for r in table if r["interval"] == row["interval"])
            check(abs(float(row["speed_max_cm_yr"]) - fastest) <= 1e-5 * fastest,
                  "body: speed_max %s, table %r" % (row["speed_max_cm_yr"], fastest))
            # The cell Peclet number: fluid heat capacity 1 x the interior velocity times the
            # spacing of its direction (1 km across, 1/3 km down), over the conductivity,
            # which lies between the layers' 0.005 and 0.0065.
            carried = max(max(abs(float(r["vx_cm_yr"])) * 1e5, abs(float(r["vz_cm_yr"])) * 1e6 / 30)
                          for r in table if r["interval"] == row["interval"] and
                          1 < int(r["i"]) < 31 and 1 < int(r["j"]) < 31) / 31558000.0
            check(carried / 0.0065 * (1 - 1e-5) <= float(row["peclet"]) <=
                  carried / 0.005 * (1 + 1e-5), "body: peclet %s, flow %r" %
                  (row["peclet"], carried))
        printed_lines = printed.rstrip("\n").split("\n")
        check(len(printed_lines) == 3 and printed_lines[0].split()[-1] == "excursion_C",
              "body: printed summary %r" % printed)

        # 4. A conducting section (3 km deep, 300 C at the base, no permeability): its
        #    linear temperature carries exactly the conductive heat flow, Nusselt 1.
        with open(os.path.join(work, "cond.dat"), "w") as f:
            f.write("  3.000   6.000  300.0  0.00  3  0\n   1\n  3.000  6.0 0.25 2.60\n"
                    " 1.00 1.00 1.00\n")
        run_kaldor(kaldor, work, "1\n0\n0\n\ncond.dat\n1000.\n2\n20\n0\n0\n0\ncond.res\n")
        export(kaldor_export, work, "cond.res")
        cond_series = load_series(vtk, work, "cond")
        check_series_against_results("cond", cond_series,
                                     read_results(os.path.join(work, "cond.res"), 4), 6.0, 3.0)
        for row in read_csv(os.path.join(work, "exported", "cond_summary.csv")):
            check(abs(float(row["nusselt"]) - 1.0) < 1e-5, "cond: nusselt %s" % row["nusselt"])
            check(float(row["rayleigh"]) == 0.0, "cond: rayleigh %s" % row["rayleigh"])
            check(float(row["peclet"]) == 0.0, "cond: peclet %s" % row["peclet"])
            check(float(row["speed_max_cm_yr"]) == 0.0, "cond: speed %s" %
                  row["speed_max_cm_yr"])

        # 5. README's lines that load the series, on the body's export where `make demo`
        #    puts it: one line per interval with its time and temperature range.
        os.makedirs(os.path.join(work, "out", "demo"))
        shutil.copy(os.path.join(work, "body.res"), os.path.join(work, "out", "demo"))
        run_export(kaldor_export, work, ["--out", "out/demo/export", "out/demo/body.res"])
        status, printed, errors = run_readme_python(source, "vtkXMLStructuredGridReader", work)
        check(status == 0, "README's series lines: exit %d, %s" % (status, errors))
        wanted = ["%8.0f years: %.1f to %.1f degC" %
                  (time, f32(min(min(r) for r in temperature)),
                   f32(max(max(r) for r in temperature)))
                  for time, temperature, _ in blocks]
        check(printed.splitlines() == wanted, "README's series lines print %r, not %r" %
              (printed, wanted))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
