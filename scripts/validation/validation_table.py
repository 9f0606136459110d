"""The table of comparisons the validation writes, and where its pictures go."""
import csv
import os

import matplotlib.pyplot as plt


def add_row(rows, case, quantity, kaldor, reference, source, tolerance, note=""):
    """Appends one comparison to rows. tolerance: the relative error the row must stay
    within; a row beyond it must carry a note that explains the difference. A tolerance of
    None marks a measurement (what the grid costs, or a different problem shown for scale):
    its note says what it measures."""
    error = abs(kaldor - reference) / abs(reference)
    if tolerance is None:
        if not note:
            raise RuntimeError(f"{case}: {quantity} is a measurement without a note")
        verdict = "no tolerance: " + note
    else:
        if error > tolerance and not note:
            raise RuntimeError(f"{case}: {quantity} is {kaldor:.5g}, {reference:.5g} expected "
                               f"(relative error {error:.3g} beyond {tolerance})")
        within = "within" if error <= tolerance else "outside"
        verdict = f"{within} its tolerance of {tolerance:.1%}" + (": " + note if note else "")
    rows.append({"case": case, "quantity": quantity, "kaldor": kaldor, "reference": reference,
                 "relative_error": error, "source": source, "note": verdict,
                 "tolerance": tolerance})


def write_csv(out, rows):
    with open(os.path.join(out, "summary.csv"), "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["case", "quantity", "kaldor", "reference", "relative_error", "tolerance",
                         "source", "note"])
        for row in rows:
            tolerance = "" if row["tolerance"] is None else f"{row['tolerance']:.3g}"
            writer.writerow([row["case"], row["quantity"], f"{row['kaldor']:.6g}",
                             f"{row['reference']:.6g}", f"{row['relative_error']:.3g}", tolerance,
                             row["source"], row["note"]])


def markdown(rows):
    table = ["| case | quantity | KALDOR | reference | relative error | source | note |",
             "|---|---|---|---|---|---|---|"]
    for row in rows:
        table.append(f"| {row['case']} | {row['quantity']} | {row['kaldor']:.5g} | "
                     f"{row['reference']:.5g} | {row['relative_error']:.2%} | {row['source']} | "
                     f"{row['note']} |")
    return "\n".join(table)


def save(fig, pictures, name):
    os.makedirs(pictures, exist_ok=True)
    fig.savefig(os.path.join(pictures, name), dpi=110, bbox_inches="tight")
    plt.close(fig)
