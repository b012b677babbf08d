#!/usr/bin/env bash
# Checks the command line of the game executable: help and version, exit code 2 with a short message for
# every mistake, the profile commands (and that a refused write leaves the profile as it was), where the
# profile lives, a damaged profile kept aside, and the headless run's JSON report.
# Usage: cli.sh TANKS_EXECUTABLE
set -uo pipefail

exe=${1:?usage: cli.sh TANKS_EXECUTABLE}
if [ ! -x "$exe" ]; then
    echo "cli: FAIL, $exe is not an executable"
    exit 1
fi
command -v python3 >/dev/null || { echo "cli: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Never the player's own profile, whatever a command forgets.
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$HOME"
p=$tmp/p.db e=$tmp/e.db

passed=0 failed=0
rc=0 out="" err="" last=()

# run ARGS...: runs the game, leaving its exit code in rc and its output in out and err.
run() {
    last=("$@")
    rc=0
    timeout 120 "$exe" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
    out=$(<"$tmp/out")
    err=$(<"$tmp/err")
}
pass() {
    passed=$((passed + 1))
    echo "ok    $1"
}
fail() {
    failed=$((failed + 1))
    echo "FAIL  $1"
    echo "      tanks ${last[*]}  -> exit $rc"
    if [ -n "$out" ]; then sed 's/^/      stdout: /' <<<"$out"; fi
    if [ -n "$err" ]; then sed 's/^/      stderr: /' <<<"$err"; fi
}
# verdict NAME: passes when the command just before it (a test of rc, out and err) succeeded.
verdict() {
    local status=$?
    if [ "$status" -eq 0 ]; then pass "$1"; else fail "$1"; fi
}
lines() { printf '%s%s' "$1" "${1:+$'\n'}$2" | grep -c .; }

# ---- help and version
run --help
[ "$rc" -eq 0 ] && grep -qi usage <<<"$out"
verdict "--help exits 0 and prints the usage"
missing=""
for word in --scene --profile --seed --screen --headless --seconds --report --screenshot --version \
    --ad-transition-id --ad-rewarded-id --stats \
    "profile list" "get" "set" "set-string" "delete-all"; do
    grep -qe "$word" <<<"$out" || missing+=" '$word'"
done
[ -z "$missing" ]
verdict "--help names every option and command${missing:+ (missing:$missing)}"

run --version
[ "$rc" -eq 0 ] && grep -Eq '[0-9]+\.[0-9]+' <<<"$out"
verdict "--version exits 0 and prints a version number"

# ---- mistakes: exit 2 and say so on stderr.
# Each case: LINES;PATTERN;ARGS. LINES 1: the whole output is one line; -: any message. PATTERN (extended
# regular expression, may be empty) must appear in the message.
errors=(
    "1;--bogus;--bogus"
    "1;Nope;--scene Nope --headless --seconds 1 --profile $e"
    "1;seed|abc;--seed abc --headless --seconds 1 --profile $e"
    "-;;--seed"
    "-;screen|12;--screen 12 --headless --seconds 1 --profile $e"
    "-;;--headless --seconds soon --profile $e"
    "-;;--headless --seconds 1 --report"
    "-;;profile"
    "-;;profile frobnicate --profile $e"
    "-;;profile get --profile $e"
    "-;;profile set coins --profile $e"
    "-;12x;profile set coins 12x --profile $e"
    "1;ad-transition-id|123;--ad-transition-id 123 --headless --seconds 1 --profile $e"
    "1;ad-rewarded-id|39120460;--ad-rewarded-id 39120460 --headless --seconds 1 --profile $e"
    "1;ad-rewarded-id|39a2046;--ad-rewarded-id 39a2046 --headless --seconds 1 --profile $e"
    "-;;--ad-transition-id"
    "-;;profile set coins 99999999999 --profile $e"
    "1;seed;--seed 0x10 --headless --seconds 1 --profile $e"
    "1;seed;--seed -1 --headless --seconds 1 --profile $e"
    "1;seed;--seed 18446744073709551616 --headless --seconds 1 --profile $e"
    "1;seconds;--headless --seconds 0x10 --profile $e"
    "1;seconds;--headless --seconds inf --profile $e"
    "1;screen|4096x64;--screen 4096x64 --headless --seconds 1 --profile $e"
    "1;screen;--screen 640x640 --headless --seconds 1 --profile $e"
    "1;screen;--screen 0x10x0x10 --headless --seconds 1 --profile $e"
    "1;stage|15;--stage 15 --headless --seconds 1 --profile $e"
    "1;stage|-1;--stage -1 --headless --seconds 1 --profile $e"
    "1;stage.*replay;--stage 14 --record $tmp/s.rec --headless --seconds 1 --profile $e"
)
for case in "${errors[@]}"; do
    IFS=';' read -r want_lines pattern argline <<<"$case"
    read -ra args <<<"$argline"
    run "${args[@]}"
    why=""
    [ "$rc" -eq 2 ] || why+="; exit $rc"
    [ -n "$err" ] || why+="; nothing on stderr"
    if [ "$want_lines" = 1 ] && [ "$(lines "$out" "$err")" -ne 1 ]; then why+="; not a one-line message"; fi
    if [ -n "$pattern" ] && ! grep -Eq -- "$pattern" <<<"$err"; then why+="; the message does not match '$pattern'"; fi
    [ -z "$why" ]
    verdict "tanks ${argline//$tmp/\$tmp} -> exit 2${why:+ (${why#; })}"
done

# Values the table cannot spell: empty ones, and numbers after a blank.
bad_values=(--scene "" --report "" --screenshot "" --profile "" --seed "" --seed " 5" --seconds " 1"
    --screen " 640x480" --screen "640x 480")
for ((i = 0; i < ${#bad_values[@]}; i += 2)); do
    opt=${bad_values[i]} value=${bad_values[i + 1]}
    run "$opt" "$value" --headless --seconds 1 --profile "$e"
    [ "$rc" -eq 2 ] && [ -n "$err" ] && [ "$(lines "$out" "$err")" -eq 1 ]
    verdict "tanks $opt '$value' -> exit 2 with one line"
done

# ---- output that cannot be written is an error, never an empty success
for target in /dev/full "$tmp/no/such/folder/r.json"; do
    run --headless --seconds 0.2 --profile "$e" --report "$target"
    [ "$rc" -ne 0 ] && grep -q "could not write" <<<"$err"
    verdict "--report ${target//$tmp/\$tmp} that cannot be written exits non-zero and says so"
done
rc=0
timeout 120 "$exe" --headless --seconds 0.2 --profile "$e" --report - >/dev/full 2>"$tmp/err" || rc=$?
err=$(<"$tmp/err")
[ "$rc" -ne 0 ] && grep -q "could not write" <<<"$err"
verdict "--report - into a full standard output exits non-zero and says so"
if command -v xvfb-run >/dev/null; then
    rc=0
    timeout 120 xvfb-run -a "$exe" --seconds 0.2 --profile "$e" --screen 320x240 --screenshot /dev/full \
        >"$tmp/out" 2>"$tmp/err" || rc=$?
    err=$(<"$tmp/err")
    [ "$rc" -ne 0 ] && grep -q "could not save the screenshot" <<<"$err"
    verdict "--screenshot /dev/full exits non-zero and says so"
fi
# No display: the run ends cleanly and says what to do (a start-up thread left running, or anything leaked,
# shows as a hang or a sanitiser report with another exit code).
rc=0
(unset DISPLAY WAYLAND_DISPLAY; timeout 120 "$exe" --seconds 0.2 --profile "$e" >"$tmp/out" 2>"$tmp/err") || rc=$?
err=$(<"$tmp/err")
[ "$rc" -eq 1 ] && grep -q "no window could be opened" <<<"$err" && ! grep -q "Sanitizer" <<<"$err"
verdict "no display: exits 1, says so, and leaves nothing behind"

# ---- a profile path that is not a file: left alone, exit 2
mkdir "$tmp/folder.db"
mkfifo "$tmp/pipe.db"
ln -s /dev/null "$tmp/null.db"
for target in "$tmp/folder.db" "$tmp/pipe.db" "$tmp/null.db"; do
    for cmd in "list" "get coins" "set coins 1"; do
        read -ra words <<<"$cmd"
        run profile "${words[@]}" --profile "$target"
        [ "$rc" -eq 2 ] && grep -q "cannot be used" <<<"$err" && [ -z "$(ls -d "$target".* 2>/dev/null)" ]
        verdict "profile $cmd on ${target//$tmp/\$tmp} (not a file) exits 2 and leaves it"
    done
done
[ -d "$tmp/folder.db" ] && [ -p "$tmp/pipe.db" ] && [ -L "$tmp/null.db" ] && [ -c /dev/null ]
verdict "nothing at those paths was moved or replaced"

# ---- the profile commands
run profile list --profile "$p"
[ "$rc" -eq 0 ]
verdict "profile list on a new profile exits 0"
for bad in 12x 99999999999 ""; do
    run profile list --profile "$p"
    before=$out
    run profile set coins $bad --profile "$p"
    run profile list --profile "$p"
    [ "$rc" -eq 0 ] && [ "$out" = "$before" ]
    verdict "a refused 'profile set coins $bad' writes nothing"
done

# Each case: KEY;COMMAND;VALUE;what get must print.
values=(
    "coins;set;12;12"
    "coins;set;-5;-5"
    "gems;set;2147483647;2147483647"
    "playerName;set-string;Red Fox;Red Fox"
)
for case in "${values[@]}"; do
    IFS=';' read -r key cmd value shown <<<"$case"
    run profile "$cmd" "$key" "$value" --profile "$p"
    if [ "$rc" -ne 0 ]; then
        fail "profile $cmd $key '$value' exits 0"
        continue
    fi
    run profile get "$key" --profile "$p"
    [ "$rc" -eq 0 ] && [ "$out" = "$shown" ]
    verdict "profile $cmd $key '$value', then get prints '$shown'"
done
run profile list --profile "$p"
[ "$rc" -eq 0 ] && grep -q 'coins.*-5' <<<"$out" && grep -q 'playerName.*Red Fox' <<<"$out"
verdict "profile list shows what was set"

run profile delete-all --profile "$p"
[ "$rc" -eq 0 ]
verdict "profile delete-all exits 0"
run profile list --profile "$p"
[ "$rc" -eq 0 ] && ! grep -Eq 'coins|gems|playerName' <<<"$out"
verdict "after delete-all, list shows none of the keys"

# ---- where the profile lives without --profile
run profile set coins 7
[ "$rc" -eq 0 ] && [ -s "$XDG_DATA_HOME/tank-battle/profile.db" ]
verdict "without --profile it lives in \$XDG_DATA_HOME/tank-battle/profile.db"
run profile get coins
[ "$rc" -eq 0 ] && [ "$out" = 7 ]
verdict "the default profile keeps its value"
saved=$XDG_DATA_HOME
unset XDG_DATA_HOME
run profile set coins 8
[ "$rc" -eq 0 ] && [ -s "$HOME/.local/share/tank-battle/profile.db" ]
verdict "without XDG_DATA_HOME it lives in ~/.local/share/tank-battle/profile.db"
export XDG_DATA_HOME=$saved

# ---- a damaged profile: reading commands leave it; a write keeps it aside and a fresh one starts
broken=$tmp/broken.db
printf 'these bytes are not a profile\n%.0s' {1..200} >"$broken"
cp "$broken" "$tmp/original"
run profile get coins --profile "$broken"
[ "$rc" -eq 1 ] && cmp -s "$broken" "$tmp/original" && [ -z "$(ls "$broken".* 2>/dev/null)" ]
verdict "profile get on a damaged profile says so, exits 1 and leaves the file as it is"
run profile set coins 3 --profile "$broken"
aside=""
for f in "$broken".broken-*; do [ -e "$f" ] && aside=$f && break; done
[ -n "$aside" ] && cmp -s "$aside" "$tmp/original"
verdict "a damaged profile is moved aside as <path>.broken-<time>, unchanged"
run profile get coins --profile "$broken"
[ "$rc" -eq 0 ] && [ "$out" = 3 ]
verdict "the fresh profile works after a damaged one"

# ---- the headless report
# json_scene FILE: the report's "scene", or why there is none.
json_scene() {
    python3 - "$1" <<'EOF'
import json, sys
try:
    print(json.load(open(sys.argv[1]))["scene"])
except Exception as e:
    print(f"not a JSON report with a scene ({type(e).__name__}: {e})")
EOF
}
run --headless --seconds 1 --seed 5 --profile "$tmp/r.db" --report -
printf '%s\n' "$out" >"$tmp/report.json"
scene=$(json_scene "$tmp/report.json")
[ "$rc" -eq 0 ] && [ "$scene" = Menu ]
verdict "--headless --seconds 1 --report - starts in the menu and prints JSON with \"scene\": \"Menu\" (read: ${scene:0:120})"

run --headless --scene Battle --seconds 1 --seed 5 --profile "$tmp/r2.db" --report "$tmp/file.json"
scene=$(json_scene "$tmp/file.json")
[ "$rc" -eq 0 ] && [ "$scene" = Battle ]
verdict "--report PATH writes the JSON to that file (read: ${scene:0:120})"

# --stage: the battle goes on from that stage; the report's level shows it.
run --headless --scene Battle --stage 14 --seconds 1 --seed 5 --profile "$tmp/st.db" --report "$tmp/stage.json"
level=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["battle"]["level"])' "$tmp/stage.json" 2>&1)
[ "$rc" -eq 0 ] && [ "$level" = 14 ]
verdict "--stage 14 starts the battle with 14 stages cleared (level: ${level:0:120})"

echo "cli: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
