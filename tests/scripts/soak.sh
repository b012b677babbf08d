#!/usr/bin/env bash
# Soak: headless bot battles over every tank, every biome and a spread of map levels, several seeds, run in
# parallel. Each run must exit 0 with nothing from the sanitizers on stderr, must not get stuck (game time
# reaches the end of the run, and no battle goes a long stretch without a stage advance or its end), and must
# leave the profile holding exactly what was paid: before + the claimed loot (twice where doubled) - 5 gems per
# continue bought = after.
# Usage: soak.sh TANKS_EXECUTABLE. SOAK_SECONDS (game seconds per run) and SOAK_JOBS tune it.
set -uo pipefail

exe=${1:?usage: soak.sh TANKS_EXECUTABLE}
seconds=${SOAK_SECONDS:-240}
coop_seconds=${SOAK_COOP_SECONDS:-$((seconds * 3 / 4))}  # two-player runs, a few levels each
jobs=${SOAK_JOBS:-$(nproc)}
# The longest stretch of game time a battle may go without a stage advance or its end.
stall_bound=${SOAK_STALL_BOUND:-150}
if [ ! -x "$exe" ]; then
    echo "soak: FAIL, $exe is not an executable"
    exit 1
fi
command -v python3 >/dev/null || { echo "soak: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }

# One run: soak.sh EXE --one "ID TANK UPGRADE BIOME LEVEL PROGRESS SEED GEMS SCREEN" DIR
if [ "${2:-}" = --one ]; then
    read -r id tank upgrade biome level progress seed gems screen <<<"$3"
    dir=$4
    p=$dir/$id.db
    run_dir=$dir/$id
    mkdir -p "$run_dir"
    {
        set -e
        "$exe" profile set activeTank "$tank" --profile "$p"
        "$exe" profile set "$tank" "$upgrade" --profile "$p"
        "$exe" profile set biom "$biome" --profile "$p"
        "$exe" profile set choosenLevel "$level" --profile "$p"
        "$exe" profile set progressLevel "$progress" --profile "$p"
        "$exe" profile set coins 100 --profile "$p"
        "$exe" profile set gems "$gems" --profile "$p"
        "$exe" profile set parts 7 --profile "$p"
    } >"$run_dir/setup.txt" 2>&1 || { echo "$id setup failed: $(tr '\n' ' ' <"$run_dir/setup.txt")" >"$dir/$id.result"; exit 0; }
    start=$(date +%s.%N)
    rc=0
    # Straight into the battle the profile names; from its end on, the menu picks the levels.
    timeout 900 "$exe" --headless --bot --scene Battle --seconds "$seconds" --seed "$seed" --screen "$screen" --profile "$p" \
        --report "$run_dir/report.json" >"$run_dir/out.txt" 2>"$run_dir/err.txt" </dev/null || rc=$?
    end=$(date +%s.%N)
    for k in coins gems parts; do "$exe" profile get "$k" --profile "$p" >"$run_dir/$k" 2>&1 || true; done
    python3 - "$id" "$rc" "$run_dir" "$seconds" "$stall_bound" "$start" "$end" "$tank $biome $level $seed $screen" >"$dir/$id.result" <<'EOF'
import json, os, sys
rid, rc, d, seconds, bound, t0, t1, what = sys.argv[1:9]
seconds, bound = float(seconds), float(bound)
why = []
if rc != "0":
    why.append(f"exit {rc}")
err = open(os.path.join(d, "err.txt"), errors="replace").read()
for word in ("Sanitizer", "runtime error:", "LeakSanitizer", "AddressSanitizer"):
    if word in err:
        line = next(l for l in err.splitlines() if word in l)
        why.append(f"sanitizer: {line.strip()[:200]}")
        break
rep = None
try:
    rep = json.load(open(os.path.join(d, "report.json")))
except Exception as e:
    why.append(f"no report ({type(e).__name__})")
summary = ""
if rep is not None:
    if rep.get("time", 0) + 1e-6 < seconds:
        why.append(f"game time stopped at {rep.get('time')} of {seconds} s (frozen: paused or a pop-up nobody can close)")
    bot = rep.get("bot", {}).get("battles", [])
    game = rep.get("battles", [])
    if not bot:
        why.append("the bot saw no battle")
    for i, b in enumerate(bot):
        if b["longestStall"] > bound:
            why.append(f"battle {i} went {b['longestStall']:.0f} s without a stage advance or its end "
                       f"(stage {b['level']}, last advance at {b['lastAdvance']:.0f} s)")
    ended = [b for b in game if b.get("result") != "running"]
    bot_ended = [b for b in bot if b["end"] >= 0]
    if len(game) != len(bot):
        why.append(f"the report has {len(game)} battles, the bot played {len(bot)}")
    # The claims the game recorded against the taps the bot made.
    for i, (g, b) in enumerate(zip(game, bot)):
        if g.get("claim") != b["claim"] and not (g.get("claim") == "double" and b["claimX2Tries"]):
            why.append(f"battle {i}: the game recorded claim {g.get('claim')!r}, the bot tapped {b['claim']!r}")
    # The profile holds exactly what was paid.
    mult = {"none": 0, "single": 1, "double": 2}
    start = {"coins": 100, "parts": 7}
    start["gems"] = None
    try:
        after = {k: int(open(os.path.join(d, k)).read().strip()) for k in ("coins", "gems", "parts")}
    except Exception:
        after = None
        why.append("could not read the profile after the run")
    setup_gems = int(open(os.path.join(d, "..", f"{rid}.gems")).read())
    start["gems"] = setup_gems
    spent = 5 * sum(b["gemContinues"] for b in bot)
    if after:
        for k in ("coins", "gems", "parts"):
            want = start[k] + sum(mult.get(g.get("claim"), 0) * g.get(k, 0) for g in game) - (spent if k == "gems" else 0)
            want += rep.get("bot", {}).get("menuDelta", {}).get(k, 0)  # what the bot claimed and spent on the menu
            if after[k] != want:
                why.append(f"profile {k} is {after[k]}, the paid loot makes it {want}")
    results = ",".join(f"{g.get('result')}@{g.get('level')}" for g in game)
    summary = (f"battles {len(game)} [{results}] continues {sum(b['gemContinues'] for b in bot)} "
               f"stall {max((b['longestStall'] for b in bot), default=0):.0f}s")
wall = float(t1) - float(t0)
print(f"{rid} {'ok' if not why else 'FAIL'} {wall:.1f}s tank/biome/level/seed/screen {what}: {summary}"
      + ("" if not why else "\n      " + "\n      ".join(why)))
EOF
    exit 0
fi

# One two-player run: soak.sh EXE --coop "ID GARAGE DMG HP SEED SCREEN" DIR (DMG, HP: - for no key). Checks as
# above, and that the profile's coins grew by exactly the coins of the levels that finished.
if [ "${2:-}" = --coop ]; then
    read -r id garage dmg hp seed screen <<<"$3"
    dir=$4
    p=$dir/$id.db
    run_dir=$dir/$id
    mkdir -p "$run_dir"
    {
        set -e
        "$exe" profile set garageTank "$garage" --profile "$p"
        "$exe" profile set coins 100 --profile "$p"
        [ "$dmg" = - ] || "$exe" profile set dmg "$dmg" --profile "$p"
        [ "$hp" = - ] || "$exe" profile set hp "$hp" --profile "$p"
    } >"$run_dir/setup.txt" 2>&1 || { echo "$id setup failed: $(tr '\n' ' ' <"$run_dir/setup.txt")" >"$dir/$id.result"; exit 0; }
    rc=0
    timeout 900 "$exe" --headless --bot --scene Cooperative --seconds "$coop_seconds" --seed "$seed" --screen "$screen" \
        --profile "$p" --report "$run_dir/report.json" >"$run_dir/out.txt" 2>"$run_dir/err.txt" </dev/null || rc=$?
    "$exe" profile get coins --profile "$p" >"$run_dir/coins" 2>&1 || true
    python3 - "$id" "$rc" "$run_dir" "$coop_seconds" "$garage" "$3" >"$dir/$id.result" <<'EOF'
import json, os, sys
rid, rc, d, seconds, garage, what = sys.argv[1:7]
seconds, garage = float(seconds), int(garage)
why = []
if rc != "0":
    why.append(f"exit {rc}")
err = open(os.path.join(d, "err.txt"), errors="replace").read()
for word in ("Sanitizer", "runtime error:"):
    if word in err:
        why.append("sanitizer: " + next(l for l in err.splitlines() if word in l).strip()[:200])
        break
summary = ""
try:
    rep = json.load(open(os.path.join(d, "report.json")))
except Exception as e:
    rep = None
    why.append(f"no report ({type(e).__name__})")
if rep is not None:
    if rep.get("time", 0) + 1e-6 < seconds:
        why.append(f"game time stopped at {rep.get('time')} of {seconds} s")
    levels = rep.get("bot", {}).get("coop", [])
    if not levels:
        why.append("the bots saw no two-player level")
    for i, l in enumerate(levels):
        if l["time"] > 400:
            why.append(f"level {i} went {l['time']:.0f} s without an end")
        if l["end"] >= 0 and l["result"] not in ("win", "lose"):
            why.append(f"level {i} ended as {l['result']!r}")
        for t in l["tanks"]:
            if t > garage:
                why.append(f"level {i}: tank {t} given with the garage at {garage}")
    try:
        coins = int(open(os.path.join(d, "coins")).read().strip())
        want = 100 + sum(l["coins"] for l in levels if l["end"] >= 0)
        if coins != want:
            why.append(f"profile coins are {coins}, the finished levels paid {want - 100}")
    except ValueError:
        why.append("could not read the profile's coins")
    summary = "levels [" + ",".join(f"{l['result']}@{l['time']:.0f}s" for l in levels) + "]"
print(f"{rid} {'ok' if not why else 'FAIL'} garage/dmg/hp/seed/screen {what.split(' ', 1)[1]}: {summary}"
      + ("" if not why else "\n      " + "\n      ".join(why)))
EOF
    exit 0
fi

# One classic run: soak.sh EXE --classic "ID SEED COINS SCREEN" DIR. The bot starts in the garage, buys, and
# plays runs, survival and the quick run; the profile must hold the start + every finished run's coins (twice
# where the video doubled them) - the price of every purchase.
if [ "${2:-}" = --classic ]; then
    read -r id seed coins screen <<<"$3"
    dir=$4
    p=$dir/$id.db
    run_dir=$dir/$id
    mkdir -p "$run_dir"
    "$exe" profile set coins "$coins" --profile "$p" >"$run_dir/setup.txt" 2>&1 ||
        { echo "$id setup failed" >"$dir/$id.result"; exit 0; }
    rc=0
    timeout 900 "$exe" --headless --bot --scene Garage --seconds "$seconds" --seed "$seed" --screen "$screen" --profile "$p" \
        --report "$run_dir/report.json" >"$run_dir/out.txt" 2>"$run_dir/err.txt" </dev/null || rc=$?
    "$exe" profile list --profile "$p" >"$run_dir/profile" 2>&1 || true
    python3 - "$id" "$rc" "$run_dir" "$seconds" "$coins" "$seed $screen" >"$dir/$id.result" <<'EOF'
import json, os, sys
rid, rc, d, seconds, coins, what = sys.argv[1:7]
why = []
if rc != "0":
    why.append(f"exit {rc}")
err = open(os.path.join(d, "err.txt"), errors="replace").read()
for word in ("Sanitizer", "runtime error:"):
    if word in err:
        why.append("sanitizer: " + next(l for l in err.splitlines() if word in l).strip()[:200])
        break
summary = ""
try:
    rep = json.load(open(os.path.join(d, "report.json")))
    prof = dict(l.split("=", 1) for l in open(os.path.join(d, "profile")).read().split() if "=" in l)
    runs = rep["bot"]["classicRuns"]
    if rep.get("time", 0) + 1e-6 < float(seconds):
        why.append(f"game time stopped at {rep.get('time')}")
    done = [r for r in runs if r["result"] != "running"]
    # A run takes about a minute of game time: most of the soak's time must have been spent finishing runs.
    if len(done) < max(1, int(float(seconds) // 90)):
        why.append(f"only {len(done)} classic runs finished in {seconds} s")
    cost = int(prof.get("upgradeCost", 100))
    spent = sum(range(100, cost, 10))
    want = int(coins) + sum(r["coins"] * (2 if r["x2"] else 1) for r in done) - spent
    if int(prof.get("coins", 0)) != want:
        why.append(f"profile coins {prof.get('coins')}, the runs and purchases make it {want}")
    for r in done:
        key = f"level{r['level']}"
        if r["mode"] != "survival" and r["result"] == "win" and int(prof.get(key, 0)) < r["hearts"]:
            why.append(f"{key} holds {prof.get(key)} after a win with {r['hearts']} hearts")
    summary = f"runs {len(runs)} [" + ",".join(f"{r['mode']}:{r['result']}@{r['level']}" for r in runs) + "]"
except Exception as e:
    why.append(f"unreadable report or profile ({type(e).__name__}: {e})")
print(f"{rid} {'ok' if not why else 'FAIL'} seed/screen {what}: {summary}" + ("" if not why else "\n      " + "\n      ".join(why)))
EOF
    exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home  # never the player's own profile
mkdir -p "$HOME"

# Three passes over the twelve tanks, each pass with its own upgrade, biome and level for a tank (every biome
# six times, every level seven or eight times) and its own screen (16:9, a tall phone's 19.5:9, a tablet's
# 4:3). The second pass replays levels already won (progress past the chosen level); two runs in three start
# with gems enough to continue.
levels=(0 1 2 10 30)
screens=(1920x1080 2340x1080 1600x1200)
matrix=()
for k in 0 1 2; do
    for t in $(seq 0 11); do
        i=$((k * 12 + t))
        biome=$(((t + 2 * k) % 6))
        level=${levels[$(((t + 2 * k) % 5))]}
        progress=$level
        [ "$k" = 1 ] && [ "$level" -gt 0 ] && progress=$((level + 1))
        gems=$(((i % 3 == 0) ? 0 : 12))
        id=$(printf 'run%02d' "$i")
        echo "$gems" >"$tmp/$id.gems"
        matrix+=("$id $t $(((t + k) % 3)) $biome $level $progress $((1000 + 37 * i)) $gems ${screens[$k]}")
    done
done

# The classic mode: four bot careers from the garage, one on each screen shape.
classic=("cl00 11 0 1920x1080" "cl01 12 400 2340x1080" "cl02 13 1500 1600x1200" "cl03 14 5000 2520x1080")

# Two-player runs: the garage's progress from none to all, its damage and health from absent to a profile
# whose enemies have no health at all, on every screen shape; odd seeds put player two on the keyboard.
coop=("coop0 0 - - 501 1920x1080" "coop1 2 15 150 502 2520x1080" "coop2 6 40 400 503 1440x1080"
      "coop3 3 30 1 504 1920x1080" "coop4 6 - - 505 2340x1080" "coop5 1 15 150 506 1600x1200")

echo "soak: ${#matrix[@]} runs and ${#classic[@]} classic runs of $seconds game seconds, ${#coop[@]} two-player runs of $coop_seconds, $jobs at a time, with $exe"
begin=$(date +%s)
export EXE=$exe TMPD=$tmp
{
    printf -- '--one %s\n' "${matrix[@]}"
    printf -- '--classic %s\n' "${classic[@]}"
    printf -- '--coop %s\n' "${coop[@]}"
} | xargs -P "$jobs" -I{} bash -c 'set -- $1; m=$1; shift; bash "$0" "$EXE" "$m" "$*" "$TMPD"' "$0" {}
took=$(($(date +%s) - begin))

failed=0 passed=0
for entry in "${matrix[@]}" "${classic[@]}" "${coop[@]}"; do
    id=${entry%% *}
    if [ ! -s "$tmp/$id.result" ]; then
        echo "$id FAIL: no result"
        failed=$((failed + 1))
        continue
    fi
    cat "$tmp/$id.result"
    if grep -q "^$id ok" "$tmp/$id.result"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    if ! grep -q "^$id ok" "$tmp/$id.result" && [ -s "$tmp/$id/err.txt" ]; then
        sed -n '1,25p' "$tmp/$id/err.txt" | sed 's/^/      stderr: /'
    fi
done
echo "soak: $passed passed, $failed failed in ${took}s"
[ "$failed" -eq 0 ]
