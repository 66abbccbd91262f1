#!/bin/sh
# Fetches Debian's source package of the installed Qt Location into a folder
# of the build tree: the geoservice plug-in interface lives in Qt Location's
# private headers, which Debian ships in no binary package. apt checks the
# files against the signed source index of a private list folder, so nothing
# of the system's apt configuration changes.
#
# usage: fetch-qtlocation-source.sh <folder>
# Leaves <folder>/src with the unpacked source tree; does nothing when it
# is already there.
set -eu

folder=$1
if [ -f "$folder/src/include/QtLocation/headers.pri" ]; then
  exit 0
fi

version=$(dpkg-query -W -f='${Version}' qtlocation5-dev)
work="$folder/apt"
rm -rf "$work" "$folder/src"
mkdir -p "$work/lists/partial" "$work/archives/partial"
cat > "$work/sources.list" <<LIST
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
LIST

apt_private() {
  apt-get -q \
    -o Dir::Etc::SourceList="$work/sources.list" \
    -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$work/lists" \
    -o Dir::Cache::Archives="$work/archives" \
    -o Debug::NoLocking=true \
    "$@"
}

apt_private update >/dev/null
cd "$work"
apt_private source --download-only "qtlocation-opensource-src=$version" >/dev/null 2>&1 ||
  apt_private source --download-only qtlocation-opensource-src >/dev/null
# The files were checked against the signed index above.
dpkg-source --no-check -x qtlocation-opensource-src_*.dsc "$folder/src" >/dev/null
# dpkg-source leaves a copy of the upstream tarball beside the tree.
rm -rf "$work" "$folder"/qtlocation-opensource-src_*
