#!/usr/bin/env bash
# The real report box of a Windows build, under Wine on a virtual X display:
# a malformed number makes the program stop with 106; the box with the
# caption "Error" must come up while the program still runs, and the program
# must end with 106 only once the box is dismissed. A screenshot of the box
# is left at SCREENSHOT (under the build directory). Then the same input on
# standard input of the program's standard-streams form, a console program,
# on the same display, where a box would come up now: it must show none and
# end with 106 by itself, its report on standard error.
#
#   message_box_test.sh PROGRAM.exe PROGRAM-stdio.exe INPUT RESULT_NAME SCREENSHOT.png
#
# INPUT is the program's input file (its name is the one the program
# reads) holding a malformed number; RESULT_NAME the result file's name.
#
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick's import is missing.
# Every wait is bounded.
set -u
program=$1
stdio_program=$2
input=$3
result=$4
screenshot=$5
for tool in Xvfb xdotool import wine; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb=
runner=
# Wine's desktop for this display: it lingers a moment after the program.
desktop_alive() {
  local pid
  for pid in $(pgrep -f 'explorer.exe /desktop'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && return 0
  done
  return 1
}
cleanup() {
  [ -n "$runner" ] && kill "$runner" 2>/dev/null
  # The display goes only after Wine's desktop on it: a desktop that loses
  # its display would fail the next Wine program that joins it.
  if [ -n "$xvfb" ] && [ -n "${DISPLAY:-}" ]; then
    for _ in $(seq 100); do
      desktop_alive || break
      sleep 0.1
    done
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
# Waits up to 30 s for the runner to end, running the command `watch` every
# tenth of a second meanwhile; fails with `late` if it does not end. Sets
# `code` to its exit status.
await_runner() {
  local watch=$1 late=$2
  for _ in $(seq 300); do
    $watch
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$runner" 2>/dev/null && fail "$late"
  wait "$runner"
  code=$?
  runner=
}
# The one report line of a stop with 106 in the file `errors`, for `who`.
expect_report() {
  local errors=$1 who=$2
  report=$(cat "$errors")
  [[ $report =~ ^"Error: Runtime error 106 at "[0-9A-F]{8}$ ]] || fail "$who: report line '$report'"
}

# Xvfb picks a free display and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# Wine's desktop of a run without a display lingers a moment after its last
# program; a program started into it gets no box. So a run that ends
# without a box is tried again (the test runs alone, so the desktop goes).
window=
for attempt in 1 2 3 4 5; do
  rm -rf "$work/run"
  mkdir "$work/run"
  cp "$input" "$work/run/"
  (cd "$work/run" && WINEDEBUG=-all exec wine "$program" </dev/null >/dev/null 2>"$work/stderr") &
  runner=$!
  for _ in $(seq 600); do
    window=$(xdotool search --name '^Error$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] && break
  wait "$runner"
  runner=
  echo "attempt $attempt: the program ended without a box"
  sleep 2
done
[ -n "$window" ] || fail "no window with the caption Error"
kill -0 "$runner" 2>/dev/null || fail "the program ended while its box was up"

expect_report "$work/stderr" "the file form"
echo "box up: window $window, report: $report"

sleep 0.5 # let the box paint before the picture is taken
import -window root "$screenshot" || fail "no screenshot"
echo "screenshot: $screenshot"

xdotool key --window "$window" Return
await_runner true "the program did not end after the box was dismissed"
[ "$code" -eq 106 ] || fail "exit code $code, expected 106"
[ -e "$work/run/$result" ] && fail "$result was created"
echo "exit code 106 after the box was dismissed"

cp "$input" "$work/stdin"
(cd "$work/run" && WINEDEBUG=-all exec wine "$stdio_program" <"$work/stdin" >"$work/stdout" \
  2>"$work/stderr") &
runner=$!
no_box() {
  [ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ] || fail "the standard-streams form showed a box"
}
await_runner no_box "the standard-streams form did not end by itself"
[ "$code" -eq 106 ] || fail "standard-streams form: exit code $code, expected 106"
expect_report "$work/stderr" "the standard-streams form"
[ -s "$work/stdout" ] && fail "the standard-streams form wrote to standard output"
echo "standard-streams form: no box, exit code 106, report: $report"
