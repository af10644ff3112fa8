#!/usr/bin/env bash
# A Windows program started as the tests start Wine, under a file-size limit
# below its result: the write-out must fail and the run stop with "output.sol"
# emptied, never end with exit code 0 and part of the result.
#   file_size_limit_test.sh LAUNCHER PROGRAM
set -u
launcher=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '4\n0 0\n4 0\n4 3\n0 3\n' >"$work/input.dat"
printf 'an older result' >"$work/output.sol"
# Standard error is not looked at: a pipe would be held open by the desktop
# process that a report box starts, a file would be cut by the limit.
(cd "$work" && exec prlimit --fsize=4 "$launcher" "$program" </dev/null >/dev/null 2>&1)
code=$?
result=$(cat "$work/output.sol")
echo "exit code $code, output.sol: '$result'"
if [ "$code" -eq 0 ] || [ -n "$result" ]; then
  echo "FAILED: expected a non-zero exit code and an empty output.sol" >&2
  exit 1
fi
