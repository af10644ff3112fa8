#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the shared library, the
# programs and the checker (tools/), as each given build compiles them (its
# compile_commands.json).
# Every build compiles every source, but a platform layer or a form of the
# extended arithmetic compiles to nothing where it is not the one: so each
# source is checked in each build given, and a second build adds what only
# it compiles to something (the software model's arithmetic, another
# platform layer). Any finding fails. GEOMBATCH_TIDY_JOBS runs that many at
# once (default: every core).
# First the formatter's view of every C and C++ source of the tree: a
# comparison joined by "&&" to one that starts with a dereference, as
# `from < end && *from > limit`, is taken by clang-format for template
# arguments and written `from<end&& * from> limit`. Such a condition is
# written so that it stays readable (a small predicate, or parentheses),
# and any line of clang-format's output in that shape fails.
set -eu
[ $# -ge 1 ] || { echo "usage: tests/tidy-check.sh BUILD_DIR..." >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${GEOMBATCH_TIDY_JOBS:-$(nproc)}
mangled='<[^<>;]*[^ ]&& \*'
printf '    if (from<end&& * from> lastSeparator)\n' | grep -qE "$mangled" ||
  { echo "tests/tidy-check.sh: the mangled shape is not recognised" >&2; exit 1; }
sources=$(find "$source_dir" -mindepth 1 \( -path "$source_dir/build" -o -name node_modules \
  -o -name '.*' \) -prune -false -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
  -print | sort)
echo "clang-format on $(echo "$sources" | wc -l) sources"
mangled_lines=$(echo "$sources" | xargs -P "$jobs" -I{} sh -c '
  formatted=$(clang-format-14 --style=file "$1") || exit 1
  printf "%s\n" "$formatted" | grep -nE "$2" | sed "s|^|$1:|"' sh {} "$mangled") ||
  { echo "tests/tidy-check.sh: clang-format-14 failed" >&2; exit 1; }
if [ -n "$mangled_lines" ]; then
  echo "clang-format takes these conditions for template arguments (write them another way):"
  echo "$mangled_lines"
  exit 1
fi
programs=$(awk '$1 == "program" { print $2 }' "$1/programs.txt" | paste -sd '|')
pattern="^$source_dir/(common|tools|$programs)/[^/]*\\.cpp\$"
# The headers checked with the sources: the library's and the programs' own
# (the folders of the manifest's programs; .clang-tidy names the library's).
header_filter="/(common|$programs)/[^/]*\\.h\$"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for build in "$@"; do
  build=$(cd "$build" && pwd)
  files=$(python3 -c '
import json, re, sys
for entry in json.load(open(sys.argv[1])):
    if re.search(sys.argv[2], entry["file"]):
        print(entry["file"])
' "$build/compile_commands.json" "$pattern" | sort -u)
  [ -n "$files" ] || continue
  echo "clang-tidy on $(echo "$files" | wc -l) sources of $build"
  echo "$files" | xargs -P "$jobs" -n 1 clang-tidy-14 --quiet --header-filter="$header_filter" \
    -p "$build" >"$log" 2>&1 || status=1
  # Without the counts of warnings in system headers, which are not shown.
  grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' "$log" || true
done
[ "$status" -eq 0 ] && echo "clang-tidy: no findings"
exit "$status"
