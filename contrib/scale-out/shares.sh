#!/usr/bin/env bash
# Cuts one list of inputs into shares for many machines and runs kolvane-convert on one share. The
# only place of the share arithmetic: parallel.sh, slurm-array.sh and kubernetes-indexed-job.yaml
# all call it, so that every scheduler cuts a list the same way.
#
# The list holds one path per entry, each ended by a NUL character (find -print0 | sort -z), so
# that any name, one with spaces or newlines included, is given whole. An empty entry counts for
# the index, as it does for kolvane-convert --files-from.
#
#   shares.sh plan ENTRIES TASK TASKS [FIRST-INDEX]
#       prints "FIRST COUNT INDEX-START": the share of task TASK (0 to TASKS-1) is COUNT entries
#       from entry FIRST (counted from 1) on, and --index-start INDEX-START gives its files the
#       running indexes one run over the whole list would (FIRST-INDEX: that run's, default 1).
#       The first ENTRIES % TASKS shares hold one entry more than the others; with more tasks
#       than entries the last shares are empty (COUNT 0).
#   shares.sh entries LIST
#       prints how many entries LIST holds.
#   shares.sh list LIST TASK TASKS
#       writes the entries of the share to standard output, NUL-separated.
#   shares.sh run LIST TASK TASKS REPORT [KOLVANE-CONVERT-OPTIONS...]
#       converts the share: kolvane-convert -0 --files-from - --index-start INDEX-START
#       --report REPORT OPTIONS. Exits with kolvane-convert's status: 0 all converted or skipped,
#       1 files that failed for their own sake (retrying gives the same: read the report),
#       2 a usage error (every share fails alike), 3 the run failed (output folder unusable, disk
#       full, sync failed: retry the share, elsewhere if need be), 128+n stopped by signal n.
#       An empty share still runs, so that its report (a summary alone) is there. REPORT's folder
#       is made when missing.
#
# Environment: KOLVANE_CONVERT, the program (default: kolvane-convert on the PATH);
# KOLVANE_FIRST_INDEX, the FIRST-INDEX of "run" (default 1).
set -euo pipefail

die_usage() {
  echo "shares.sh: $*" >&2
  echo "usage: shares.sh plan ENTRIES TASK TASKS [FIRST-INDEX] | entries LIST | list LIST TASK TASKS |" \
    "run LIST TASK TASKS REPORT [OPTIONS...]" >&2
  exit 2
}

is_count() { [[ $1 =~ ^[0-9]+$ ]]; }

# share_plan ENTRIES TASK TASKS FIRST-INDEX: echoes "FIRST COUNT INDEX-START".
share_plan() {
  local entries=$1 task=$2 tasks=$3 first_index=$4
  is_count "$entries" || die_usage "ENTRIES is not a count: \"$entries\""
  is_count "$task" || die_usage "TASK is not a count: \"$task\""
  is_count "$tasks" && [ "$tasks" -ge 1 ] || die_usage "TASKS is not a count from 1: \"$tasks\""
  [ "$task" -lt "$tasks" ] || die_usage "TASK $task is not below TASKS $tasks"
  is_count "$first_index" && [ "$first_index" -ge 1 ] || die_usage "FIRST-INDEX is not a count from 1"
  # Counts with leading zeros ("0007", as split -d names shares) are decimal, not octal.
  entries=$((10#$entries)) task=$((10#$task)) tasks=$((10#$tasks)) first_index=$((10#$first_index))
  local size=$((entries / tasks)) longer=$((entries % tasks))
  local count=$((size + (task < longer ? 1 : 0)))
  local first=$((task * size + (task < longer ? task : longer) + 1))
  echo "$first $count $((first_index + first - 1))"
}

# list_entries LIST: the entries of LIST, the last one counted whether or not a NUL ends it.
list_entries() {
  local list=$1
  [ -f "$list" ] && [ -r "$list" ] || die_usage "cannot read the list \"$list\""
  local nuls
  nuls=$(tr -cd '\0' <"$list" | wc -c)
  if [ -s "$list" ] && [ "$(tail -c 1 "$list" | od -An -tx1 | tr -d ' \n')" != 00 ]; then
    nuls=$((nuls + 1))
  fi
  echo "$nuls"
}

# share_entries LIST FIRST COUNT: those entries of LIST, each ended by a NUL.
share_entries() {
  local list=$1 first=$2 count=$3
  [ "$count" -gt 0 ] || return 0
  tail -z -n "+$first" "$list" | head -z -n "$count"
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
  plan)
    [ $# -eq 3 ] || [ $# -eq 4 ] || die_usage "plan takes ENTRIES TASK TASKS [FIRST-INDEX]"
    share_plan "$1" "$2" "$3" "${4:-1}" ;;
  entries)
    [ $# -eq 1 ] || die_usage "entries takes LIST"
    list_entries "$1" ;;
  list)
    [ $# -eq 3 ] || die_usage "list takes LIST TASK TASKS"
    entries=$(list_entries "$1")
    plan=$(share_plan "$entries" "$2" "$3" 1)
    read -r first count _ <<<"$plan"
    share_entries "$1" "$first" "$count" ;;
  run)
    [ $# -ge 4 ] || die_usage "run takes LIST TASK TASKS REPORT [OPTIONS...]"
    list=$1 task=$2 tasks=$3 report=$4
    shift 4
    entries=$(list_entries "$list")
    plan=$(share_plan "$entries" "$task" "$tasks" "${KOLVANE_FIRST_INDEX:-1}")
    read -r first count index_start <<<"$plan"
    [ "$report" = - ] || mkdir -p "$(dirname "$report")"
    # The share's status is kolvane-convert's, whatever became of the writer of its list (one that
    # stopped at a usage error reads none of it).
    set +e
    share_entries "$list" "$first" "$count" |
      "${KOLVANE_CONVERT:-kolvane-convert}" -0 --files-from - --index-start "$index_start" \
        --report "$report" "$@"
    exit "${PIPESTATUS[1]}" ;;
  *)
    die_usage "unknown command \"$command\"" ;;
esac
