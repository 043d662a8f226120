#!/usr/bin/env bash
# Kills quilvane-cli with SIGKILL in the middle of saving the largest
# surface (init --preset 17, 179 MB), TRIALS times, and checks after each
# kill that the file still loads and is the old or the new surface. At the
# end one more save into the folder must leave no stray temporary file.
# With ENGINE (exact or tiled) the saves killed are those of
# "run --steps 1 --engine ENGINE" over the file instead of init's.
#   scripts/kill-during-save.sh CLI [TRIALS] [FOLDER] [ENGINE]
set -euo pipefail
cli=$1
trials=${2:-40}
folder=${3:-$(mktemp -d "${TMPDIR:-/tmp}/qv-kill.XXXXXX")}
engine=${4:-}
target="$folder/big.qvf"
seed_of() { "$cli" info "$1" 2>/dev/null | awk '/^clock/ {print "ok"}'; }

"$cli" init --preset 17 --seed 1 --out "$target" >/dev/null
loadable=0 old=0 new=0 strays_seen=0 finished=0
for trial in $(seq 1 "$trials"); do
    before=$(md5sum <"$target")
    if [ -n "$engine" ]; then
        "$cli" run "$target" --steps 1 --seed $((trial + 1)) --engine "$engine" >/dev/null 2>&1 &
    else
        "$cli" init --preset 17 --seed $((trial + 1)) --out "$target" >/dev/null &
    fi
    pid=$!
    # Wait for the temporary file, then kill after a random part of the write.
    for _ in $(seq 1 2000); do
        compgen -G "$folder/.big.qvf.qvtmp-$pid-*" >/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    delay=$((RANDOM % 1500))
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    if kill -9 "$pid" 2>/dev/null; then :; else finished=$((finished + 1)); fi
    wait "$pid" 2>/dev/null || true
    after=$(md5sum <"$target")
    if [ -n "$(seed_of "$target")" ]; then loadable=$((loadable + 1)); fi
    if [ "$before" = "$after" ]; then old=$((old + 1)); else new=$((new + 1)); fi
    if compgen -G "$folder/.big.qvf.qvtmp-*" >/dev/null; then strays_seen=$((strays_seen + 1)); fi
done
strays_before=$(find "$folder" -name '.*.qvtmp-*' | wc -l)
"$cli" init --preset 17 --seed 999 --out "$target" >/dev/null
strays_after=$(find "$folder" -name '.*.qvtmp-*' | wc -l)
echo "trials $trials${engine:+ (run --engine $engine)}: loadable $loadable, old surface $old, new surface $new" \
     "(save finished before the kill: $finished)"
echo "kills that left a temporary file: $strays_seen; stray files before the next save: $strays_before," \
     "after it: $strays_after"
rm -rf "$folder"
[ "$loadable" -eq "$trials" ] && [ "$strays_after" -eq 0 ]
