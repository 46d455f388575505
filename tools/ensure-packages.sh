#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present. As root it installs
# what is missing with apt-get; otherwise it prints the one apt-get line needed.
# Usage: tools/ensure-packages.sh [play|test]
set -euo pipefail
need=(cmake ninja-build pkg-config g++ libsdl2-dev libepoxy-dev libopenal-dev libbullet-dev
      nlohmann-json3-dev libstb-dev fonts-dejavu-core libcli11-dev gettext)
if [ "${1:-play}" = test ]; then
  need+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri clang libclang-rt-14-dev
        dpkg-dev desktop-file-utils appstream man-db lintian python3)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
