#!/usr/bin/env bash
# Runs the scale-out recipes of contrib/scale-out on this machine and holds them to one run over the
# whole list: the share arithmetic for every task of lists cut every way, GNU parallel with local
# hosts, the Slurm job array's tasks and the Kubernetes Indexed Job's pods, each compared with one
# kolvane-convert run by output names, output bytes and the report's records.
#   tests/cli/scale_out_test.sh KOLVANE_CONVERT SOURCE_DIR
set -uo pipefail
convert_program=$(readlink -f "$1")
source=$(readlink -f "$2")
scale_out=$source/contrib/scale-out
shares_sh=$scale_out/shares.sh
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- The share arithmetic -----------------------------------------------------------------------
# write_list FILE ENTRIES [UNTERMINATED-LAST]: a NUL list of ENTRIES made-up names, among them ones
# with spaces, a newline and an empty entry, each ended by a NUL unless the last is left open.
write_list() {
  local file=$1 entries=$2 open_end=${3:-}
  : >"$file"
  local i name
  for ((i = 1; i <= entries; i++)); do
    case $((i % 5)) in
      0) name="" ;;                       # an empty entry: no file, but a place in the list
      1) name="photo $i.png" ;;
      2) name=$'two\nlines '"$i"'.png' ;;
      *) name="p$i.tif" ;;
    esac
    printf '%s' "$name" >>"$file"
    [ "$i" -eq "$entries" ] && [ -n "$open_end" ] || printf '\0' >>"$file"
  done
}

# check_cut LIST ENTRIES TASKS FIRST-INDEX: the shares of every task, joined, are the list; each
# starts where the one before ended, with that entry's index; lengths differ by one at most.
check_cut() {
  local list=$1 entries=$2 tasks=$3 first_index=$4
  local case="$entries entries in $tasks shares from index $first_index"
  local told_entries
  told_entries=$("$shares_sh" entries "$list")
  [ "$told_entries" = "$entries" ] || fail "$case: entries says $told_entries"
  local joined=$work/joined next=1 task first count index_start shortest=$entries longest=0 last_count=$entries
  : >"$joined"
  for ((task = 0; task < tasks; task++)); do
    read -r first count index_start < <("$shares_sh" plan "$entries" "$task" "$tasks" "$first_index")
    [ "$first" = "$next" ] || fail "$case: task $task starts at $first, not $next"
    [ "$index_start" = $((first_index + first - 1)) ] || fail "$case: task $task has index start $index_start"
    [ "$count" -le "$last_count" ] || fail "$case: task $task holds more than the share before it"
    last_count=$count
    [ "$count" -ge "$shortest" ] || shortest=$count
    [ "$count" -le "$longest" ] || longest=$count
    next=$((first + count))
    local share=$work/share
    "$shares_sh" list "$list" "$task" "$tasks" >"$share"
    # A share ends in a NUL unless it holds the list's unterminated last entry.
    local listed
    listed=$("$shares_sh" entries "$share")
    [ "$listed" = "$count" ] || fail "$case: task $task lists $listed entries, not $count"
    cat "$share" >>"$joined"
  done
  [ "$next" = $((entries + 1)) ] || fail "$case: the shares end before entry $next, not after the last"
  [ $((longest - shortest)) -le 1 ] || fail "$case: shares of $shortest to $longest entries"
  cmp -s "$joined" "$list" || fail "$case: the shares joined are not the list"
}

# entries tasks first-index [open end]
cut_cases=(
  "12 4 1"        # even shares
  "10 4 1"        # 3 3 2 2
  "10 3 101"      # a whole list of its own that started at 101
  "7 1 1"         # one share is the list
  "3 5 1"         # more tasks than entries: the last shares are empty
  "0 3 1"         # an empty list
  "11 4 1 open"   # the last entry has no NUL after it
)
for cut in "${cut_cases[@]}"; do
  read -r entries tasks first_index open_end <<<"$cut"
  write_list "$work/cut.list" "$entries" "$open_end"
  check_cut "$work/cut.list" "$entries" "$tasks" "$first_index"
done

# Refused, with the usage status: nothing is cut wrong in silence.
refused_plans=(
  "10 4 4"     # the task past the last
  "10 0 0"     # no tasks
  "ten 0 4"    # not a count
  "10 -1 4"
)
for plan in "${refused_plans[@]}"; do
  # shellcheck disable=SC2086
  "$shares_sh" plan $plan >/dev/null 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "shares.sh plan $plan: status $status, not 2"
done
"$shares_sh" plan 0010 0009 0012 | grep -qx '10 1 10' || fail "shares.sh plan takes counts with leading zeros as decimal"

