"""Runs KALDOR's validation models and compares what they give with analytic solutions,
independent reference values and the script's own solutions of KALDOR's discrete equations.
Writes out/validation/summary.csv, docs/validation.md and one picture per case in
docs/validation/. Usage: validate.py ROOT BUILD_DIR."""
import functools
import os
import shutil
import sys
import time
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass

import matplotlib
import numpy as np

from kaldor_io import export, model_numbers, read_results, run_kaldor
import conduction_cases
import discrete_model
import flow_cases
import references
from validation_table import markdown, write_csv


@dataclass(frozen=True)
class Paths:
    """Where the validation finds the programs and models and writes its results."""
    root: str
    kaldor: str
    export: str
    models: str
    out: str
    docs: str
    pictures: str

    @classmethod
    def of(cls, root, build):
        root, build = os.path.abspath(root), os.path.abspath(build)
        docs = os.path.join(root, "docs")
        return cls(root=root, kaldor=os.path.join(build, "kaldor"),
                   export=os.path.join(build, "kaldor-export"),
                   models=os.path.join(root, "examples", "validation"),
                   out=os.path.join(root, "out", "validation"), docs=docs,
                   pictures=os.path.join(docs, "validation"))


# ---------------------------------------------------------------- runs


def model_file(paths, name):
    with open(os.path.join(paths.models, name)) as f:
        return f.read()


def with_permeability(text, permeability_e11):
    """The same model with another permeability (columns 23-28 of the first line)."""
    first, rest = text.split("\n", 1)
    field = f"{permeability_e11:6.2f}"
    if len(field) > 6:
        raise ValueError(f"a permeability of {permeability_e11} does not fit its columns")
    return first[:22] + field + first[28:] + "\n" + rest


def with_option(text, columns, value):
    """The same model with a model option set (columns = (first, last) of the first line,
    1-based: (35, 37) the contact rule, (38, 40) the sides, (41, 43) the surface heat
    flow)."""
    first, rest = text.split("\n", 1)
    first = first.ljust(43)
    return (first[:columns[0] - 1] + f"{value:3d}" + first[columns[1]:]).rstrip() + "\n" + rest


INSULATED_SIDES = (38, 40)


def run(paths, job):
    """job: (name, model text, total years, intervals, sub-steps). Runs kaldor, then
    kaldor-export; returns (name, results path, summary rows, node rows)."""
    name, text, years, intervals, substeps = job
    folder = os.path.join(paths.out, name)
    shutil.rmtree(folder, ignore_errors=True)
    results = run_kaldor(paths.kaldor, folder, name, text, years, intervals, substeps)
    summary, nodes = export(paths.export, results, folder)
    return name, results, summary, nodes


def rayleigh_permeability(out, text, rayleigh):
    """The permeability (file units) that gives a model the Rayleigh number wanted."""
    _, per_unit = model_numbers(header_of(out, with_permeability(text, 1.0)))
    return rayleigh / per_unit


def header_of(out, text):
    path = os.path.join(out, "header.tmp")
    with open(path, "w") as f:
        f.write(text + "  0\n")
    header, _ = read_results(path)
    os.remove(path)
    return header


def sweep_jobs(paths, text, prefix, rayleighs, years, intervals, substeps):
    return [(f"{prefix}{r:05.1f}",
             with_permeability(text, rayleigh_permeability(paths.out, text, r)),
             years, intervals, substeps) for r in rayleighs]


# ---------------------------------------------------------------- main

ONSET_RAYLEIGH = (16.0, 19.0, 22.0, 25.0, 28.0)
ONSET_FIXED_FLOW_RAYLEIGH = (7.5, 8.5, 9.5, 10.5)
ONSET_INSULATED_RAYLEIGH = (35.0, 38.0, 41.0, 44.0)
INSULATED_CONVECTION_RAYLEIGH = (100.0, 200.0)
CONVECTION_RAYLEIGH = (50.0, 100.0, 200.0)
COOLING_SUBSTEPS = (6250, 50)


def stability_both():
    return (flow_cases.stability(discrete_model.FIXED_TEMPERATURE),
            flow_cases.stability(discrete_model.FIXED_GRADIENT))


