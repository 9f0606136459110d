"""Designs for kaldor-sweep from the command line: ``python3 -m kaldor.design KIND ...``
writes a design table (CSV) made by kaldor.study's samplers.

    python3 -m kaldor.design grid --values permeability=0.5,1,2 \\
        --range base_temperature_c=150:250:3 --set years=2000 --out grid.csv
    python3 -m kaldor.design lhs -n 100 --seed 1 --range permeability=0.1:10:log \\
        --set years=2000 --out lhs.csv
    python3 -m kaldor.design sobol -n 64 --seed 1 --range permeability=0.1:10:log \\
        --range layer1.conductivity=4:8 --set years=2000 --out sobol.csv
    python3 -m kaldor.design oat --base permeability=1 --base base_temperature_c=200 \\
        --range permeability=0.1:10:5:log --values base_temperature_c=150,250 \\
        --set years=2000 --out oat.csv

Ranges are LOW:HIGH (lhs, sobol) or LOW:HIGH:STEPS (grid, oat), with :log for steps even in
the logarithm. Values are rounded to what the model data file holds for each name, years to
the console's answer of 9 characters. ``--set NAME=VALUE`` adds a column of one value.
"""

import argparse
import sys

import numpy as np
import pandas as pd

from . import study


def _pair(text):
    name, sep, value = text.partition("=")
    if not sep or not name or not value:
        raise argparse.ArgumentTypeError(f"{text!r} is not NAME=VALUE")
    return name.strip(), value.strip()


def _number(name, text):
    try:
        value = float(text)
    except ValueError:
        raise SystemExit(f"kaldor.design: {name}: {text!r} is not a number") from None
    if not np.isfinite(value):
        raise SystemExit(f"kaldor.design: {name}: {text!r} is not a finite number")
    return value


def _range(name, text, with_steps):
    parts = text.split(":")
    log = parts[-1] == "log"
    if log:
        parts = parts[:-1]
    if len(parts) != (3 if with_steps else 2):
        form = "LOW:HIGH:STEPS[:log]" if with_steps else "LOW:HIGH[:log]"
        raise SystemExit(f"kaldor.design: {name}: {text!r} is not a range {form}")
    bounds = [_number(name, p) for p in parts[:2]]
    if with_steps:
        steps = _number(name, parts[2])
        if steps != int(steps) or steps < 2:
            raise SystemExit(f"kaldor.design: {name}: the steps must be a whole number of at "
                             f"least 2, not {parts[2]}")
        bounds.append(int(steps))
    return tuple(bounds) + (("log",) if log else ())


def _values(name, text):
    return [_number(name, v) for v in text.split(",")]


def _steps(name, bounds):
    """The points of a range LOW:HIGH:STEPS[:log]."""
    low, high, steps = bounds[:3]
    where = np.linspace(0.0, 1.0, steps)
    if len(bounds) == 4:
        if not low > 0 or not high >= low:
            raise SystemExit(f"kaldor.design: {name}: a logarithmic range needs 0 < LOW <= HIGH")
        return low * (high / low) ** where
    return low + where * (high - low)


def make(arguments):
    """The design the parsed arguments ask for."""
    kind = arguments.kind
    ranges = {name: _range(name, text, kind in ("grid", "oat")) for name, text in arguments.range}
    values = {name: _values(name, text) for name, text in arguments.values}
    if kind in ("lhs", "sobol") and (values or not ranges):
        raise SystemExit(f"kaldor.design: {kind} takes --range NAME=LOW:HIGH[:log] only")
    if kind in ("lhs", "sobol") and arguments.n is None:
        raise SystemExit(f"kaldor.design: {kind} needs -n")
    try:
        if kind == "grid":
            columns = {name: study._rounded(name, _steps(name, bounds))
                       for name, bounds in ranges.items()}
            columns.update({name: study._rounded(name, np.array(v)) for name, v in values.items()})
            if not columns:
                raise SystemExit("kaldor.design: grid needs --values or --range")
            design = study.grid(**columns)
        elif kind == "lhs":
            design = study.latin_hypercube(ranges, arguments.n, seed=arguments.seed)
        elif kind == "sobol":
            design = study.sobol(ranges, arguments.n, seed=arguments.seed)
        else:
            base = {name: _number(name, v) for name, v in arguments.base}
            tried = dict(values)
            tried.update(ranges)
            design = study.oat(base, tried)
    except ValueError as error:
        raise SystemExit(f"kaldor.design: {error}") from None
    for name, value in arguments.set:
        if name == "survey":
            design[name] = value
        elif name in ("intervals", "substeps"):
            number = _number(name, value)
            if number != int(number):
                raise SystemExit(f"kaldor.design: {name}: {value!r} is not a whole number")
            design[name] = int(number)
        else:
            design[name] = study._rounded(name, np.full(len(design), _number(name, value)))
    return design


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m kaldor.design",
        description="Writes a design table for kaldor-sweep.")
    parser.add_argument("kind", choices=("grid", "lhs", "sobol", "oat"))
    parser.add_argument("--range", type=_pair, action="append", default=[],
                        metavar="NAME=LOW:HIGH[:STEPS][:log]")
    parser.add_argument("--values", type=_pair, action="append", default=[],
                        metavar="NAME=V1,V2,...")
    parser.add_argument("--base", type=_pair, action="append", default=[],
                        metavar="NAME=VALUE", help="oat: the base point")
    parser.add_argument("--set", type=_pair, action="append", default=[], metavar="NAME=VALUE",
                        help="a column of one value (years, intervals, substeps, survey, ...)")
    parser.add_argument("-n", type=int, help="lhs: samples; sobol: base samples (a power of 2)")
    parser.add_argument("--seed", type=int)
    parser.add_argument("--out", help="the design file (default: standard output)")
    arguments = parser.parse_args(argv)
    design = make(arguments)
    text = design.to_csv(index=False, float_format=None)
    if arguments.out:
        with open(arguments.out, "w", newline="") as file:
            file.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
