#!/usr/bin/env bash
# Runs the engine on the worked example examples/fit (or the example folder named as the
# second argument) in a scratch copy of its folder: every deck of a `run` line of the
# folder's check.txt, in order, as the examples test does (a later deck may read what an
# earlier one wrote). Stops at the first run that fails, and says where the reports are.
set -uo pipefail
bin=$(realpath "$1")
name=${2:-fit}
src=$(cd "$(dirname "$0")/.." && pwd)
example="$src/examples/$name"
if [ ! -f "$example/check.txt" ]; then
    echo "no example $name: $example/check.txt not found" >&2
    exit 1
fi
mapfile -t decks < <(sed -n 's/^[[:space:]]*run[[:space:]]\+\([^[:space:]]\+\).*/\1/p' "$example/check.txt")
if [ ${#decks[@]} -eq 0 ]; then
    echo "examples/$name/check.txt runs no deck" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/marvex-example.XXXXXX")
cp -r "$example/." "$work/"
rm -f "$work"/*.fit  # a run appends to its report: start from none
cd "$work"
rc=0
for deck in "${decks[@]}"; do
    "$bin" "$deck"
    rc=$?
    echo
    echo "example $name, deck $deck: exit status $rc"
    [ $rc -eq 0 ] || break
done
echo "the runs are in $work"
for report in "$work"/*.fit; do
    [ -e "$report" ] && echo "report: $report"
done
exit $rc
