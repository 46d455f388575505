#!/usr/bin/env bash
# Makes the screenshots the AppStream metainfo names (packaging/screenshots/*.png,
# 1280x720) by playing the built game in a window under Xvfb: the first run (the
# tutorial's welcome and the data notice), the car in the first level, the garage.
# Usage: packaging/make-screenshots.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release}/app/driftline"
[ -x "$game" ] || { echo "no $game: build the game first" >&2; exit 1; }
out=packaging/screenshots
mkdir -p "$out"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dl_shots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# NAME FRAMES SCRIPT [SAVE STORES...]
shot() {
  local name=$1 frames=$2 script=$3
  shift 3
  local data="$scratch/$name"
  mkdir -p "$data"
  [ $# -eq 0 ] || "$game" save set "$data/data.dat" "$@" > /dev/null
  printf '%b' "$script" > "$scratch/$name.txt"
  xvfb-run -a -s "-screen 0 1280x760x24" "$game" --width 1280 --height 720 --data-dir "$data" --seed 7 \
    --dt 0.0166667 --input "$scratch/$name.txt" --frames "$frames" --screenshot "$out/$name.png"
}
shot first-run 150 ""
shot level 330 "240 key A down\n" --int currentlevel=0 --bool gdpr_asked=true
shot garage 260 "150 press UIHandler.LaunchGarage\n" --int currentlevel=3 --int coins=1500 --bool gdpr_asked=true