def validate(paths):
    for program in (paths.kaldor, paths.export):
        if not os.path.exists(program):
            sys.exit(f"validate: {program} is missing; build it first (make demo)")
    started = time.time()
    shutil.rmtree(paths.out, ignore_errors=True)
    os.makedirs(paths.out)
    convection = model_file(paths, "convection.dat")
    jobs = [("layered_conduction", model_file(paths, "layered_conduction.dat"), 9000000.0, 9, 400),
            ("layered_fixed_flow", model_file(paths, "layered_fixed_flow.dat"), 9000000.0, 10, 50)]
    for substeps in COOLING_SUBSTEPS:
        jobs.append((f"cooling_{substeps}", model_file(paths, "cooling.dat"), 1000000.0, 4,
                     substeps))
    for name in ("intrusion", "intrusion_conductive", "intrusion_conductive_conserving"):
        jobs.append((name, model_file(paths, name + ".dat"), 100000.0, 4, 1000))
    thin = model_file(paths, "thin_top_layer.dat")
    for top_km in conduction_cases.THIN_TOP_LAYERS_KM:
        for option in (0, 1):
            jobs.append((f"thin_top_{top_km:.2f}_{option}",
                         conduction_cases.thin_top_layer_model(thin, top_km, option),
                         9000000.0, 9, 400))
    onset_t = sweep_jobs(paths, convection, "onset_ra", ONSET_RAYLEIGH, 3000000.0, 20, 100)
    refraction = model_file(paths, "refraction.dat")
    classic_refraction = refraction.split("\n", 1)[0][:34] + "\n" + refraction.split("\n", 1)[1]
    for name, text in (("refraction", refraction), ("refraction_classic", classic_refraction),
                       ("refraction_classic_insulated",
                        with_option(classic_refraction, INSULATED_SIDES, 1))):
        jobs.append((name, text, 9900000.0, 10, 2000))
    with open(os.path.join(paths.root, "examples", "fault.dat")) as f:
        fault = with_option(with_permeability(f.read(), 0.0), INSULATED_SIDES, 1)
    # 5000 sub-steps an interval: with fewer the late neighbours slow the last approach.
    jobs.append(("fault_classic_insulated", fault, 9900000.0, 10, 5000))
    jobs.append(("fault_conserving", with_option(fault, (35, 37), 1), 9900000.0, 10, 5000))
    # The same body with the host's conductivity and 1.3 times its heat capacity.
    lines = classic_refraction.split("\n")
    lines[8] = lines[8][:7] + "  5.0 0.22 3.38"
    capacity_body = with_option("\n".join(lines), INSULATED_SIDES, 1)
    jobs.append(("capacity_classic_insulated", capacity_body, 9900000.0, 10, 5000))
    jobs.append(("capacity_conserving", with_option(capacity_body, (35, 37), 1), 9900000.0, 10,
                 5000))
    onset_i = sweep_jobs(paths, with_option(convection, INSULATED_SIDES, 1), "onset_insulated_ra",
                         ONSET_INSULATED_RAYLEIGH, 3000000.0, 20, 100)
    onset_f = sweep_jobs(paths, model_file(paths, "onset_fixed_flow.dat"), "onset_flow_ra",
                         ONSET_FIXED_FLOW_RAYLEIGH, 9900000.0, 33, 200)
    steady = [(f"convection_ra{r:03.0f}",
               with_permeability(convection, rayleigh_permeability(paths.out, convection, r)),
               6000000.0, 60, 200) for r in CONVECTION_RAYLEIGH]
    insulated_convection = with_option(convection, INSULATED_SIDES, 1)
    steady_i = [(f"convection_insulated_ra{r:03.0f}",
                 with_permeability(insulated_convection,
                                   rayleigh_permeability(paths.out, insulated_convection, r)),
                 6000000.0, 60, 200) for r in INSULATED_CONVECTION_RAYLEIGH]
    # The longest runs first, so that the two workers finish together.
    jobs = onset_f + steady + steady_i + onset_t + onset_i + jobs
    jobs.append(("velocity", model_file(paths, "velocity.dat"), 0.1, 1, 20))

    with ProcessPoolExecutor(max_workers=2) as pool:
        stability = pool.submit(stability_both)
        square_section = pool.submit(flow_cases.square_section_onset)
        square = [pool.submit(references.square_cell_reference, r) for r in CONVECTION_RAYLEIGH]
        done = {name: result for name, *result in pool.map(functools.partial(run, paths), jobs)}

        def result(name):
            return (name, *done[name])

        runs = [(result(job[0]), done[job[0]][1][0]["rayleigh"]) for job in steady]
        solutions = []
        for run_result, rayleigh in runs:
            header, blocks = read_results(run_result[1])
            solutions.append(pool.submit(flow_cases.steady_solutions, rayleigh,
                                         blocks[-1][1] / header["base_c"]))
        stability_t, stability_flow = stability.result()
        square_values = [f.result()[0] for f in square]
        solutions = [f.result() for f in solutions]
        square_mode = square_section.result()

    rows = []
    pictures = paths.pictures
    conduction_cases.layered_conduction(rows, pictures, result("layered_conduction"),
                                        result("layered_fixed_flow"))
    conduction_cases.cooling(rows, pictures,
                             *[(result(f"cooling_{n}"), n) for n in COOLING_SUBSTEPS])
    fine_vs_closed = conduction_cases.intrusion(rows, pictures, result("intrusion"),
                                                result("intrusion_conductive"),
                                                result("intrusion_conductive_conserving"))
    conduction_cases.refraction(rows, result("refraction_classic"),
                                result("refraction_classic_insulated"), result("refraction"))
    conduction_cases.heat_budget(rows, "fault at its steady state, no flow",
                                 result("fault_classic_insulated"), result("fault_conserving"))
    conduction_cases.heat_budget(rows, "body of 1.3 times the heat capacity, steady",
                                 result("capacity_classic_insulated"),
                                 result("capacity_conserving"), "the body's contacts",
                                 uniform=True)
    thin_table = conduction_cases.thin_top_layer(rows, {
        (top_km, option): result(f"thin_top_{top_km:.2f}_{option}")
        for top_km in conduction_cases.THIN_TOP_LAYERS_KM for option in (0, 1)})
    # The Rayleigh numbers as kaldor-export gives them (of the file's rounded permeability).
    sweep_t = [(result(job[0]), done[job[0]][1][0]["rayleigh"]) for job in onset_t]
    sweep_f = [(result(job[0]), done[job[0]][1][0]["rayleigh"]) for job in onset_f]
    found = flow_cases.onset(rows, sweep_t, sweep_f, stability_t, stability_flow)
    critical_insulated, _ = flow_cases.onset_insulated(
        rows, [(result(job[0]), done[job[0]][1][0]["rayleigh"]) for job in onset_i], stability_t)
    flow_cases.onset_picture(pictures, found, stability_t, stability_flow)
    measured = flow_cases.steady_convection(rows, pictures, runs, solutions, square_values)
    flow_cases.grid_dependence(rows, pictures, found, stability_t, stability_flow, measured,
                               solutions)
    flow_cases.steady_insulated(
        rows, [(result(job[0]), done[job[0]][1][0]["rayleigh"]) for job in steady_i],
        {round(r): v for r, v in zip(CONVECTION_RAYLEIGH, square_values)})
    flow_cases.velocity(rows, pictures, result("velocity"))
    write_csv(paths.out, rows)
    write_page(paths, rows, {
        "critical": found["fixed temperature"][0],
        "critical_flow": found["fixed flow"][0],
        "stability_t": stability_t, "stability_flow": stability_flow,
        "square_values": square_values, "square_section": square_mode,
        "psi_onset": [flow_cases.smallest_psi_digits(found[k][1], fraction)
                      for k, fraction in (("fixed temperature", 0.5), ("fixed flow", 1.0 / 3.0))],
        "psi_steady": min(np.abs(read_results(r[0][1])[1][-1][2]).max() for r in runs),
        "solutions": solutions,
        "fine_vs_closed": fine_vs_closed,
        "steady_drift": max(abs(m[4]) for m in measured),
        "thin_table": thin_table,
        "critical_insulated": critical_insulated,
    })
    print(f"validate: {len(rows)} comparisons in out/validation/summary.csv and "
          f"docs/validation.md ({time.time() - started:.0f} s)")


