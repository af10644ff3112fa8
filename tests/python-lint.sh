#!/usr/bin/env bash
# Holds the Python of the tree (the tools, the tests, the benchmarks and the
# fuzzing scripts) to the layout black writes (pyproject.toml), to
# pycodestyle's PEP 8 rules (setup.cfg) and to pyflakes (no unused import,
# no undefined name). Any finding fails; `--fix` lets black rewrite the
# layout first.
set -eu
cd "$(dirname "$0")/.."
fix=
case "${1:-}" in
"") ;;
--fix) fix=1 ;;
*)
  echo "usage: tests/python-lint.sh [--fix]" >&2
  exit 2
  ;;
esac
mapfile -t sources < <(git ls-files '*.py')
echo "python lint on ${#sources[@]} sources"
if [ -n "$fix" ]; then
  black --quiet "${sources[@]}"
fi
status=0
if ! black --check --quiet "${sources[@]}"; then
  black --check "${sources[@]}" 2>&1 | grep '^would reformat' >&2 || true
  echo "tests/python-lint.sh: black lays these out otherwise (tests/python-lint.sh --fix)" >&2
  status=1
fi
pycodestyle "${sources[@]}" || status=1
pyflakes3 "${sources[@]}" || status=1
exit $status
