#!/usr/bin/env bash
# The bot wins the first campaign level headless with tank 0: on a new profile (no gems, so no continue) the
# first battle (map level 0, which starts at stage 11) ends "won" within the time bound, for a few seeds, and
# the win opens level 1.
# Usage: bot_first_level.sh TANKS_EXECUTABLE
set -uo pipefail

exe=${1:?usage: bot_first_level.sh TANKS_EXECUTABLE}
bound=${FIRST_LEVEL_BOUND:-180}  # game seconds
seeds=(1 2 3 4 5 6)
if [ ! -x "$exe" ]; then
    echo "bot_first_level: FAIL, $exe is not an executable"
    exit 1
fi
command -v python3 >/dev/null || { echo "bot_first_level: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$HOME"

for s in "${seeds[@]}"; do
    (
        rc=0
        timeout 280 "$exe" --headless --bot --scene Battle --seconds "$bound" --seed "$s" --profile "$tmp/$s.db" \
            --report "$tmp/$s.json" >"$tmp/$s.out" 2>"$tmp/$s.err" </dev/null || rc=$?
        echo "$rc" >"$tmp/$s.rc"
        "$exe" profile get progressLevel --profile "$tmp/$s.db" >"$tmp/$s.progress" 2>&1
    ) &
done
wait

failed=0
for s in "${seeds[@]}"; do
    verdict=$(python3 - "$tmp/$s" "$(cat "$tmp/$s.rc")" "$(cat "$tmp/$s.progress")" <<'EOF'
import json, sys
base, rc, progress = sys.argv[1:4]
if rc != "0":
    print(f"FAIL: exit {rc}: " + open(base + ".err", errors="replace").read()[:300]); sys.exit()
try:
    r = json.load(open(base + ".json"))
except Exception as e:
    print(f"FAIL: no report ({type(e).__name__})"); sys.exit()
b = (r.get("battles") or [None])[0]
if not b:
    print("FAIL: no battle in the report"); sys.exit()
why = []
if b["choosenLevel"] != 0 or b["tank"] != 0:
    why.append(f"the first battle was level {b['choosenLevel']} with tank {b['tank']}")
if b["result"] != "won":
    why.append(f"the first battle is {b['result']!r} at stage {b['level']}/16 after {b['time']:.0f} s")
if progress.strip() != "1":
    why.append(f"progressLevel is {progress.strip()!r}, not 1")
print(("ok: won in %.0f s, %d kills, loot %d/%d/%d, claim %s" % (b["time"], b["kills"], b["coins"], b["gems"],
       b["parts"], b["claim"])) if not why else "FAIL: " + "; ".join(why))
EOF
)
    echo "seed $s: $verdict"
    [[ $verdict == ok* ]] || failed=$((failed + 1))
done
echo "bot_first_level: $((${#seeds[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
