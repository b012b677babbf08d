#!/usr/bin/env bash
# The bot plays the whole campaign from a fresh profile: it spends what it wins (missions, the daily video,
# exchanges, tanks and their upgrades), and within CLIMB_HOURS simulated hours (8 unless set) reaches the
# last level of the map. Runs the optimised game (TANKS_RELEASE_EXE) headless at full speed when there is
# one: hours of game time in about a minute.
# Usage: climb.sh TANKS_EXECUTABLE
set -uo pipefail

exe=${1:?usage: climb.sh TANKS_EXECUTABLE}
[ -n "${TANKS_RELEASE_EXE:-}" ] && [ -x "$TANKS_RELEASE_EXE" ] && exe=$TANKS_RELEASE_EXE
hours=${CLIMB_HOURS:-8}
last=${CLIMB_LAST_LEVEL:-29}
command -v python3 >/dev/null || { echo "climb: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$HOME"

rc=0
timeout 1100 "$exe" --headless --bot --scene Menu --seed 7 --today 2026-03-01 --profile "$tmp/p.db" \
    --seconds "$((hours * 3600))" --report "$tmp/r.json" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
if [ "$rc" != 0 ]; then
    echo "climb: FAIL, the run exited with $rc: $(tail -n 3 "$tmp/err")"
    exit 1
fi
progress=$("$exe" profile get progressLevel --profile "$tmp/p.db")
python3 - "$tmp/r.json" "$progress" "$last" "$hours" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
progress, last, hours = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
bot = r.get("bot", {})
battles = r.get("battles", [])
won = [b for b in battles if b.get("result") == "won"]
spent = {k: bot.get(k, 0) for k in ("bought", "upgraded", "exchanged", "claimed", "farmed")}
print(f"climb: {len(battles)} battles, {len(won)} won, frontier {progress} of {last} in {hours} h; the bot {spent}")
reached = next((i for i, b in enumerate(battles) if b.get("choosenLevel") == last), None)
if progress < last:
    print(f"climb: FAIL, the frontier stopped at level {progress}, not the last level {last}")
    sys.exit(1)
if not spent["bought"] or not spent["upgraded"] or not spent["claimed"]:
    print("climb: FAIL, the bot climbed without buying, upgrading and claiming")
    sys.exit(1)
print(f"climb: ok, the last level first played in battle {reached}")
PY
