#!/usr/bin/env bash
# Renders docs/main-window.png: the program, freshly built, under Xvfb on the simulator's demo network.
# Needs xvfb and imagemagick (import). Run from anywhere after ./setup.sh build.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work PLCSIM_NETWORK=$work/network.json
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    cd "$1"
    "$2" & program=$!
    sleep "${SETTLE_SECONDS:-6}"
    import -window "Orvane PLC Utility" "$1/main-window.png"
    kill "$program"
    wait "$program"
' _ "$work" "$PWD/build/orvane-plc-utility"
cp "$work/main-window.png" docs/main-window.png
echo "wrote docs/main-window.png"
