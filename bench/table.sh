#!/usr/bin/env bash
# The benchmark table of bench/README.md, from a bench build (preset "bench"):
#   - parseReal on ready tokens against strtod and std::from_chars on the
#     same strings, and readReal through a TextFile on an in-memory file
#     (number_bench_x87, or _soft where there is no x87 build): the time per
#     value of each, and the geometric means of the ratios;
#   - whole polyarea runs against the floor program io_floor, on 99
#     vertices and on a 10 MiB input (floor_bench): the medians of the
#     paired runs and the median ratio;
#   - the instructions of the 99-vertex run and of the floor's run, counted
#     by callgrind (valgrind), and their ratio;
#   - with --wasm=DIR, the same whole runs of a WebAssembly build under
#     Node.js: its polyarea.js against its floor, bench/io_floor.js;
#   - with --tools=DIR, a build with the tools and the test students (the
#     default preset's): geombatch-pack and geombatch-compare against their
#     bare loops at 1 job and at all processors, the scaling of the package
#     over the jobs, and the packages of 10^4 and 10^6 generated inputs
#     with their time and peak memory, on all processors and on two
#     (bench/tools_bench.py; about half an hour in full).
# Prints the table as Markdown on standard output.
#   usage: bench/table.sh [BUILD_DIR] [--wasm=WASM_BUILD_DIR] [--tools=TOOLS_BUILD_DIR] [--quick]
#          (default build/bench)
# --quick runs every part briefly (for CI: the numbers are then rough).
set -eu
build=build/bench
quick=0
wasm_options=()
tools=
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    --wasm=*) wasm_options=(--wasm_build="${arg#--wasm=}") ;;
    --tools=*) tools=${arg#--tools=} ;;
    *) build=$arg ;;
  esac
done
bench="$build/bench"
command -v valgrind >/dev/null || { echo "bench/table.sh: valgrind is needed" >&2; exit 1; }
variant=x87
[ -x "$bench/number_bench_x87" ] || variant=soft
if [ "$quick" = 1 ]; then
  number_time=0.01
  floor_time=0.05
  repetitions=1
  tools_options=(--count 40 --compare-count 20 --repeat 1 --scaling-count 80 --sizes 200)
else
  number_time=0.5
  floor_time=3
  repetitions=5
  tools_options=(--count 10000 --compare-count 1000 --repeat 3 --scaling-count 10000 --sizes 10000,1000000
    --two-processors)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench/number_bench_$variant" --benchmark_filter='^(parseReal|fromChars|strtod|readReal)Bench' \
  --benchmark_min_time=$number_time --benchmark_repetitions=$repetitions \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/number.csv" 2>/dev/null
"$bench/floor_bench" ${wasm_options[@]+"${wasm_options[@]}"} --benchmark_filter="/($variant|node)/" \
  --benchmark_min_time=$floor_time --benchmark_format=csv >"$work/floor.csv" 2>/dev/null

# Instructions: the program and the floor on the 99-vertex input, each in a
# directory of its own, with the floor writing the program's result text.
input=$(awk '$1 == "program" && $2 == "polyarea" { print $3 }' "$build/programs.txt")
result_file=$(awk '$1 == "result" { print $2 }' "$build/programs.txt")
"$bench/floor_bench" --write_inputs="$work"
mkdir "$work/floor"
cp "$work/polygon-99/$input" "$work/floor/"
count_instructions() {
  (cd "$1" && shift && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1) |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
bin=$(cd "$bench" && pwd)
program_ir=$(count_instructions "$work/polygon-99" "$bin/polyarea_$variant")
result=$(cat "$work/polygon-99/$result_file")
floor_ir=$(count_instructions "$work/floor" "$bin/io_floor" "$input" "$result_file" "$result")
[ -n "$program_ir" ] && [ -n "$floor_ir" ] || { echo "bench/table.sh: no instruction counts" >&2; exit 1; }

# number.csv: name, iterations, real_time, cpu_time, time_unit, ...; with
# repetitions only the medians count. Times are per iteration of 64 values.
awk -F, -v repeat=64 -v variant=$variant -v program_ir="$program_ir" -v floor_ir="$floor_ir" '
  function unq(s) { gsub(/"/, "", s); return s }
  FNR == 1 { next }
  FILENAME ~ /number.csv$/ {
    name = unq($1)
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
    split(name, part, "/"); kind = part[1]; index_ = part[2]
    ns[kind, index_] = $4 / repeat; label[index_] = unq($8)
    if (index_ + 1 > count) count = index_ + 1
    next
  }
  FILENAME ~ /floor.csv$/ {
    # The counters floor_us, program_us and ratio are the last columns.
    name = unq($1); sub(/\/manual_time$/, "", name)
    split(name, part, "/")
    key = part[4]
    if (part[3] == "node") key = key " (Node.js)"
    floor_us[key] = $(NF - 2); program_us[key] = $(NF - 1); ratio[key] = $NF
  }
  END {
    printf "Number input (%s, ns per value):\n\n", variant
    print "| token | parseReal | strtod | from_chars | readReal |"
    print "|---|---:|---:|---:|---:|"
    for (i = 0; i < count; i++) {
      p = ns["parseRealBench", i]; s = ns["strtodBench", i]
      f = ns["fromCharsBench", i]; r = ns["readRealBench", i]
      printf "| `%s` | %.1f | %.1f | %.1f | %.1f |\n", label[i], p, s, f, r
      ls += log(p / s); lf += log(p / f); lr += log(r / s)
    }
    printf "\nGeometric means over the %d tokens: parseReal / strtod %.2f, parseReal / from_chars %.2f, readReal / strtod %.2f.\n\n", count, exp(ls / count), exp(lf / count), exp(lr / count)
    printf "Whole runs of polyarea (%s, static; WebAssembly under Node.js) against the floor program (paired medians):\n\n", variant
    print "| input | polyarea | floor | ratio |"
    print "|---|---:|---:|---:|"
    n = split("polygon-99 large-10mb", inputs, " ")
    for (i = 1; i <= n; i++) inputs[n + i] = inputs[i] " (Node.js)"
    for (i = 1; i <= 2 * n; i++) {
      r = inputs[i]
      if (r in ratio)
        printf "| %s | %.0f us | %.0f us | %.3f |\n", r, program_us[r], floor_us[r], ratio[r]
    }
    printf "\nInstructions of the 99-vertex run (callgrind): polyarea %d, floor %d, ratio %.2f.\n", program_ir, floor_ir, program_ir / floor_ir
  }' "$work/number.csv" "$work/floor.csv"

if [ -n "$tools" ]; then
  echo
  echo "The judging tools against their bare loops:"
  echo
  python3 "$(dirname "$0")/tools_bench.py" "$tools" "${tools_options[@]}"
fi
