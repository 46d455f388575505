#!/usr/bin/env bash
# Takes the same level's screenshot several times and counts the pixels in which
# each differs from the first: a repeatable build gives 0 for every one.
# Usage: tools/screenshots/repeat-check.sh RUNS OUT_DIR LEVEL... [-- FRAMES [GAME]]
# Each level's runs go at the same time; the pictures stay in OUT_DIR.
set -euo pipefail
here=$(dirname "$0")
[ $# -ge 3 ] || { sed -n '2,5p' "$0" >&2; exit 2; }
runs=$1 out=$2
shift 2
levels=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do levels+=("$1"); shift; done
[ $# -gt 0 ] && shift
extra=("$@")
mkdir -p "$out"
status=0
for level in "${levels[@]}"; do
    for run in $(seq 1 "$runs"); do
        "$here/level-shot.sh" "$level" "$out/level$level-run$run.png" "${extra[@]}" &
    done
    wait
    echo "level $level:"
    files=()
    for run in $(seq 1 "$runs"); do files+=("$out/level$level-run$run.png"); done
    python3 "$here/png_diff.py" "${files[@]}" || status=1
done
exit $status
