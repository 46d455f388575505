#!/usr/bin/env bash
# Runs every fuzz target found in BUILD_DIR for SECONDS each, on a copy of its
# corpus under tests/fuzz/corpus/<name>/ so the committed corpus stays as it is.
# Prints each target's final line: runs, coverage (cov: edges reached), corpus.
set -euo pipefail
build=${1:?build dir}; seconds=${2:-30}
found=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target"); name=${name#fuzz_}
  work=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work" > "$work.log" 2>&1 || { tail -50 "$work.log"; exit 1; }
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work.log" | tail -1)
  echo "  $name: ${done_line:-$(tail -1 "$work.log")}"
  rm -rf "$work" "$work.log"
done
[ $found -eq 1 ] || echo "no fuzz targets built"
