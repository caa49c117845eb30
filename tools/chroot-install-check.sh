#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 the way a user would
# (`apt install ./pictoloom_*.deb`), runs both programs there, makes a sheet,
# then removes the package and checks that none of its files are left.
# The fresh system is a minimal bookworm made with debootstrap from the mirror
# apt on this machine uses. Needs root, debootstrap and that mirror; about three
# minutes for a new system, seconds when an earlier one is given again. Not run
# in CI, which has no mirror access beyond its package installs.
# Usage: tools/chroot-install-check.sh [BUILD_DIR] [SYSTEM_DIR]
#   SYSTEM_DIR: keep the fresh system there (made when missing) instead of a
#   scratch folder removed at the end.
set -euo pipefail
build=$(realpath "${1:-build}")
deb=$(ls "$build"/pictoloom_*.deb)

mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}

if [ -n "${2:-}" ]; then
    root=$(realpath -m "$2")
else
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
fi
if [ ! -e "$root/etc/debian_version" ]; then
    echo "making a fresh Debian 12 in $root from $mirror"
    debootstrap --variant=minbase bookworm "$root" "$mirror" > "$root.debootstrap.log" 2>&1 \
        || { tail -n 20 "$root.debootstrap.log"; exit 1; }
    rm -f "$root.debootstrap.log"
fi
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/pictoloom.deb"
before=$(mktemp)
trap 'rm -f "$before"; [ -n "${2:-}" ] || rm -rf "$root"' EXIT
find "$root/usr" "$root/etc" | sort > "$before"

in_root apt-get update -q > /dev/null
in_root apt-get install -y -q /tmp/pictoloom.deb > "$root.install.log" 2>&1 \
    || { tail -n 20 "$root.install.log"; exit 1; }
rm -f "$root.install.log"
echo "installed: $(in_root dpkg-query -W -f '${Package} ${Version}' pictoloom)"
in_root pictoloom-sheet --help > /dev/null
in_root pictoloom --version
in_root man -w pictoloom pictoloom-sheet > /dev/null 2>&1 || in_root test -e /usr/share/man/man1/pictoloom.1.gz
# A sheet of one picture, made by the installed engine from a picture it can read.
in_root sh -c 'mkdir -p /tmp/pics && cp /usr/share/icons/hicolor/256x256/apps/io.github.pictoloom.Pictoloom.png /tmp/pics/a.png'
in_root pictoloom-sheet --extensions .png /tmp/pics -o /tmp/sheet.jpg > /dev/null
in_root test -s /tmp/sheet.jpg
echo "the installed programs run and make a sheet"

in_root apt-get purge -y -q --autoremove pictoloom > /dev/null 2>&1
rm -rf "$root/tmp/pics" "$root/tmp/sheet.jpg" "$root/tmp/pictoloom.deb"
left=$(find "$root/usr" "$root/etc" | sort | comm -13 "$before" - | grep -i pictoloom || true)
if [ -n "$left" ]; then
    echo "left behind after removal:"; echo "$left"; exit 1
fi
echo "removed cleanly; chroot install check passed"
