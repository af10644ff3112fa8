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
# Installed as the command geombatch-examples, it runs the installed
# programs on the installed examples, from the installation's manifest.
set -eu
me=$(basename "$0")
here=$(dirname "$(readlink -f "$0")")
# The installed command's manifest, relative to its folder (the build fills
# it in for the installation).
installed_manifest=
usage() {
  if [ -n "$installed_manifest" ]; then
    echo "usage: $me [BUILD_DIR]: runs the programs on their examples (those of BUILD_DIR if given)"
  else
    echo "usage: $me BUILD_DIR: runs the programs of the build BUILD_DIR on their examples"
  fi
}
case $#:${1:-} in
1:-h | 1:--help)
  usage
  exit 0
  ;;
0:)
  [ -n "$installed_manifest" ] || { usage >&2; exit 2; }
  manifest=$here/$installed_manifest
  ;;
1:*)
  manifest=$1/programs.txt
  [ -f "$manifest" ] || { echo "$me: $1 is no build directory: it has no programs.txt" >&2; exit 2; }
  ;;
*)
  usage >&2
  exit 2
  ;;
esac
folder=$(cd "$(dirname "$manifest")" && pwd)
# A path of the manifest: absolute (a build's) or relative to its folder (an
# installation's).
resolve() {
  case $1 in
  /*) echo "$1" ;;
  *) realpath -m "$folder/$1" ;;
  esac
}
examples=$(resolve "$(awk '$1 == "examples" { print $2 }' "$manifest")")
[ -d "$examples" ] || { echo "$me: the examples are not installed: no folder $examples" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
result=$(awk '$1 == "result" { print $2 }' "$manifest")
emulator=$(awk '$1 == "emulator" { $1 = ""; print }' "$manifest")

# Runs `program` (reading `input`, built at `path`, its standard-streams form
# at `stdio_path`) on the example `example`.
run_example() {
  local example=$1 program=$2 input=$3 path=$4 stdio_path=$5 status=0
  cp -r "$examples/$example" "$work/$example"
  printf '== %s: %s\n' "$example" "$(cat "$examples/$example/about")"
  if [ -f "$work/$example/$input" ]; then
    printf '%s:\n' "$input"
    sed 's/^/    /' "$work/$example/$input"
  else
    printf '%s: (none)\n' "$input"
  fi
  printf '$ %s\n' "$program"
  # shellcheck disable=SC2086 # the emulator is words
  (cd "$work/$example" && $emulator "$path" 2>&1) || status=$?
  if [ -s "$work/$example/$result" ]; then
    printf '%s: %s\n' "$result" "$(cat "$work/$example/$result")"
  elif [ -f "$work/$example/$result" ]; then
    printf '%s: (empty)\n' "$result"
  else
    printf '%s: (not written)\n' "$result"
  fi
  printf 'exit code: %s\n\n' "$status"
  [ -f "$examples/$example/$input" ] || return 0
  status=0
  printf '$ %s-stdio <%s\n' "$program" "$input"
  # shellcheck disable=SC2086 # the emulator is words
  (cd "$work/$example" && $emulator "$stdio_path" <"$examples/$example/$input" \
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
  stdio_path=$(awk -v p="$program" '$1 == "stdio" && $2 == p { print $3 }' "$manifest")
  if [ ! -d "$examples/$program" ]; then
    echo "$me: the program $program has no example: $examples/$program is missing" >&2
    exit 1
  fi
  for dir in "$examples/$program" "$examples/$program"-*; do
    if [ -d "$dir" ]; then
      run_example "$(basename "$dir")" "$program" "$input" "$(resolve "$path")" \
        "$(resolve "$stdio_path")"
    fi
  done
done <"$manifest"
