#!/bin/bash
# Drives the real file managers under Xvfb and checks, for each one installed:
#  - the folder entry is in the context menu of a folder named with blanks,
#    quotes, "$", a backslash, backticks, "%f" and non-ASCII letters, and
#    choosing it starts the program with exactly that folder;
#  - Copy and Cut of two files put on the clipboard what the clipboard watch
#    turns into the right two paths.
# Run before a release; too heavy for CI (each file manager is a desktop's
# worth of packages). Usage:
#   tools/filemanager-check.sh <build folder> [screenshot folder]
# ONLY="Nemo Caja" checks only those.
# Needs xvfb, openbox, xdotool, dbus-x11, xclip and imagemagick, plus the file
# managers to check (dolphin, nautilus, nemo, caja + caja-actions, pcmanfm +
# libfm-modules, pcmanfm-qt, thunar). The mouse positions are those of Debian
# 12's versions on a 1280x900 screen with openbox, run as root (Dolphin and
# Thunar then show a warning bar); a screenshot of every menu is kept, so a
# changed layout shows at once.
set -u

build=${1:?usage: filemanager-check.sh <build folder> [screenshot folder]}
probe=$(realpath "$build")/tests/e2e/filemanager_probe
[ -x "$probe" ] || { echo "missing $probe (cmake --build $build --target filemanager_probe)"; exit 2; }
for tool in Xvfb openbox xdotool dbus-daemon xclip import; do
    command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

screens=$(realpath -m "${2:-filemanager-screens}")
mkdir -p "$screens"
# A private desktop: display, window manager, session bus and home.
# shellcheck source-path=SCRIPTDIR source=private-desktop.sh
. "$(dirname "$0")/private-desktop.sh"

# The folder to index and, beside it, a stand-in for the program that records
# its arguments; both names are hard to quote.
work=$scratch/work
target="$work/Fötos \$HOME 'ä' \"ü\" \\ x \`id\` %f"
program_folder="$work/My \"Apps\" \$PATH 'q' \\ Ünïcødé 100%f"
mkdir -p "$target" "$program_folder"
arguments=$scratch/arguments.txt
cat > "$program_folder/pictoloom" <<EOF
#!/bin/sh
{ printf '%s\n' "\$#"; for a in "\$@"; do printf '<%s>\n' "\$a"; done; } >> '$arguments'
EOF
chmod +x "$program_folder/pictoloom"
expected_arguments=$(printf '1\n<%s>' "$target")

copied=$scratch/copied
mkdir -p "$copied"
convert -size 20x20 xc:red "$copied/a b ü.jpg"
convert -size 20x20 xc:blue "$copied/Ünï #2.jpg"
expected_paths=$(printf '<%s>\n<%s>' "$copied/a b ü.jpg" "$copied/Ünï #2.jpg")

"$probe" entry "$program_folder/pictoloom" >/dev/null || { echo "FAIL: the entry could not be added"; exit 1; }

passed=0
failed=0
check() { # name, what, got, expected
    if [ "$3" = "$4" ]; then
        echo "PASS: $1: $2"; passed=$((passed + 1))
    else
        printf 'FAIL: %s: %s\n  got:      %s\n  expected: %s\n' "$1" "$2" "$3" "$4"; failed=$((failed + 1))
    fi
}

started=
start() { # folder, command...
    local folder=$1; shift
    "$@" "$folder" >"$scratch/${*: -1}.log" 2>&1 &
    started=$!
    # A window named after the folder, then time to list it.
    timeout 20 xdotool search --sync --onlyvisible --name "${folder##*/}" >/dev/null
    sleep 4
}
stop() {
    kill "$started" 2>/dev/null
    wait "$started" 2>/dev/null
    # Single-instance programs let go of their bus name a moment later.
    sleep 2
}

# name, packages, folder item x y, menu items to click in turn ("x,y ..."),
# an empty spot of the file view x y, command...
check_file_manager() {
    local name=$1 package=$2 item_x=$3 item_y=$4 steps=$5 empty_x=$6 empty_y=$7
    shift 7
    case " ${ONLY:-$name} " in *" $name "*) ;; *) return ;; esac
    local one
    for one in $package; do
        if ! dpkg-query -W -f='${Status}' "$one" 2>/dev/null | grep -q 'ok installed'; then
            echo "skipped: $name ($one is not installed)"
            return
        fi
    done
    echo "$name $(dpkg-query -W -f='${Version}' ${package%% *})"

    : > "$arguments"
    start "$work" "$@"
    xdotool mousemove "$item_x" "$item_y" click 3
    sleep 1.5
    local step
    for step in $steps; do
        xdotool mousemove "${step%,*}" "${step#*,}"
        sleep 1
        [ "$step" = "${steps##* }" ] && import -window root "$screens/$name-menu.png"
        xdotool click 1
        sleep 1
    done
    for _ in $(seq 20); do [ -s "$arguments" ] && break; sleep 0.5; done
    check "$name" "folder entry" "$(cat "$arguments")" "$expected_arguments"
    stop

    start "$copied" "$@"
    xdotool mousemove "$empty_x" "$empty_y" click 1
    sleep 0.5
    local key
    for key in ctrl+c ctrl+x; do
        xdotool key ctrl+a
        sleep 0.5
        import -window root "$screens/$name-selected.png"
        xdotool key $key
        sleep 1
        echo "  $key offers: $(xclip -selection clipboard -t TARGETS -o | tr '\n' ' ')"
        check "$name" "clipboard after $key" "$("$probe" clipboard | grep '^<')" "$expected_paths"
    done
    stop
}

check_file_manager Dolphin dolphin 584 377 "700,697" 800 600 dolphin
# Outside a GNOME session Nautilus waits for gvfs forever; local files need none.
check_file_manager Nautilus nautilus 531 300 "600,356 650,356" 900 600 \
    env GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix nautilus
check_file_manager Nemo nemo 476 335 "600,454" 800 600 nemo
check_file_manager Caja "caja caja-actions" 475 325 "580,647 820,647" 700 600 caja --no-desktop
check_file_manager PCManFM "pcmanfm libfm-modules" 525 315 "660,628" 700 500 pcmanfm
check_file_manager PCManFM-Qt pcmanfm-qt 525 392 "650,685" 800 550 pcmanfm-qt
check_file_manager Thunar thunar 564 360 "697,657" 800 550 thunar

echo "screenshots in $screens"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
