#!/bin/bash
# Runs one end-to-end scenario the way a person meets the program: the built Tavrin in a real X
# session (a private Xvfb display with a window manager), its accessibility tree on a private
# session bus, and the scenario (a Python script) driving it through AT-SPI as a screen reader or
# a test robot does. Everything lives in a scratch folder that is removed at the end.
#   RunInSession.sh TAVRIN TEMPLATE_DIR SCENARIO.py
# Exit status: the scenario's; 77 (skipped) when the tools of a desktop session are missing.
set -u
program=$1 templates=$2 scenario=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi; not whatever python3 comes first

for tool in Xvfb openbox dbus-run-session "$python"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-e2e.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{home,config,data,tmp,runtime}
chmod 700 "$scratch/runtime"

# The session: its own display, bus, settings, sockets and user folders, so nothing of the
# machine's desktop (or of a program already running there) takes part.
inner() {
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; return 1; }
  export DISPLAY=":$(cat "$scratch/display")"
  openbox --sm-disable >"$scratch/wm.log" 2>&1 &
  local wm=$!
  export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
  export TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/runtime
  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # Under the sanitizers the program's own leaks are the other tests' business; here the session
  # bus and accessibility libraries keep what they allocate until the process ends.
  [ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
  export TAVRIN_PROGRAM=$program TAVRIN_TEMPLATE_DIR=$templates TAVRIN_E2E_SCRATCH=$scratch
  export PYTHONPATH=$here${PYTHONPATH:+:$PYTHONPATH}
  "$python" "$scenario"
  local status=$?
  kill "$wm" "$xvfb" 2>/dev/null
  wait "$wm" "$xvfb" 2>/dev/null
  return $status
}
export -f inner
export scratch program templates scenario here python
dbus-run-session -- bash -c inner 2> >(grep -v 'Failed to set fd limit' >&2)
