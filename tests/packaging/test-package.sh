#!/usr/bin/env bash
# Builds the Debian package from a finished build tree, has lintian check it
# (no error and no warning may remain; the info tags of Debian's hardening too),
# unpacks it into a scratch folder as dpkg would install it, and runs the installed
# program from there: its version, and a headless first run that must find the
# installed content by itself. Also checks the package's declared dependencies.
# Usage: tests/packaging/test-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dl_package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$scratch"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was written"

if command -v lintian > /dev/null; then
  lintian --info --display-level ">=info" "$deb" > "$scratch/lintian.txt" 2>&1 || true
  if grep -E '^(E|W): |hardening-no-' "$scratch/lintian.txt" >&2; then
    fail "lintian found the above in the package"
  fi
  echo "lintian: no error or warning"
else
  fail "lintian is not installed (tools/ensure-packages.sh test installs it)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libopenal libbullet libepoxy libstb libstdc++6 libc6 fonts-dejavu-core; do
  grep -q "$lib" <<< "$depends" || fail "the package does not depend on $lib"
done
[ "$(dpkg-deb -f "$deb" Package)" = driftline ] || fail "the package is not named driftline"

dpkg -x "$deb" "$scratch/root"
usr="$scratch/root/usr"
for f in games/driftline share/driftline/templates/scenes/GameScene.json \
         share/applications/org.driftline.driftline.desktop share/metainfo/org.driftline.driftline.metainfo.xml \
         share/icons/hicolor/256x256/apps/org.driftline.driftline.png share/icons/hicolor/64x64/apps/org.driftline.driftline.png \
         share/man/man6/driftline.6.gz share/doc/driftline/copyright share/doc/driftline/changelog.gz \
         share/locale/de/LC_MESSAGES/driftline.mo share/locale/pt_BR/LC_MESSAGES/driftline.mo \
         share/locale/ru/LC_MESSAGES/driftline.mo; do
  [ -e "$usr/$f" ] || fail "the package has no /usr/$f"
done

version=$(env -i PATH=/usr/bin:/bin "$usr/games/driftline" --version)
echo "installed: $version"
[[ "$version" == "driftline "[0-9]* ]] || fail "--version printed '$version'"

# A first run from the installed tree: no content folder given, only its own.
env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_STATE_HOME="$scratch/state" \
    "$usr/games/driftline" --headless --frames 240 --trace "$scratch/trace.jsonl" > "$scratch/run.log" 2>&1 \
  || { cat "$scratch/run.log" >&2; fail "the installed game did not run"; }
tail -n 1 "$scratch/trace.jsonl" | grep -q '"state":"Playing"' || fail "the installed game did not reach play: $(tail -n 1 "$scratch/trace.jsonl")"
if grep -q '"error":true' "$scratch/trace.jsonl"; then
  grep '"error":true' "$scratch/trace.jsonl" >&2
  fail "the installed game logged errors"
fi
echo "the installed game ran a headless first run from $usr/share/driftline"

# In a German locale it finds its German catalogue beside itself.
env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_STATE_HOME="$scratch/state" LANG=de_DE.UTF-8 \
    "$usr/games/driftline" --headless --frames 30 --trace "$scratch/trace-de.jsonl" > "$scratch/run-de.log" 2>&1 \
  || { cat "$scratch/run-de.log" >&2; fail "the installed game did not run in German"; }
grep -q '"text":"language: de (' "$scratch/trace-de.jsonl" || fail "the installed game did not load its German catalogue"
echo "the installed game speaks German in a German locale"
