#!/bin/bash
# Re-render every PNG in this directory and the desktop icons from the SVG sources in src/.
# Needs: rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail

cd "$(dirname "$0")"
SRC=src

# render NAME WIDTH HEIGHT -> NAME.png from src/NAME.svg, and NAME@2x.png at twice the size, which Qt
# takes in its place on a screen scaled by 2 or more
render() {
    rsvg-convert -w "$2" -h "$3" -o "$1.png" "$SRC/$1.svg"
    rsvg-convert -w "$(($2 * 2))" -h "$(($3 * 2))" -o "$1@2x.png" "$SRC/$1.svg"
}

# header logo (shown 32 px high)
render background 352 96

# main window buttons (shown at 36x36)
for n in Button_Diag Button_Qos Button_Lock Button_Refresh; do
    render "$n" 72 72
done

# tile buttons (shown at 26x26)
for n in Button_Setting Button_Info; do
    render "$n" 52 52
done

# paging arrows (natural size)
render Button_Left 32 32
render Button_Right 32 32

# Wi-Fi mark on a tile
render Button_Wifi 24 24

# settings dialog buttons (shown at 48x48)
for n in Settings_Reset Settings_ChangeKey Settings_UpgradeFW Setting_SimpleConnect Settings_EditName; do
    render "$n" 96 96
done

# the desktop's icon theme (hicolor), installed beside the SVG source; the window icon is made of
# its 16, 32, 48 and 256 px images
for s in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$s" -h "$s" -o "../linux/icons/orvane-plc-utility-$s.png" "$SRC/orvane-icon.svg"
done

echo "rendered into $(pwd) and ../linux/icons"
