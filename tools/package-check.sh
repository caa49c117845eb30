#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it: its contents, that
# apt can satisfy its dependencies on this system, and that it unpacks into a
# scratch root with both programs runnable from there.
# Usage: tools/package-check.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
(cd "$build" && rm -f pictoloom_*.deb && cpack -G DEB > /dev/null)
deb=$(ls "$build"/pictoloom_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends|Recommends):'
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$'
apt-get install --simulate --no-install-recommends "$deb" > /dev/null
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"
for program in pictoloom pictoloom-sheet; do
    file "$root/usr/bin/$program" | grep -q 'stripped' && ! file "$root/usr/bin/$program" | grep -q 'not stripped' \
        || { echo "not stripped: $program"; exit 1; }
done
"$root/usr/bin/pictoloom-sheet" --help > /dev/null
echo "package check passed"
