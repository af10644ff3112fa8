#!/usr/bin/env bash
# Runs the number benchmarks on the x87 and on the software model of the
# extended format and prints, per benchmark and value, the time per value of
# each and the ratio soft / x87, with the geometric mean of the ratios for
# readReal and formatReal. Extra arguments go to both benchmark runs (for
# example --benchmark_min_time=1, or --benchmark_repetitions=5, of which the
# medians are compared).
#   usage: bench/compare.sh [BUILD_DIR] [benchmark options]   (default build/bench)
set -eu
build=${1:-build/bench}
[ $# -gt 0 ] && shift
bench="$build/bench"
if [ ! -x "$bench/number_bench_x87" ]; then
  echo "no x87 build in $bench: only the software model runs here" >&2
  exec "$bench/number_bench_soft" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(--benchmark_format=csv --benchmark_report_aggregates_only=true "$@")
"$bench/number_bench_x87" "${options[@]}" >"$work/x87.csv" 2>/dev/null
"$bench/number_bench_soft" "${options[@]}" >"$work/soft.csv" 2>/dev/null
# The CSV columns: name, iterations, real_time, cpu_time, time_unit, ...,
# label (8); times are per iteration of 64 values.
awk -F, -v repeat=64 '
  function unq(s) { gsub(/"/, "", s); return s }
  FNR == 1 { next }
  # With --benchmark_repetitions only the medians count.
  $1 ~ /_(mean|stddev|cv)"?$/ { next }
  { sub(/_median/, "", $1) }
  FILENAME ~ /x87.csv$/ { hard[unq($1)] = $4 / repeat; label[unq($1)] = unq($8); next }
  {
    name = unq($1); soft = $4 / repeat
    if (!(name in hard)) next
    split(name, part, "/"); kind = part[1]
    if (kind ~ /^(readReal|formatReal)Bench$/) {
      ratio = soft / hard[name]
      printf "%-20s %-24s x87 %8.1f ns  soft %8.1f ns  soft/x87 %5.2f\n", name, label[name], hard[name], soft, ratio
      logsum[kind] += log(ratio); count[kind]++
    } else {
      printf "%-20s %-24s %8.1f ns (reference)\n", name, label[name], soft
    }
  }
  END {
    for (k in count)
      printf "geometric mean soft/x87 %-14s %5.2f over %d values\n", k, exp(logsum[k] / count[k]), count[k]
  }' "$work/x87.csv" "$work/soft.csv"
