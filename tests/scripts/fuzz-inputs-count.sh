#!/usr/bin/env bash
# fuzz-inputs counts each job's executions once: with -jobs the controlling
# process's log already holds a copy of every job's log.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
printf 'stat::number_of_executed_units: 100\n' >"$dir/fuzz-0.log"
printf 'stat::number_of_executed_units: 250\n' >"$dir/fuzz-1.log"
{
    echo "================== Job 0 exited with exit code 0 ============"
    cat "$dir/fuzz-0.log"
    echo "================== Job 1 exited with exit code 0 ============"
    cat "$dir/fuzz-1.log"
} >"$dir/prefs-fuzz.log"
got=$(cd "$dir" && "$repo/scripts/fuzz-inputs" --count-executions "$dir/prefs-fuzz.log")
[ "$got" = 350 ] || { echo "several jobs: counted $got executions, not 350"; exit 1; }
printf 'INFO: ...\nstat::number_of_executed_units: 42\nstat::slowest_unit_time_sec: 0\n' >"$dir/one.log"
got=$("$repo/scripts/fuzz-inputs" --count-executions "$dir/one.log")
[ "$got" = 42 ] || { echo "one job: counted $got executions, not 42"; exit 1; }
echo "fuzz-inputs counts executions once"
