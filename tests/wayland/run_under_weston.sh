#!/bin/sh
# Runs a test program on a Wayland display of its own: weston with a seat
# (keyboard focus and a clipboard need one, which weston's headless backend
# lacks), drawn into a private Xvfb. Exits 77, counted as skipped, when
# Xvfb, weston, wl-copy or Qt's Wayland plugin is missing.
# Usage: run_under_weston.sh TEST_PROGRAM [ARGS...]
set -u
for tool in Xvfb weston wl-copy; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] || { echo "skipped: qt6-wayland is not installed"; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb=""; weston=""
stop() {
    [ -n "$weston" ] && kill "$weston" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$runtime/display" 2> "$runtime/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$runtime/display" ] && break; sleep 0.1; done
[ -s "$runtime/display" ] || { cat "$runtime/xvfb.log"; exit 1; }

DISPLAY=":$(cat "$runtime/display")" XDG_RUNTIME_DIR="$runtime" \
    weston --backend=x11-backend.so --socket=wayland-test --idle-time=0 --width=1000 --height=700 \
    > "$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$runtime/wayland-test" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-test" ] || { cat "$runtime/weston.log"; exit 1; }

# Mesa's EGL driver is unloaded before a leak report is made; with the slow
# unwinder the report still names the libraries the suppressions know.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
    export ASAN_OPTIONS
fi
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland "$@"
