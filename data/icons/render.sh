#!/bin/sh
# Renders the PNG sizes of the icon from its SVG (needs rsvg-convert from librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" io.github.pictoloom.Pictoloom.svg \
        -o "hicolor/${size}x${size}/io.github.pictoloom.Pictoloom.png"
done
