#!/usr/bin/env bash
# Checks what a build installs and packages: `cmake --install` into a scratch
# prefix gives the three programs in both forms, their manual pages (rendered
# by man without a warning, each naming its program's input file, the
# standard-streams forms' pages their file forms' pages), the one-file
# sources, the documents, geombatch-pack with its manual page and modules,
# and the judging tools with theirs; the Debian package from CPack passes lintian without errors or
# warnings, holds the same files, and its programs, unpacked with dpkg -x,
# give the same results, reports and exit codes on the examples as the built
# ones, in both forms; the installed and the unpacked geombatch-pack make the
# same package; the unpacked geombatch-compare finds each program the same
# as itself. For a Windows build: the zip archive holds the programs in
# both forms, the one-file sources, the README, the copyright notice and the
# examples, and its programs, run under Wine, give the same on the examples
# as the built ones.
set -eu
build=$(cd "${1:?usage: tests/package-check.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manifest=$build/programs.txt
# The tools installed as commands beside the programs.
tool_commands="geombatch-check geombatch-pack geombatch-compare"
result=$(awk '$1 == "result" { print $2 }' "$manifest")
emulator=$(awk '$1 == "emulator" { $1 = ""; print }' "$manifest")
fail() {
  echo "package-check: $*" >&2
  exit 1
}

# Runs the programs of the build and those in the folder `packaged` on the
# examples, each in a scratch copy, in both forms; both must leave the same.
check_examples() {
  local packaged=$1 kind program input path stdio_path dir example which run binary stdio_binary
  while read -r kind program input path; do
    [ "$kind" = program ] || continue
    stdio_path=$(awk -v p="$program" '$1 == "stdio" && $2 == p { print $3 }' "$manifest")
    for dir in "$source_dir/examples/$program" "$source_dir/examples/$program"-*; do
      [ -d "$dir" ] || continue
      example=$(basename "$dir")
      for which in built packaged; do
        run=$work/run/$which/$example
        mkdir -p "$run"
        cp -r "$dir/." "$run"
        binary=$path
        stdio_binary=$stdio_path
        if [ "$which" = packaged ]; then
          binary=$packaged/$(basename "$path")
          stdio_binary=$packaged/$(basename "$stdio_path")
        fi
        status=0
        # shellcheck disable=SC2086 # the emulator is words
        (cd "$run" && $emulator "$binary" </dev/null >stdout.txt 2>stderr.txt) || status=$?
        echo "$status" >"$run/status.txt"
        if [ -f "$dir/$input" ]; then
          status=0
          # shellcheck disable=SC2086
          (cd "$run" && $emulator "$stdio_binary" <"$dir/$input" >stdio-stdout.txt \
            2>stdio-stderr.txt) || status=$?
          echo "$status" >"$run/stdio-status.txt"
          cmp -s "$run/stdio-stdout.txt" "$run/$result" || [ ! -f "$run/$result" ] ||
            fail "$example: $program-stdio writes other bytes than $program"
        fi
      done
      diff -r "$work/run/built/$example" "$work/run/packaged/$example" ||
        fail "$example: the unpacked $program differs from the built one"
      echo "$example: exit code $(cat "$run/status.txt"), $result:" \
        "$(cat "$run/$result" 2>/dev/null || echo '(not written)')"
      [ ! -f "$run/stdio-status.txt" ] ||
        echo "$example: $program-stdio: exit code $(cat "$run/stdio-status.txt")," \
          "standard output: '$(cat "$run/stdio-stdout.txt")'"
    done
  done <"$manifest"
}

case " $emulator " in
*" wine "* | *"/wine-run.sh "*)
  echo "--- Windows zip archive"
  rm -rf "$build/package"
  (cd "$build" && cpack -G ZIP >/dev/null)
  archive=$(ls "$build"/package/*.zip)
  top=$(basename "$archive" .zip)
  unzip -q "$archive" -d "$work/zip"
  (cd "$work/zip" && find "$top" -type f | LC_ALL=C sort) >"$work/packaged.txt"
  {
    while read -r kind program third fourth; do
      case $kind in
      program) echo "$top/$(basename "$fourth")" ;;
      stdio) echo "$top/$(basename "$third")" ;;
      source) echo "$top/sources/$program.cpp" ;;
      checker) echo "$top/$(basename "$program")" ;;
      checker-source) echo "$top/sources/$(basename "$program")" ;;
      esac
    done <"$manifest"
    echo "$top/README.md"
    echo "$top/copyright"
    (cd "$source_dir" && find examples -mindepth 2 -type f | sed "s|^|$top/|")
  } | LC_ALL=C sort >"$work/expected.txt"
  diff -u "$work/expected.txt" "$work/packaged.txt" || fail "the archive holds other files"
  echo "archive: $(wc -l <"$work/packaged.txt") files as expected"
  echo "--- the unpacked programs on the examples, in both forms"
  check_examples "$work/zip/$top"
  exit 0
  ;;
esac

echo "--- install into a scratch prefix"
cmake --install "$build" --prefix "$work/usr" >/dev/null
(cd "$work" && find usr -type f | LC_ALL=C sort) >"$work/installed.txt"
{
  while read -r kind program _; do
    case $kind in
    program | stdio)
      [ "$kind" = program ] || program=$program-stdio
      echo "usr/bin/$program"
      echo "usr/share/man/man1/$program.1.gz"
      ;;
    source) echo "usr/share/geombatch/sources/$program.cpp" ;;
    checker-source) echo "usr/share/geombatch/sources/$(basename "$program")" ;;
    esac
  done <"$manifest"
  for command in $tool_commands; do
    echo "usr/bin/$command"
    echo "usr/share/man/man1/$command.1.gz"
  done
  echo usr/share/doc/geombatch/README.md
  echo usr/share/doc/geombatch/changelog.gz
  echo usr/share/doc/geombatch/copyright
  (cd "$source_dir" && find examples -mindepth 2 -type f | sed 's|^|usr/share/doc/geombatch/|')
  echo usr/share/lintian/overrides/geombatch
  echo usr/share/geombatch/programs.txt
  echo usr/share/geombatch/drawing.js
  (cd "$source_dir/tools" && find geombatch -name '*.py' | sed 's|^|usr/share/geombatch/python/|')
  echo usr/share/geombatch/python/program_model.py
  echo usr/share/geombatch/python/render_model.py
} | LC_ALL=C sort >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/installed.txt" || fail "installed files differ from the expected list"
echo "$(wc -l <"$work/installed.txt") files as expected"
# Every path of the installed manifest, relative to its folder, is there.
installed_manifest=$work/usr/share/geombatch/programs.txt
while read -r kind first second third; do
  case $kind in
  program) path=$third ;;
  page | stdio | source) path=$second ;;
  examples | checker | checker-source | drawing) path=$first ;;
  *) continue ;;
  esac
  [ -e "$(dirname "$installed_manifest")/$path" ] || fail "the installed manifest names $path, which is missing"
done <"$installed_manifest"
echo "installed manifest: every path it names is there"

echo "--- manual pages"
# Renders the installed page of `name` into page.txt, failing where man warns
# (as lintian asks it) or where the NAME line, a section of `sections` or the
# text `named` is missing.
check_page() {
  local name=$1 named=$2 section
  shift 2
  local page=$work/usr/share/man/man1/$name.1.gz
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
    >/dev/null 2>"$work/warnings.txt"
  [ ! -s "$work/warnings.txt" ] || { cat "$work/warnings.txt"; fail "$name.1: man warns"; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$work/page.txt"
  grep -Eq "^ +$name +- " "$work/page.txt" || fail "$name.1: no NAME line"
  grep -qF "$named" "$work/page.txt" || fail "$name.1: does not name $named"
  for section in "$@"; do
    grep -q "^$section\$" "$work/page.txt" || fail "$name.1: no section $section"
  done
  echo "$name.1: $(wc -l <"$work/page.txt") lines rendered"
}
while read -r kind program input _; do
  case $kind in
  program)
    check_page "$program" "$input" NAME SYNOPSIS DESCRIPTION "INPUT FILE" "RESULT FILE" \
      "EXIT STATUS" FILES EXAMPLES NOTES
    ;;
  stdio)
    check_page "$program-stdio" "$program(1)" NAME SYNOPSIS DESCRIPTION "STANDARD INPUT" \
      "STANDARD OUTPUT" "EXIT STATUS" EXAMPLES NOTES "SEE ALSO"
    ;;
  esac
done <"$manifest"
check_page geombatch-pack INPUT_FOLDER NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES
check_page geombatch-compare student_command NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" \
  EXAMPLES
check_page geombatch-check judgemessage.txt NAME SYNOPSIS DESCRIPTION DIAGNOSES \
  "CALLING CONVENTIONS" "EXIT STATUS" EXAMPLES

echo "--- Debian package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/*.deb)
dpkg-deb --field "$deb" Package Version Section
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: ${depends:-(none)}"
# The static programs need no library of the machine; geombatch-pack and
# geombatch-compare need Python 3.
if [ -f "$work/usr/share/lintian/overrides/geombatch" ] && [ "$depends" != python3 ]; then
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

echo "--- the unpacked programs on the examples, in both forms"
check_examples "$work/root/usr/bin"

echo "--- geombatch-pack, installed and unpacked"
# With the checker's source and the hazards' exact model from the tree.
for root in usr root/usr; do
  "$work/$root/bin/geombatch-pack" polyarea -o "$work/pack-${root%%/*}" --checker --hazards \
    >/dev/null 2>&1 || fail "$root/bin/geombatch-pack made no package"
done
diff -r "$work/pack-usr" "$work/pack-root" || fail "the unpacked geombatch-pack makes another package"
echo "the same package from both: $(cd "$work/pack-usr" && find . -type f | wc -l) files"

echo "--- the unpacked geombatch-compare"
# The reference compared with itself through the installed tree: the
# launcher, its modules, the installed manifest and the checker.
bin=$work/root/usr/bin
while read -r kind program _; do
  [ "$kind" = program ] || continue
  "$bin/geombatch-compare" "$program" --generate 20 -- "$bin/$program" >"$work/compare.txt" ||
    { cat "$work/compare.txt"; fail "the unpacked geombatch-compare: $program differs from itself"; }
  sed -n 2p "$work/compare.txt"
done <"$manifest"
