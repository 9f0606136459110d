#!/usr/bin/env bash
# Installs the Debian packages KALDOR builds and tests with, skipping those already present.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libbenchmark-dev
  libcairo2-dev zlib1g-dev libx11-dev
  hershey-fonts-data
  hp2xx librsvg2-bin
  clang libclang-rt-dev
  python3-vtk9
  libnetcdf-dev netcdf-bin python3-netcdf4 python3-xarray
  libfftw3-dev
  python3-numpy python3-matplotlib python3-pandas python3-scipy
  python3-dev python3-pybind11 pybind11-dev
  python3-nbclient python3-nbformat python3-ipykernel
  xvfb x11-apps
  pybind11-dev python3-dev python3-pandas
  slurmctld slurmd slurm-client munge
  nlohmann-json3-dev
  emscripten
  chromium chromium-driver python3-selenium
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
