#!/bin/sh
# Plays each map for 20 seconds in a window under software GL on two cores and
# prints its frame stats (medians and 99th percentiles, processor time a frame,
# peak memory). Usage: bench/play/run.sh [BUILD_DIR [CORES]], e.g. build 2,3.
# On a machine busy with other work the wall times spread; the processor time
# a frame is the steadier figure.
set -e
cd "$(dirname "$0")/../.."
build=${1:-build}
cores=${2:-0,1}
for n in 1 2 3; do
    prefs=$(mktemp -u /tmp/keycard-play-XXXXXX.json)
    printf 'map %s: ' "$n"
    SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 taskset -c "$cores" \
        xvfb-run -a -s '-screen 0 1280x720x24' "$build/keycard" --data assets --prefs "$prefs" \
        --frame-stats --stats-from 7 --scenario "bench/play/map$n.scenario" 2>/dev/null | grep 'frame stats'
    rm -f "$prefs"
done
