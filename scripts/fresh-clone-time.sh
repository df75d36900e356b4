#!/usr/bin/env bash
# Times ./test.sh as a newcomer first meets it: a fresh clone of this checkout's last commit in a
# temporary folder, an empty compiler cache, CI=true. Prints, once it has ended, the steps with
# the times they started and test.sh's table of every step's wall and processor seconds, with the
# load average before and after: the wall figures hold only on an idle machine, the processor
# figures move much less with the load. Packages are installed as test.sh does; those already
# there cost no time.
# The whole output stays in $TMPDIR/torvek-fresh-clone.log.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=${TMPDIR:-/tmp}/torvek-fresh-clone.log
git clone -q . "$work/torvek"
export CCACHE_DIR=$work/ccache
echo "fresh clone of $(git rev-parse --short HEAD), empty ccache, $(nproc) cores," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
start=$SECONDS
status=0
CI=true "$work/torvek/test.sh" >"$log" 2>&1 || status=$?
grep -E '^(== |step times|Installing)|^ +[0-9]+ +[0-9]+  ' "$log"
echo "test.sh ended with status $status after $((SECONDS - start)) s," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg); the whole output is in $log"
exit "$status"
