#!/bin/sh
# Makes the tutorial's clips (assets/clips/*.gif) from the game's own footage: a headless run in a
# match, its local cell steered by the autoplay brain, takes a screenshot every few frames, and
# ImageMagick's convert (Debian package imagemagick; only this tool needs it) joins them into a
# small looping GIF. The runs are seeded, so the same build makes the same clips.
#
#   tools/make_clips.sh [BUILD_DIR]      (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$here/$build ;; esac
game=$build/gleamio
out=$here/assets/clips
[ -x "$game" ] || { echo "make_clips: no program at $game (build it first)" >&2; exit 1; }
command -v convert >/dev/null 2>&1 || { echo "make_clips: needs ImageMagick's convert (apt-get install imagemagick)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$out"

# clip NAME SEED WARMUP_SECONDS ACTION
# ACTION: a script line run before every shot ("-" for none), e.g. a key press.
clip() {
    name=$1 seed=$2 warmup=$3 action=$4
    shots=20 step=6   # 20 pictures, one every 6 frames of 1/60 s: a 2 second loop at 10 pictures a second
    dir=$work/$name
    mkdir -p "$dir/data"
    script=$dir/run.txt
    echo "wait $warmup" > "$script"
    i=0
    while [ $i -lt $shots ]; do
        [ "$action" = "-" ] || [ $((i % 8)) -ne 2 ] || echo "$action" >> "$script"
        echo "frames $step" >> "$script"
        printf 'screenshot %s/f%03d.png\n' "$dir" $i >> "$script"
        i=$((i + 1))
    done
    # Footage of a live cell only: the run fails when the cell died on the way.
    echo "expect state Game" >> "$script"
    echo "expect scoreText visible" >> "$script"
    "$game" --headless --seed "$seed" --mode FFA --autoplay --network offline --data-dir "$dir/data" \
        --width 800 --height 450 --script "$script" > "$dir/log.txt" 2>&1 ||
        { cat "$dir/log.txt" >&2; exit 1; }
    # The middle of the screen, where the camera keeps the cell, a little smaller; few colours and
    # only the changed pixels per picture keep each clip small.
    convert -delay 10 -loop 0 "$dir"/f*.png -gravity center -crop 400x225+0+0 +repage -resize 320x180 \
        -colors 32 -fuzz 4% -layers Optimize "$out/$name.gif"
    echo "make_clips: $out/$name.gif ($(wc -c < "$out/$name.gif") bytes)"
}

clip tutorial_move 5 10 -
clip tutorial_boost 23 10 "key space"
clip tutorial_bomb 8 10 "key b"
