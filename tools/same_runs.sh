#!/usr/bin/env bash
# Plays the same headless runs with two builds of the game and says whether every report, screenshot
# and scripted screenshot came out the same to the byte. Meant for changes that must not change the
# game (refactors, speed work): run it with the build before and the build after.
# Usage: tools/same_runs.sh OLD_PROGRAM NEW_PROGRAM [quick]
#   IGNORE_KEYS="wallSeconds draw"  report members left out of the comparison (wall time and frame rate always are)
# Exit 0 when everything matched, 1 when anything differed (each difference is listed).
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
old="$(realpath "$1")"
new="$(realpath "$2")"
quick="${3:-}"
ignore="${IGNORE_KEYS:-wallSeconds}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
differ=0

# Report without the members that depend on the machine (wall time) or that a change may add.
strip() {
  python3 - "$1" "$ignore" <<'PY'
import json, sys
path, keys = sys.argv[1], sys.argv[2].split()
keys += ["wallSeconds", "framesPerWallSecond"]
with open(path) as f:
    report = json.load(f)
def drop(node):
    if isinstance(node, dict):
        return {k: drop(v) for k, v in node.items() if k not in keys}
    if isinstance(node, list):
        return [drop(v) for v in node]
    return node
print(json.dumps(drop(report), sort_keys=True, indent=1))
PY
}

# One run with both programs in fresh folders; the rest of the arguments go to the game.
compare() {
  local name="$1"
  shift
  for side in old new; do
    local program="$old"
    [ "$side" = new ] && program="$new"
    rm -rf "$work/$side" && mkdir -p "$work/$side"
    (cd "$work/$side" && "$program" --headless --data-dir data "$@" > log.txt 2>&1)
  done
  local same=1
  if [ -f "$work/old/report.json" ] || [ -f "$work/new/report.json" ]; then
    if ! cmp -s <(strip "$work/old/report.json") <(strip "$work/new/report.json"); then
      same=0
      echo "DIFFERS report: $name"
      diff <(strip "$work/old/report.json") <(strip "$work/new/report.json") | head -20
    fi
  fi
  for png in $(cd "$work/old" && find . -name '*.png' | sort) $(cd "$work/new" && find . -name '*.png' | sort); do
    if ! cmp -s "$work/old/$png" "$work/new/$png"; then
      same=0
      echo "DIFFERS picture $png: $name"
    fi
  done
  [ "$same" = 1 ] && echo "same: $name" || differ=1
}

seeds="1 7 23"
[ -n "$quick" ] && seeds="1"
for mode in FFA Teams Tag BattleRoyale; do
  for seed in $seeds; do
    compare "$mode seed $seed autoplay" --seed "$seed" --mode "$mode" --autoplay --seconds 90 \
      --report report.json --screenshot end.png --width 1280 --height 720
    compare "$mode seed $seed idle" --seed "$seed" --mode "$mode" --seconds 60 --report report.json
  done
done
compare "simulation 100 bots" --simulate --bots 100 --food 1000 --seed 5 --seconds 30 --report report.json
compare "simulation 1000 bots" --simulate --bots 1000 --food 20000 --seed 5 --seconds 10 --report report.json
compare "menu" --seed 2 --seconds 6 --report report.json --screenshot menu.png --width 1920 --height 1080

# Every scripted flow, run from the folder of the scripts so their fixtures resolve.
if [ -z "$quick" ]; then
  for script in "$here"/tests/scripts/*.txt; do
    base="$(basename "$script" .txt)"
    compare "script $base" --seed 3 --script "$here/tests/scripts/$base.txt" --report report.json
  done
fi

[ "$differ" = 0 ] && echo "ALL SAME" || echo "SOME DIFFER"
exit "$differ"
