#!/bin/sh
# Runs a test program with a temporary folder of its own: TMPDIR (and
# GoogleTest's TEST_TMPDIR) name a new, empty folder, removed afterwards.
# Runs of the same or of another build on one host cannot meet in /tmp.
# A test that leaves files behind in it fails: tests clean up after themselves.
# Usage: RunInOwnTemporaryFolder.sh NAME PROGRAM [ARGUMENT...]
name=$1
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-$name-XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
TMPDIR=$folder TEST_TMPDIR=$folder "$@"
status=$?
leftovers=$(ls -A "$folder")
if [ "$status" -eq 0 ] && [ -n "$leftovers" ]; then
  echo "$name left files in its temporary folder:" $leftovers >&2
  status=1
fi
exit "$status"