def worst(rows, case, *contains):
    """The largest relative error of the rows of a case whose quantity contains every text
    given."""
    return max(r["relative_error"] for r in rows
               if r["case"] == case and all(c in r["quantity"] for c in contains))


def classic(rows, *contains):
    """The largest relative error of the cooling intrusion's conductive body under the
    classic contact rule."""
    return max(r["relative_error"] for r in rows
               if r["case"] == "cooling intrusion" and "twice" in r["quantity"]
               and "conserving" not in r["quantity"] and all(c in r["quantity"] for c in contains))


def write_page(paths, rows, numbers):
    with open(os.path.join(paths.root, "scripts", "validation", "validation_page.md")) as f:
        page = f.read()
    st, sf = numbers["stability_t"], numbers["stability_flow"]
    onset_agreement = max(r["relative_error"] for r in rows
                          if r["source"].startswith("linear stability of KALDOR"))
    (share_t, smallest_t), (share_f, smallest_f) = numbers["psi_onset"]
    values = {
        "table": markdown(rows),
        "critical": f"{numbers['critical']:.2f}",
        "critical_flow": f"{numbers['critical_flow']:.2f}",
        "critical_insulated": f"{numbers['critical_insulated']:.2f}",
        "eigen_extrapolated": f"{st['extrapolated'][31][0]:.2f}",
        "eigen_insulated": f"{st['insulated'][31][0]:.2f}",
        "eigen_flow": f"{sf['extrapolated'][31][0]:.2f}",
        "eigen_flow_mode": sf["extrapolated"][31][1],
        "eigen_flow_insulated": f"{sf['insulated'][31][0]:.2f}",
        "zero_spacing": f"{st['extrapolated at zero spacing']:.1f}",
        "insulated_series": " / ".join(f"{v[0]:.2f}"
                                       for _, v in sorted(st["insulated"].items())),
        "zero_spacing_flow": f"{sf['extrapolated at zero spacing']:.1f}",
        "onset_error":
            f"{(st['extrapolated'][31][0] / st['extrapolated at zero spacing'] - 1):.0%}",
        "onset_error_flow":
            f"{(sf['extrapolated'][31][0] / sf['extrapolated at zero spacing'] - 1):.0%}",
        "square_section": f"{numbers['square_section'][0]:.1f}",
        "square_section_mode": numbers["square_section"][1],
        "square_values": ", ".join(f"{v:.3f} at Ra = {r:.0f}"
                                   for v, r in zip(numbers["square_values"], CONVECTION_RAYLEIGH)),
        "psi_onset_t": f"{smallest_t:.4f}",
        "psi_onset_t_share": f"{share_t:.0%}",
        "psi_onset_f": f"{smallest_f:.3f}",
        "psi_steady": f"{numbers['psi_steady']:.0f}",
        "contact_beside": f"{classic(rows, 'beside'):.0%}",
        "contact_centre": f"{classic(rows, 'centre of the body after 100000'):.0%}",
        "conserving_100000": f"{worst(rows, 'cooling intrusion', '100000', 'conserving'):.1%}",
        "conserving_25000": f"{worst(rows, 'cooling intrusion', '25000', 'conserving'):.1%}",
        "thin_table": "\n".join(
            f"| {top:.2f} | {grid:.4f} | {classic:.4f} ({classic / grid - 1:+.1%}) | "
            f"{aware:.4f} ({aware / grid - 1:+.1%}) |"
            for top, classic, aware, grid in numbers["thin_table"]),
        "own_equations": f"{worst(rows, 'steady convection, own equations'):.2%}",
        "onset_agreement": f"{onset_agreement:.1%}",
        "fine_vs_closed": f"{numbers['fine_vs_closed']:.2%}",
        "steady_drift": f"{numbers['steady_drift']:.4f}",
        "nu200": " / ".join(f"{numbers['solutions'][2][n][0]:.2f}"
                            for n in flow_cases.STEADY_NODES),
        "nu200_base": " / ".join(f"{numbers['solutions'][2][n][1]:.2f}"
                                 for n in flow_cases.STEADY_NODES),
    }
    for key, value in values.items():
        page = page.replace("{" + key + "}", value)
    if "{" in page.replace("{}", ""):
        raise RuntimeError("validation_page.md holds a placeholder the script does not fill")
    with open(os.path.join(paths.docs, "validation.md"), "w") as f:
        f.write(page)


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: validate.py ROOT BUILD_DIR")
    # Pictures are drawn to files only, whatever display there is.
    matplotlib.use("Agg")
    validate(Paths.of(argv[1], argv[2]))


if __name__ == "__main__":
    main(sys.argv)
