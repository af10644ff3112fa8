#!/usr/bin/env bash
# Runs the programs of a build on the examples, each in a scratch copy of its
# directory, and shows for each the input, the program's report if it stops,
# the result file and the exit code. An example's directory is named after its
# program, optionally followed by "-" and what it shows; its file "about" says
# that in words. The programs, their paths and input files and the result
# file's name come from the build's manifest, and so does the emulator that
# runs a cross build's programs (Node.js for the WebAssembly build).
set -eu
build=$(cd "${1:?usage: examples/run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
result=$(awk '$1 == "result" { print $2 }' "$build/programs.txt")
emulator=$(awk '$1 == "emulator" { $1 = ""; print }' "$build/programs.txt")

# Runs `program` (reading `input`, built at `path`) on the example `example`.
run_example() {
  local example=$1 program=$2 input=$3 path=$4 status=0
  cp -r "$here/$example" "$work/$example"
  printf '== %s: %s\n' "$example" "$(cat "$here/$example/about")"
  if [ -f "$work/$example/$input" ]; then
    printf '%s:\n' "$input"
    sed 's/^/    /' "$work/$example/$input"
  else
    printf '%s: (none)\n' "$input"
  fi
  printf '$ %s\n' "$program"
  # shellcheck disable=SC2086 # the emulator is words
  (cd "$work/$example" && $emulator "$path" 2>&1) || status=$?
  if [ -f "$work/$example/$result" ]; then
    printf '%s: %s\n' "$result" "$(cat "$work/$example/$result")"
  else
    printf '%s: (not written)\n' "$result"
  fi
  printf 'exit code: %s\n\n' "$status"
}

while read -r kind program input path; do
  [ "$kind" = program ] || continue
  for dir in "$here/$program" "$here/$program"-*; do
    if [ -d "$dir" ]; then
      run_example "$(basename "$dir")" "$program" "$input" "$path"
    fi
  done
done <"$build/programs.txt"
