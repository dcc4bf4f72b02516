#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing.
# As root it installs them; otherwise it prints the install line and stops.
set -euo pipefail

packages=(g++ clang clang-format make cmake pkg-config libeigen3-dev libcxxopts-dev libgtest-dev
          nlohmann-json3-dev libgraphviz-dev libyaml-cpp-dev chromium python3)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
