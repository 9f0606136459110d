#!/bin/bash
# A KALDOR study as a Slurm job array: array task I runs the samples dealt to task I of N
# (kaldor-sweep --task I --tasks N: samples I, I+N, I+2N, ...) into one study folder; a job
# that waits for the whole array to end, however its tasks ended (--dependency=afterany),
# merges the task tables into the folder's runs.csv, or names the tasks that did not finish
# and gives the sbatch command that runs them again.
#
#   jobid=$(sbatch --parsable --array=0-9 scripts/slurm/kaldor-study.sbatch \
#             10 base.dat design.csv study)
#   sbatch --dependency=afterany:$jobid scripts/slurm/kaldor-study.sbatch \
#          --merge study 10 base.dat design.csv
#
# Arguments: TASKS BASE_MODEL DESIGN.csv DIR [more kaldor-sweep options, e.g. --keep-results],
# or --merge DIR [TASKS BASE_MODEL DESIGN.csv] (with them, a failed merge gives the sbatch
# command for the tasks without a table). TASKS must match the array (0 .. TASKS-1); to run
# a task again, submit that index alone with the same TASKS (--array=3): it continues where it
# stopped. Each task runs
# its samples on the cores it was given (sbatch -c / --cpus-per-task, 1 by default). The
# folder must be shared by the nodes. kaldor-sweep is taken from PATH, or from $KALDOR_SWEEP.
#
#SBATCH --job-name=kaldor-study
set -euo pipefail
sweep=${KALDOR_SWEEP:-kaldor-sweep}

if [ "${1:-}" = "--merge" ]; then
  [ $# -eq 2 ] || [ $# -eq 5 ] ||
    { echo "usage: kaldor-study.sbatch --merge DIR [TASKS BASE_MODEL DESIGN.csv]" >&2; exit 2; }
  status=0
  "$sweep" --merge "$2" || status=$?
  if [ "$status" -ne 0 ] && [ $# -eq 5 ]; then
    missing=""
    for ((task = 0; task < $3; task++)); do
      [ -e "$2/runs_task_$task.csv" ] || missing="$missing${missing:+,}$task"
    done
    if [ -n "$missing" ]; then
      echo "kaldor-study: tasks $missing of $3 did not finish; run them again (they continue" \
        "where they stopped), then merge again:" >&2
      # (Slurm runs a copy of this script, so its own path names no file to submit.)
      echo "  sbatch --array=$missing kaldor-study.sbatch $3 $4 $5 $2" >&2
    fi
  fi
  exit "$status"
fi

if [ $# -lt 4 ]; then
  echo "usage: sbatch --array=0-\$((TASKS-1)) kaldor-study.sbatch TASKS BASE_MODEL DESIGN.csv DIR [OPTIONS]" >&2
  exit 2
fi
tasks=$1 base=$2 design=$3 out=$4
shift 4
task=${SLURM_ARRAY_TASK_ID:?not a job array task: submit with sbatch --array=0-$((tasks - 1))}

status=0
written=$("$sweep" --task "$task" --tasks "$tasks" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --out "$out" "$@" -- "$base" "$design") || status=$?
echo "$written"
# Samples that were refused or broke down are rows of the task's table, not a failure of the
# task: a task that wrote its table (and said so) has done its part, and the merge may follow.
if [ "$status" -eq 1 ] && [[ "$written" == *"runs_task_$task.csv: "* ]]; then
  status=0
fi
exit "$status"
