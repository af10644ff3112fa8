#!/usr/bin/env bash
# Builds and runs every test in every configuration: the hardware extended
# format, the software model, the sanitizers, and Linux aarch64 under
# user-mode emulation. Each configuration runs the same program-level table.
set -eu
cd "$(dirname "$0")/.."
bash .ci/install-deps
presets=${GEOMBATCH_PRESETS:-"default soft sanitize aarch64"}
for preset in $presets; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
