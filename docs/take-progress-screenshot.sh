#!/usr/bin/env bash
# Renders docs/firmware-progress.png: the settings dialog while a slow simulated flash runs, taken by
# the end-to-end test of the progress display on a real (virtual) display. Needs xvfb and a network
# namespace (unshare -n). Run from anywhere after ./setup.sh build.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TMPDIR=$work QT_QPA_PLATFORM=xcb ORVANE_PROGRESS_SCREENSHOT=$work/firmware-progress.png
xvfb-run -a -s "-screen 0 1280x800x24" "$OLDPWD/build/tests/TestFirmwareEndToEnd" progressDuringASlowFlash
cd "$OLDPWD"
cp "$work/firmware-progress.png" docs/firmware-progress.png
echo "wrote docs/firmware-progress.png"
