"""Draws the regime diagram of docs/studies.md from the runs table of one kaldor-sweep call:
the Nusselt number and the strongest flow against the Rayleigh number.

    build/kaldor-sweep --out out/regime examples/validation/convection.dat \
        examples/studies/regime.csv
    /usr/bin/python3 docs/regime_diagram.py out/regime/runs.csv docs/regime_diagram.png
"""

import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

# KALDOR's own onset (docs/validation.md: growth rates of a seeded column, and the linear
# stability of its difference equations) and the classical one for insulated sides.
KALDOR_ONSET = 22.1
CLASSICAL_ONSET = 4 * math.pi ** 2


def main(runs_file, picture):
    runs = pd.read_csv(runs_file)
    ok = runs[runs["status"] == "ok"]
    figure, (top, bottom) = plt.subplots(2, 1, figsize=(7.5, 6.4), sharex=True,
                                         gridspec_kw={"height_ratios": [3, 2]})
    top.plot(ok["rayleigh"], ok["nusselt"], "o-", color="tab:red", markersize=4)
    top.axhline(1.0, color="0.6", linewidth=0.8)
    top.set_ylabel("Nusselt number (surface)")
    top.set_title("Convection model of the validation page, "
                  f"{len(runs)} permeabilities, 3 million years each")
    bottom.semilogy(ok["rayleigh"], ok["psi_max_abs_cm2_s"], "o-", color="tab:blue",
                    markersize=4)
    bottom.set_ylabel("largest |stream function|\n(cm²/s)")
    bottom.set_xlabel("Rayleigh number")
    for axis in (top, bottom):
        axis.axvline(KALDOR_ONSET, color="black", linestyle="--", linewidth=1)
        axis.axvline(CLASSICAL_ONSET, color="0.5", linestyle=":", linewidth=1)
        axis.grid(True, color="0.9")
    top.annotate(f"onset in KALDOR, Ra = {KALDOR_ONSET}", (KALDOR_ONSET, top.get_ylim()[1]),
                 xytext=(4, -14), textcoords="offset points", fontsize=9)
    top.annotate(f"insulated sides, Ra = 4π² ≈ {CLASSICAL_ONSET:.1f}",
                 (CLASSICAL_ONSET, top.get_ylim()[1]), xytext=(4, -28),
                 textcoords="offset points", fontsize=9, color="0.35")
    figure.tight_layout()
    figure.savefig(picture, dpi=110)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: regime_diagram.py RUNS_CSV PICTURE_PNG")
    main(sys.argv[1], sys.argv[2])
