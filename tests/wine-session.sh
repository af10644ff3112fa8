#!/usr/bin/env bash
# The Wine session the Windows builds' tests run in: "start" creates the
# prefix (WINEPREFIX, or Wine's default) if needed and leaves a persistent
# Wine server running with its standard streams on the null device; "stop"
# ends that server. Without it each program run would start a server of its
# own that keeps the run's pipes open (every test then waits about 3 s for
# it, and one started inside a test can hang it).
set -eu
export WINEDEBUG=-all
# No prompts to install the .NET and HTML engines into a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
case "${1:-}" in
start)
  mkdir -p "${WINEPREFIX:-$HOME/.wine}"
  # Fails when a server of the prefix runs already; that one is used then.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  if ! timeout 300 env -u DISPLAY wineboot -i </dev/null >/dev/null 2>&1; then
    echo "wine-session: the Wine prefix could not be created" >&2
    exit 1
  fi
  ;;
stop)
  wineserver -k </dev/null >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
