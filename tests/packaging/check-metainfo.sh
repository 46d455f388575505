#!/usr/bin/env bash
# The AppStream metainfo as the build made it, and as a build with a homepage (and
# so with the screenshots published under it) would make it: each passes
# `appstreamcli validate --pedantic --no-net` without a single remark, holds the
# release notes of this version, and the screenshots it names are in the source.
# Usage: tests/packaging/check-metainfo.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
src=$1 build=$2 version=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dl_metainfo.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

built="$build/packaging/org.driftline.driftline.metainfo.xml"
[ -f "$built" ] || fail "the build made no $built"
cmake -DTEMPLATE="$src/packaging/org.driftline.driftline.metainfo.xml.in" -DCHANGELOG="$src/packaging/changelog" \
      -DHOMEPAGE=https://homepage.invalid/driftline -DOUT="$scratch/with-homepage.xml" \
      -P "$src/packaging/MakeMetainfo.cmake"
for f in "$built" "$scratch/with-homepage.xml"; do
  out=$(appstreamcli validate --pedantic --no-net "$f" 2>&1) || { echo "$out"; fail "$f does not validate"; }
  [ "$(echo "$out" | grep -v '^$')" = "✔ Validation was successful." ] || { echo "$out"; fail "remarks on $f"; }
  grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$f" || fail "$f has no release notes for $version"
  grep -q "sends nothing anywhere" "$f" || fail "$f does not say that nothing is sent"
done
grep -q 'driftline.example' "$built" "$scratch/with-homepage.xml" && fail "a placeholder address is left"
for shot in $(grep -o 'screenshots/[a-z-]*\.png' "$scratch/with-homepage.xml"); do
  [ -f "$src/packaging/$shot" ] || fail "the metainfo names $shot, which the source does not have"
done
grep -q '<screenshot ' "$scratch/with-homepage.xml" || fail "no screenshots with a homepage"
echo "the metainfo validates, with and without a homepage"
