#!/usr/bin/env bash
# Checks what a build installs and packages: `cmake --install` into a scratch
# prefix gives the three programs in both forms, their manual pages (rendered
# by man without a warning, each naming its program's input file, the
# standard-streams forms' pages their file forms' pages), the one-file
# sources, the documents, geombatch-pack with its manual page and modules,
# and the judging tools, geombatch-report-line and geombatch-examples with
# theirs, and no lintian overrides; the Debian package from CPack and its
# debug-symbols package pass lintian without errors or warnings; the
# package holds the same files and its lintian overrides, its programs
# stripped, and its programs, unpacked with dpkg -x, give the same results,
# reports and exit codes on the examples as the built ones, in both forms;
# the debug-symbols package holds a .debug file for each program by its
# build id and shares the package's documents (the licence among them);
# with it, the unpacked geombatch-report-line leads each report of an
# unpacked program to the line that tools/report_line.py finds in the built
# program, and without it names the package to install; the unpacked
# geombatch-examples shows what examples/run.sh shows on the build; the
# installed and the unpacked geombatch-pack make the same package; the
# unpacked geombatch-compare finds each program the same as itself. For a
# Windows build: the zip archive holds the programs in both forms, the
# checker, the one-file sources, the README, the examples, the manual pages
# as HTML, README-Windows.txt, run-examples.bat and the licence; what the
# texts and pages name is there; its programs, run under Wine, give the
# same on the examples as the built ones, and run-examples.bat shows the
# same runs as examples/run.sh.
set -eu
build=$(cd "${1:?usage: tests/package-check.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
# Passed through by every user: under root, the sandbox of geombatch-compare
# runs the student (here the unpacked program) as a user of no account.
chmod go+x "$work"
trap 'rm -rf "$work"' EXIT
manifest=$build/programs.txt
# The tools installed as commands beside the programs.
tool_commands="geombatch-check geombatch-pack geombatch-compare geombatch-report-line
  geombatch-examples"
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
      program)
        echo "$top/$(basename "$fourth")"
        echo "$top/manual/$program.html"
        ;;
      stdio)
        echo "$top/$(basename "$third")"
        echo "$top/manual/$program-stdio.html"
        ;;
      source) echo "$top/sources/$program.cpp" ;;
      checker)
        echo "$top/$(basename "$program")"
        echo "$top/manual/$(basename "$program" .exe).html"
        ;;
      checker-source) echo "$top/sources/$(basename "$program")" ;;
      esac
    done <"$manifest"
    echo "$top/README.md"
    (cd "$source_dir" && find docs -name '*.md' | sed "s|^|$top/|")
    for text in README-Windows.txt run-examples.bat LICENSE.txt; do
      echo "$top/$text"
    done
    (cd "$source_dir" && find examples -mindepth 2 -type f | sed "s|^|$top/|")
  } | LC_ALL=C sort >"$work/expected.txt"
  diff -u "$work/expected.txt" "$work/packaged.txt" || fail "the archive holds other files"
  echo "archive: $(wc -l <"$work/packaged.txt") files as expected"
  unpacked=$work/zip/$top
  sed 's/$/\r/' "$source_dir/LICENSE" | cmp -s - "$unpacked/LICENSE.txt" ||
    fail "LICENSE.txt is not the licence with Windows' line ends"
  # Every page that the text and the pages name is in the archive.
  for text in "$unpacked/README-Windows.txt" "$unpacked"/manual/*.html; do
    grep -o 'manual\\[a-z0-9-]*\.html\|href="[a-z0-9-]*\.html"' "$text" |
      sed 's/^manual\\//; s/^href="//; s/"$//' | while read -r page; do
      [ -f "$unpacked/manual/$page" ] || fail "$(basename "$text") names $page, which is missing"
    done
  done
  echo "LICENSE.txt, README-Windows.txt and $(find "$unpacked/manual" -type f | wc -l) HTML pages"
  echo "--- the unpacked programs on the examples, in both forms"
  check_examples "$unpacked"
  echo "--- run-examples.bat under Wine"
  # It shows what examples/run.sh shows on the build, but for the commands'
  # form at cmd's prompt and the file forms' reports, which go to a message
  # box.
  # shellcheck disable=SC2086 # the emulator is words
  (cd "$unpacked" && env -u DISPLAY $emulator cmd /c run-examples.bat </dev/null) |
    tr -d '\r' >"$work/run-examples.txt"
  bash "$source_dir/examples/run.sh" "$build" | awk '
    /^\$ [^ ]+$/ { file_form = 1; print "> start /wait " substr($0, 3) ".exe"; next }
    /^\$ / { file_form = 0; sub(/^\$ /, "> "); sub(/-stdio /, "-stdio.exe "); print; next }
    /^== / { file_form = 0 }
    file_form && /^Error: / { next }
    { print }' | diff -u - "$work/run-examples.txt" ||
    fail "run-examples.bat shows other runs than examples/run.sh on the build"
  echo "run-examples.bat: the same $(grep -c '^== ' "$work/run-examples.txt") examples as examples/run.sh"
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
  (cd "$source_dir" && find docs -name '*.md' | sed 's|^|usr/share/doc/geombatch/|')
  echo usr/share/doc/geombatch/changelog.gz
  echo usr/share/doc/geombatch/copyright
  (cd "$source_dir" && find examples -mindepth 2 -type f | sed 's|^|usr/share/doc/geombatch/|')
  echo usr/share/geombatch/programs.txt
  echo usr/share/geombatch/drawing.js
  (cd "$source_dir/tools" && find geombatch -name '*.py' | sed 's|^|usr/share/geombatch/python/|')
  echo usr/share/geombatch/python/geombatch/model/error_numbers.h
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
check_page geombatch-report-line geombatch-dbgsym NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" \
  EXAMPLES FILES
check_page geombatch-examples "$result" NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES FILES

echo "--- Debian package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=''
debug_deb=''
for each in "$build"/package/*.deb; do
  case $each in
  *-dbgsym_*) debug_deb=$each ;;
  *) deb=$each ;;
  esac
done
if [ ! -f "$deb" ] || [ ! -f "$debug_deb" ]; then
  fail "cpack did not make both the package and its debug-symbols package"
fi
dpkg-deb --field "$deb" Package Version Section
package=$(dpkg-deb --field "$deb" Package)
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: ${depends:-(none)}"
dpkg -x "$deb" "$work/root"
# The static programs need no library of the machine; geombatch-pack and
# geombatch-compare need Python 3. The lintian overrides that say so are the
# package's alone.
overrides=usr/share/lintian/overrides/$package
if [ -f "$work/root/$overrides" ] && [ "$depends" != python3 ]; then
  fail "static programs, yet the package depends on: $depends"
fi
for each in "$deb" "$debug_deb"; do
  lintian_status=0
  lintian --fail-on error,warning "$each" >"$work/lintian.txt" 2>&1 || lintian_status=$?
  grep -v 'running with root privileges' "$work/lintian.txt" || true
  [ "$lintian_status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$each")"
  echo "lintian: no errors or warnings in $(basename "$each")"
done
(cd "$work/root" && find usr -type f | LC_ALL=C sort) >"$work/packaged.txt"
{
  cat "$work/installed.txt"
  [ ! -f "$work/root/$overrides" ] || echo "$overrides"
} | LC_ALL=C sort | diff -u - "$work/packaged.txt" || fail "the package holds other files"
echo "package: the same $(wc -l <"$work/installed.txt") files, and the lintian overrides"

echo "--- debug-symbols package"
# Exactly a .debug file for each program of the package, under the program's
# build id, and the documents (the copyright notice) of the package it
# depends on, in exactly its version.
version=$(dpkg-deb --field "$deb" Version)
[ "$(dpkg-deb --field "$debug_deb" Depends)" = "$package (= $version)" ] ||
  fail "the debug-symbols package does not depend on $package (= $version)"
dpkg -x "$debug_deb" "$work/root"
[ "$(readlink "$work/root/usr/share/doc/$package-dbgsym")" = "$package" ] ||
  fail "the debug-symbols package shares no documents with $package"
for program in "$work"/root/usr/bin/*; do
  kind=$(file -b "$program")
  case $kind in
  ELF*", stripped") ;;
  ELF*) fail "$(basename "$program") is not stripped in the package" ;;
  *) continue ;;
  esac
  id=$(readelf -n "$program" | awk '/Build ID:/ { print $3 }')
  echo "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
done | LC_ALL=C sort >"$work/expected.txt"
dpkg-deb --fsys-tarfile "$debug_deb" | tar -t | sed -n 's|^\./\(.*\.debug\)$|\1|p' | LC_ALL=C sort |
  diff -u "$work/expected.txt" - || fail "the debug-symbols package holds other files"
echo "$(wc -l <"$work/expected.txt") stripped programs, each with its .debug file by build id"

echo "--- the unpacked programs on the examples, in both forms"
check_examples "$work/root/usr/bin"

echo "--- geombatch-report-line, unpacked, on the stripped programs' reports"
# Each report of an unpacked program leads the unpacked command, through the
# debug-symbols package, to what the tool of the source tree finds in the
# built program; without the debug-symbols package it names that package.
dpkg -x "$deb" "$work/root-alone"
reports=0
for run in "$work"/run/packaged/*; do
  [ -s "$run/stderr.txt" ] || continue
  example=$(basename "$run")
  program=$(awk -v e="$example" '$1 == "program" && index(e "-", $2 "-") == 1 { print $2 }' "$manifest")
  built=$(awk -v p="$program" '$1 == "program" && $2 == p { print $4 }' "$manifest")
  report=$(cat "$run/stderr.txt")
  python3 "$source_dir/tools/report_line.py" "$built" "$report" >"$work/expected-line.txt" ||
    fail "$example: report_line.py finds no line for '$report' in $built"
  "$work/root/usr/bin/geombatch-report-line" "$work/root/usr/bin/$program" "$report" \
    >"$work/line.txt" || fail "$example: geombatch-report-line finds no line for '$report'"
  diff -u "$work/expected-line.txt" "$work/line.txt" ||
    fail "$example: geombatch-report-line names another line than report_line.py"
  echo "$example: $report -> $(head -n 1 "$work/line.txt")"
  status=0
  "$work/root-alone/usr/bin/geombatch-report-line" "$work/root-alone/usr/bin/$program" "$report" \
    >/dev/null 2>"$work/line.txt" || status=$?
  if [ "$status" -ne 1 ] || ! grep -q "install the package $package-dbgsym" "$work/line.txt"; then
    fail "$example: without the debug symbols, geombatch-report-line does not name $package-dbgsym"
  fi
  reports=$((reports + 1))
done
[ "$reports" -gt 0 ] || fail "no example stops with a report"
echo "without $package-dbgsym: $(grep 'install the package' "$work/line.txt")"

echo "--- geombatch-examples, unpacked"
examples_status=0
"$work/root/usr/bin/geombatch-examples" >"$work/examples.txt" 2>&1 || examples_status=$?
[ "$examples_status" -eq 0 ] || { cat "$work/examples.txt"; fail "geombatch-examples failed"; }
bash "$source_dir/examples/run.sh" "$build" | diff -u - "$work/examples.txt" ||
  fail "geombatch-examples shows other runs than examples/run.sh on the build"
echo "the same $(grep -c '^== ' "$work/examples.txt") examples as examples/run.sh on the build"

echo "--- geombatch-pack, installed and unpacked"
# With the checker's source and the hazards' exact model from the tree; the
# package's name the same in both (its uuid is made from it).
for root in usr root/usr; do
  mkdir "$work/pack-${root%%/*}"
  "$work/$root/bin/geombatch-pack" polyarea -o "$work/pack-${root%%/*}/polyarea" --checker --hazards \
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
