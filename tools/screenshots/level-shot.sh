#!/usr/bin/env bash
# Takes a window screenshot of a level as a player who has started it sees it:
# a save that stands at the level (the data notice answered), the main menu
# dismissed at frame 200, the picture after FRAMES frames, with a fixed frame time
# and seed, so that the same build and content give the same picture every time.
# Usage: tools/screenshots/level-shot.sh LEVEL OUT.png [FRAMES] [GAME]
#   LEVEL  the level as the player counts it, from 1
#   FRAMES frames to render (default 320)
#   GAME   the program (default build/release/app/driftline)
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,9p' "$0" >&2; exit 2; }
level=$1 out=$2 frames=${3:-320}
game=${4:-"$(dirname "$0")/../../build/release/app/driftline"}
[ -x "$game" ] || { echo "no $game: build the game first" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dl_levelshot.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$game" save set "$scratch/data.dat" --bool gdpr_asked=true --int currentlevel=$((level - 1)) > /dev/null
echo "200 press UIHandler.DismissMainMenuAndLaunchReadyToStart" > "$scratch/input.txt"
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$game" --data-dir "$scratch" --input "$scratch/input.txt" \
    --dt 0.0166667 --seed 7 --frames "$frames" --screenshot "$out" --width 1280 --height 720 > /dev/null
