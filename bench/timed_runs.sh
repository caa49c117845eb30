# Shared by the side-by-side benchmarks: source it after setting `work` (a
# scratch folder), `rounds`, and the arrays `names` and `lines`.

# Runs every command of `lines` ROUNDS times, one after the other in each round,
# so that a busy spell of the machine hits them alike. Appends "seconds KB user
# system" (GNU time) or "failed REASON" to $work/result.INDEX.
time_rounds() {
    local r i
    for ((r = 1; r <= rounds; r++)); do
        for i in "${!lines[@]}"; do
            rm -rf "$work/out" && mkdir "$work/out"
            if /usr/bin/time -f "%e %M %U %S" -o "$work/time" bash -c "${lines[$i]}" > /dev/null 2> "$work/err"; then
                cat "$work/time" >> "$work/result.$i"
            else
                echo "failed $(grep -v '^Command exited' "$work/err" | tail -n 1 | cut -c1-60)" >> "$work/result.$i"
            fi
        done
    done
}

# median_of INDEX: sets `seconds`, `memory` (MB) and `cpu` (user + system) to the
# medians of that command's rounds.
median_of() {
    local result="$work/result.$1"
    seconds=$(cut -d' ' -f1 "$result" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    memory=$(cut -d' ' -f2 "$result" | sort -n | awk '{a[NR]=$1} END {printf "%.0f", a[int((NR+1)/2)]/1024}')
    cpu=$(awk '{print $3 + $4}' "$result" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]}')
}
