#!/usr/bin/env bash
# Renders the README's pictures (main window, settings dialog, diagnostic report, QoS dialog, empty
# network) under Xvfb, on the simulator's demo network. Run from anywhere after ./setup.sh build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target screenshots-program
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work PLCSIM_NETWORK=$work/network.json
(cd "$work" && xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/build/screenshots-program" "$OLDPWD/docs")
