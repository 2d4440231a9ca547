#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing (needs root
# or sudo). gfortran is the run-time the Fortran-style I/O module is compared with in tests;
# Boost (headers only: PFR) gives the tests a field-by-field walk over the run-wide records;
# python3 runs tools/checkfloors.py, the include check of `make test`.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
      libeigen3-dev liblapack-dev zlib1g-dev libpng-dev libcairo2-dev libcgns-dev libnlopt-dev
      gfortran libboost1.81-dev python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
