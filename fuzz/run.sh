#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer) and
# runs each from a fixed seed, starting from the game's real data files and the test fixtures.
# Any finding (a crash, a leak, undefined behaviour, an escaped exception, a hang) stops the run
# with a non-zero exit; the input that found it is kept under build-fuzz/findings/, to become a
# small fixture under tests/fixtures/ with the fix.
#   fuzz/run.sh [seconds per target] [target ...]    (60 by default, every target)
# GLEAMIO_FUZZ_DIR names another build folder than build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
seconds=${1:-60}
dir=${GLEAMIO_FUZZ_DIR:-build-fuzz}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEAMIO_FUZZ=ON -DGLEAMIO_TESTS=OFF \
  -DGLEAMIO_BENCH=OFF >/dev/null
cmake --build "$dir" --target gleamio_fuzz -j "$(nproc)"

# Each target's corpus starts afresh from the files the game ships and the cases the tests keep.
corpus="$dir/corpus"
rm -rf "$corpus" "$dir/findings"
mkdir -p "$dir/findings"
seed() {  # seed TARGET FILE... : copies the files into the target's corpus
  local t=$1
  shift
  mkdir -p "$corpus/$t"
  cp "$@" "$corpus/$t/"
}
seed fuzz_scene_config data/scene.json tests/fixtures/scene/*.json
seed fuzz_catalogue data/catalogue.json tests/fixtures/catalogue/*.json
seed fuzz_nicknames data/nicknames.txt
seed fuzz_command_line fuzz/seeds/command_line/*
# A sprite input is one byte (bit 0: named .svg, the rest: the drawn size) and the file's bytes.
mkdir -p "$corpus/fuzz_sprite"
for f in assets/svg/*.svg tests/fixtures/images/*; do
  case "$f" in *.svg) lead='\x41' ;; *) lead='\x40' ;; esac
  { printf "$lead"; cat "$f"; } >"$corpus/fuzz_sprite/$(basename "$f")"
done
cp fuzz/known/sprite-* "$corpus/fuzz_sprite/"  # earlier findings, already in the target's form
seed fuzz_games_list tests/fixtures/gameslist/*.json
seed fuzz_icon tests/fixtures/icons/*.png tests/fixtures/images/*.png
seed fuzz_notifications tests/fixtures/notifications/*.json
seed fuzz_leaderboards tests/fixtures/gameservices/*.sqlite3
seed fuzz_analytics tests/fixtures/analytics/*.jsonl
seed fuzz_window tests/fixtures/window/*.json
seed fuzz_script tests/scripts/*.txt
# A language input is one byte (the table, in the order of the language list) and the table's bytes.
mkdir -p "$corpus/fuzz_language"
i=0
for language in English Chinese Spanish German Korean French Russian Japanese Italian Turkish Portuguese; do
  { printf "\\x$(printf %02x $i)"; cat "assets/i18n/$language.json"; } >"$corpus/fuzz_language/$language.json"
  i=$((i + 1))
done
# A consent input is one byte (bits 0-2: the status, bit 3: a failed transfer) and the reply.
mkdir -p "$corpus/fuzz_consent_reply"
for f in tests/fixtures/consent/*; do
  { printf '\x00'; cat "$f"; } >"$corpus/fuzz_consent_reply/$(basename "$f")"
done
# Online play: each decoder starts from messages its encoder wrote (a snapshot's with its lead
# byte), the rooms file from the shipped one.
for t in hello welcome refusal appearance input match_event continue_request continue_answer discovery_query \
  discovery_answer snapshot; do
  seed "fuzz_net_$t" fuzz/seeds/net/$t/*
done
seed fuzz_rooms data/rooms.json

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
targets=(fuzz_scene_config fuzz_catalogue fuzz_nicknames fuzz_sprite fuzz_command_line fuzz_games_list fuzz_icon
  fuzz_notifications fuzz_leaderboards fuzz_analytics fuzz_window fuzz_language fuzz_script fuzz_consent_reply
  fuzz_net_hello fuzz_net_welcome fuzz_net_refusal fuzz_net_appearance fuzz_net_input fuzz_net_match_event
  fuzz_net_continue_request fuzz_net_continue_answer fuzz_net_discovery_query fuzz_net_discovery_answer
  fuzz_net_snapshot fuzz_rooms)
# Targets named after the seconds run alone (CI names the ones that must stay clean).
if [ $# -gt 1 ]; then targets=("${@:2}"); fi
for t in "${targets[@]}"; do
  echo "fuzz: $t for ${seconds} s"
  if ! "$dir/fuzz/$t" -seed=1 -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" "$corpus/$t" >"$dir/$t.log" 2>&1; then
    tail -n 60 "$dir/$t.log"
    echo "fuzz: $t found a problem; the input is in $dir/findings/"
    echo "fuzz: 0 passed, 1 failed"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^Done " "$dir/$t.log" | tr '\n' ' '
  echo
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
