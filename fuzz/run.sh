#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a bounded time, then replays
# the whole corpus (the seeds and what the run added) once through each
# target, under the sanitizers the targets are built with.
#
#   fuzz/run.sh BUILD SECONDS_PER_TARGET [PARALLEL_TARGETS]
#
# The targets are the library's (number_reader, format_real), the checker's
# (checker) and one for each program of the build's manifest. A target's seeds are fuzz/corpus/
# TARGET, where there is one, and for a program its examples' inputs
# (examples/NAME and NAME-*), each after a first byte 0, which injects no
# failure (BUILD/fuzz-seeds/NAME). The corpus grown by the run is kept in
# BUILD/fuzz-corpus/TARGET, crash inputs in BUILD/fuzz-artifacts. Exits
# non-zero when a target found a crash, a sanitizer report or a broken rule.
set -eu
cd "$(dirname "$0")/.."
build=$1
seconds=$2
parallel=${3:-2}
manifest=$build/programs.txt
programs=$(awk '$1 == "program" { print $2 }' "$manifest")
examples=$(awk '$1 == "examples" { print $2 }' "$manifest")
# shellcheck disable=SC2206 # the program names are words
targets=(number_reader format_real checker $programs)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# The seeds of each program's target from its examples.
while read -r kind program input _; do
  [ "$kind" = program ] || continue
  seeds=$build/fuzz-seeds/$program
  rm -rf "$seeds"
  mkdir -p "$seeds"
  for dir in "$examples/$program" "$examples/$program"-*; do
    [ -f "$dir/$input" ] || continue
    { printf '\0'; cat "$dir/$input"; } >"$seeds/$(basename "$dir")"
  done
done <"$manifest"

# The seed folders of `target` that there are.
seeds_of() {
  local target=$1 dir
  for dir in "fuzz/corpus/$target" "$build/fuzz-seeds/$target"; do
    [ -d "$dir" ] && echo "$dir"
  done
  return 0
}

fuzz_one() {
  local target=$1
  local corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046 # one folder a word
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$corpus" $(seeds_of "$target") >"$build/fuzz-$target.log" 2>&1
}

status=0
running=0
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

for target in "${targets[@]}"; do
  log="$build/fuzz-$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  echo "fuzz_$target: ${runs:-?} executions in ${time:-?} s"
  if grep -q -E "ERROR|rule broken|runtime error" "$log"; then
    grep -E -m 5 "ERROR|rule broken|runtime error|SUMMARY" "$log"
    status=1
  fi
  # The replay: every input once, seeds and the grown corpus.
  # shellcheck disable=SC2046 # one folder a word
  if ! "$build/fuzz/fuzz_$target" -runs=0 $(seeds_of "$target") "$build/fuzz-corpus/$target" \
    >"$build/fuzz-$target-replay.log" 2>&1; then
    echo "fuzz_$target: the corpus replay failed"
    tail -n 20 "$build/fuzz-$target-replay.log"
    status=1
  fi
done
exit $status
