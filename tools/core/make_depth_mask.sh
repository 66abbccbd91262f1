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
set -eu

packer=$1
output=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-mask-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# GMT keeps its history and settings in the working and user folders; keep
# both private so nobody's defaults change the result.
cd "$work"
export GMT_USERDIR="$work"
export GMT_TMPDIR="$work"

# -N: ocean / land / lake / island in a lake / pond on such an island.
gmt grdlandmask -R0/359.98/-75/75 -I0.02 -Dh -N1/0/1/0/1 -G"$work/mask.nc=nb" --GMT_HISTORY=false
# Rows from the north, each from the west, one signed byte per node.
gmt grd2xyz "$work/mask.nc" -ZTLc --GMT_HISTORY=false | "$packer" - "$output" 7501 18000
