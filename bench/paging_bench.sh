#!/bin/bash
# Paging at scale: pictoloom-sheet --paging on 20,000 small JPEGs (640 x 480)
# at the default settings, against a run of 200 of the same files. Reports the
# time per file of each (the median of ROUNDS runs), the sheets written and
# their tallest height, and the peak memory against the goal of 1.2 x one full
# sheet plus 100 MB (no two sheets held at once).
#
# Usage: paging_bench.sh PICTOLOOM_SHEET [ROUNDS] [FILES]
#   ROUNDS runs per command (default 3); FILES the large run's size (default 20000)
# The files are hard links to 20 distinct pictures made with gm, so the corpus
# costs 20 files of disk; every file is still opened and decoded on its own.
# Needs: GNU time, gm (graphicsmagick).
set -u

tool=$(realpath "${1:?usage: paging_bench.sh PICTOLOOM_SHEET [ROUNDS] [FILES]}")
rounds=${2:-3}
large=${3:-20000}
work=$(mktemp -d /tmp/paging-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/timed_runs.sh"

for program in /usr/bin/time gm; do
    command -v "$program" > /dev/null || { echo "missing: $program" >&2; exit 1; }
done

mkdir -p "$work/seed" "$work/small" "$work/large"
for i in $(seq 0 19); do
    gm convert -size 640x480 "plasma:fractal" -seed "$i" -quality 90 "$work/seed/$i.jpg" 2> /dev/null \
        || gm convert -size 640x480 "gradient:#$(printf '%02x' $((i * 12)))4080-#80$(printf '%02x' $((i * 12)))40" \
            -quality 90 "$work/seed/$i.jpg"
done
link_corpus() { # FOLDER COUNT
    local i
    for ((i = 0; i < $2; i++)); do
        ln "$work/seed/$((i % 20)).jpg" "$(printf '%s/IMG_%05d.jpg' "$1" "$i")"
    done
}
link_corpus "$work/small" 200
link_corpus "$work/large" "$large"

names=("200 files, one sheet" "$large files, --paging")
lines=("'$tool' --quiet '$work/small' -o '$work/out/s.jpg'"
       "'$tool' --quiet --paging '$work/large' -o '$work/out/s.jpg'")
time_rounds

# The sheets of the last large run.
sheets=$(ls "$work/out"/s*.jpg | wc -l)
tallest=$(for f in "$work/out"/s*.jpg; do gm identify -format '%h\n' "$f"; done | sort -n | tail -n 1)
sheet_mb=$((1500 * 65500 * 4 / 1024 / 1024))

echo "| run | time (s) | ms per file | CPU (s) | peak memory (MB) |"
echo "|---|---:|---:|---:|---:|"
counts=(200 "$large")
for i in "${!lines[@]}"; do
    median_of "$i"
    per=$(awk -v s="$seconds" -v n="${counts[$i]}" 'BEGIN {printf "%.2f", s * 1000 / n}')
    echo "| ${names[$i]} | $seconds | $per | $cpu | $memory |"
    eval "per_$i=$per memory_$i=$memory"
done
echo
echo "Sheets of the large run: $sheets, the tallest $tallest pixels (at most 65500)."
awk -v a="$per_0" -v b="$per_1" 'BEGIN {printf "Time per file, large over small: %.2f x (goal: at most 1.10 x)\n", b / a}'
goal=$(awk -v s="$sheet_mb" 'BEGIN {printf "%.0f", 1.2 * s + 100}')
echo "Peak memory: $memory_1 MB; goal under 1.2 x one full sheet ($sheet_mb MB) + 100 MB = $goal MB"
