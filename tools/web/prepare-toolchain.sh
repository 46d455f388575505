#!/usr/bin/env bash
# Prepares the browser build's toolchain without the network beyond Debian's own
# archive: Debian's Emscripten with a writable copy of its frozen cache, and SDL2 and
# Bullet built for WebAssembly from Debian's source packages, all in a cache folder
# outside the source tree. Each step leaves a stamp, so a second run takes a moment.
# Prints the path of env.sh, which the web build sources.
#   tools/web/prepare-toolchain.sh [--cache DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${DRIFTLINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/driftline-web}"
while [ $# -gt 0 ]; do
  case "$1" in
    --cache) cache="$2"; shift 2 ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "prepare-toolchain: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
log() { echo "prepare-toolchain: $*" >&2; }

# 1. Debian packages.
need=()
for p in emscripten dpkg-dev cmake ninja-build nlohmann-json3-dev libstb-dev libcli11-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    log "installing ${need[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}" >&2
  else
    log "missing packages; run: sudo apt-get install ${need[*]}"; exit 1
  fi
fi

# 2. A writable copy of the frozen cache, and the environment emcc needs here.
if [ ! -f "$cache/em-cache.stamp" ]; then
  log "copying Emscripten's cache"
  rm -rf "$cache/em-cache"
  cp -a /usr/share/emscripten/cache "$cache/em-cache"
  touch "$cache/em-cache.stamp"
fi
cat > "$cache/env.sh" <<ENV
# Written by tools/web/prepare-toolchain.sh: what Debian's emcc needs on this machine.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$cache/em-cache"
export EM_FROZEN_CACHE=
export EMSDK_PYTHON=/usr/bin/python3
export DRIFTLINE_WEB_PREFIX="$cache/prefix"
export DRIFTLINE_WEB_HEADERS="$cache/headers"
ENV
# shellcheck disable=SC1091
. "$cache/env.sh"

# 3. Source packages, fetched through a private apt state so the system's sources stay as they are.
src="$cache/src"
if [ ! -f "$cache/sources.stamp" ]; then
  apt_dir="$cache/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$src"
  {
    echo "Types: deb-src"
    echo "URIs: $(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || echo http://deb.debian.org/debian)"
    echo "Suites: bookworm"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  } > "$apt_dir/parts/src.sources"
  opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts" -o "Dir::State::Lists=$apt_dir/lists")
  log "fetching the SDL2 and Bullet source packages"
  apt-get "${opts[@]}" update -q >&2
  (cd "$src" && apt-get "${opts[@]}" source --download-only libsdl2 bullet >&2)
  for dsc in "$src"/*.dsc; do
    (cd "$src" && dpkg-source -x --skip-debianization "$(basename "$dsc")" >&2 || dpkg-source -x "$(basename "$dsc")" >&2)
  done
  touch "$cache/sources.stamp"
fi
sdl_src="$(find "$src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)"
bullet_src="$(find "$src" -maxdepth 1 -type d -name 'bullet-*' | head -n1)"
[ -n "$sdl_src" ] && [ -n "$bullet_src" ] || { log "source folders not found under $src"; exit 1; }

prefix="$cache/prefix"
jobs="$(nproc)"
# 4. SDL2, static, no tests.
if [ ! -f "$cache/sdl2.stamp" ]; then
  log "building SDL2 for WebAssembly"
  rm -rf "$cache/build-sdl2"
  emcmake cmake -S "$sdl_src" -B "$cache/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >&2
  cmake --build "$cache/build-sdl2" -j "$jobs" >&2
  cmake --install "$cache/build-sdl2" >&2
  touch "$cache/sdl2.stamp"
fi
# 5. Bullet: only the three libraries the game links, single precision, static.
if [ ! -f "$cache/bullet.stamp" ]; then
  log "building Bullet for WebAssembly"
  rm -rf "$cache/build-bullet"
  emcmake cmake -S "$bullet_src" -B "$cache/build-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DINSTALL_LIBS=ON >&2
  cmake --build "$cache/build-bullet" -j "$jobs" --target LinearMath BulletCollision BulletDynamics >&2
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$cache/build-bullet" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' \
    | xargs -I{} cp {} "$prefix/lib/"
  (cd "$bullet_src/src" && find . -name '*.h' | while read -r h; do
     mkdir -p "$prefix/include/bullet/$(dirname "$h")"; cp "$h" "$prefix/include/bullet/$h"; done)
  touch "$cache/bullet.stamp"
fi
# 6. Header-only libraries: just their own folders, never the host's /usr/include as a whole.
headers="$cache/headers"
mkdir -p "$headers"
ln -sfn /usr/include/nlohmann "$headers/nlohmann"
ln -sfn /usr/include/stb "$headers/stb"
ln -sfn /usr/include/CLI "$headers/CLI"
for lib in "$prefix/lib/libSDL2.a" "$prefix/lib/libLinearMath.a" "$prefix/lib/libBulletCollision.a" "$prefix/lib/libBulletDynamics.a"; do
  [ -f "$lib" ] || { log "missing $lib after the build"; exit 1; }
done
echo "$cache/env.sh"
