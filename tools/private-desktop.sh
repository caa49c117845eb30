# shellcheck shell=bash
# Sourced by the scripts that drive desktop programs under Xvfb: a private
# desktop of their own (display, openbox, session bus, scratch home) that is
# taken down again on exit. Sets scratch (a folder removed at the end) and
# pids (processes killed at the end; add your own).
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT

exec 3<> "$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do read -r number < "$scratch/displayfd" && break; sleep 0.2; done
export DISPLAY=:${number:?Xvfb did not start}
openbox >/dev/null 2>&1 &
pids+=($!)
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export LANG=C.UTF-8 LC_ALL=C.UTF-8 NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
read -r bus buspid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
export DBUS_SESSION_BUS_ADDRESS=$bus
pids+=("$buspid")
