#!/usr/bin/env bash
# Runs the programs of a build on the examples, each in a scratch copy of its
# directory, and shows for each the input, the program's report if it stops,
# the result file and the exit code; then, where the example has an input,
# the same for the program's standard-streams form given it on standard
# input, with what it wrote to standard output. An example's directory is named after its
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

# Runs `program` (reading `input`, built at `path`, its standard-streams form
# at `stdio_path`) on the example `example`.
run_example() {
  local example=$1 program=$2 input=$3 path=$4 stdio_path=$5 status=0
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
  [ -f "$here/$example/$input" ] || return 0
  status=0
  printf '$ %s-stdio <%s\n' "$program" "$input"
  # shellcheck disable=SC2086 # the emulator is words
  (cd "$work/$example" && $emulator "$stdio_path" <"$here/$example/$input" \
    >"$work/stdout" 2>"$work/stderr") || status=$?
  cat "$work/stderr"
  if [ -s "$work/stdout" ]; then
    printf 'standard output: %s\n' "$(cat "$work/stdout")"
  else
    printf 'standard output: (nothing)\n'
  fi
  printf 'exit code: %s\n\n' "$status"
}

while read -r kind program input path; do
  [ "$kind" = program ] || continue
  stdio_path=$(awk -v p="$program" '$1 == "stdio" && $2 == p { print $3 }' "$build/programs.txt")
  for dir in "$here/$program" "$here/$program"-*; do
    if [ -d "$dir" ]; then
      run_example "$(basename "$dir")" "$program" "$input" "$path" "$stdio_path"
    fi
  done
done <"$build/programs.txt"
