#!/usr/bin/env python3
"""The page's font: only the glyphs the renderer bakes (printable ASCII and the extra code points listed in
src/platform/render_gl.cpp), with their advances and kerning, without hinting (the glyphs are baked as
distance fields, never hinted). The list is read from the renderer's source so the two never drift.

    subset-font.py FONT.ttf RENDER_GL.cpp OUT.ttf
"""
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def baked_codepoints(source):
    m = re.search(r"kExtraCodepoints\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not m:
        sys.exit("subset-font: no kExtraCodepoints list in the renderer's source")
    extra = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]+)", re.sub(r"//[^\n]*", "", m.group(1)))]
    if not extra:
        sys.exit("subset-font: the renderer's kExtraCodepoints list is empty")
    return list(range(32, 127)) + extra


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    font, source, out = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        cps = baked_codepoints(f.read())
    options = subset.Options()
    options.layout_features = ["kern"]
    options.hinting = False
    options.notdef_outline = True
    options.name_IDs = [1, 2]  # family and style: nothing reads the rest
    options.drop_tables += ["GSUB", "DSIG"]
    f = TTFont(font)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=cps)
    sub.subset(f)
    f.save(out)
    kept = set(TTFont(out).getBestCmap())
    lost = [c for c in cps if c not in kept and c in TTFont(font).getBestCmap()]
    if lost:
        sys.exit("subset-font: lost " + ", ".join("U+%04X" % c for c in lost))


if __name__ == "__main__":
    main()
