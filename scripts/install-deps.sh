#!/usr/bin/env bash
# Installs the Debian packages Quelmar builds with; only those missing. Safe to re-run.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libenet-dev nlohmann-json3-dev libpugixml-dev libssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    echo "deps: $pkg already installed"
  else
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: nothing to install"
  exit 0
fi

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

echo "deps: updating the package lists"
with_lock_wait $SUDO apt-get update -q
echo "deps: installing ${missing[*]}"
with_lock_wait $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "deps: done"
