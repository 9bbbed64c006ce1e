#!/usr/bin/env bash
# Takes the store screenshots of dist/screenshots/ (the ones the metainfo lists) by playing the
# game headless with scripts: the menu, a match of each of two modes, the shop and the spin wheel.
# Usage: tools/make_screenshots.sh [PROGRAM]   (default: build/gleamio)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/gleamio}")"
out="$here/dist/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# One run: a fresh data folder, a seed, the options, and a script read from standard input.
shoot() {
  local name="$1" seed="$2"
  shift 2
  rm -rf "$work/data"
  cat > "$work/$name.txt"
  (cd "$work" && "$program" --headless --seed "$seed" --width 1280 --height 720 --data-dir data \
     "$@" --script "$name.txt" > "$name.log" 2>&1) || { cat "$work/$name.log" >&2; exit 1; }
  cp "$work/$name.png" "$out/$name.png"
}

# Past a fresh install's daily bonus and loading, to the menu.
menu_start='pref FirstPlay 1
wait 1.2
click CollectButton
wait 3.2'

shoot menu 4 <<SCRIPT
$menu_start
screenshot menu.png
SCRIPT

shoot match-ffa 7 --mode FFA --autoplay <<SCRIPT
pref FirstPlay 1
wait 40
screenshot match-ffa.png
SCRIPT

shoot match-battle-royale 5 --mode BattleRoyale --autoplay <<SCRIPT
pref FirstPlay 1
wait 75
screenshot match-battle-royale.png
SCRIPT

shoot shop 4 <<SCRIPT
$menu_start
click SkinsPanelButton
wait 1.1
click SkinPanelTypeButton/2
wait 0.5
screenshot shop.png
SCRIPT

shoot spin-wheel 4 <<SCRIPT
$menu_start
click SpinWheelPanelButton
wait 1.1
click spinWheelBuyButtons/1
wait 2.5
screenshot spin-wheel.png
SCRIPT

echo "screenshots written to $out"
