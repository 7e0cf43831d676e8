#!/usr/bin/env bash
# Installs the Debian packages Quelmar builds with; only those missing. Safe to re-run.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libenet-dev nlohmann-json3-dev libpugixml-dev libssl-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  chromium
)
# The site's browser test runs under node. A node that is already there brings its own npm, and
# Debian's npm package conflicts with it, so node and npm come from Debian only when missing.
if ! command -v node >/dev/null 2>&1; then
  PACKAGES+=(nodejs)
fi
if ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(npm)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    echo "deps: $pkg already installed"
  else
    missing+=("$pkg")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: no package to install"
else
  echo "deps: updating the package lists"
  $SUDO apt-get update -q
  echo "deps: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser test's own packages, pinned by its lock file; puppeteer-core downloads no browser.
site_tests="$(dirname "$0")/../tests/site"
if [ -f "$site_tests/package-lock.json" ]; then
  lock_copy="$site_tests/node_modules/.package-lock.json"
  if [ -f "$lock_copy" ] && [ "$lock_copy" -nt "$site_tests/package-lock.json" ]; then
    echo "deps: the site test's npm packages are already installed"
  else
    echo "deps: npm ci in tests/site"
    (cd "$site_tests" && npm ci --no-audit --no-fund)
  fi
fi
echo "deps: done"
