#!/usr/bin/env bash
# Installs the build into a private DESTDIR and checks the tree a desktop expects.
#   install-tree.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
share=$dest/usr/share

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x $dest/usr/bin/orvane-plc-utility ]] || fail "no program in bin/"
desktop=$share/applications/com.orvane.PlcUtility.desktop
metainfo=$share/metainfo/com.orvane.PlcUtility.metainfo.xml
[[ -f $desktop ]] || fail "no desktop entry"
[[ -f $metainfo ]] || fail "no metainfo"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
grep -qx 'Exec=orvane-plc-utility' "$desktop" || fail "desktop entry does not start the program"
grep -qx 'Icon=orvane-plc-utility' "$desktop" || fail "desktop entry names another icon"
[[ -f $share/icons/hicolor/scalable/apps/orvane-plc-utility.svg ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/orvane-plc-utility.png
    [[ -f $icon ]] || fail "no ${size} px icon"
    # A PNG's width and height are big-endian words at offsets 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
    [[ $width == "$size" && $height == "$size" ]] || fail "the ${size} px icon is ${width}x${height}"
done
echo "install tree complete: $(find "$dest" -type f | wc -l) files"
