#!/usr/bin/env bash
# The browser test of the page: installs its one npm package (pinned by
# package-lock.json: playwright-core and axe-core) into the build directory
# and drives the built page in the installed Chromium, headless.
# Screenshots go to BUILD_DIR/page-test/screenshots/.
#   web/test/run.sh build/wasm
#   web/test/run.sh build/wasm --bench 1000 10000 100000   (page_bench.js)
set -eu
build=$(cd "${1:?usage: web/test/run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$build/page-test
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$work/"
# npm ci again only when the lock file changed since the last install.
if ! cmp -s "$here/package-lock.json" "$work/node_modules/.installed-lock.json"; then
  (cd "$work" && timeout 300 npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$work/node_modules/.installed-lock.json"
fi
# The benchmark of the batch instead of the test: run.sh BUILD_DIR --bench [COUNT...]
if [ "${2:-}" = "--bench" ]; then
  shift 2
  cp "$here/page_bench.js" "$here/browser_support.js" "$work/"
  exec node "$work/page_bench.js" "$build" "$@"
fi
# The modules that work without a page, under Node.js alone.
node "$here/modules_test.js" "$build"
cp "$here/page_test.js" "$here/browser_support.js" "$work/"
GEOMBATCH_SOURCE_DIR=$(cd "$here/../.." && pwd) timeout 600 node "$work/page_test.js" "$build" "$work/screenshots"
