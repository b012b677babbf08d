#!/usr/bin/env bash
# Game classes keep scene objects and components across frames only as handles (eng::Ref): a raw pointer
# member dangles once its object is destroyed. Fails on a header in the game's parts that declares one.
# Pointers to templates, services and the engine are not scene objects and may stay.
# Usage: handles.sh TANKS_EXECUTABLE (unused: this reads the sources)
set -uo pipefail
command -v python3 >/dev/null || { echo "handles: FAIL, python3 is missing (scripts/setup installs it)"; exit 1; }
root=$(cd "$(dirname "$0")/../.." && pwd)

python3 - "$root" <<'PY'
import os, re, sys

root = sys.argv[1]
parts = ["battle", "menu", "shell", "classic", "coop", "scenes"]
not_objects = {"Template", "Engine", "AdService", "StandInAdService", "ProfileStore", "IRenderer", "IAudioDevice",
               "Scene"}
headers = []
for p in parts:
    d = os.path.join(root, "src", p)
    if os.path.isdir(d):
        headers += [os.path.join(d, f) for f in sorted(os.listdir(d)) if f.endswith(".h")]

def strip(line):
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    return line.split("//")[0]

# The game's own behaviours are components too.
behaviours = set()
for h in headers:
    for m in re.finditer(r"class\s+(\w+)\s*(?:final\s*)?:[^{;]*\beng::Behaviour\b", open(h).read()):
        behaviours.add(m.group(1))

member = re.compile(r"^\s*(?:mutable\s+|static\s+inline\s+|inline\s+)?(const\s+)?(?:(eng::)(\w+)|(\w+))\s*\*\s*\**\s*\w+\s*(=|;|,|\[)")
faults = []
for h in headers:
    stack = []
    for n, raw in enumerate(open(h), 1):
        line = strip(raw)
        if not stack or stack[-1] == "class":
            m = member.match(line)
            if stack and m and "(" not in line:
                const, eng_ns, eng_t, game_t, _ = m.groups()
                bad = (eng_ns and eng_t not in not_objects) or (game_t in behaviours)
                if bad:
                    faults.append(f"{os.path.relpath(h, root)}:{n}: {raw.strip()}")
        for ch in line:
            if ch == "{":
                head = line.split("{")[0]
                stack.append("class" if re.search(r"\b(class|struct|union)\b", head) and "(" not in head
                             else "block")
            elif ch == "}" and stack:
                stack.pop()
if faults:
    print("handles: FAIL, raw pointers to scene objects kept as members (use eng::Ref):")
    print("\n".join(faults))
    sys.exit(1)
print(f"handles: ok, {len(headers)} headers")
PY