# ---- A picture library and one run over it ------------------------------------------------------
library=$work/library
mkdir -p "$library/sub folder"
i=0
for name in "a one" $'new\nline' b c "sub folder/d" e f g "h h" "sub folder/a one" i j k; do
  i=$((i + 1))
  convert -size "$((30 + i))x$((20 + i % 7))" "gradient:rgb($((i * 17)),90,40)-rgb(20,$((i * 11)),200)" \
    "$library/$name.png" || fail "could not make $name.png"
done
printf 'not a picture' >"$library/broken.png"
all=$work/all.list
(cd "$work" && find library -type f -print0 | sort -z) >"$all"
# An empty entry, and a file listed twice (its second output takes the later index).
printf '\0library/c.png\0' >>"$all"
options=(--reset --set "File Names.Name=1" --set "File Names.IndexDigits=3" -q)

# make_folder FOLDER: a folder to run in, with the list and the library at the same relative paths.
make_folder() {
  mkdir -p "$1" && cp "$all" "$1/" && ln -s "$library" "$1/library"
}

one_run=$work/one
make_folder "$one_run"
(cd "$one_run" && "$convert_program" -0 --files-from "$all" --report report.jsonl -o out "${options[@]}" \
  >/dev/null 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "one run: status $status, not 1 (one unreadable file)"

# The records of a report without timings, one per line; the summary is left out (one per share).
records() { grep -hv '"summary":true' "$@" | sed -E 's/,"milliseconds":[0-9]+//'; }

# same_as_one_run CASE FOLDER REPORT...: FOLDER/out holds the names and bytes of the one run, and
# the reports joined in order hold its records.
same_as_one_run() {
  local case=$1 folder=$2
  shift 2
  diff <(cd "$one_run/out" && find . -type f -print0 | sort -z | tr '\0\n' '\n?') \
    <(cd "$folder/out" 2>/dev/null && find . -type f -print0 | sort -z | tr '\0\n' '\n?') >"$work/diff" ||
    { fail "$case: output names differ from one run's:"; cat "$work/diff"; }
  diff -r "$one_run/out" "$folder/out" >/dev/null 2>&1 || fail "$case: output bytes differ from one run's"
  diff <(records "$one_run/report.jsonl") <(records "$@") >"$work/diff" ||
    { fail "$case: the reports joined differ from one run's:"; cat "$work/diff"; }
}

# run_in FOLDER COMMAND...: runs COMMAND in FOLDER, the list beside it; leaves its status in $status.
run_in() {
  local folder=$1
  shift
  make_folder "$folder"
  (cd "$folder" && "$@" >"$folder/log" 2>&1)
  status=$?
}

# ---- GNU parallel, local hosts ------------------------------------------------------------------
export KOLVANE_CONVERT=$convert_program
parallel_cases=(
  "two local hosts, two shares each|-S 2/: -S : -n 5"
  "shares on this machine, no hosts|-j 3 -n 3"
)
for parallel_case in "${parallel_cases[@]}"; do
  IFS='|' read -r case parallel_options <<<"$parallel_case"
  folder=$work/parallel-${case// /-}
  # shellcheck disable=SC2086
  run_in "$folder" "$scale_out/parallel.sh" $parallel_options all.list reports -o out "${options[@]}"
  [ "$status" -eq 1 ] || { fail "parallel.sh, $case: status $status, not 1"; cat "$folder/log"; }
  same_as_one_run "parallel.sh, $case" "$folder" "$folder"/reports/share-*.jsonl
done

# A share that fails as a run (3) is given out again; one whose files failed (1) is not.
fake_bin=$work/fake-bin
mkdir -p "$fake_bin"
cat >"$fake_bin/kolvane-convert" <<EOF
#!/usr/bin/env bash
# Fails as a run once for each share: the first call of a share finds no mark of it.
mark="$work/attempted-\$(printf '%s' "\$*" | md5sum | cut -c1-12)"
[ -e "\$mark" ] || { touch "\$mark"; cat >/dev/null; exit 3; }
exec "$convert_program" "\$@"
EOF
chmod +x "$fake_bin/kolvane-convert"
folder=$work/parallel-retried
KOLVANE_CONVERT=$fake_bin/kolvane-convert run_in "$folder" "$scale_out/parallel.sh" -j 2 -n 4 all.list reports \
  -o out "${options[@]}"
[ "$status" -eq 1 ] || { fail "parallel.sh after retries: status $status, not 1"; cat "$folder/log"; }
same_as_one_run "parallel.sh with retried shares" "$folder" "$folder"/reports/share-*.jsonl
attempts=$(grep -c 'shares.sh run' "$folder/reports/joblog")
[ "$attempts" -eq 8 ] || fail "parallel.sh: $attempts attempts for 4 shares that each failed once as a run, not 8"
folder=$work/parallel-no-retries
KOLVANE_CONVERT=$fake_bin/kolvane-convert run_in "$folder" "$scale_out/parallel.sh" -r 0 -n 2 all.list reports \
  -o out2 "${options[@]}"
[ "$status" -eq 3 ] || fail "parallel.sh with shares that failed as a run and no retries: status $status, not 3"
folder=$work/parallel-usage
run_in "$folder" "$scale_out/parallel.sh" -n 3 all.list reports -o out --no-such-option
[ "$status" -eq 2 ] || fail "parallel.sh with a usage error: status $status, not 2"
[ "$(grep -c 'shares.sh run' "$folder/reports/joblog")" -eq 3 ] || fail "parallel.sh retried a usage error"

# ---- The Slurm job array, its tasks run here in turn, kolvane-convert from the PATH -------------
# Each case: submissions separated by ";", each "task ids:first id:count:environment".
slurm_cases=(
  "array 0-3|0 1 2 3:0:4:"
  "array 1-3, counted from 1|1 2 3:1:3:"
  "array 0-3 given as 0,2 and then 1,3|0 2:0:2:KOLVANE_SHARES=4 KOLVANE_SHARE_BASE=0;1 3:1:2:KOLVANE_SHARES=4 KOLVANE_SHARE_BASE=0"
)
slurm_number=0
for slurm_case in "${slurm_cases[@]}"; do
  IFS='|' read -r case submissions <<<"$slurm_case"
  slurm_number=$((slurm_number + 1))
  folder=$work/slurm-$slurm_number
  make_folder "$folder"
  IFS=';' read -ra submission_list <<<"$submissions"
  for submission in "${submission_list[@]}"; do
    IFS=':' read -r ids min count environment <<<"$submission"
    for id in $ids; do
      # shellcheck disable=SC2086
      (cd "$folder" && env -u KOLVANE_CONVERT $environment PATH="$(dirname "$convert_program"):$PATH" \
        SLURM_ARRAY_TASK_ID="$id" SLURM_ARRAY_TASK_MIN="$min" SLURM_ARRAY_TASK_COUNT="$count" \
        SLURM_SUBMIT_DIR="$folder" "$scale_out/slurm-array.sh" all.list reports -o out "${options[@]}" \
        >>"$folder/log" 2>&1)
    done
  done
  same_as_one_run "slurm-array.sh, $case" "$folder" "$folder"/reports/share-*.jsonl
done

# ---- The Kubernetes Indexed Job: each pod's command, with /data here --------------------------
job=$scale_out/kubernetes-indexed-job.yaml
# The container's args: the list items after "args:", up to the next key.
mapfile -t job_args < <(awk '/^ *args:/ { on = 1; next }
  on && /^ *- / { sub(/^ *- /, ""); gsub(/^"|"$/, ""); print; next }
  on && !/^ *#/ { on = 0 }' "$job")
completions=$(sed -n 's/^  completions: *//p' "$job")
job_command=$(sed -n 's/^ *command: \["\(.*\)"\]/\1/p' "$job")
[ "$(basename "$job_command")" = shares.sh ] || fail "the Indexed Job does not run shares.sh: $job_command"
[ "${job_args[0]:-}" = run ] && [ "${job_args[2]:-}" = '$(JOB_COMPLETION_INDEX)' ] ||
  fail "the Indexed Job's pods are not given their share by their index: ${job_args[*]:0:3}"
[ "${job_args[3]:-}" = "$completions" ] || fail "the Indexed Job cuts ${job_args[3]:-?} shares for $completions completions"
data=$work/kubernetes
make_folder "$data"
printf '[Resize]\nEnableResize=0\n' >"$data/web.atg"
for ((index = 0; index < completions; index++)); do
  pod_args=()
  for arg in "${job_args[@]}"; do
    arg=${arg//\$(JOB_COMPLETION_INDEX)/$index}
    pod_args+=("${arg//\/data/$data}")
  done
  # The list's relative paths are read from where the one run read them.
  (cd "$data" && "$shares_sh" "${pod_args[@]}" -q --set "File Names.IndexDigits=3" >>"$data/log" 2>&1)
done
# The job's own settings: only the names are compared with those of the one run.
diff <(cd "$one_run/out" && ls) <(cd "$data/out" && ls) >/dev/null ||
  fail "the Indexed Job's outputs are not named as one run's"
mapfile -t job_reports < <(ls -v "$data"/reports/share-*.jsonl)  # share-10 after share-9
diff <(records "$one_run/report.jsonl" | sed -E 's/,"bytes".*,"index"/,"index"/') \
  <(records "${job_reports[@]}" | sed -E "s#\"output\":\"$data/#\"output\":\"#" |
    sed -E 's/,"bytes".*,"index"/,"index"/') >/dev/null ||
  fail "the Indexed Job's reports joined do not hold one run's files and indexes"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "scale-out recipes: all as one run"
