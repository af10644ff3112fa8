#!/usr/bin/env bash
# Checks what a build installs and packages: `cmake --install` into a scratch
# prefix gives the three programs, their manual pages (rendered by man without
# a warning, each naming its program's input file) and the documents; the
# Debian package from CPack passes lintian without errors or warnings, holds
# the same files, and its programs, unpacked with dpkg -x, give the same
# results, reports and exit codes on the examples as the built ones.
set -eu
build=$(cd "${1:?usage: tests/package-check.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manifest=$build/programs.txt
result=$(awk '$1 == "result" { print $2 }' "$manifest")
fail() {
  echo "package-check: $*" >&2
  exit 1
}

echo "--- install into a scratch prefix"
cmake --install "$build" --prefix "$work/usr" >/dev/null
(cd "$work" && find usr -type f | LC_ALL=C sort) >"$work/installed.txt"
{
  while read -r kind program _; do
    [ "$kind" = program ] || continue
    echo "usr/bin/$program"
    echo "usr/share/man/man1/$program.1.gz"
  done <"$manifest"
  echo usr/share/doc/geombatch/README.md
  echo usr/share/doc/geombatch/changelog.gz
  echo usr/share/doc/geombatch/copyright
  (cd "$source_dir" && find examples -mindepth 2 -type f | sed 's|^|usr/share/doc/geombatch/|')
  echo usr/share/lintian/overrides/geombatch
} | LC_ALL=C sort >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/installed.txt" || fail "installed files differ from the expected list"
echo "$(wc -l <"$work/installed.txt") files as expected"

echo "--- manual pages"
while read -r kind program input _; do
  [ "$kind" = program ] || continue
  page=$work/usr/share/man/man1/$program.1.gz
  # The warnings as lintian asks for them, then the text a reader sees.
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
    >/dev/null 2>"$work/warnings.txt"
  [ ! -s "$work/warnings.txt" ] || { cat "$work/warnings.txt"; fail "$program.1: man warns"; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$work/page.txt"
  grep -Eq "^ +$program +- " "$work/page.txt" || fail "$program.1: no NAME line"
  grep -q "$input" "$work/page.txt" || fail "$program.1: does not name $input"
  for section in NAME SYNOPSIS DESCRIPTION "INPUT FILE" "RESULT FILE" "EXIT STATUS" FILES \
    EXAMPLES NOTES; do
    grep -q "^$section\$" "$work/page.txt" || fail "$program.1: no section $section"
  done
  echo "$program.1: $(wc -l <"$work/page.txt") lines rendered"
done <"$manifest"

echo "--- Debian package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/*.deb)
dpkg-deb --field "$deb" Package Version Section
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: ${depends:-(none)}"
# The static programs need no library of the machine.
if [ -f "$work/usr/share/lintian/overrides/geombatch" ] && [ -n "$depends" ]; then
  fail "static programs, yet the package depends on: $depends"
fi
lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors or warnings"
echo "lintian: no errors or warnings"
dpkg -x "$deb" "$work/root"
(cd "$work/root" && find usr -type f | LC_ALL=C sort) >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" || fail "the package holds other files"
echo "package: the same $(wc -l <"$work/packaged.txt") files"

echo "--- the unpacked programs on the examples"
while read -r kind program input path; do
  [ "$kind" = program ] || continue
  for dir in "$source_dir/examples/$program" "$source_dir/examples/$program"-*; do
    [ -d "$dir" ] || continue
    example=$(basename "$dir")
    for which in built packaged; do
      run=$work/run/$which/$example
      mkdir -p "$run"
      cp -r "$dir/." "$run"
      binary=$path
      [ "$which" = built ] || binary=$work/root/usr/bin/$program
      status=0
      (cd "$run" && "$binary" >stdout.txt 2>stderr.txt) || status=$?
      echo "$status" >"$run/status.txt"
    done
    diff -r "$work/run/built/$example" "$work/run/packaged/$example" ||
      fail "$example: the unpacked $program differs from the built one"
    echo "$example: exit code $(cat "$run/status.txt"), $result:" \
      "$(cat "$run/$result" 2>/dev/null || echo '(not written)')"
  done
done <"$manifest"
