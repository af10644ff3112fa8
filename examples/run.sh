#!/usr/bin/env bash
# Runs each program on its example input, in a scratch copy of the example's
# directory, and shows the result file it wrote.
set -eu
bin=$(cd "${1:?usage: examples/run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for program in polyarea segcross crossarea; do
  cp -r "$here/$program" "$work/$program"
  (cd "$work/$program" && "$bin/$program/$program")
  printf '%s: %s\n' "$program" "$(cat "$work/$program/output.sol")"
done
