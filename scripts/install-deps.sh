#!/usr/bin/env bash
# Installs the Debian packages Quelmar builds with; only those missing. Safe to re-run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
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

# Another install (an unattended upgrade, a second terminal) may hold the package lock: wait
# for it, saying so, instead of failing at once.
LOCK_WAIT="${QUELMAR_LOCK_WAIT:-300}"
with_lock_wait() {
  local waited=0 status err
  err="$(mktemp)"
  while :; do
    set +e
    "$@" 2>"$err"
    status=$?
    set -e
    cat "$err" >&2
    if [ "$status" -ne 100 ] || ! grep -qiE "could not get lock|unable to acquire|unable to lock" "$err"; then
      rm -f "$err"
      return "$status"
    fi
    if [ "$waited" -ge "$LOCK_WAIT" ]; then
      echo "deps: the package lock was still held after ${LOCK_WAIT} s; giving up" >&2
      rm -f "$err"
      return "$status"
    fi
    if [ "$waited" -eq 0 ]; then
      echo "deps: another package install holds the lock; waiting for it (up to ${LOCK_WAIT} s)"
    fi
    sleep 5
    waited=$((waited + 5))
  done
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: no package to install"
else
  echo "deps: updating the package lists"
  with_lock_wait $SUDO apt-get update -q
  echo "deps: installing ${missing[*]}"
  with_lock_wait $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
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
