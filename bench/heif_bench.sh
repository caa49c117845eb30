#!/bin/bash
# Times a sheet of phone-style HEIC pictures (4000 x 3000, each with the
# 320 x 240 thumbnail item phones write) made by two builds of pictoloom-sheet
# and by vipsthumbnail + vips arrayjoin, side by side in one run: every round
# runs each command once, in turn; the table shows the median of the rounds,
# the ratio to the libvips time, the CPU time (user + system) and the peak
# memory.
#
# Usage: heif_bench.sh OLD_PICTOLOOM_SHEET NEW_PICTOLOOM_SHEET [ROUNDS]
#   SIZES    how many pictures per table (default "20"; "20 200" for both)
#   CORPUS   where the pictures are made and kept (default /tmp/pictoloom-heif-corpus)
#   DISTINCT how many different pictures are encoded (default 4): x265 takes
#            half a minute for each, so the others are copies of these
# Needs: GNU time, gm (graphicsmagick), heif-enc (libheif-examples), vips and
# vipsthumbnail (libvips-tools).
set -u

old=$(realpath "${1:?usage: heif_bench.sh OLD_PICTOLOOM_SHEET NEW_PICTOLOOM_SHEET [ROUNDS]}")
new=$(realpath "${2:?usage: heif_bench.sh OLD_PICTOLOOM_SHEET NEW_PICTOLOOM_SHEET [ROUNDS]}")
rounds=${3:-3}
sizes=${SIZES:-20}
corpus=${CORPUS:-/tmp/pictoloom-heif-corpus}
distinct=${DISTINCT:-4}
work=$(mktemp -d /tmp/heif-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/timed_runs.sh"

for program in /usr/bin/time gm heif-enc vips vipsthumbnail; do
    command -v "$program" > /dev/null || { echo "missing: $program" >&2; exit 1; }
done

# Photo-like sources (fractal plasma, so the coded pictures are as large as a
# phone's, about 2.4 MB), encoded two at a time.
make_distinct() {
    mkdir -p "$corpus/distinct"
    for ((i = 1; i <= distinct; i++)); do
        [ -s "$corpus/distinct/$i.heic" ] && continue
        echo "$i"
    done | xargs -r -P 2 -I{} sh -c '
        gm convert -size 4000x3000 plasma:fractal -blur 0x2 "$1/{}.jpg" &&
        heif-enc -q 80 -t 320 -o "$1/{}.heic" "$1/{}.jpg" > /dev/null && rm "$1/{}.jpg"' sh "$corpus/distinct"
}

# The folder of count pictures, copies of the distinct ones in turn.
folder_of() {
    local count=$1 dir="$corpus/heic$1" i
    if [ "$(ls "$dir" 2> /dev/null | wc -l)" -ne "$count" ]; then
        rm -rf "$dir" && mkdir -p "$dir"
        for ((i = 0; i < count; i++)); do
            cp "$corpus/distinct/$((i % distinct + 1)).heic" "$(printf '%s/IMG_%04d.heic' "$dir" "$i")"
        done
    fi
    echo "$dir"
}

run_table() { # FOLDER
    local dir=$1 n names lines i seconds memory cpu vips_seconds=""
    n=$(ls "$dir" | wc -l)
    names=("pictoloom-sheet before" "pictoloom-sheet now" "vipsthumbnail -s 127x127 + vips arrayjoin")
    lines=("$old --quiet --extensions .heic -o $work/out/p.jpg $dir"
           "$new --quiet --extensions .heic -o $work/out/p.jpg $dir"
           "vipsthumbnail -s 127x127 -o $work/out/%s.jpg $dir/*.heic && vips arrayjoin \"\$(ls $work/out/*.jpg | tr '\n' ' ')\" $work/out/v.jpg --across 8")
    cat "$dir"/* > /dev/null # into the page cache, for every command alike
    time_rounds

    echo
    echo "### $n HEIC pictures of 4000 x 3000 with 320 x 240 thumbnails (median of $rounds)"
    echo
    echo "| command | time (s) | ms a picture | x libvips | CPU (s) | peak memory (MB) |"
    echo "|---|---:|---:|---:|---:|---:|"
    for i in 2 0 1; do # libvips first: the others are set against it
        if grep -q '^failed' "$work/result.$i"; then
            echo "| ${names[$i]} | $(grep -m1 '^failed' "$work/result.$i") | | | | |"
            continue
        fi
        median_of "$i"
        [ "$i" = 2 ] && vips_seconds=$seconds
        local ratio="-"
        [ -n "$vips_seconds" ] && ratio=$(awk -v s="$seconds" -v f="$vips_seconds" 'BEGIN {printf "%.2f", s / f}')
        echo "| ${names[$i]} | $seconds | $(awk -v s="$seconds" -v n="$n" 'BEGIN {printf "%.0f", 1000 * s / n}') | $ratio | $cpu | $memory |"
    done
    rm -f "$work"/result.*
}

make_distinct
echo "## HEIC benchmark, $(date -u +%Y-%m-%d), $(nproc) cores"
for count in $sizes; do
    run_table "$(folder_of "$count")"
done
