#!/bin/bash
# Finds the installed Pictoloom in a real application menu (Xfce's application
# finder, categories shown) under Xvfb, starts it from there and keeps a
# screenshot of both. Needs the package installed (apt install ./pictoloom_*.deb),
# xvfb, openbox, dbus, xdotool, imagemagick and xfce4-appfinder. The mouse
# positions are those of Debian 12's xfce4-appfinder 4.18 on a 1280x900 screen.
# Usage: docs/checks/appmenu-check.sh [SCREENSHOT_FOLDER]
set -u
[ -x /usr/bin/pictoloom ] || { echo "FAIL: the package is not installed"; exit 1; }
for tool in Xvfb openbox xdotool dbus-daemon import xfce4-appfinder xfconf-query; do
    command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

screens=$(realpath -m "${1:-.}")
mkdir -p "$screens"
# A private desktop: display, window manager, session bus and a scratch home,
# where the program's settings go.
# shellcheck source-path=SCRIPTDIR source=../../tools/private-desktop.sh
. "$(dirname "$0")/../../tools/private-desktop.sh"

shot() { # name: the screen, cut to what is on it, in few colours
    import -window root "$scratch/shot.png"
    convert "$scratch/shot.png" -trim +repage -colors 64 "PNG8:$screens/$1.png"
}

# The finder shows its category list only when told to.
xfconf-query -c xfce4-appfinder -p /hide-category-pane -n -t bool -s false
xfce4-appfinder --disable-server >/dev/null 2>&1 &
pids+=($!)
timeout 20 xdotool search --sync --onlyvisible --name "Application Finder" >/dev/null
sleep 3
xdotool mousemove 414 438 click 1   # the Graphics category
sleep 1.5
xdotool mousemove 650 380 click 1   # its entry for Pictoloom
sleep 1.5
shot appfinder-menu
xdotool mousemove 882 657 click 1   # Launch
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Pictoloom v")
[ -n "$window" ] || { echo "FAIL: no Pictoloom window after Launch"; exit 1; }
sleep 3
xdotool mousemove 5 5
shot appfinder-started
pid=$(xdotool getwindowpid "$window")
echo "started: $(readlink "/proc/$pid/exe")"
xdotool windowclose "$window"
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
settings=$(find "$XDG_CONFIG_HOME/pictoloom" -type f 2>/dev/null)
echo "settings: ${settings#"$HOME"/}"
[ -n "$settings" ] || { echo "FAIL: no settings in the user's folder"; exit 1; }
echo "screenshots in $screens"
