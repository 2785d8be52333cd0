#!/usr/bin/env bash
# Runs every fuzz target of the fuzz preset's build for SECONDS each (one after another), each over
# a scratch corpus of its own (build/fuzz/corpus-<target>, which keeps what it finds between runs)
# and its seed corpus (fuzz/corpus/<target>), with its dictionary (fuzz/<target>.dict). A crash,
# leak or hang does not stop the run: its input is kept as build/fuzz/crashes/<target>-<kind>-<hash>.
# Exits 1 when any target left a new file there.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build=build/fuzz
if [ $# -gt 0 ]; then targets=("$@"); else
  targets=()
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
mkdir -p "$build/crashes"
found=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus-$target"
  before="$(find "$build/crashes" -name "$target-*" | wc -l)"
  echo "fuzzing $target for ${seconds}s"
  "$build/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -timeout=10 \
    -max_total_time="$seconds" -dict="fuzz/$target.dict" -artifact_prefix="$build/crashes/$target-" \
    "$build/corpus-$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1 || true
  grep -E '^#[0-9]+: .*exec/s' "$build/$target.log" | tail -1 || true
  new=$(($(find "$build/crashes" -name "$target-*" | wc -l) - before))
  if [ "$new" -gt 0 ]; then
    echo "$target: $new new crash input(s), the latest: $(ls -t "$build/crashes/$target-"* | head -1)"
    found=1
  fi
done
[ "$found" -eq 0 ] && echo "no new crash"
exit "$found"
