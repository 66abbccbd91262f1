#!/bin/sh
# Makes the chart's tile store from the GSHHG high-resolution shorelines:
# GMT writes the shorelines of every level (coast, lake, island in a lake,
# pond; the Antarctic ice-shelf front as the coast, as for the depth mask)
# and zarvoTileMaker draws the tiles of zoom 2 to <max zoom>.
#
# usage: make_tile_store.sh <zarvoTileMaker> <output folder> <max zoom>
set -eu

maker=$1
output=$2
zoom=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-tiles-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# GMT keeps its history and settings in the working and user folders; keep
# both private so nobody's defaults change the result.
cd "$work"
export GMT_USERDIR="$work"
export GMT_TMPDIR="$work"

gmt coast -Rd -Dh -W -M --GMT_HISTORY=false > "$work/shorelines.txt"

# The store appears whole or not at all.
rm -rf "$output.part"
mkdir -p "$output.part"
"$maker" "$work/shorelines.txt" "$output.part/" "$zoom"
rm -rf "$output"
mv "$output.part" "$output"
