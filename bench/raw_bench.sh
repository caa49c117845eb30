#!/bin/bash
# Times sheets of camera RAW files against the same sheets made from their
# previews saved as JPEG files, side by side in one run: 60 DNGs of 6000 x 4000
# (24 MP), each holding its photo as a full-size JPEG preview, as cameras
# write them. Every round runs each command once, in turn; the table shows
# the median of the rounds, the ratio to the JPEG files' time, the CPU time
# (user + system) and the peak memory.
#
# Usage: raw_bench.sh BUILD_DIR [ROUNDS]
#   BUILD_DIR with pictoloom-sheet and the pictoloom_core library built
#   COUNT     how many pictures (default 60)
#   CORPUS    where the pictures are made and kept (default /tmp/pictoloom-raw-corpus)
#   DISTINCT  how many different photos are made (default 4); the others are copies
# Needs: GNU time, gm (graphicsmagick), g++.
set -u

build=$(realpath "${1:?usage: raw_bench.sh BUILD_DIR [ROUNDS]}")
rounds=${2:-3}
count=${COUNT:-60}
corpus=${CORPUS:-/tmp/pictoloom-raw-corpus}
distinct=${DISTINCT:-4}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
tool="$build/pictoloom-sheet"
core="$build/src/core/libpictoloom_core.a"
work=$(mktemp -d /tmp/raw-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$here/timed_runs.sh"

for program in /usr/bin/time gm g++ "$tool" "$core"; do
    command -v "$program" > /dev/null || [ -f "$program" ] || { echo "missing: $program" >&2; exit 1; }
done

# Photo-like previews (fractal plasma, so they code to a camera JPEG's size)
# and their DNGs.
make_distinct() {
    local wrap="$work/raw_corpus" i
    g++ -std=c++20 -O2 -fPIC -I"$source_dir/src/core" -I"$source_dir/tests/support" "$here/raw_corpus.cpp" \
        "$core" $(pkg-config --cflags --libs Qt6Core Qt6Gui GraphicsMagick libheif libraw_r) -ljpeg -o "$wrap" || exit 1
    mkdir -p "$corpus/distinct"
    for ((i = 1; i <= distinct; i++)); do
        [ -s "$corpus/distinct/$i.dng" ] && continue
        gm convert -size 6000x4000 plasma:fractal -blur 0x1 -quality 92 "$corpus/distinct/$i.jpg" &&
            "$wrap" "$corpus/distinct/$i.jpg" "$corpus/distinct/$i.dng" || exit 1
    done
}

# The folders of count DNGs and of their previews as JPEG files.
make_folders() {
    local i
    for kind in dng jpg; do
        if [ "$(ls "$corpus/$kind" 2> /dev/null | wc -l)" -ne "$count" ]; then
            rm -rf "$corpus/$kind" && mkdir -p "$corpus/$kind"
            for ((i = 0; i < count; i++)); do
                cp "$corpus/distinct/$((i % distinct + 1)).$kind" "$(printf '%s/%s/IMG_%04d.%s' "$corpus" "$kind" "$i" "$kind")"
            done
        fi
    done
}

run_table() { # TITLE EXTRA_OPTIONS
    local title=$1 extra=$2 i seconds memory cpu jpeg_seconds=""
    names=("the previews as JPEG files" "the DNGs")
    lines=("$tool --quiet $extra -o $work/out/p.jpg $corpus/jpg"
           "$tool --quiet $extra --extensions .dng -o $work/out/p.jpg $corpus/dng")
    time_rounds

    echo
    echo "### $title (median of $rounds)"
    echo
    echo "| pictoloom-sheet on | time (s) | ms a picture | x JPEG files | CPU (s) | peak memory (MB) |"
    echo "|---|---:|---:|---:|---:|---:|"
    for i in 0 1; do
        if grep -q '^failed' "$work/result.$i"; then
            echo "| ${names[$i]} | $(grep -m1 '^failed' "$work/result.$i") | | | | |"
            continue
        fi
        median_of "$i"
        [ "$i" = 0 ] && jpeg_seconds=$seconds
        echo "| ${names[$i]} | $seconds | $(awk -v s="$seconds" -v n="$count" 'BEGIN {printf "%.0f", 1000 * s / n}') |" \
            "$(awk -v s="$seconds" -v f="$jpeg_seconds" 'BEGIN {printf "%.2f", s / f}') | $cpu | $memory |"
    done
    rm -f "$work"/result.*
}

make_distinct
make_folders
cat "$corpus"/dng/* "$corpus"/jpg/* > /dev/null # into the page cache, for every command alike
echo "## Camera RAW benchmark, $(date -u +%Y-%m-%d), $(nproc) cores"
run_table "$count DNGs of 6000 x 4000 with full-size previews: the sheet alone (--no-map)" "--no-map"
run_table "$count DNGs of 6000 x 4000 with full-size previews: sheet and page" ""
