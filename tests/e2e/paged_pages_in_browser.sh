#!/bin/bash
# Opens the first and the middle page of a run of three sheets in headless
# Chromium and checks that their "previous" and "next" links lead to the
# neighbouring pages and can be clicked above the sheet.
# Usage: paged_pages_in_browser.sh <paged_pages executable>
set -euo pipefail
. "$(dirname "$0")/chromium.sh"

probe_tool=${1:?usage: paged_pages_in_browser.sh <paged_pages executable>}
start_browser_check

mapfile -t urls < <(QT_QPA_PLATFORM=offscreen "$probe_tool" write "$work/site")
[ "${#urls[@]}" -eq 2 ] || { echo "FAIL: the pages were not written"; exit 1; }

for index in 0 1; do
    mkdir -p "$work/run$index"
    dump_dom "${urls[$index]}" "$work/run$index"
    "$probe_tool" check "$work/site" "$index" "$work/run$index/dom.html"
done
