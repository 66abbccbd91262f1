#!/bin/sh
# Makes the global depth mask "bathymetry.global.masked.data" from the GSHHG
# high-resolution shorelines with GMT: 7501 x 18000 nodes of 0.02 degree from
# 75 N to 75 S and from 0 eastward, one bit per node, set for water.
#
# Water is the ocean, lakes (a sailor sails the Great Lakes, the Caspian Sea
# and Lake Geneva) and ponds on islands in lakes; land is the continents and
# islands, also islands in lakes. Antarctic ice shelves count as land.
#
# usage: make_depth_mask.sh <zarvoMaskPacker> <output file>
#        make_depth_mask.sh --strip <west> <east> <output file>
# The second form writes the nodes from <west> to <east> degrees of the same
# shorelines, one byte per node (non-zero for water), rows from the north,
# each from the west: what the mask is checked against.
set -eu

work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-mask-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# GMT keeps its history and settings in the working and user folders; keep
# both private so nobody's defaults change the result.
export GMT_USERDIR="$work"
export GMT_TMPDIR="$work"

# landmask <west> <east> <grid>: the nodes from 75 N to 75 S.
# -N: ocean / land / lake / island in a lake / pond on such an island.
landmask() {
  gmt grdlandmask -R"$1/$2/-75/75" -I0.02 -Dh -N1/0/1/0/1 -G"$3=nb" --GMT_HISTORY=false
}

# GMT misjudges nodes on the edge of its region where a shoreline crosses
# that edge (with the region 0/359.98, the Gulf of Guinea south of Ghana read
# as land at 0 degrees, and other water on both sides of Greenwich). So every
# node is made one degree or more inside a region: the strip, or each half of
# the globe, is made wider, cut back, and the halves are joined.
cut() {
  gmt grdcut "$1" -R"$2/$3/-75/75" -G"$4=nb" --GMT_HISTORY=false
}

# Rows from the north, each from the west, one signed byte per node.
bytes() {
  gmt grd2xyz "$1" -ZTLc --GMT_HISTORY=false
}

if [ "$1" = "--strip" ]; then
  west=$2
  east=$3
  output=$(realpath -m "$4")
  cd "$work"
  landmask "$(awk "BEGIN { print $west - 1 }")" "$(awk "BEGIN { print $east + 1 }")" wide.nc
  cut wide.nc "$west" "$east" strip.nc
  bytes strip.nc > "$output.part"
  mv "$output.part" "$output"
  exit 0
fi

packer=$(realpath "$1")
output=$(realpath -m "$2")
cd "$work"
landmask -1 181 west.nc
landmask 179 361 east.nc
cut west.nc 0 180 west_half.nc
cut east.nc 180 359.98 east_half.nc
# The joined grid runs from 180 W to 180 E; the cut takes it from 0 east.
gmt grdpaste west_half.nc east_half.nc -Gglobe.nc=nb --GMT_HISTORY=false
cut globe.nc 0 359.98 mask.nc
bytes mask.nc | "$packer" - "$output" 7501 18000
