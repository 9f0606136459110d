#!/usr/bin/env bash
# Runs the demo model with its piped answers in out/demo/, where the results file and the
# pages land, then exports the results file into out/demo/export/ with kaldor-export (from
# beside kaldor). Usage: scripts/run-demo.sh path/to/kaldor
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kaldor="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
demo="$root/out/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$root"/examples/*.dat "$demo"/
cd "$demo"
"$kaldor" < "$root/examples/body.answers"
echo
"$(dirname "$kaldor")/kaldor-export" --out export body.res
echo
echo "Demo finished: results file and pages are in out/demo/, the export in out/demo/export/"
ls -1 "$demo"
