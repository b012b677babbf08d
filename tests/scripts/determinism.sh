#!/usr/bin/env bash
# A seed and the bot are a replay: the same seed gives a byte-identical report and profile, twice with this
# build and once more with the optimised build (TANKS_RELEASE_EXE), whose float code and memory layout differ.
# Usage: determinism.sh TANKS_EXECUTABLE
set -uo pipefail

exe=${1:?usage: determinism.sh TANKS_EXECUTABLE}
rel=${TANKS_RELEASE_EXE:-}
for e in "$exe" "$rel"; do
    if [ -z "$e" ] || [ ! -x "$e" ]; then
        echo "determinism: FAIL, '$e' is not an executable (TANKS_RELEASE_EXE names the release preset's game; make test builds it)"
        exit 1
    fi
done
command -v python3 >/dev/null || { echo "determinism: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$HOME"

# TANK UPGRADE BIOME LEVEL PROGRESS GEMS SEED SECONDS SCREEN: a first battle won and the next begun from the
# menu; a hard snow battle (freezing mines) lost twice over, continued for gems, on a wide phone; a lava
# replay of a won level with a strong tank on a tablet's screen. The last field is the first scene: a classic
# career from the garage (purchases, runs with both sticks, survival) on a wide phone.
cases=(
    "0 0 0 0 0 0 7 200 1920x1080 Battle"
    "4 0 4 30 30 12 1148 150 2340x1080 Battle"
    "9 2 5 2 3 12 23 150 1600x1200 Battle"
    "0 0 0 0 0 0 31 200 2520x1080 Garage"
)
# coop GARAGE DMG HP SEED SECONDS SCREEN: two-player levels played by the two bots, player two by touch (even
# seed) and by keys (odd seed), one level after another.
coop_cases=(
    "coop 3 15 150 8 200 1920x1080"
    "coop 6 - - 9 150 2520x1080"
)
cases+=("${coop_cases[@]}")

run() {  # run EXE PROFILE SEED SECONDS OUT SCREEN SCENE
    timeout 280 "$1" --headless --bot --scene "$7" --seconds "$4" --seed "$3" --screen "$6" --profile "$2" --report "$5.json" \
        >"$5.out" 2>"$5.err" </dev/null
    echo $? >"$5.rc"
    "$1" profile list --profile "$2" >"$5.profile" 2>&1
}

n=0
for c in "${cases[@]}"; do
    base=$tmp/case$n.db
    if [ "${c%% *}" = coop ]; then
        read -r _ garage dmg hp seed seconds screen <<<"$c"
        scene=Cooperative
        sets=("garageTank $garage" "coins 50")
        [ "$dmg" = - ] || sets+=("dmg $dmg")
        [ "$hp" = - ] || sets+=("hp $hp")
    else
        read -r tank up biome level progress gems seed seconds screen scene <<<"$c"
        sets=("activeTank $tank" "$tank $up" "biom $biome" "choosenLevel $level" "progressLevel $progress" "gems $gems")
    fi
    for kv in "${sets[@]}"; do
        # shellcheck disable=SC2086
        "$exe" profile set $kv --profile "$base" >/dev/null || { echo "determinism: FAIL, profile set $kv"; exit 1; }
    done
    if [ "$scene" = Garage ]; then  # coins for the garage's first purchases
        "$exe" profile set coins 900 --profile "$base" >/dev/null || { echo "determinism: FAIL, profile set coins"; exit 1; }
    fi
    for who in a b c; do cp "$base" "$tmp/case$n.$who.db"; done
    run "$exe" "$tmp/case$n.a.db" "$seed" "$seconds" "$tmp/case$n.a" "$screen" "$scene" &
    run "$exe" "$tmp/case$n.b.db" "$seed" "$seconds" "$tmp/case$n.b" "$screen" "$scene" &
    run "$rel" "$tmp/case$n.c.db" "$seed" "$seconds" "$tmp/case$n.c" "$screen" "$scene" &
    n=$((n + 1))
done
wait

failed=0
# first_difference A B: the first place two JSON reports part, as a path and the two values.
first_difference() {
    python3 - "$1" "$2" <<'EOF'
import json, sys
def walk(a, b, path):
    if type(a) != type(b):
        return f"{path}: {a!r} / {b!r}"
    if isinstance(a, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return f"{path}.{k}: only in one"
            r = walk(a[k], b[k], f"{path}.{k}")
            if r: return r
    elif isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            r = walk(x, y, f"{path}[{i}]")
            if r: return r
        if len(a) != len(b): return f"{path}: {len(a)} / {len(b)} entries"
    elif a != b:
        return f"{path}: {a!r} / {b!r}"
    return None
try:
    print(walk(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), "report") or "the same JSON, other bytes")
except Exception as e:
    print(f"unreadable ({type(e).__name__}: {e})")
EOF
}
for ((i = 0; i < n; i++)); do
    name="case $i (${cases[$i]})"
    bad=""
    for who in a b c; do
        rc=$(cat "$tmp/case$i.$who.rc")
        [ "$rc" = 0 ] || bad+="; run $who exited $rc: $(head -c 300 "$tmp/case$i.$who.err")"
    done
    if [ -z "$bad" ]; then
        cmp -s "$tmp/case$i.a.json" "$tmp/case$i.b.json" ||
            bad+="; two runs of this build differ at $(first_difference "$tmp/case$i.a.json" "$tmp/case$i.b.json")"
        cmp -s "$tmp/case$i.a.json" "$tmp/case$i.c.json" ||
            bad+="; this build and the optimised one differ at $(first_difference "$tmp/case$i.a.json" "$tmp/case$i.c.json")"
        cmp -s "$tmp/case$i.a.profile" "$tmp/case$i.b.profile" || bad+="; the profiles of two runs differ"
        cmp -s "$tmp/case$i.a.profile" "$tmp/case$i.c.profile" || bad+="; the profiles of the two builds differ"
    fi
    if [ -z "$bad" ]; then
        if [ "${cases[$i]%% *}" = coop ]; then
            echo "ok    $name: $(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); c = r["bot"]["coop"]; print(len(c), "two-player levels", [x["result"] for x in c], r["scene"], "at", r["time"], "s")' "$tmp/case$i.a.json")"
        else
            echo "ok    $name: $(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); b = r["bot"]["battles"]; print(len(r["battles"]), "battles", [x["result"] for x in r["battles"]], sum(x["gemContinues"] for x in b), "continues,", len(r["bot"]["classicRuns"]), "classic runs,", r["scene"], "at", r["time"], "s")' "$tmp/case$i.a.json")"
        fi
    else
        echo "FAIL  $name${bad/#;/:}"
        failed=$((failed + 1))
    fi
done
echo "determinism: $((n - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
