#!/usr/bin/python3
"""Reads the NetCDF file kaldor-export writes with readers we did not write.

Two real runs of kaldor (a warm body that drives convection, and a conducting section),
exported together by one call of kaldor-export with every format. Then:
- ncdump (Debian netcdf-bin) shows the dimensions, the CF-1.8 attributes and, printed
  with 9 significant digits, every temperature and stream-function value and every time,
  each the results file's value to the bit;
- the netCDF4 module reads every variable: the fields and times against the results file,
  the coordinates, velocities and summary against the CSV tables, all to the bit, and the
  global attributes against the model;
- xarray opens it with its CF decoding, and README's xarray lines run on the demo's place.

Usage: read_back_netcdf.py KALDOR KALDOR_EXPORT SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from exported_runs import (NODES, Checks, f32, read_csv, read_results, run_export,
                           run_kaldor, run_readme_python)

checks = Checks("read_back_netcdf")
check = checks.check

# Every quantity has one name: the long table's and summary's columns are the variables.
FIELDS = ("temperature_C", "stream_function_cm2_s", "vx_cm_yr", "vz_cm_yr")
SUMMARY = tuple((name, name) for name in (
    "t_min_C", "t_max_C", "psi_max_abs_cm2_s", "speed_max_cm_yr", "surface_heat_flow_mean_hfu",
    "nusselt", "rayleigh", "peclet"))


def python_modules():
    """numpy, netCDF4 and xarray; without them the test stops, saying what to install."""
    try:
        import netCDF4
        import numpy
        import xarray
    except ImportError as error:
        sys.exit("read_back_netcdf: a Python module is missing (Debian python3-netcdf4 and "
                 "python3-xarray; scripts/install-deps.sh installs them): %s" % error)
    return numpy, netCDF4, xarray


def ncdump(*args):
    done = subprocess.run(["ncdump"] + list(args), capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("ncdump %s: %s" % (" ".join(args), done.stderr))
    return done.stdout


def dumped_values(text, name):
    """The values ncdump prints for variable `name`, as floats."""
    match = re.search(r"\n %s =\s*(.*?);" % name, text, re.S)
    check(match is not None, "ncdump shows no data of %s" % name)
    return [float(v) for v in match.group(1).replace("\n", " ").split(",")] if match else []


def check_header(name, path, intervals):
    """The dimensions and attributes as ncdump shows them."""
    header = ncdump("-h", path)
    wanted = [
        "time = UNLIMITED ; // (%d currently)" % intervals, "depth = %d ;" % NODES,
        "x = %d ;" % NODES,
        "float time(time) ;", 'time:units = "years" ;', 'time:axis = "T" ;',
        "float depth(depth) ;", 'depth:units = "km" ;', 'depth:positive = "down" ;',
        'depth:standard_name = "depth" ;', "float x(x) ;", 'x:units = "km" ;',
        "int interval(time) ;",
        "float temperature_C(time, depth, x) ;", 'temperature_C:units = "degC" ;',
        'temperature_C:standard_name = "temperature_in_ground" ;',
        "float stream_function_cm2_s(time, depth, x) ;",
        'stream_function_cm2_s:units = "cm2 s-1" ;',
        "float vx_cm_yr(time, depth, x) ;", 'vx_cm_yr:units = "cm year-1" ;',
        "float vz_cm_yr(time, depth, x) ;", 'vz_cm_yr:units = "cm year-1" ;',
        'surface_heat_flow_mean_hfu:units = "1e-6 cal cm-2 s-1" ;',
        'surface_heat_flow_mean_hfu:standard_name = '
        '"upward_geothermal_heat_flux_at_ground_level" ;',
        ':Conventions = "CF-1.8" ;', ":rayleigh_number = ",
    ] + ["float %s(time) ;" % variable for variable, _ in SUMMARY]
    for line in wanted:
        check(line in header, "%s: ncdump -h shows no %r" % (name, line))
    for variable in ("time", "depth", "x", "interval") + FIELDS + tuple(v for v, _ in SUMMARY):
        check("%s:long_name = " % variable in header, "%s: %s has no long_name" %
              (name, variable))


def check_dump_against_results(name, path, blocks):
    """Every time, temperature and stream-function value ncdump prints (9 significant
    digits, enough to tell any two 32-bit floats apart) against the results file."""
    text = ncdump("-p", "9,17", "-v", "time,temperature_C,stream_function_cm2_s", path)
    check([f32(t) for t in dumped_values(text, "time")] == [f32(t) for t, _, _ in blocks],
          "%s: ncdump's times" % name)
    for variable, index in (("temperature_C", 1), ("stream_function_cm2_s", 2)):
        dumped = [f32(v) for v in dumped_values(text, variable)]
        wanted = [f32(v) for block in blocks for row in block[index] for v in row]
        check(dumped == wanted, "%s: ncdump's %s differs from the results file" %
              (name, variable))


def check_variables(modules, name, path, blocks, table, summary, model_lines):
    """Every variable read by the netCDF4 module, to the bit."""
    numpy, netCDF4, _ = modules
    f4 = numpy.float32
    with netCDF4.Dataset(path) as ds:
        ds.set_auto_mask(False)
        for variable in ("time", "depth", "x") + FIELDS + tuple(v for v, _ in SUMMARY):
            check(ds[variable].dtype == numpy.float32, "%s: %s is %s" %
                  (name, variable, ds[variable].dtype))
        # 1. Times and fields against the results file.
        check(numpy.array_equal(ds["time"][:], numpy.array([t for t, _, _ in blocks], f4)),
              "%s: times %r" % (name, ds["time"][:]))
        check(list(ds["interval"][:]) == list(range(1, len(blocks) + 1)),
              "%s: intervals %r" % (name, ds["interval"][:]))
        for variable, index in (("temperature_C", 1), ("stream_function_cm2_s", 2)):
            wanted = numpy.array([block[index] for block in blocks], f4)
            check(numpy.array_equal(ds[variable][:], wanted),
                  "%s: %s differs from the results file" % (name, variable))

        # 2. Coordinates and velocities against the long table (row j, column i).
        first = [row for row in table if row["interval"] == "1"]
        depth = numpy.array([float(first[NODES * j]["z_km"]) for j in range(NODES)], f4)
        x = numpy.array([float(first[i]["x_km"]) for i in range(NODES)], f4)
        check(numpy.array_equal(ds["depth"][:], depth), "%s: depth %r" % (name, ds["depth"][:]))
        check(numpy.array_equal(ds["x"][:], x), "%s: x %r" % (name, ds["x"][:]))
        for variable, column in (("vx_cm_yr", "vx_cm_yr"), ("vz_cm_yr", "vz_cm_yr")):
            wanted = numpy.array([float(row[column]) for row in table], f4)
            check(numpy.array_equal(ds[variable][:].reshape(-1), wanted),
                  "%s: %s differs from the long table" % (name, variable))

        # 3. The summary and the model.
        for variable, column in SUMMARY:
            wanted = numpy.array([float(row[column]) for row in summary], f4)
            check(numpy.array_equal(ds[variable][:], wanted),
                  "%s: %s %r, summary %r" % (name, variable, ds[variable][:], wanted))
        check(f4(ds.rayleigh_number) == f4(float(summary[0]["rayleigh"])),
              "%s: rayleigh_number %r" % (name, ds.rayleigh_number))
        check(ds.model_data == "".join(line + "\n" for line in model_lines),
              "%s: model_data %r" % (name, ds.model_data))
        check(ds.Conventions == "CF-1.8", "%s: Conventions %r" % (name, ds.Conventions))


def check_xarray(modules, name, path, blocks):
    """xarray's CF decoding: the dimensions, plain-number times, the attributes, and a
    value found by its coordinates (node 16, 16, the middle of the section)."""
    numpy, _, xarray = modules
    with xarray.open_dataset(path) as ds:
        check(dict(ds.sizes) == {"time": len(blocks), "depth": NODES, "x": NODES},
              "%s: xarray's sizes %r" % (name, dict(ds.sizes)))
        check(ds.time.dtype == numpy.float32, "%s: xarray decodes time as %s" %
              (name, ds.time.dtype))
        check(ds.depth.attrs.get("positive") == "down", "%s: depth %r" % (name, ds.depth.attrs))
        check(ds.temperature_C.attrs.get("units") == "degC", "%s: temperature %r" %
              (name, ds.temperature_C.attrs))
        value = ds.temperature_C.sel(time=blocks[-1][0], depth=ds.depth[-1] / 2, x=ds.x[-1] / 2,
                                   method="nearest").item()
        check(value == f32(blocks[-1][1][15][15]), "%s: xarray's temperature at the middle "
              "node: %r, file %r" % (name, value, blocks[-1][1][15][15]))


def main():
    kaldor, kaldor_export, source = sys.argv[1:4]
    modules = python_modules()
    work = tempfile.mkdtemp(prefix="kaldor_export_netcdf_")
    try:
        # 1. The body model (2 intervals of 2000 years) and a conducting section (3 km deep,
        #    no permeability, 2 intervals of 500 years), exported together.
        shutil.copy(os.path.join(source, "examples", "body.dat"), work)
        run_kaldor(kaldor, work, "1\n0\n0\n\nbody.dat\n4000.\n2\n20\n0\n0\n0\nbody.res\n")
        with open(os.path.join(work, "cond.dat"), "w") as f:
            f.write("  3.000   6.000  300.0  0.00  3  0\n   1\n  3.000  6.0 0.25 2.60\n"
                    " 1.00 1.00 1.00\n")
        run_kaldor(kaldor, work, "1\n0\n0\n\ncond.dat\n1000.\n2\n20\n0\n0\n0\ncond.res\n")
        status, _, errors = run_export(kaldor_export, work, ["--format", "all", "--out",
                                                             "exported", "body.res",
                                                             "cond.res"])
        check(status == 0, "kaldor-export: exit %d, %s" % (status, errors))

        for name, header_lines in (("body", 10), ("cond", 4)):
            results = os.path.join(work, name + ".res")
            path = os.path.join(work, "exported", name + ".nc")
            blocks = read_results(results, header_lines)
            with open(results) as f:
                model_lines = f.read().split("\n")[:header_lines]
            table = read_csv(os.path.join(work, "exported", name + ".csv"))
            summary = read_csv(os.path.join(work, "exported", name + "_summary.csv"))
            check_header(name, path, len(blocks))
            check_dump_against_results(name, path, blocks)
            check_variables(modules, name, path, blocks, table, summary, model_lines)
            check_xarray(modules, name, path, blocks)

        # 2. README's xarray lines, on the demo's place: they print the Rayleigh number and
        #    the Nusselt numbers and draw the last interval's temperature.
        demo = os.path.join(work, "out", "demo")
        os.makedirs(demo)
        shutil.copy(os.path.join(work, "body.res"), demo)
        run_export(kaldor_export, work, ["--format", "netcdf", "--out", "out/demo/export",
                                         "out/demo/body.res"])
        status, printed, errors = run_readme_python(source, "xr.open_dataset", work)
        check(status == 0, "README's xarray lines: exit %d, %s" % (status, errors))
        check(printed.startswith("78.88"), "README's xarray lines print %r" % printed)
        picture = os.path.join(work, "temperature.png")
        check(os.path.exists(picture) and os.path.getsize(picture) > 10000,
              "README's xarray lines drew no picture")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
