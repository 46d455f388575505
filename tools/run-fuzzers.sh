#!/usr/bin/env bash
# Runs every fuzz target found in BUILD_DIR for SECONDS each, on a copy of the
# corpus its CMake entry names (BUILD_DIR/tests/fuzz/corpora.txt: "name folder"),
# so the committed corpus stays as it is. A target without a corpus, or whose
# corpus folder is missing or empty, stops the run: a fuzzer started from nothing
# would say little. Prints each target's final line: runs, coverage, corpus.
set -euo pipefail
build=${1:?build dir}; seconds=${2:-30}
map="$build/tests/fuzz/corpora.txt"
[ -f "$map" ] || { echo "no $map: configure the fuzz preset first" >&2; exit 1; }
found=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target"); name=${name#fuzz_}
  corpus=$(awk -v n="$name" '$1 == n { print $2 }' "$map")
  if [ -z "$corpus" ] || [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; then
    echo "fuzz target $name has no seed corpus (${corpus:-none named in $map})" >&2
    exit 1
  fi
  work=$(mktemp -d)
  cp -r "$corpus/." "$work/"
  echo "fuzzing $name for ${seconds}s from $(ls "$corpus" | wc -l) seeds"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work" > "$work.log" 2>&1 || { tail -50 "$work.log"; exit 1; }
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work.log" | tail -1)
  echo "  $name: ${done_line:-$(tail -1 "$work.log")}"
  rm -rf "$work" "$work.log"
done
[ $found -eq 1 ] || echo "no fuzz targets built"
