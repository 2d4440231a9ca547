#!/usr/bin/env bash
# Times `make test` as CI runs it: a fresh clone of the committed HEAD (or of the revision given
# as the first argument) in a temporary folder, two cores, no compiler cache. Prints the minutes
# of each step (normal build, sanitizer build, each test run) and of the whole run, each with
# the processor minutes (user + system) it used: on a machine that other work keeps busy the
# wall-clock minutes of two pinned cores grow with that work, while the processor minutes
# stay about what the step costs (two cores give roughly half of them as wall-clock minutes).
#
#   tools/citime.sh [revision]
#
# CITIME_CPUS   cores the run is pinned to (default 0,1); JOBS follows their number
# CITIME_KEEP=1 keeps the clone with its build folders and logs (it is removed otherwise)
set -uo pipefail

src=$(cd "$(dirname "$0")/.." && git rev-parse --show-toplevel) || exit 1
rev=$(git -C "$src" rev-parse --verify "${1:-HEAD}^{commit}") || { echo "citime: no revision ${1:-HEAD}" >&2; exit 1; }
cpus=${CITIME_CPUS:-0,1}
jobs=$(taskset -c "$cpus" nproc)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/marvex-citime.XXXXXX")
clone="$tmp/marvexengine"
git clone -q --no-hardlinks "$src" "$clone" && git -C "$clone" checkout -q --detach "$rev" || exit 1

export CCACHE_DISABLE=1 JOBS=$jobs
echo "citime: $(git -C "$clone" log -1 --format='%h %s' | cut -c1-90)"
echo "citime: cores $cpus, $jobs jobs, ccache off, clone in $clone"
echo "citime: load at start: $(uptime | sed 's/.*load average: //')"

# The Makefile splits `make test` into timed steps; a revision that predates the split runs
# the same commands its own `make test` ran.
if make -C "$clone" -n build-test >/dev/null 2>&1; then
  steps=("normal build|make build-test" "sanitizer build|make build-asan"
         "normal tests|make test-normal" "sanitizer tests|make test-asan")
else
  steps=("normal build|make build" "sanitizer build|make build-asan"
         "normal tests|cd build && ctest --output-on-failure -j $jobs"
         "sanitizer tests|cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $jobs")
fi

now() { date +%s.%N; }
minutes() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.1f", (b - a) / 60 }'; }
# Sets cpu to the seconds of user and system time of the finished children of this shell:
# bash's `times`, run in this shell (in a pipe or $(...) it would see only a subshell's).
cpuseconds() {
  times >"$tmp/times"
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } printf "%.2f", t }' "$tmp/times")
}
report=()
status=0
t0=$(now)
cpuseconds; c0=$cpu
for step in "${steps[@]}"; do
  name=${step%%|*}
  cmd=${step#*|}
  log="$tmp/${name// /-}.log"
  t1=$(now)
  cpuseconds; c1=$cpu
  (cd "$clone" && taskset -c "$cpus" bash -c "$cmd") >"$log" 2>&1
  rc=$?
  t2=$(now)
  cpuseconds; c2=$cpu
  line="$(minutes "$t1" "$t2") min  (cpu $(minutes "$c1" "$c2"))  $name"
  [ $rc -ne 0 ] && line="$line  FAILED (exit $rc, log $log)" && status=1
  echo "citime: $line"
  report+=("$line")
  [ $rc -ne 0 ] && break
done
t3=$(now)
cpuseconds; c3=$cpu

echo
echo "citime summary ($(git -C "$clone" log -1 --format=%h), cores $cpus, ccache off)"
printf '  %s\n' "${report[@]}"
echo "  $(minutes "$t0" "$t3") min  (cpu $(minutes "$c0" "$c3"))  make test"
echo "  load at end: $(uptime | sed 's/.*load average: //')"

if [ "${CITIME_KEEP:-0}" = 1 ] || [ $status -ne 0 ]; then
  echo "  clone and logs kept in $tmp"
else
  rm -rf "$tmp"
fi
exit $status
