#!/usr/bin/env bash
# A Windows program started as the tests start Wine, under a file-size limit
# below its result: the write-out must fail and the run stop with the result
# file emptied, never end with exit code 0 and part of the result.
#   file_size_limit_test.sh LAUNCHER PROGRAM INPUT RESULT_NAME
# INPUT is the program's input file (its name is the one the program reads),
# on which it writes a result longer than 4 bytes; RESULT_NAME the result
# file's name.
set -u
launcher=$1
program=$2
input=$3
result_name=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$input" "$work/"
printf 'an older result' >"$work/$result_name"
# Standard error is not looked at: a pipe would be held open by the desktop
# process that a report box starts, a file would be cut by the limit.
(cd "$work" && exec prlimit --fsize=4 "$launcher" "$program" </dev/null >/dev/null 2>&1)
code=$?
result=$(cat "$work/$result_name")
echo "exit code $code, $result_name: '$result'"
if [ "$code" -eq 0 ] || [ -n "$result" ]; then
  echo "FAILED: expected a non-zero exit code and an empty $result_name" >&2
  exit 1
fi
