#!/usr/bin/env bash
# Plays every catalogue level with every bot (and the game from each scene start) and writes one
# sim report per run into OUT_DIR, so two builds can be compared with `diff -r`.
#   scripts/sim-reports.sh BUILD_DIR OUT_DIR [SEED]
set -euo pipefail
aisle="$1/aisle"
out="$2"
seed="${3:-1}"
assets="${AISLE_ASSETS:-$(dirname "$0")/../assets}"
mkdir -p "$out"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
run() {
  local name="$1"; shift
  rm -rf "$save"/*
  "$aisle" sim --seed "$seed" --save-dir "$save" "$@" >"$out/$name.json" 2>"$out/$name.stderr" || echo "exit $?" >>"$out/$name.stderr"
}
levels="$("$aisle" levels | python3 -c 'import json,sys; print(" ".join("%d.%d" % (l["group"], l["subLevel"]) for l in json.load(sys.stdin)))')"
for level in $levels; do
  for bot in straight left right smart worst; do
    run "level-$level-$bot" --level "$level" --bot "$bot" --seconds 60
  done
done
for scene in Splash Menu GamePlay; do
  [ -f "$assets/scenes/$scene.json" ] && run "scene-$scene" --scene "$scene" --bot smart --seconds 90
done
run "offline" --bot smart --seconds 30 --offline
run "slow-ping" --level 8.1 --bot smart --ping 300 --seconds 60
