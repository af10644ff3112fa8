#!/usr/bin/env bash
# Runs each program of a build on its example input, in a scratch copy of
# the example's directory, and shows the result file it wrote. The programs,
# their paths and the result file's name come from the build's manifest.
set -eu
build=$(cd "${1:?usage: examples/run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
result=$(awk '$1 == "result" { print $2 }' "$build/programs.txt")
while read -r kind program input path; do
  [ "$kind" = program ] || continue
  cp -r "$here/$program" "$work/$program"
  (cd "$work/$program" && "$path")
  printf '%s: %s\n' "$program" "$(cat "$work/$program/$result")"
done <"$build/programs.txt"
