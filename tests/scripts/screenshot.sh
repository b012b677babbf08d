#!/usr/bin/env bash
# Runs the game in a real window on a virtual display for two seconds, takes a screenshot and checks that
# it shows a picture: the asked size, many colours, no colour covering nearly everything, a spread of
# brightness. Usage: screenshot.sh TANKS_EXECUTABLE. Exit 77: no virtual display here (skipped).
set -euo pipefail

exe=${1:?usage: screenshot.sh TANKS_EXECUTABLE}
# The optimised build is the one players run; the sanitised one serves when it is missing.
if [ -n "${TANKS_RELEASE_EXE:-}" ] && [ -x "$TANKS_RELEASE_EXE" ]; then exe=$TANKS_RELEASE_EXE; fi
W=1280 H=720

for tool in xvfb-run python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "screenshot: skipped, $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data  # never the player's own profile
# Leaks inside the system's X and GL libraries are not ours; the headless tests look for ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

echo "screenshot: $exe"
rc=0
timeout 120 xvfb-run -a -s "-screen 0 ${W}x${H}x24" "$exe" --scene Battle --profile "$tmp/p.db" --screen "${W}x${H}" \
    --seed 1 --seconds 2 --screenshot "$tmp/shot.png" >"$tmp/out.txt" 2>&1 || rc=$?
if [ "$rc" -ne 0 ]; then
    echo "screenshot: FAIL, the game exited with $rc:"
    cat "$tmp/out.txt"
    exit 1
fi
if [ ! -s "$tmp/shot.png" ]; then
    echo "screenshot: FAIL, no screenshot was written. The game said:"
    cat "$tmp/out.txt"
    exit 1
fi

# An 8-bit, non-interlaced PNG (grey, grey+alpha, RGB or RGBA), decoded with the standard library only.
python3 - "$tmp/shot.png" "$W" "$H" <<'EOF'
import struct
import sys
import zlib
from collections import Counter

path, want_w, want_h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])


def fail(why):
    print("screenshot: FAIL,", why)
    sys.exit(1)


data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    fail("not a PNG file")
pos, ihdr, idat = 8, None, []
while pos + 8 <= len(data):
    (n,) = struct.unpack(">I", data[pos : pos + 4])
    kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + n]
    pos += 12 + n
    if kind == b"IHDR":
        ihdr = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat.append(body)
    elif kind == b"IEND":
        break
if ihdr is None or not idat:
    fail("PNG without a header or image data")
w, h, depth, ctype, _, _, interlace = ihdr
channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(ctype)
print(f"screenshot: {w}x{h}, colour type {ctype}, {depth} bits")
if (w, h) != (want_w, want_h):
    fail(f"size is {w}x{h}, not {want_w}x{want_h}")
if depth != 8 or channels is None or interlace != 0:
    fail("only 8-bit non-interlaced grey/RGB/RGBA PNGs are checked")

raw = zlib.decompress(b"".join(idat))
stride = w * channels
if len(raw) != h * (stride + 1):
    fail(f"image data is {len(raw)} bytes, not {h * (stride + 1)}")
colours = Counter()
prev = bytearray(stride)
bpp = channels
for y in range(h):
    at = y * (stride + 1)
    f, line = raw[at], bytearray(raw[at + 1 : at + 1 + stride])
    if f == 1:
        for x in range(bpp, stride):
            line[x] = (line[x] + line[x - bpp]) & 255
    elif f == 2:
        for x in range(stride):
            line[x] = (line[x] + prev[x]) & 255
    elif f == 3:
        for x in range(stride):
            left = line[x - bpp] if x >= bpp else 0
            line[x] = (line[x] + ((left + prev[x]) >> 1)) & 255
    elif f == 4:
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            line[x] = (line[x] + pred) & 255
    elif f != 0:
        fail(f"row {y} has unknown filter {f}")
    # Colours without alpha: the window's alpha says nothing about what the player sees.
    if channels >= 3:
        colours.update(bytes(line[x : x + 3]) for x in range(0, stride, channels))
    else:
        colours.update(bytes(line[x : x + 1]) * 3 for x in range(0, stride, channels))
    prev = line

total = w * h
top, top_count = colours.most_common(1)[0]
luma = Counter()
for c, k in colours.items():
    luma[(299 * c[0] + 587 * c[1] + 114 * c[2]) // 1000] += k


def percentile(q):
    need, seen = q * total, 0
    for v in sorted(luma):
        seen += luma[v]
        if seen >= need:
            return v
    return 255


mean = sum(v * k for v, k in luma.items()) / total
sd = (sum(k * (v - mean) ** 2 for v, k in luma.items()) / total) ** 0.5
lo, mid, hi = percentile(0.005), percentile(0.5), percentile(0.995)
share = top_count / total
print(f"screenshot: {len(colours)} colours; most common #{top.hex()} on {share:.1%} of the pixels")
print(f"screenshot: brightness p0.5={lo} median={mid} p99.5={hi} mean={mean:.1f} sd={sd:.1f}")

problems = []
if len(colours) < 16:
    problems.append(f"only {len(colours)} colours (want at least 16)")
if share > 0.85:
    problems.append(f"one colour covers {share:.1%} of the screen (want at most 85%)")
if hi - lo < 40:
    problems.append(f"brightness spans only {hi - lo} levels between p0.5 and p99.5 (want at least 40)")
if problems:
    fail("the screen looks blank: " + "; ".join(problems))
print("screenshot: ok")
EOF
