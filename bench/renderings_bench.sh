#!/bin/bash
# Times SAVE's JPEG renderings of pictures a browser cannot show: 24 TIFFs of
# 4000 x 3000 (12 MP) rendered for one page on one thread, on two, and on one
# per core (what SAVE uses), through the same code SAVE runs. Then the whole
# pictoloom-sheet run on those TIFFs with its page and without (--no-map), for
# the renderings' share of a real run. Every round runs each command once, in
# turn; the table shows the median of the rounds, the speed-up over one
# thread, the CPU time (user + system) and the peak memory.
#
# Usage: renderings_bench.sh BUILD_DIR [ROUNDS]
#   BUILD_DIR with pictoloom-sheet and the pictoloom_core library built
#   COUNT     how many pictures (default 24)
#   CORPUS    where the pictures are made and kept (default /tmp/pictoloom-tiff-corpus)
#   DISTINCT  how many different photos are made (default 4); the others are hard links
# Needs: GNU time, gm (graphicsmagick), g++.
set -u

build=$(realpath "${1:?usage: renderings_bench.sh BUILD_DIR [ROUNDS]}")
rounds=${2:-3}
count=${COUNT:-24}
corpus=${CORPUS:-/tmp/pictoloom-tiff-corpus}
distinct=${DISTINCT:-4}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
tool="$build/pictoloom-sheet"
core="$build/src/core/libpictoloom_core.a"
work=$(mktemp -d /tmp/renderings-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$here/timed_runs.sh"

for program in /usr/bin/time gm g++ "$tool" "$core"; do
    command -v "$program" > /dev/null || [ -f "$program" ] || { echo "missing: $program" >&2; exit 1; }
done

run="$work/renderings_run"
g++ -std=c++20 -O2 -fPIC -I"$source_dir/src/core" "$here/renderings_run.cpp" "$core" \
    $(pkg-config --cflags --libs Qt6Core Qt6Gui GraphicsMagick libheif libraw_r) -ljpeg -o "$run" || exit 1

# Photo-like pictures (fractal plasma), written as uncompressed TIFFs as
# scanners and editors often leave them.
mkdir -p "$corpus/distinct" "$corpus/tif"
for ((i = 1; i <= distinct; i++)); do
    [ -s "$corpus/distinct/$i.tif" ] || gm convert -size 4000x3000 plasma:fractal -blur 0x1 "$corpus/distinct/$i.tif" || exit 1
done
if [ "$(ls "$corpus/tif" | wc -l)" -ne "$count" ]; then
    rm -f "$corpus"/tif/*
    for ((i = 0; i < count; i++)); do
        ln "$corpus/distinct/$((i % distinct + 1)).tif" "$(printf '%s/tif/IMG_%04d.tif' "$corpus" "$i")"
    done
fi
cat "$corpus"/distinct/* > /dev/null # into the page cache, for every command alike

names=("renderings, 1 thread" "renderings, 2 threads" "renderings, one per core (SAVE)"
       "pictoloom-sheet --no-map" "pictoloom-sheet with page and renderings")
lines=("$run 1 $work/out/Sheet.jpg $corpus/tif/*.tif"
       "$run 2 $work/out/Sheet.jpg $corpus/tif/*.tif"
       "$run 0 $work/out/Sheet.jpg $corpus/tif/*.tif"
       "$tool --quiet --no-map --extensions .tif -o $work/out/Sheet.jpg $corpus/tif"
       "$tool --quiet --extensions .tif -o $work/out/Sheet.jpg $corpus/tif")
time_rounds

echo "## Renderings benchmark, $(date -u +%Y-%m-%d), $(nproc) cores"
echo
echo "### $count TIFFs of 4000 x 3000 (median of $rounds)"
echo
echo "| command | time (s) | ms a picture | x 1 thread | CPU (s) | peak memory (MB) |"
echo "|---|---:|---:|---:|---:|---:|"
one=""
for i in "${!names[@]}"; do
    if grep -q '^failed' "$work/result.$i"; then
        echo "| ${names[$i]} | $(grep -m1 '^failed' "$work/result.$i") | | | | |"
        continue
    fi
    median_of "$i"
    [ "$i" = 0 ] && one=$seconds
    speedup=""
    [ "$i" -le 2 ] && speedup=$(awk -v s="$seconds" -v o="$one" 'BEGIN {printf "%.2f", o / s}')
    echo "| ${names[$i]} | $seconds | $(awk -v s="$seconds" -v n="$count" 'BEGIN {printf "%.0f", 1000 * s / n}') |" \
        "$speedup | $cpu | $memory |"
done
