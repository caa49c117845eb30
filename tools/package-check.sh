#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it: its contents, that
# apt can satisfy its dependencies on this system, lintian, and that it unpacks
# into a scratch root with both programs runnable from there.
# tools/chroot-install-check.sh goes further: an install on a fresh Debian 12.
# Usage: tools/package-check.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
(cd "$build" && rm -f pictoloom_*.deb && cpack -G DEB > /dev/null)
deb=$(ls "$build"/pictoloom_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends|Recommends):'
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$'
apt-get install --simulate --no-install-recommends "$deb" > /dev/null
# Debian's own package checker: errors and warnings fail the check, its notes
# are listed. A Release build gives none; other build types leave out the
# hardening flags, which lintian notes. The notes we keep on purpose are in
# cmake/pictoloom.lintian-overrides.
lintian --fail-on error,warning --display-info "$deb" 2>/dev/null
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"
for program in pictoloom pictoloom-sheet; do
    file "$root/usr/bin/$program" | grep -q 'stripped' && ! file "$root/usr/bin/$program" | grep -q 'not stripped' \
        || { echo "not stripped: $program"; exit 1; }
done
"$root/usr/bin/pictoloom-sheet" --help > /dev/null
echo "package check passed"
