#!/usr/bin/env bash
# Headless bot runs of every kind of scene, from two builds of the game, compared byte for byte: the report
# (--report) and the profile each run leaves. A change meant only to make the frame cheaper must leave both
# as they were.
# Usage: bench/compare_reports.sh OLD_TANKS NEW_TANKS
set -uo pipefail

old=${1:?usage: compare_reports.sh OLD_TANKS NEW_TANKS}
new=${2:?usage: compare_reports.sh OLD_TANKS NEW_TANKS}
for e in "$old" "$new"; do
    [ -x "$e" ] || { echo "compare_reports: '$e' is not an executable"; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$HOME"

# NAME SCENE SEED SECONDS SCREEN [KEY=VALUE of the starting profile...]. "battle-bosses" wins three battles,
# each through its boss stage; the menu's bot reaches a boss stage too.
cases=(
    "battle-first Battle 7 200 1920x1080"
    "battle-snow Battle 11 150 2340x1080 activeTank=4 4=0 biom=4 choosenLevel=30 progressLevel=30 gems=12"
    "battle-lava Battle 23 150 1600x1200 activeTank=9 9=2 biom=5 choosenLevel=2 progressLevel=3 gems=12"
    "battle-hard Battle 5 240 1920x1080 activeTank=7 7=2 choosenLevel=30 progressLevel=30 gems=100"
    "battle-bosses Battle 5 300 1920x1080 activeTank=11 11=2 choosenLevel=5 progressLevel=5 gems=100"
    "battle-strong Battle 99 120 1920x1080 activeTank=11 11=2 choosenLevel=10 progressLevel=10 gems=20"
    "classic Classic 3 150 1920x1080 coins=900"
    "survival Survival 4 150 1920x1080"
    "coop-touch Cooperative 8 200 1920x1080 garageTank=3 coins=50 dmg=15 hp=150"
    "coop-keys Cooperative 9 150 2520x1080 garageTank=6 coins=50"
    "menu Menu 2 60 1920x1080 coins=900"
    "garage Garage 31 200 2520x1080 coins=900"
)

run() {  # run EXE OUTDIR CASE
    local exe=$1 out=$2 name scene seed secs screen rest kv
    read -r name scene seed secs screen rest <<<"$3"
    local db=$out/$name.db
    for kv in $rest; do "$exe" profile set "${kv%%=*}" "${kv#*=}" --profile "$db" >/dev/null; done
    timeout 280 "$exe" --headless --bot --scene "$scene" --seconds "$secs" --seed "$seed" --screen "$screen" \
        --profile "$db" --report "$out/$name.json" >/dev/null 2>"$out/$name.err" </dev/null
    echo $? >"$out/$name.rc"
    "$exe" profile list --profile "$db" >"$out/$name.profile" 2>&1
}

mkdir -p "$tmp/old" "$tmp/new"
for c in "${cases[@]}"; do
    run "$old" "$tmp/old" "$c" &
    run "$new" "$tmp/new" "$c" &
done
wait

failed=0
for c in "${cases[@]}"; do
    name=${c%% *}
    bad=""
    for side in old new; do
        rc=$(cat "$tmp/$side/$name.rc")
        [ "$rc" = 0 ] || bad+="; the $side build exited $rc: $(head -c 200 "$tmp/$side/$name.err")"
    done
    [ -n "$bad" ] || cmp -s "$tmp/old/$name.json" "$tmp/new/$name.json" || bad+="; the reports differ"
    [ -n "$bad" ] || cmp -s "$tmp/old/$name.profile" "$tmp/new/$name.profile" || bad+="; the profiles differ"
    if [ -z "$bad" ]; then
        echo "same  $name ($(wc -c <"$tmp/new/$name.json") bytes of report)"
    else
        echo "DIFF  $name${bad}"
        failed=1
    fi
done
exit $failed
