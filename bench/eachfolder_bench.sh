#!/bin/bash
# pictoloom-sheet --each-folder over a tree of FOLDERS folders of 10 pictures:
# the first run, then the re-run with nothing changed (the median of ROUNDS
# runs), whose goal is under 1 s per 1,000 folders; and a re-run after one
# picture was added to one folder.
#
# Usage: eachfolder_bench.sh PICTOLOOM_SHEET [ROUNDS] [FOLDERS]
#   ROUNDS no-change re-runs (default 5); FOLDERS (default 2000), in 40 groups
# The pictures are hard links to 10 small JPEGs; the re-run's cost is the walk
# and the file times, which do not depend on the pictures' size.
# Needs: GNU time, gm (graphicsmagick).
set -u

tool=$(realpath "${1:?usage: eachfolder_bench.sh PICTOLOOM_SHEET [ROUNDS] [FOLDERS]}")
rounds=${2:-5}
folders=${3:-2000}
work=$(mktemp -d /tmp/eachfolder-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

for program in /usr/bin/time gm; do
    command -v "$program" > /dev/null || { echo "missing: $program" >&2; exit 1; }
done

mkdir -p "$work/seed"
for i in $(seq 0 9); do
    gm convert -size 320x240 "gradient:#$(printf '%02x' $((i * 25)))4080-#80$(printf '%02x' $((i * 25)))40" \
        -quality 90 "$work/seed/$i.jpg"
done
for ((f = 0; f < folders; f++)); do
    folder=$(printf '%s/tree/group%02d/folder%04d' "$work" $((f % 40)) "$f")
    mkdir -p "$folder"
    for i in $(seq 0 9); do ln "$work/seed/$i.jpg" "$folder/IMG_$i.jpg"; done
done

run() { # LABEL: one timed run, its line of the table
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$tool" --quiet --each-folder "$work/tree" --out-dir "$work/out" \
        || { echo "| $1 | failed | | | |"; return; }
    read -r seconds kb user system < "$work/time"
    awk -v l="$1" -v s="$seconds" -v k="$kb" -v u="$user" -v y="$system" -v n="$folders" \
        'BEGIN {printf "| %s | %.2f | %.3f | %.2f | %.0f |\n", l, s, s * 1000 / n, u + y, k / 1024}'
}

echo "| run | time (s) | s per 1,000 folders | CPU (s) | peak memory (MB) |"
echo "|---|---:|---:|---:|---:|"
run "first run: $folders sheets"
for ((r = 1; r <= rounds; r++)); do
    run "no change, round $r"
done
ln "$work/seed/0.jpg" "$work/tree/group07/folder0007/IMG_new.jpg"
run "one picture added"
echo
echo "Sheets: $(ls "$work/out"/*.jpg | wc -l); index lines: $(grep -c '<tr>' "$work/out/index.html")"
