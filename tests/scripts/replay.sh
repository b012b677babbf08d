#!/usr/bin/env bash
# Plays the scripts of tests/replay end to end (buy a tank and fight with it, exchange gems, claim a mission
# across a month boundary), records each run and plays the recording again: the report and the profile
# must come out the same, byte for byte. A recording of another version is refused with exit code 2.
# Usage: replay.sh TANKS_EXECUTABLE
set -uo pipefail

exe=${1:?usage: replay.sh TANKS_EXECUTABLE}
scripts=$(cd "$(dirname "$0")/../replay" && pwd)
command -v python3 >/dev/null || { echo "replay: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$HOME"

failed=0
fail() {
    echo "replay: FAIL, $*"
    failed=1
}

# play NAME PROFILE SCRIPT [ARGS...]: a headless scripted run, recorded to NAME.rec, reported to NAME.json.
play() {
    local name=$1 profile=$2 script=$3
    shift 3
    timeout 240 "$exe" --headless --scene Menu --profile "$profile" --script "$scripts/$script" \
        --record "$tmp/$name.rec" --report "$tmp/$name.json" "$@" >"$tmp/$name.out" 2>&1 ||
        fail "$name: the scripted run exited with $? ($(tail -n 2 "$tmp/$name.out"))"
}

# again NAME: plays NAME.rec on a fresh profile; report and profile must match the recorded run's.
again() {
    local name=$1 profile=$2
    timeout 240 "$exe" --headless --replay "$tmp/$name.rec" --profile "$tmp/$name.replayed.db" \
        --report "$tmp/$name.replayed.json" >"$tmp/$name.replay.out" 2>&1 ||
        { fail "$name: the replay exited with $?"; return; }
    cmp -s "$tmp/$name.json" "$tmp/$name.replayed.json" || fail "$name: the replay's report differs"
    "$exe" profile list --profile "$profile" >"$tmp/a.list" 2>&1
    "$exe" profile list --profile "$tmp/$name.replayed.db" >"$tmp/b.list" 2>&1
    cmp -s "$tmp/a.list" "$tmp/b.list" || fail "$name: the replay's profile differs"
}

# expect NAME PYTHON-CONDITION: r is the report, p the profile (key -> text) after the run.
expect() {
    local name=$1 profile=$2 cond=$3
    "$exe" profile list --profile "$profile" >"$tmp/p.list" 2>&1
    python3 - "$tmp/$name.json" "$tmp/p.list" "$cond" <<'PY' || fail "$name: $3"
import json, sys
r = json.load(open(sys.argv[1]))
p = dict(l.split("=", 1) for l in open(sys.argv[2]).read().splitlines() if "=" in l)
m = r.get("menu", {})
sys.exit(0 if eval(sys.argv[3]) else 1)
PY
}

# Buy the second tank with parts, then fight with it.
"$exe" profile set parts 1000 --profile "$tmp/buy.db" >/dev/null
play buy "$tmp/buy.db" buy_and_fight.jsonl
expect buy "$tmp/buy.db" 'p["activeTank"] == "1" and p["parts"] == "700"'
expect buy "$tmp/buy.db" 'r["scene"] == "Battle" and r["battle"]["activeTank"] == 1'
expect buy "$tmp/buy.db" 'r["battle"]["position"][0] > 20'  # the stick drove it
expect buy "$tmp/buy.db" 'r["enemies"] and all(e["hp"] <= e["startHp"] for e in r["enemies"])'
again buy "$tmp/buy.db"

# Exchange gems for coins in the shop tab; the labels follow.
"$exe" profile set gems 100 --profile "$tmp/gems.db" >/dev/null
play gems "$tmp/gems.db" exchange_gems.jsonl
expect gems "$tmp/gems.db" 'p["gems"] == "75" and p["coins"] == "450"'
expect gems "$tmp/gems.db" 'm["balances"] == {"coins": "450", "gems": "75", "parts": "40"} and m["tabName"] == "ShopPanel"'
again gems "$tmp/gems.db"

# The 100-kill mission: claimed on the last day of a month, done for that day, ready again on the first.
"$exe" profile set kill100 100 --profile "$tmp/kills.db" >/dev/null
play jan31 "$tmp/kills.db" claim_kills.jsonl --today 2026-01-31
expect jan31 "$tmp/kills.db" 'p["coins"] == "500" and p["kill100Day"] == "31"'
expect jan31 "$tmp/kills.db" '[x for x in m["missions"] if x["name"] == "kill100"][0]["done"]'
again jan31 "$tmp/kills.db"
play later "$tmp/kills.db" look_missions.jsonl --today 2026-01-31
expect later "$tmp/kills.db" 'not [x for x in m["missions"] if x["name"] == "kill100"][0]["ready"]'
play feb1 "$tmp/kills.db" claim_kills.jsonl --today 2026-02-01
expect feb1 "$tmp/kills.db" 'p["coins"] == "600" and p["kill100Day"] == "1"'
grep -q '"today":"2026-02-01"' "$tmp/feb1.rec" || fail "feb1: the recording does not keep the date"

# The daily video pays and marks the day, the sound switch is kept, a battle quit from the pause pop-up
# ends lost, and its claim leads back to the menu.
play tour "$tmp/tour.db" video_sound_pause.jsonl --today 2026-03-04
expect tour "$tmp/tour.db" 'p["gems"] == "20" and p["gemsDay"] == "4" and p["sound"] == "\"off\""'
expect tour "$tmp/tour.db" 'r["scene"] == "Menu" and [x for x in m["missions"] if x["name"] == "gemsVideo"][0]["done"]'
expect tour "$tmp/tour.db" '[b["result"] for b in r["battles"]] == ["lost"] and r["battles"][0]["claim"] == "single"'
again tour "$tmp/tour.db"

# A run in the window (its own frame times, its own seed) plays again headless to the same report.
if command -v xvfb-run >/dev/null; then
    # The GL driver's own allocations are not ours to report.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 timeout 240 xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --scene Menu --profile "$tmp/win.db" \
        --script "$scripts/exchange_gems.jsonl" --record "$tmp/win.rec" --report "$tmp/win.json" \
        --seconds 3 >"$tmp/win.out" 2>&1 || fail "the windowed run exited with $?"
    grep -q '"headless":false' "$tmp/win.rec" || fail "the windowed run was not recorded as one"
    again win "$tmp/win.db"
    # ...and a headless recording plays in the window to the same report.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 timeout 240 xvfb-run -a -s "-screen 0 1280x720x24" \
        "$exe" --replay "$tmp/gems.rec" --profile "$tmp/gems.window.db" --report "$tmp/gems.window.json" \
        >"$tmp/gw.out" 2>&1 || fail "the replay in the window exited with $?"
    cmp -s "$tmp/gems.json" "$tmp/gems.window.json" || fail "the replay in the window gave another report"
else
    echo "replay: the windowed recording was not checked: xvfb-run is missing (scripts/setup installs it)"
fi

# A script that names a button that never comes fails, and says which line.
printf '{"tap": "NoSuchButton", "timeout": 0.5}\n' >"$tmp/bad.jsonl"
rc=0
"$exe" --headless --scene Menu --profile "$tmp/bad.db" --script "$tmp/bad.jsonl" >"$tmp/bad.out" 2>&1 || rc=$?
[ "$rc" = 1 ] && grep -q 'script line 1: no button "NoSuchButton"' "$tmp/bad.out" || fail "a missing button gave exit $rc"

# Another version's recording, a broken one, and a replay over a profile that holds keys: exit 2, saying why.
sed 's/"version":"[^"]*"/"version":"0.0.0-other"/' "$tmp/gems.rec" >"$tmp/old.rec"
printf '{"replay":1,"version":"x"\n' >"$tmp/broken.rec"
for args in "--replay $tmp/old.rec" "--replay $tmp/broken.rec" "--replay $tmp/gems.rec --profile $tmp/gems.db"; do
    rc=0
    # shellcheck disable=SC2086
    "$exe" --headless $args >"$tmp/v.out" 2>&1 || rc=$?
    [ "$rc" = 2 ] && [ -s "$tmp/v.out" ] || fail "$args: exit $rc, $(head -c 200 "$tmp/v.out")"
done
rc=0
"$exe" --headless --today 2026-13-01 >"$tmp/v.out" 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "--today 2026-13-01: exit $rc"
grep -q "0.0.0-other" <("$exe" --headless --replay "$tmp/old.rec" 2>&1) || fail "another version is not named"

[ "$failed" = 0 ] && echo "replay: ok"
exit "$failed"
