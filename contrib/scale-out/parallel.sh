#!/usr/bin/env bash
# Converts a NUL-separated list of inputs in shares over many machines with GNU parallel: each share
# is one kolvane-convert run (shares.sh run) that writes its own report, and gets the running
# indexes one run over the whole list would give its files, so names that carry the index come
# out as one run would give them. A share that fails as a run (exit status 3: output folder
# unusable, disk full, sync failed; or stopped by a signal, or its host unreachable) is given out
# again, to any host, up to RETRIES times; one whose files failed for their own sake (1) or a
# usage error (2) is not, as a retry would give the same.
#
#   parallel.sh [-S SSHLOGIN]... [-j SHARES-AT-A-TIME] [-n SHARES] [-r RETRIES] LIST REPORTS
#               [KOLVANE-CONVERT-OPTIONS...]
#
#   -S SSHLOGIN  a host to run shares on, as parallel takes it (user@host, 8/host, ":" for this
#                machine); repeatable. Without -S the shares run on this machine.
#   -j N         shares run at a time on each host (default 1: kolvane-convert uses every
#                processor of its host with its own workers).
#   -n SHARES    how many shares to cut the list into (default: hosts x -j, one round).
#   -r RETRIES   how often a share that failed as a run is given out again (default 2).
#   LIST         the inputs, each ended by a NUL (find ... -print0 | sort -z > all.list).
#   REPORTS      a folder for the shares' reports: REPORTS/share-0000.jsonl and on, in list order,
#                so `cat REPORTS/share-*.jsonl` is the record of the whole list (one summary
#                line per share), and REPORTS/joblog, parallel's record of every attempt.
#
# Every host must see LIST, REPORTS, the inputs and the output folder at the same paths (a shared
# file system) and have kolvane-convert; this folder's shares.sh is run from the same path too
# (KOLVANE_SCALE_OUT names another, such as where the package installed it). KOLVANE_CONVERT and
# KOLVANE_FIRST_INDEX (see shares.sh) are handed to every share when set.
#
# Exit status: 0 every share converted or skipped all its files; 1 some files failed for their own
# sake (the reports say which); 2 a usage error; 3 a share still failed as a run after its retries.
#
# Example, two machines with 8 processors and this one, twelve shares:
#   find /library -type f -print0 | sort -z > /shared/all.list
#   parallel.sh -S 8/alpha -S 8/beta -S : -n 12 /shared/all.list /shared/reports \
#       -s /shared/web.atg --set "File Names.Name=1" --overwrite newer -o /shared/out
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
readonly scale_out=${KOLVANE_SCALE_OUT:-$here}

usage() {
  echo "parallel.sh: $*" >&2
  echo "usage: parallel.sh [-S SSHLOGIN]... [-j N] [-n SHARES] [-r RETRIES] LIST REPORTS [OPTIONS...]" >&2
  exit 2
}

hosts=()
per_host=1
shares=
retries=2
while getopts ':S:j:n:r:' option; do
  case $option in
    S) hosts+=("$OPTARG") ;;
    j) per_host=$OPTARG ;;
    n) shares=$OPTARG ;;
    r) retries=$OPTARG ;;
    :) usage "-$OPTARG takes a value" ;;
    *) usage "unknown option -$OPTARG" ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage "LIST and REPORTS are needed"
list=$(readlink -f "$1")
reports=$(readlink -m "$2")
shift 2
[[ $per_host =~ ^[1-9][0-9]*$ ]] || usage "-j takes a count from 1"
[[ $retries =~ ^[0-9]+$ ]] || usage "-r takes a count"
[ -n "$shares" ] || shares=$(( (${#hosts[@]} > 0 ? ${#hosts[@]} : 1) * per_host ))
[[ $shares =~ ^[1-9][0-9]*$ ]] || usage "-n takes a count from 1"
command -v parallel >/dev/null || { echo "parallel.sh needs GNU parallel (Debian: parallel)" >&2; exit 2; }
# The list is checked here once, not by every share.
"$scale_out/shares.sh" entries "$list" >/dev/null
mkdir -p "$reports"

parallel_options=(--will-cite --quote -j "$per_host")
for host in "${hosts[@]}"; do parallel_options+=(-S "$host"); done
for name in KOLVANE_CONVERT KOLVANE_FIRST_INDEX; do
  [ -z "${!name:-}" ] || parallel_options+=(--env "$name")
done

# A share's status: 1 and 2 come again on a retry; 3, a signal or an unreachable host may not.
is_retried() { [ "$1" -eq 3 ] || [ "$1" -gt 128 ]; }

declare -A status_of
mapfile -t pending < <(seq 0 $((shares - 1)))
for ((attempt = 0; attempt <= retries && ${#pending[@]} > 0; attempt++)); do
  [ "$attempt" -eq 0 ] || echo "parallel.sh: giving out again the shares ${pending[*]} (retry $attempt of $retries)" >&2
  rm -f "$reports/joblog.round"
  # parallel's own status counts the failed jobs; each share's status is read from the job log.
  # Tasks are handed out with four digits, so that the reports' names sort in list order.
  printf '%04d\n' "${pending[@]}" |
    parallel "${parallel_options[@]}" --joblog "$reports/joblog.round" \
      "$scale_out/shares.sh" run "$list" {} "$shares" "$reports/share-{}.jsonl" "$@" ||
    true
  # Job log columns: Seq Host Starttime JobRuntime Send Receive Exitval Signal Command.
  while IFS=$'\t' read -r seq _ _ _ _ _ exitval signal _; do
    [[ $seq =~ ^[0-9]+$ ]] || continue
    task=${pending[$((seq - 1))]}
    if [ "$signal" -ne 0 ]; then status_of[$task]=$((128 + signal)); else status_of[$task]=$exitval; fi
  done <"$reports/joblog.round"
  cat "$reports/joblog.round" >>"$reports/joblog"
  rm -f "$reports/joblog.round"
  next=()
  for task in "${pending[@]}"; do
    # A share that never ran (parallel itself stopped) counts as failed as a run.
    : "${status_of[$task]:=3}"
    if is_retried "${status_of[$task]}"; then next+=("$task"); fi
  done
  pending=("${next[@]}")
done

worst=0
for task in "${!status_of[@]}"; do
  status=${status_of[$task]}
  if [ "$status" -eq 2 ]; then worst=2
  elif is_retried "$status"; then [ "$worst" -eq 2 ] || worst=3
  elif [ "$status" -ne 0 ] && [ "$worst" -eq 0 ]; then worst=1
  fi
done
[ "$worst" -eq 0 ] || echo "parallel.sh: shares and their status: $(for t in $(printf '%s\n' "${!status_of[@]}" | sort -n); do printf '%s:%s ' "$t" "${status_of[$t]}"; done)" >&2
exit "$worst"
