#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each, on the seeds the
# project's writers make and the inputs that once found a fault; prints each target's runs.
# FUZZ_JOBS sets how many run at once (default: one per core).
# Usage: scripts/run-fuzz.sh <fuzz build folder> <seconds per target> [<data folder>]
set -euo pipefail
build=$1
seconds=$2
data=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
found=$build/fuzz-findings
mkdir -p "$corpus" "$found"

export QUELMAR_USER_DIR
QUELMAR_USER_DIR=$(mktemp -d)
trap 'rm -rf "$QUELMAR_USER_DIR"' EXIT
# The data folder gives the forged spawn, world and sprite files as seeds, when one is built.
if [ -z "$data" ]; then
  for candidate in "$root/build-test/data" "$root/build/data"; do
    if [ -d "$candidate/maps" ]; then data=$candidate; break; fi
  done
fi
echo "fuzz: seeds from the project's writers${data:+ and $data}"
"$build/tests/fuzz/quelmar_make_seeds" "$seeds" ${data:+"$data"} >/dev/null

# The targets run side by side, each still for its own `seconds`, at most FUZZ_JOBS at once
# (one per core by default); each writes its own log, read once all are done.
jobs=${FUZZ_JOBS:-$(nproc)}
names=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  names+=("$name")
  dirs=("$corpus/$name")
  mkdir -p "$corpus/$name"
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  [ -d "$root/tests/fuzz/regressions/$name" ] && dirs+=("$root/tests/fuzz/regressions/$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz: $name for ${seconds}s"
  (
    # A user folder of its own, so targets running side by side never share a file.
    QUELMAR_USER_DIR=$QUELMAR_USER_DIR/$name
    mkdir -p "$QUELMAR_USER_DIR"
    if "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$found/$name-" "${dirs[@]}" >"$build/fuzz-$name.log" 2>&1; then
      echo clean >"$build/fuzz-$name.result"
    else
      echo failed >"$build/fuzz-$name.result"
    fi
  ) &
done
wait

status=0
summary=()
for name in "${names[@]}"; do
  log=$build/fuzz-$name.log
  if [ "$(cat "$build/fuzz-$name.result" 2>/dev/null)" = clean ]; then
    result=clean
  else
    result="FINDING (see $log and $found)"
    status=1
  fi
  rm -f "$build/fuzz-$name.result"
  # -a: a log can hold the bytes of an input; no match must not end the script under pipefail.
  runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  summary+=("$(printf '%-16s %12s runs  %s' "$name" "${runs:-?}" "$result")")
done
echo "fuzz: ${seconds}s per target, up to $jobs at once"
printf '%s\n' "${summary[@]}"
exit $status
