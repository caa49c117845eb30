#!/bin/sh
# Scans 100,000 files in 2,000 folders, then 100,000 files in one folder, and
# compares each with find on the same files: through the scanner thread as the
# window runs it, and as the bare walk pictoloom-sheet runs. The one big folder
# shows what putting a listing in name order costs.
# usage: bench/scan_bench.sh BUILD_DIR   (a build dir with pictoloom_core built)
set -eu

build=$(cd "${1:?usage: scan_bench.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
core="$build/src/core/libpictoloom_core.a"
[ -f "$core" ] || { echo "no $core: build the pictoloom_core target first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

driver="$work/scan_bench"
# The core is a static library; its other modules pull in the image libraries.
g++ -std=c++20 -O2 -fPIC -I"$source_dir/src/core" "$here/scan_bench.cpp" "$core" \
    $(pkg-config --cflags --libs Qt6Core Qt6Gui GraphicsMagick libheif) -ljpeg -o "$driver"

. "$here/scan_tree.sh"
make_scan_tree "$work/tree"
mkdir "$work/flat"
(cd "$work/flat" && seq -f "img%g.jpg" 1 100000 | xargs touch)

now_ms() { date +%s%3N; }

for shape in tree flat; do
    dir="$work/$shape"
    best_find=""
    best_scan=""
    best_walk=""
    for run in 1 2 3; do
        start=$(now_ms)
        found=$(find "$dir" -type f | wc -l)
        elapsed=$(( $(now_ms) - start ))
        [ -z "$best_find" ] || [ "$elapsed" -lt "$best_find" ] && best_find=$elapsed

        result=$("$driver" "$dir" ".jpg.jpeg")
        files=$(echo "$result" | sed -n 's/^files //p')
        scan_ms=$(echo "$result" | sed -n 's/^scan_ms //p')
        gap_ms=$(echo "$result" | sed -n 's/^longest_event_gap_ms //p')
        walk_ms=$(echo "$result" | sed -n 's/^walk_ms //p')
        [ -z "$best_scan" ] || [ "$scan_ms" -lt "$best_scan" ] && best_scan=$scan_ms
        [ -z "$best_walk" ] || [ "$walk_ms" -lt "$best_walk" ] && best_walk=$walk_ms
        echo "$shape run $run: find $found files in $elapsed ms; scan $files files in $scan_ms ms, longest event gap $gap_ms ms; bare walk $walk_ms ms"
    done

    [ "$files" -eq "$found" ] || { echo "$shape: scan listed $files files, find $found" >&2; exit 1; }
    echo "$shape best: find $best_find ms, bare walk $best_walk ms, scan $best_scan ms, ratio $(awk "BEGIN { printf \"%.1f\", $best_scan / ($best_find > 0 ? $best_find : 1) }")"
done
