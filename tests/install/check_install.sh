#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop finds there:
# both programs, the launcher and the software-centre entry (each passing its
# validator), the icon in every size, the compressed man pages, the copyright
# notice and the readme.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

id=io.github.pictoloom.Pictoloom
status=0
need() { [ -e "$prefix/$1" ] || { echo "not installed: $1"; status=1; }; }
need bin/pictoloom
need bin/pictoloom-sheet
need share/applications/$id.desktop
need share/metainfo/$id.metainfo.xml
need share/icons/hicolor/scalable/apps/$id.svg
for size in 16 24 32 48 64 128 256; do
    need share/icons/hicolor/${size}x${size}/apps/$id.png
done
for page in pictoloom pictoloom-sheet; do
    need share/man/man1/$page.1.gz
    # man reads it only when it is gzip data holding the page.
    gzip -dc "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q '^\.TH' \
        || { echo "not a compressed man page: $page.1.gz"; status=1; }
done
need share/doc/pictoloom/copyright
need share/pictoloom/pictoloom.rtf
need share/pictoloom/pictoloom.html

desktop-file-validate "$prefix/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" > /dev/null || {
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"; status=1; }

exit "$status"
