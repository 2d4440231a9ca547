#!/usr/bin/env bash
# Collects every file that the test suite's runs and the worked examples write, so that two
# builds can be compared file by file with tools/compareoutputs.py (a change meant to keep
# behaviour is shown to keep it that way).
#
#   tools/keepoutputs.sh <build folder> <output folder>
#
# The tests run with MARVEX_TEST_KEEP set, so their temporary folders stay (named without the
# process number); each example folder is copied and every `run` line of its check.txt is run
# there in order, the screen kept in .screen-<deck>.txt. Both run in one fixed scratch folder,
# so that the paths the runs write into their files are the same for every build, and are then
# moved to <output folder>/suite and <output folder>/examples. One collection at a time.
# When faketime is installed (Debian package faketime) every run sees the same frozen clock,
# so that dates drawn into plots and other binary files compare equal too; MARVEX_KEEP_CLOCK=real
# turns that off. MARVEX_KEEP_JOBS sets the number of test processes (default: the cores).
set -uo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
src=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$build/marvex_tests" ] && [ -x "$build/marvexengine" ] || { echo "keepoutputs: no marvex_tests or marvexengine in $build" >&2; exit 1; }
scratch="${TMPDIR:-/tmp}/marvex-keep"
rm -rf "$out" "$scratch"
mkdir -p "$out" "$scratch/suite" "$scratch/examples"

clock=()
if [ "${MARVEX_KEEP_CLOCK:-}" != real ] && command -v faketime >/dev/null 2>&1; then
  clock=(faketime '2026-01-01 00:00:00')
fi
export MARVEX_KEEP_BIN="$build/marvex_tests" MARVEX_KEEP_LOGS="$out/failed"
mkdir -p "$MARVEX_KEEP_LOGS"

# One run of the test binary per suite, each with its own temporary folders.
jobs=${MARVEX_KEEP_JOBS:-$(nproc)}
"$build/marvex_tests" --gtest_list_tests | sed -n 's/^\([^ #][^ ]*\)\.\( .*\)\?$/\1/p' |
  (cd "$build" && TMPDIR="$scratch/suite" MARVEX_TEST_KEEP=1 \
     xargs -P "$jobs" -I{} "${clock[@]}" sh -c 'log="$MARVEX_KEEP_LOGS/$(echo "$1" | tr / _).txt"; "$MARVEX_KEEP_BIN" --gtest_filter="$1.*" >"$log" 2>&1 && rm "$log" || echo "keepoutputs: suite $1 failed (log in $log)" >&2' sh {})

for ex in "$src"/examples/*/; do
  name=$(basename "$ex")
  [ -f "$ex/check.txt" ] || continue
  work="$scratch/examples/$name"
  cp -r "$ex." "$work"
  sed -n 's/^run[[:space:]]\+\([^[:space:]]\+\).*/\1/p' "$ex/check.txt" | while read -r deck; do
    (cd "$work" && "${clock[@]}" "$build/marvexengine" "$deck" >".screen-$deck.txt" 2>&1)
  done
done
mv "$scratch/suite" "$scratch/examples" "$out/" && rmdir "$scratch"
rmdir "$MARVEX_KEEP_LOGS" 2>/dev/null
echo "keepoutputs: $(find "$out" -type f | wc -l) files in $out"
