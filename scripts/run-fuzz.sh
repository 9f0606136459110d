#!/usr/bin/env bash
# Runs each fuzz target for a given number of seconds, starting from its seed corpus in
# fuzz/corpus/<target>/ (read only) and the inputs it found before in <build>/corpus/<target>/.
# A crash, sanitizer report, leak or timeout stops the run with a non-zero status and leaves
# the input in <build>/artifacts/.
# Usage: scripts/run-fuzz.sh BUILD_FOLDER SECONDS TARGET...
set -euo pipefail
# Absolute paths: a target may change its working folder (the dialogue's does).
build="$(cd "$1" && pwd)"
seconds=$2
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build/artifacts"
for target in "$@"; do
  mkdir -p "$build/corpus/$target"
  echo "fuzz: $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "$root/fuzz/corpus/$target" 2>"$build/$target.log" || {
    tail -n 60 "$build/$target.log"
    echo "fuzz: $target failed; the input is in $build/artifacts/" >&2
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/$target.log" | sed "s/^/  /"
done
