#!/usr/bin/env bash
# Runs fuzz targets one after another for a few seconds each, from their seeds, and fails when
# any of them finds a crash, a leak or an input that takes too long (or ends in any other way but
# a clean one). For each target it prints its last statistics line (executions, coverage); the
# whole log is kept in <build>/fuzz-logs/, an input that failed in <build>/fuzz-artifacts/.
#
#   run_fuzz_targets.sh [--planted] <build directory> <seconds per target> <target>...
#
# With --planted the targets are ones with a planted fault, and the run succeeds only when every
# one of them fails: a check that the runner can fail at all.
# FUZZ_TIMEOUT: the seconds one input may take (default 10).
set -u

planted=0
if [ "${1:-}" = --planted ]; then
    planted=1
    shift
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--planted] <build directory> <seconds per target> <target>..." >&2
    exit 2
fi
# Absolute: a target may change its working directory while it sets itself up.
build=$(cd "$1" && pwd) || exit 2
seconds=$2
shift 2
per_input=${FUZZ_TIMEOUT:-10}
mkdir -p "$build/fuzz-logs" "$build/fuzz-artifacts" "$build/fuzz-corpus"

ran=0
failed=()
missed=()
for target in "$@"; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    ran=$((ran + 1))
    name=$(basename "$target")
    log=$build/fuzz-logs/$name.log
    corpus=$build/fuzz-corpus/$name
    mkdir -p "$corpus"
    arguments=(-max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb=2048
               -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" "$corpus")
    # New inputs go to the corpus (the first directory), never among the seeds.
    [ -d "$build/fuzz-seeds/$name" ] && arguments+=("$build/fuzz-seeds/$name")
    # A target that hangs outside an input (in its set-up) is stopped too.
    timeout --kill-after=10 $((seconds + per_input + 120)) "$target" "${arguments[@]}" \
        > "$log" 2>&1
    status=$?
    if [ $status -eq 0 ]; then
        echo "$name: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
        [ $planted -eq 1 ] && missed+=("$name")
    elif [ $planted -eq 1 ]; then
        echo "$name: failed as planted (exit status $status)"
    else
        echo "$name: FAILED with exit status $status (the whole log: $log)"
        # The report from its first line, with the stack that matters; its summary; the input.
        sed -n '/ERROR: \|ALARM: \|==ERROR/,$p' "$log" | head -n 30
        grep -E '^SUMMARY: |Test unit written to' "$log"
        failed+=("$name")
    fi
done

if [ $ran -eq 0 ]; then
    echo "no fuzz target was found" >&2
    exit 1
fi
if [ ${#missed[@]} -gt 0 ]; then
    echo "the fuzz runner did not fail on the planted faults of: ${missed[*]}" >&2
    exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
