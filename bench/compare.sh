#!/usr/bin/env bash
# Runs the number benchmarks on the x87, on the software model of the
# extended format and on the software model with the portable 128-bit steps,
# and prints, per benchmark and value, the time per value of each and the
# ratios soft / x87 and portable / soft, with the geometric means of the
# ratios (portable / x87 too) for parseReal, readReal, formatReal and each
# arithmetic operation. Extra arguments go to every benchmark run (for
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
for variant in x87 soft soft_portable; do
  "$bench/number_bench_$variant" "${options[@]}" >"$work/$variant.csv" 2>/dev/null
done
# The CSV columns: name, iterations, real_time, cpu_time, time_unit, ...,
# label (8); times are per iteration of 64 values.
awk -F, -v repeat=64 '
  function unq(s) { gsub(/"/, "", s); return s }
  FNR == 1 { next }
  # With --benchmark_repetitions only the medians count.
  $1 ~ /_(mean|stddev|cv)"?$/ { next }
  { sub(/_median/, "", $1); name = unq($1); t = $4 / repeat }
  FILENAME ~ /x87.csv$/ { hard[name] = t; label[name] = unq($8); next }
  FILENAME ~ /soft.csv$/ { soft[name] = t; next }
  {
    if (!(name in hard) || !(name in soft)) next
    split(name, part, "/"); kind = part[1]
    if (kind ~ /^(parseReal|readReal|formatReal|add|mul|div)Bench$/) {
      printf "%-20s %-24s x87 %7.1f ns  soft %7.1f ns  portable %7.1f ns  soft/x87 %5.2f  portable/soft %5.2f\n",
        name, label[name], hard[name], soft[name], t, soft[name] / hard[name], t / soft[name]
      softSum[kind] += log(soft[name] / hard[name])
      portableSum[kind] += log(t / hard[name])
      againstSoft[kind] += log(t / soft[name])
      count[kind]++
    } else {
      printf "%-20s %-24s %8.1f ns (reference)\n", name, label[name], soft[name]
    }
  }
  END {
    for (k in count)
      printf "geometric mean %-14s soft/x87 %5.2f  portable/x87 %5.2f  portable/soft %5.2f over %d values\n",
        k, exp(softSum[k] / count[k]), exp(portableSum[k] / count[k]), exp(againstSoft[k] / count[k]), count[k]
  }' "$work/x87.csv" "$work/soft.csv" "$work/soft_portable.csv"
