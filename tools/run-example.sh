#!/usr/bin/env bash
# Runs the engine on the bundled example deck in a scratch folder and says where the report is.
set -uo pipefail
bin=$(realpath "$1")
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/marvex-example.XXXXXX")
cp -r "$src/examples/." "$work/"
cd "$work"
"$bin" example.dat
rc=$?
echo
echo "example run finished with exit status $rc in $work"
ls "$work"/*.fit >/dev/null 2>&1 && echo "report: $(ls "$work"/*.fit)"
exit $rc
