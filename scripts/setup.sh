#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing.
# As root it installs them; otherwise it prints the install line and stops.
# Then the page tests' one npm package (playwright-core, which drives the
# system's Chromium and downloads no browser) from tests/pages/package-lock.json.
# Debian's npm is installed only when no npm is on the machine (a NodeSource
# node brings its own).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

page_packages() {
  if ! command -v npm > /dev/null; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "npm is missing; install it with: sudo apt-get install -y npm"
      exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm
  fi
  # Already there in the locked version: nothing to do (run.sh calls this
  # script on every run). npm's own lines go to standard error.
  local pages="$here/tests/pages"
  local want have
  want=$(sed -n '/"node_modules\/playwright-core"/,/}/s/.*"version": "\([^"]*\)".*/\1/p' \
           "$pages/package-lock.json")
  have=$(sed -n 's/^  "version": "\([^"]*\)".*/\1/p' \
           "$pages/node_modules/playwright-core/package.json" 2> /dev/null || true)
  [[ -n $want && $want == "$have" ]] && return 0
  (cd "$pages" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) >&2
}

packages=(g++ clang clang-format make cmake pkg-config libeigen3-dev libcxxopts-dev libgtest-dev
          nlohmann-json3-dev libgraphviz-dev libyaml-cpp-dev libssl-dev chromium python3)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  page_packages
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
page_packages
