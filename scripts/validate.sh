#!/usr/bin/env bash
# Runs the validation models of examples/validation/ through kaldor and kaldor-export,
# compares the results with analytic solutions and independent reference values, and writes
# out/validation/summary.csv, docs/validation.md and its pictures; then runs the convergence
# section (the same models on grids of 31 to 241 nodes: docs/validation/convergence.md and
# convergence.png). Runs use both cores.
# Usage: scripts/validate.sh [BUILD_DIR]   (after make demo; BUILD_DIR defaults to build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
python=/usr/bin/python3
if ! "$python" -c 'import numpy, matplotlib, scipy' 2>/dev/null; then
  echo "validate: Debian's python3-numpy, python3-matplotlib and python3-scipy are needed (scripts/install-deps.sh)" >&2
  exit 1
fi
cd "$root/scripts/validation"
PYTHONDONTWRITEBYTECODE=1 "$python" validate.py "$root" "$build"
# Convergence with the grid (31 to 241 nodes), through the Python package of the build.
if [ ! -d "$build/python/kaldor" ]; then
  echo "validate: $build/python/kaldor is missing; build the Python package (make build)" >&2
  exit 1
fi
PYTHONDONTWRITEBYTECODE=1 exec "$python" convergence.py "$root" "$build"
