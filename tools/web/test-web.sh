#!/usr/bin/env bash
# The browser build's tests, run by ./test: prepares the toolchain (quick once it is
# prepared), builds the web preset, and plays the page in headless Chromium
# (tests/web/web_test.mjs). Where the toolchain is not installed (Debian's emscripten
# and chromium, and Node 20 or later) it says so and skips, never passing silently.
#   tools/web/test-web.sh [--bench]
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() { echo "WEB TESTS SKIPPED: $*"; exit 0; }
command -v emcc > /dev/null || skip "no emcc (Debian's emscripten package is not installed)"
command -v chromium > /dev/null || [ -n "${CHROMIUM:-}" ] || skip "no chromium on PATH"
command -v node > /dev/null || skip "no node"
node_major="$(node -p 'process.versions.node.split(".")[0]')"
[ "$node_major" -ge 20 ] || skip "node $(node --version) has no WebSocket client; the tests need Node 20 or later"
if ! env_file="$(tools/web/prepare-toolchain.sh 2> build-web-prepare.log)"; then
  tail -n 20 build-web-prepare.log >&2
  skip "the toolchain could not be prepared (see above)"
fi
rm -f build-web-prepare.log
# shellcheck disable=SC1090
. "$env_file"
cmake --preset web > /dev/null
cmake --build --preset web --target driftline -j "$(nproc)" > build/web/build.log 2>&1 || { tail -n 40 build/web/build.log >&2; exit 1; }
echo "web build: $(du -h build/web/app/page/driftline.wasm | cut -f1) wasm"
node --experimental-websocket --no-warnings tests/web/web_test.mjs build/web/app/page tests/content/level_routes.json "$@"
