#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get, starts the installed program headless on the
# simulator's demo network until its scan log ends with the summary lists, and removes the package.
# It changes the machine, so it runs only where ORVANE_PACKAGE_TEST=1 says so (CI sets it) and as root.
#   debian-package.sh BUILD_DIR
set -euo pipefail
build=$1
skip() { echo "SKIPPED: $*"; exit 77; }
[[ ${ORVANE_PACKAGE_TEST:-} == 1 ]] || skip "installs a package into this machine; set ORVANE_PACKAGE_TEST=1 to run it"
[[ $(id -u) -eq 0 ]] || skip "needs root to install the package"
command -v apt-get >/dev/null || skip "no apt-get"
if dpkg-query -W -f='${Status}' orvane-plc-utility 2>/dev/null | grep -q "install ok installed"; then
    skip "orvane-plc-utility is installed on this machine already; it is left alone"
fi

work=$(mktemp -d)
program=
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null || true
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq orvane-plc-utility >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/orvane-plc-utility_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
[[ -x /usr/bin/orvane-plc-utility ]] || { echo "FAIL: the package installed no program"; exit 1; }

mkdir "$work/run"
cd "$work/run"
TMPDIR=$work/run QT_QPA_PLATFORM=offscreen /usr/bin/orvane-plc-utility 2>"$work/log" &
program=$!
for _ in $(seq 300); do
    grep -q '^==== List scanned device ====$' "$work/log" && break
    sleep 0.1
done
kill -TERM "$program"
wait "$program" || { echo "FAIL: the program did not end cleanly"; cat "$work/log"; exit 1; }
program=
grep -q '^==== List all interface MAC on PC ====$' "$work/log" || { echo "FAIL: no interface list"; cat "$work/log"; exit 1; }
grep -q '^==== List scanned device ====$' "$work/log" || { echo "FAIL: no device list"; cat "$work/log"; exit 1; }
[[ -z $(ls -A "$work/run/Orvane") ]] || { echo "FAIL: staged tools left behind"; exit 1; }
echo "the installed program scanned and ended; $(grep -c . "$work/log") log lines"
