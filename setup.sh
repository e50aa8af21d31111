#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, builds, then runs the program or the tests.
#   ./setup.sh run    build and start the program on the simulator's demo network
#   ./setup.sh test   build and run every test
#   ./setup.sh build  build only
set -euo pipefail
cd "$(dirname "$0")"
action=${1:-build}

packages=(g++ cmake make qtbase5-dev qtbase5-dev-tools libqt5network5 fonts-dejavu-core
          qttools5-dev qttools5-dev-tools qttranslations5-l10n
          xvfb xauth unzip zip iproute2 util-linux
          dpkg-dev file desktop-file-utils appstream
          plc-utils plc-utils-extra plc-utils-doc)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -eq 0 ]]; then
        as_root=()
    elif command -v sudo >/dev/null; then
        as_root=(sudo)
    else
        echo "Missing packages and neither root nor sudo: install ${missing[*]}" >&2
        exit 1
    fi
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ $action == run ]]; then
    # Only the program (with the simulator it embeds): the tests and benchmarks wait for `test`.
    cmake --build build -j"$(nproc)" --target orvane-plc-utility
else
    cmake --build build -j"$(nproc)"
fi

case "$action" in
run)
    # Started in a folder of its own. Its config.ini is in ~/.config/orvane-plc-utility/, or build/run/config.ini
    # when one is put there.
    mkdir -p build/run
    cd build/run
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
        echo "No display found: starting under Xvfb (set DISPLAY to see the window)."
        exec xvfb-run -a ../orvane-plc-utility
    fi
    exec ../orvane-plc-utility
    ;;
test)
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    ;;
build) ;;
*)
    echo "usage: $0 [run|test|build]" >&2
    exit 2
    ;;
esac
