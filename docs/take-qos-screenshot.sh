#!/usr/bin/env bash
# Renders docs/qos-dialog.png: the QoS dialog over the main window under Xvfb, on the simulator's demo
# network, showing the priorities it read back from the local adapter after a first run wrote them.
# The window hides the QoS button, so the test helper qos_dialog_preview opens the dialog.
# Needs xvfb and imagemagick (import). Run from anywhere after ./setup.sh build.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work PLCSIM_NETWORK=$work/network.json
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    cd "$1"
    "$2" "$1/window-id" & preview=$!
    for _ in $(seq 300); do
        [ -s "$1/window-id" ] && break
        sleep 0.1
    done
    sleep "${SETTLE_SECONDS:-1}"
    import -window "$(cat "$1/window-id")" "$1/qos-dialog.png"
    kill "$preview"
    wait "$preview"
' _ "$work" "$PWD/build/tests/qos_dialog_preview"
cp "$work/qos-dialog.png" docs/qos-dialog.png
echo "wrote docs/qos-dialog.png"
