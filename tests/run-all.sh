#!/usr/bin/env bash
# Builds and runs every test in every configuration: the hardware extended
# format, the software model (also with its portable 128-bit steps), the
# sanitizers, Linux aarch64, armhf and s390x under user-mode emulation, Linux
# i686 (32-bit code on the x87 unit, run directly), WebAssembly under Node.js,
# and Windows x86-64 and i686 under Wine. Each configuration runs the same
# program-level table, and then the three programs against their exact model
# on a few thousand random inputs (GEOMBATCH_MODEL_COUNT per program, seed
# GEOMBATCH_MODEL_SEED; GEOMBATCH_WASM_MODEL_COUNT for WebAssembly, where
# every run starts Node.js, and GEOMBATCH_WINE_MODEL_COUNT under Wine, where
# every run starts a Windows process), and their standard-streams forms,
# which share all but the way in and out, on half as many; the programs
# built from their one-file sources (single/*/ of a build), in both forms,
# on a quarter as many.
# The WebAssembly build's page is then driven in headless Chromium
# (web/test/run.sh).
# Each Windows build's zip archive is checked (tests/package-check.sh).
# The documents' transcripts and addresses are then checked against the
# builds they name (tests/documentation_test.py).
# On the default build it then checks the installation and the Debian package
# and follows the README as a newcomer would (tests/readme_test.py),
# and runs clang-tidy (on the soft build too, for the software model) and
# the Python lint (tests/python-lint.sh).
# On the hardware build, every system call of the programs' own is then failed
# once, each run checked against the rules for a failed write-out, and the
# hardware and software-model programs are sent stop signals at random
# moments (GEOMBATCH_SIGNAL_COUNT runs per program and form); last come the
# fuzz targets.
# First the Debian packages that are missing are installed (.ci/install-deps
# says which, and the disk they take, and asks at a terminal); --no-install
# or GEOMBATCH_NO_INSTALL=1 leaves the machine as it is.
set -eu
cd "$(dirname "$0")/.."
all_presets="default soft soft-portable sanitize aarch64 i686 armhf s390x wasm win64 win32"
# The disk that build/ takes after a run of all of them (with the fuzz
# targets, and the benchmarks of .ci/run), measured.
builds_size="1.5 GB"
usage() {
  cat <<EOF
usage: tests/run-all.sh [--no-install]
Builds and runs every test in every configuration (GEOMBATCH_PRESETS, by
default: $all_presets),
then the fuzz targets, each build in build/PRESET (about $builds_size for all).
First it installs with apt-get, as root, the Debian packages that are missing
(it names them and the disk they take, and asks at a terminal).
  --no-install   install nothing, as GEOMBATCH_NO_INSTALL=1 does: for a machine
                 that has the packages
EOF
}
no_install=${GEOMBATCH_NO_INSTALL:-}
case "$#:${1:-}" in
0:) ;;
1:--no-install) no_install=1 ;;
1:-h | 1:--help)
  usage
  exit 0
  ;;
*)
  usage >&2
  exit 2
  ;;
esac
if [ -z "$no_install" ]; then
  bash .ci/install-deps
elif ! bash .ci/install-deps --check; then
  echo "run-all: going on without them (--no-install)" >&2
fi
presets=${GEOMBATCH_PRESETS:-$all_presets}
echo "=== builds in build/ for: $presets (about $builds_size for all configurations)"
model_count=${GEOMBATCH_MODEL_COUNT:-2000}
wasm_model_count=${GEOMBATCH_WASM_MODEL_COUNT:-700}
wine_model_count=${GEOMBATCH_WINE_MODEL_COUNT:-150}
model_seed=${GEOMBATCH_MODEL_SEED:-1}
case " $presets " in
*" win"*)
  # One Wine prefix and one persistent server for all Windows runs.
  bash tests/wine-session.sh start
  trap 'bash tests/wine-session.sh stop' EXIT
  ;;
esac
# The exact model against the programs of the build directory `dir` (or of
# one of its one-file builds) on `count` inputs per program and `stdio_count`
# per standard-streams form.
exact_model() {
  local dir=$1 count=$2 stdio_count=$3 what=$4
  echo "=== $what: exact model, $count inputs per program, $stdio_count per standard-streams form"
  if ! python3 tests/model/check_programs.py "$dir" --count "$count" --stdio-count "$stdio_count" \
    --seed "$model_seed" >"$dir/exact-model.log"; then
    cat "$dir/exact-model.log"
    exit 1
  fi
  tail -n 1 "$dir/exact-model.log"
}
for preset in $presets; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  case $preset in
  wasm) count=$wasm_model_count ;;
  win*) count=$wine_model_count ;;
  *) count=$model_count ;;
  esac
  exact_model "build/$preset" "$count" $((count / 2)) "$preset"
  for manifest in "build/$preset"/single/*/programs.txt; do
    [ -f "$manifest" ] || continue
    single=$(dirname "$manifest")
    exact_model "$single" $((count / 4)) $((count / 4)) \
      "$preset: one-file build $(basename "$single")"
  done
  if [ "$preset" = wasm ]; then
    echo "=== $preset: the page in headless Chromium"
    web/test/run.sh "build/$preset"
  fi
  case $preset in
  win*)
    echo "=== $preset: the zip archive"
    bash tests/package-check.sh "build/$preset"
    ;;
  esac
done
# The documents' transcripts, addresses and source lines, each against the
# build it names (those not built in this run are counted as not checked).
echo "=== documentation against the builds"
doc_builds=()
for preset in $presets; do doc_builds+=("build/$preset"); done
python3 tests/documentation_test.py "${doc_builds[@]}"
case " $presets " in
*" default "*)
  echo "=== default: installation and Debian package"
  bash tests/package-check.sh build/default
  echo "=== default: the README as a newcomer follows it"
  python3 tests/readme_test.py build/default
  echo "=== default: clang-tidy"
  tidy_builds=build/default
  case " $presets " in *" soft "*) tidy_builds="$tidy_builds build/soft" ;; esac
  bash tests/tidy-check.sh $tidy_builds
  echo "=== default: Python lint"
  bash tests/python-lint.sh
  echo "=== default: fault injection"
  python3 tests/fault_injection.py build/default
  # Requests to stop at random moments, on the hardware and the software
  # model programs.
  signal_builds=build/default
  case " $presets " in *" soft "*) signal_builds="$signal_builds build/soft" ;; esac
  for build in $signal_builds; do
    echo "=== $build: SIGINT, SIGTERM and SIGHUP at random moments"
    python3 tests/signal_timing.py "$build" --count "${GEOMBATCH_SIGNAL_COUNT:-1000}"
  done
  ;;
esac
# The fuzz targets, each for GEOMBATCH_FUZZ_SECONDS (0: skipped), two at a
# time, then the corpus replayed under the sanitizers, through the hardware
# and the software-model programs, and through the hardware build and each
# of its builds from the one-file sources.
fuzz_seconds=${GEOMBATCH_FUZZ_SECONDS:-12}
if [ "$fuzz_seconds" -gt 0 ] && [[ " $presets " == *" default "* ]] &&
  [[ " $presets " == *" soft "* ]]; then
  echo "=== fuzz: $fuzz_seconds s per target"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  bash fuzz/run.sh build/fuzz "$fuzz_seconds" 2
  python3 fuzz/replay_programs.py build/default build/soft build/fuzz/fuzz-corpus
  for single in build/default/single/*/; do
    [ -f "$single/programs.txt" ] || continue
    python3 fuzz/replay_programs.py build/default "$single" build/fuzz/fuzz-corpus
  done
fi
