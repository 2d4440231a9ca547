#!/usr/bin/env bash
# Runs the engine on the worked example examples/fit (or the example folder named as the
# second argument) in a scratch copy of its folder, and says where the report is.
set -uo pipefail
bin=$(realpath "$1")
name=${2:-fit}
src=$(cd "$(dirname "$0")/.." && pwd)
example="$src/examples/$name"
deck=$(sed -n 's/^run[[:space:]]\+\([^[:space:]]\+\).*/\1/p' "$example/check.txt" | head -n 1)
work=$(mktemp -d "${TMPDIR:-/tmp}/marvex-example.XXXXXX")
cp -r "$example/." "$work/"
cd "$work"
"$bin" "$deck"
rc=$?
echo
echo "example $name finished with exit status $rc in $work"
ls "$work"/*.fit >/dev/null 2>&1 && echo "report: $(ls "$work"/*.fit)"
exit $rc
