#!/bin/bash
# Plays Level01 in a real window under Xvfb with generated mouse events (the
# four drags of level01_centre_hits.jsonl) and records them with --record.
# Usage: tests/e2e/record-level01-window.sh BUILD_DIR OUT.jsonl [SCREENSHOT.png]
# Replaying OUT.jsonl headless must give the window's result.
set -eu
build=$1 out=$2 shot=${3:-}
work=$(mktemp -d)
Xvfb :77 -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=:77
SDL_AUDIODRIVER=dummy "$build/archery" --scene Level01 --size 1920x1080 --record "$out" \
  --data-dir "$work/data" >"$work/log" 2>&1 &
app=$!
t0=$(date +%s.%N)
at() { local d; d=$(echo "$t0 + $1 - $(date +%s.%N)" | bc); if (( $(echo "$d > 0" | bc) )); then sleep "$d"; fi; }
# shot START DY: press, pull 160 px left while moving DY px down (raising the aim), hold, release.
shot() {
  at "$1"; xdotool mousemove 400 540 mousedown 1
  at "$(echo "$1 + 0.08" | bc)"; xdotool mousemove 320 $((540 + $2 / 2))
  at "$(echo "$1 + 0.12" | bc)"; xdotool mousemove 240 $((540 + $2))
  at "$(echo "$1 + 0.35" | bc)"; xdotool mouseup 1
}
# The window opens about 0.35 s after launch; these land near 3.2, 3.6, 5.4 and 7.4 s of its run.
shot 3.55 27; shot 3.97 24; shot 5.75 24; shot 7.75 24
at 10.5
if [ -n "$shot" ]; then xwd -root -silent | convert xwd:- "$shot"; fi
kill $app
wait $app 2>/dev/null || true
