#!/usr/bin/env bash
# A Slurm job array that converts a NUL-separated list of inputs: each array task converts one share
# of the list (shares.sh run), with the running indexes one run over the whole list would give its
# files, and writes its report as REPORTS/share-NNNN.jsonl (NNNN the task's place in the array).
#
#   sbatch --array=0-15 slurm-array.sh LIST REPORTS [KOLVANE-CONVERT-OPTIONS...]
#
# for example:
#   find /shared/library -type f -print0 | sort -z > /shared/all.list
#   sbatch --array=0-15 --cpus-per-task=8 slurm-array.sh /shared/all.list /shared/reports \
#       -s /shared/web.atg --set "File Names.Name=1" --overwrite newer -o /shared/out
#
# The array's tasks count from SLURM_ARRAY_TASK_MIN, so --array=1-16 cuts the same 16 shares; the
# array is a plain range (no step), as each task takes its share from its place in it. Paths are
# best absolute: a task starts in the folder sbatch was called from.
#
# The task's exit status is kolvane-convert's: 0 done; 1 files that failed for their own sake (see
# the report; resubmitting gives the same); 2 a usage error; 3 the run failed (output folder
# unusable, disk full, sync failed): resubmit those tasks, naming the whole array's size and first
# id, as the resubmission is an array of its own:
#   sbatch --array=3,7 --export=ALL,KOLVANE_SHARES=16,KOLVANE_SHARE_BASE=0 slurm-array.sh LIST ...
# With --overwrite newer (or no) a resubmitted task converts only what its first attempt left.
#
# sbatch runs a copy of this script, so shares.sh is looked for in KOLVANE_SCALE_OUT, then beside
# the script as it was given, then in the folder sbatch was called from, then where the package
# installs it.
#SBATCH --job-name=kolvane
#SBATCH --ntasks=1
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: sbatch --array=0-N slurm-array.sh LIST REPORTS [OPTIONS...]" >&2; exit 2; }
list=$1 reports=$2
shift 2

for dir in "${KOLVANE_SCALE_OUT:-}" "$(dirname "$0")" "${SLURM_SUBMIT_DIR:-.}" /usr/share/kolvane/scale-out; do
  if [ -n "$dir" ] && [ -x "$dir/shares.sh" ]; then shares_sh=$dir/shares.sh; break; fi
done
[ -n "${shares_sh:-}" ] || { echo "slurm-array.sh: shares.sh not found (set KOLVANE_SCALE_OUT)" >&2; exit 2; }
: "${SLURM_ARRAY_TASK_ID:?not set: run this script as a job array (sbatch --array=0-N)}"
: "${SLURM_ARRAY_TASK_COUNT:?not set: run this script as a job array (sbatch --array=0-N)}"

# The task's place in the array and the array's size; both may be given for a resubmission.
base=${KOLVANE_SHARE_BASE:-${SLURM_ARRAY_TASK_MIN:-0}}
shares=${KOLVANE_SHARES:-$SLURM_ARRAY_TASK_COUNT}
task=$((SLURM_ARRAY_TASK_ID - base))
# Each task uses the processors Slurm gave it, not every processor of its node.
jobs=()
[ -z "${SLURM_CPUS_PER_TASK:-}" ] || jobs=(-j "$SLURM_CPUS_PER_TASK")

mkdir -p "$reports"
exec "$shares_sh" run "$list" "$task" "$shares" "$(printf '%s/share-%04d.jsonl' "$reports" "$task")" \
  "${jobs[@]}" "$@"
