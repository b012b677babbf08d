// The CPU half of the atlas: the font's fields baked from its file, the sprites painted, trimmed and packed.
// It runs once at start (the page builds it for size); the per-frame half is render_gl.cpp.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include "backend/render_gl.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng {

extern const uint32_t kExtraCodepoints[];  // render_gl.cpp
extern const size_t kExtraCodepointCount;

// What baking needs between Open and the last glyph: the file stays in memory while its fields are made.
struct SdfFont::Baking {
    // stb_truetype keeps a pointer into these bytes and does not copy them, so the vector must not
    // change once the font is initialised. Handing over the unique_ptr is fine, since the Baking
    // itself stays where it is.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float scale = 1;
    std::vector<int> glyphIndex;  // per glyph of glyphs_
    // The first glyph Bake has still to do. Measure moves it to the end, which stops Bake but
    // keeps the file for BakeGlyph.
    size_t next = 0;
};

// -1 marks a character without a glyph; 0 would be a real index into glyphs_.
SdfFont::SdfFont() { std::fill(std::begin(ascii_), std::end(ascii_), static_cast<int16_t>(-1)); }
// The destructor and the moves are defined here because the owning pointer needs the complete
// Baking type to delete it.
SdfFont::~SdfFont() = default;
SdfFont::SdfFont(SdfFont&&) noexcept = default;
SdfFont& SdfFont::operator=(SdfFont&&) noexcept = default;

// Opens and bakes in one go: the deadline is never reached, so Bake runs to the last glyph and
// then lets go of the file.
bool SdfFont::Load(const std::string& ttfPath) {
    if (!Open(ttfPath)) return false;
    Bake(std::chrono::steady_clock::time_point::max());
    return loaded();
}

// After this BakeGlyph returns false, so a measured font must keep its file until the last field
// it wants is made.
void SdfFont::CloseFile() { baking_.reset(); }

// Zero after a finished bake but also after Measure, so it does not prove that the bitmaps have
// pixels.
int SdfFont::glyphsToBake() const { return baking_ ? static_cast<int>(glyphs_.size() - baking_->next) : 0; }

// Reads the file and lists the glyphs with their advances and kerning; the bitmaps are left to
// Bake, or to Measure and BakeGlyph. The old contents go first, so a failed call leaves no glyphs
// of the previous font.
bool SdfFont::Open(const std::string& ttfPath) {
    glyphs_.clear();
    others_.clear();
    kern_.clear();
    baking_.reset();
    std::fill(std::begin(ascii_), std::end(ascii_), static_cast<int16_t>(-1));

    auto b = std::make_unique<Baking>();
    std::vector<unsigned char>& ttf = b->ttf;
    if (FILE* f = std::fopen(ttfPath.c_str(), "rb")) {
        unsigned char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) ttf.insert(ttf.end(), buf, buf + n);
        std::fclose(f);
    }
    stbtt_fontinfo& info = b->info;
    // The empty test has to come first: a file that could not be read leaves no bytes for stb to
    // look at.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "renderer: no font at %s: text will not show\n", ttfPath.c_str());
        return false;
    }
    const float scale = b->scale = stbtt_ScaleForPixelHeight(&info, kBakePx);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale;

    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (size_t i = 0; i < kExtraCodepointCount; ++i) cps.push_back(kExtraCodepoints[i]);
    // The font's own glyph number for each ASCII code, needed for kerning below. 0 means none.
    std::vector<int> glyphIndex(128, 0);
    for (uint32_t cp : cps) {
        int gi = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        if (gi == 0 && cp != ' ') continue;  // the font lacks it
        Glyph g;
        g.codepoint = cp;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, gi, &adv, &lsb);
        g.advance = static_cast<float>(adv) * scale;
        auto idx = static_cast<int>(glyphs_.size());
        if (cp < 128) {
            ascii_[cp] = static_cast<int16_t>(idx);
            glyphIndex[cp] = gi;
        } else {
            others_.emplace_back(cp, idx);
        }
        glyphs_.push_back(std::move(g));
        b->glyphIndex.push_back(gi);
    }
    // Pairs compare by code point first, so the table ends up in code point order whatever the
    // order of the extra list.
    std::sort(others_.begin(), others_.end());
    // A flat square table: the left character picks the row, the right one the column, both
    // counted from kKernFirst. Pairs lacking a glyph stay at 0. kKernFirst + kKernCount must not
    // exceed 128, the size of glyphIndex.
    kern_.assign(static_cast<size_t>(kKernCount * kKernCount), 0.0f);
    for (int a = 0; a < kKernCount; ++a)
        for (int c = 0; c < kKernCount; ++c) {
            int ga = glyphIndex[static_cast<size_t>(a + kKernFirst)],
                gb = glyphIndex[static_cast<size_t>(c + kKernFirst)];
            if (ga && gb)
                kern_[static_cast<size_t>(a * kKernCount + c)] =
                    static_cast<float>(stbtt_GetGlyphKernAdvance(&info, ga, gb)) * scale;
        }
    if (glyphs_.empty()) return false;
    // Handed over last: after each earlier return baking_ is null, and Bake and BakeGlyph take
    // that as no open font.
    baking_ = std::move(b);
    return true;
}

// Gives the glyphs their boxes without rendering them, so a layout can be made before the fields
// exist. Until BakeGlyph fills a glyph, its bitmap has a width and height but no pixels, and
// BuildAtlas, which copies pixels, must not be given it in that state.
void SdfFont::Measure() {
    if (!baking_) return;
    Baking& b = *baking_;
    for (size_t i = b.next; i < glyphs_.size(); ++i) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&b.info, b.glyphIndex[i], b.scale, b.scale, 0, 0, &x0, &y0, &x1, &y1);
        Glyph& g = glyphs_[i];
        if (x0 == x1 || y0 == y1) continue;  // a blank, as the bake leaves it
        // The bake's own box: the outline's bounds and the pad round them.
        g.bitmap.w = x1 - x0 + 2 * kSdfPad;
        g.bitmap.h = y1 - y0 + 2 * kSdfPad;
        g.bitmap.px.clear();
        g.x0 = static_cast<float>(x0 - kSdfPad);
        g.y0 = static_cast<float>(y0 - kSdfPad);
    }
    b.next = glyphs_.size();  // Bake has nothing left: BakeGlyph makes each field when it is wanted
}

// Renders one field into the box that Measure set. A blank counts as done. False means that no
// file is open, the index is out of range, stb gave no field, or the field does not match its
// measured box.
bool SdfFont::BakeGlyph(size_t index) {
    if (!baking_ || index >= glyphs_.size()) return false;
    Glyph& g = glyphs_[index];
    if (g.bitmap.w == 0) return true;
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&baking_->info, baking_->scale, baking_->glyphIndex[index], kSdfPad,
                                           static_cast<unsigned char>(kOnEdge), kDistScale, &w, &h, &xo, &yo);
    if (!sdf) return false;
    // The measured box may already have its place in a layout, so a field of another size or
    // offset is dropped instead of stored.
    const bool same =
        w == g.bitmap.w && h == g.bitmap.h && static_cast<float>(xo) == g.x0 && static_cast<float>(yo) == g.y0;
    if (same) {
        g.bitmap.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        // The distance goes into the alpha byte over white: a value of 128 becomes 0x80FFFFFF.
        for (int i = 0; i < w * h; ++i) g.bitmap.px[static_cast<size_t>(i)] = 0x00FFFFFFu | (uint32_t{sdf[i]} << 24);
    }
    // stb allocated the field, so it is freed whether or not it was used.
    stbtt_FreeSDF(sdf, nullptr);
    return same;
}

// Carries on from the glyph where the last call stopped. The loop tests the clock after a glyph,
// so even a deadline already past bakes one: repeated calls get to the end, and a call overruns by
// one glyph at most. True once nothing is left for it to do.
bool SdfFont::Bake(std::chrono::steady_clock::time_point deadline) {
    if (!baking_) return true;
    Baking& b = *baking_;
    // Leaves without the reset below, because BakeGlyph still reads the file through baking_.
    if (b.next >= glyphs_.size()) return true;  // measured: baked a glyph at a time
    do {
        Glyph& g = glyphs_[b.next];
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&b.info, b.scale, b.glyphIndex[b.next], kSdfPad,
                                               static_cast<unsigned char>(kOnEdge), kDistScale, &w, &h, &xo, &yo);
        // stb gives null for a glyph without an outline, such as a space: its bitmap stays empty
        // and takes no room in the atlas, while its advance still counts.
        if (sdf) {
            g.bitmap = Pixmap(w, h);
            for (int i = 0; i < w * h; ++i)
                g.bitmap.px[static_cast<size_t>(i)] = 0x00FFFFFFu | (uint32_t{sdf[i]} << 24);
            stbtt_FreeSDF(sdf, nullptr);
            g.x0 = static_cast<float>(xo);
            g.y0 = static_cast<float>(yo);
        }
        ++b.next;
    } while (b.next < glyphs_.size() && std::chrono::steady_clock::now() < deadline);
    if (b.next < glyphs_.size()) return false;
    baking_.reset();
    return true;
}

// ---- Atlas -------------------------------------------------------------------------------------------

namespace {

constexpr int kPad = kAtlasPad;
constexpr int kWhiteSize = kAtlasWhiteSize;

// A pixel holds red in its lowest byte, then green, blue and, on top, alpha.
inline uint32_t Alpha(uint32_t c) { return c >> 24; }

// Transparent texels take the colour of their visible neighbours, so filtering at an edge never pulls in
// the black of "nothing" (straight alpha would show it as a dark fringe).
void BleedColour(Pixmap& p) {
    // Working in place does not make the colour creep on: a filled texel keeps alpha 0, so its
    // neighbours do not count it. The colour spreads exactly one texel, diagonals included.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            uint32_t& c = p.at(x, y);
            if (Alpha(c) != 0) continue;
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h) continue;
                    uint32_t o = p.at(nx, ny);
                    if (Alpha(o) == 0) continue;
                    r += o & 255, g += (o >> 8) & 255, b += (o >> 16) & 255, ++n;
                }
            // Only the low 24 bits are written, so the texel stays transparent. Reds of 200 and
            // 100 beside it give 150; with no visible neighbour it is left alone.
            if (n) c = (r / n) | ((g / n) << 8) | ((b / n) << 16);
        }
}

// Area average with alpha weighting, for sprites that must shrink to fit the texture limit.
Pixmap Downscale(const Pixmap& src, int dw, int dh) {
    Pixmap out(dw, dh);
    for (int y = 0; y < dh; ++y) {
        // The source rows behind this output row, at least one. Shrinking 5 rows to 2 takes rows
        // 0-1 and then 2-4, with no gap or overlap.
        int sy0 = y * src.h / dh, sy1 = std::max(sy0 + 1, (y + 1) * src.h / dh);
        for (int x = 0; x < dw; ++x) {
            int sx0 = x * src.w / dw, sx1 = std::max(sx0 + 1, (x + 1) * src.w / dw);
            uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    uint32_t c = src.px[static_cast<size_t>(sy) * static_cast<size_t>(src.w) + static_cast<size_t>(sx)];
                    uint64_t ca = Alpha(c);
                    // Weighting by alpha keeps the colour of clear texels out. An opaque texel
                    // with red 200 beside a clear one gives red 200 at alpha 127, not a darkened
                    // red 100: colour is divided by the alpha sum, alpha by the number of texels.
                    r += (c & 255) * ca, g += ((c >> 8) & 255) * ca, b += ((c >> 16) & 255) * ca, a += ca, ++n;
                }
            uint32_t c = 0;
            if (a)
                c = static_cast<uint32_t>(r / a) | static_cast<uint32_t>(g / a) << 8 |
                    static_cast<uint32_t>(b / a) << 16 | static_cast<uint32_t>(a / n) << 24;
            out.at(x, y) = c;
        }
    }
    return out;
}

// Copies src into the page at (x, y) with its outermost texels repeated kPad deep around it, as the
// renderer uploads a piece.
void BlitExtruded(AtlasPage& page, int x, int y, const Pixmap& src) {
    // (x, y) is the corner of the picture itself, and the block starts kPad above and to the left
    // of it. Nothing is clipped, so the caller must leave that margin inside the page, as the
    // places from PackAtlas do.
    const Pixmap block = Extruded(src, kPad);
    for (int r = 0; r < block.h; ++r)
        std::copy_n(&block.px[static_cast<size_t>(r) * static_cast<size_t>(block.w)], block.w,
                    &page.px[static_cast<size_t>(y - kPad + r) * static_cast<size_t>(page.w) +
                             static_cast<size_t>(x - kPad)]);
}

// Narrow strips of a big picture that is not opaque all over, each with the rows that show in it and its
// longest run of opaque rows: a strip paints only where it shows, and its opaque band hides what is under
// it. Every range looks a texel into the neighbouring strips and stops a texel short of clear texels, so
// filtering samples what it sampled before. Panels: one strip, their centre, when it is opaque.
void FindStrips(Pixmap& p, int border, AtlasPiece& pc) {
    // Strips are stored as six numbers: columns x0 to x1, the rows that show, then the opaque
    // rows, each end exclusive. They count in the full picture, not in the trimmed one. `p` may be
    // pc.px itself, so it is only read here.
    auto opaqueAt = [&](int x, int y) { return Alpha(p.at(x, y)) == 255; };
    if (border > 0) {
        // The test reaches one texel into the border on each side, since filtering at the centre's
        // edge samples there. With a border of 10 in a 100 wide picture it covers columns 9 to 90,
        // while the strip is 10 to 90 with its end exclusive.
        const int b0 = std::max(0, border - 1);
        const int bx1 = std::min(p.w, p.w - border + 1), by1 = std::min(p.h, p.h - border + 1);
        // Fewer than 3 tested texels across means that the borders leave no centre.
        if (bx1 - b0 < 3 || by1 - b0 < 3) return;
        for (int y = b0; y < by1; ++y)
            for (int x = b0; x < bx1; ++x)
                if (!opaqueAt(x, y)) return;
        pc.strips = {border, p.w - border, border, p.h - border, border, p.h - border};
        return;
    }
    const int kx0 = pc.keepX, ky0 = pc.keepY, kx1 = kx0 + pc.px.w, ky1 = ky0 + pc.px.h;
    if (pc.px.w < 32 || pc.px.w * pc.px.h < 16384) return;  // small: one quad costs less than its strips
    // Strips are at least 16 wide, so a 200 wide picture gets 13, the last one narrower; a 960
    // wide one gets 48 of 20.
    const int strip = std::max(16, pc.px.w / 48);
    // v0 to v1 are the rows that show, c0 to c1 the opaque band. Shown and Solid are their areas
    // in texels, used to weigh a join.
    struct S {
        int x0, x1, v0, v1, c0, c1;
        long Shown() const { return static_cast<long>(x1 - x0) * (v1 - v0); }
        long Solid() const { return static_cast<long>(x1 - x0) * std::max(0, c1 - c0); }
    };
    std::vector<S> out;
    for (int sx0 = kx0; sx0 < kx1; sx0 += strip) {
        const int sx1 = std::min(kx1, sx0 + strip);
        // The kept part's own edges are extruded in the atlas: filtering there stays as it is.
        const int tx0 = std::max(kx0, sx0 - 1), tx1 = std::min(kx1, sx1 + 1);
        // Starts inside out, so v1 <= v0 still holds if no row shows. Clear rows between shown
        // ones stay inside the range.
        int v0 = ky1, v1 = ky0;
        for (int y = ky0; y < ky1; ++y)
            for (int x = tx0; x < tx1; ++x)
                if (Alpha(p.at(x, y)) != 0) {
                    v0 = std::min(v0, y), v1 = std::max(v1, y + 1);
                    break;
                }
        if (v1 <= v0) continue;  // nothing shows here
        v0 = std::max(ky0, v0 - 1), v1 = std::min(ky1, v1 + 1);
        auto rowOpaque = [&](int y) {
            for (int x = tx0; x < tx1; ++x)
                if (!opaqueAt(x, y)) return false;
            return true;
        };
        int ra = 0, rb = 0;
        for (int y = v0; y < v1;) {
            if (!rowOpaque(y)) {
                ++y;
                continue;
            }
            int e = y;
            while (e < v1 && rowOpaque(e)) ++e;
            // Only a longer run replaces the best one, so the topmost of equal runs wins.
            if (e - y > rb - ra) ra = y, rb = e;
            y = e;
        }
        // Opaque rows 10 to 30 become 11 to 29, so filtering at the band's ends does not reach a
        // row that may be clear. An end on the kept part's own edge stays, as its texels are
        // repeated outwards in the atlas.
        if (ra > ky0) ++ra;
        if (rb < ky1) --rb;
        // A band under 4 rows is not worth having and becomes empty at v0. So does the 0, 0 left
        // when no row was opaque.
        if (rb - ra < 4) ra = rb = v0;
        S s{sx0, sx1, v0, v1, ra, rb};
        // Joined with the strip before while that costs little painting and little of the band.
        if (!out.empty() && out.back().x1 == sx0) {
            const S& a = out.back();
            // A joined strip has to show whatever either part shows, but is solid only in the rows
            // where both are.
            S m{a.x0, sx1, std::min(a.v0, v0), std::max(a.v1, v1), std::max(a.c0, ra), std::min(a.c1, rb)};
            if (m.c1 - m.c0 < 4) m.c0 = m.c1 = m.v0;
            // Joins if that paints at most 10% more and keeps at least 90% of the solid area. Two
            // 16 wide strips showing 100 and 110 rows from the same top paint 3360 texels apart
            // and 3520 together, within the 3696 allowed.
            if (m.Shown() * 10 <= (a.Shown() + s.Shown()) * 11 && m.Solid() * 10 >= (a.Solid() + s.Solid()) * 9) {
                out.back() = m;
                continue;
            }
        }
        out.push_back(s);
    }
    long shown = 0;
    for (const S& s : out) shown += s.Shown();
    if (shown * 10 > static_cast<long>(pc.px.w) * pc.px.h * 9 &&
        std::all_of(out.begin(), out.end(), [](const S& s) { return s.c1 <= s.c0; }))
        return;  // neither less to paint nor anything to hide
    for (const S& s : out) pc.strips.insert(pc.strips.end(), {s.x0, s.x1, s.v0, s.v1, s.c0, s.c1});
}

}  // namespace

// Paints a sprite at full size, shrinks it if a page cannot hold it, trims it and finds its
// strips. The caller has three results to tell apart: a scale under 0.125 means that it did not
// fit and was not painted, `empty` that nothing shows, and otherwise px holds the kept part.
AtlasPiece PaintAtlasPiece(const SpriteDef& d, int limit) {
    AtlasPiece pc;
    const int fw = std::max(1, d.w), fh = std::max(1, d.h);
    float scale = 1;
    // Halves until the picture and its pad on both sides fit. The steps are 1, 0.5, 0.25 and
    // 0.125; the next, 0.0625, ends the loop and stands for failure.
    while (scale >= 0.125f && (static_cast<float>(fw) * scale + 2 * kPad > static_cast<float>(limit) ||
                               static_cast<float>(fh) * scale + 2 * kPad > static_cast<float>(limit)))
        scale *= 0.5f;
    pc.scale = scale;
    if (scale < 0.125f) return pc;
    Pixmap p(fw, fh);
    if (d.paint && d.w > 0 && d.h > 0) {
        d.paint(p);
        // The painter gets the pixmap itself and can replace it. The steps below count on fw by fh
        // pixels, so a picture of another size gives way to a blank one.
        if (p.w != fw || p.h != fh || p.px.size() != static_cast<size_t>(p.w) * static_cast<size_t>(p.h)) {
            std::fprintf(stderr, "renderer: the painter of %s resized its picture; it stays blank\n", d.name.c_str());
            p = Pixmap(fw, fh);
        }
    }
    if (scale < 1)
        p = Downscale(p, std::max(1, static_cast<int>(std::lround(static_cast<float>(fw) * scale))),
                      std::max(1, static_cast<int>(std::lround(static_cast<float>(fh) * scale))));
    // Has to follow the downscale, which writes clear texels as plain 0, and precede the trim, so
    // that the clear rim kept below has its neighbours' colours.
    BleedColour(p);
    // Taken after the downscale, so the full size, keepX, keepY and the strips all count in the
    // same texels.
    pc.fullW = p.w, pc.fullH = p.h;
    // x1 and y1 are inclusive here, and x1 stays at -1 when no texel shows.
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (Alpha(p.at(x, y)) != 0)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) {
        pc.empty = true;
        return pc;
    }
    if (d.border > 0) {
        // Nine-slice borders count in the picture's own pixels: a panel keeps all of them.
        x0 = 0, y0 = 0, x1 = p.w - 1, y1 = p.h - 1;
    } else {
        // One clear texel kept round what shows: the filter's fade at the edge stays as it was.
        x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
        x1 = std::min(p.w - 1, x1 + 1), y1 = std::min(p.h - 1, y1 + 1);
    }
    pc.keepX = x0, pc.keepY = y0;
    pc.opaque = true;
    if (x0 == 0 && y0 == 0 && x1 == p.w - 1 && y1 == p.h - 1) {
        // Kept whole: the picture itself, not a second copy of it (the biggest ones are kept whole).
        for (uint32_t c : p.px) pc.opaque = pc.opaque && Alpha(c) == 255;
        // The move takes the pixels out of `p`, so FindStrips must read pc.px from here; with
        // keepX and keepY at 0 the coordinates are the same.
        pc.px = std::move(p);
        if (!pc.opaque) FindStrips(pc.px, d.border, pc);
        return pc;
    }
    pc.px = Pixmap(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint32_t c = p.at(x, y);
            pc.px.at(x - x0, y - y0) = c;
            pc.opaque = pc.opaque && Alpha(c) == 255;
        }
    // pc.px is the trimmed copy here, so the search runs over `p`, where the strips' coordinates
    // belong.
    if (!pc.opaque) FindStrips(p, d.border, pc);
    return pc;
}

// Turns texel positions into fractions: u and v of the atlas page, s and t of the full picture. pw
// and ph must be the page's final size, because PackAtlas may shrink a group's last page.
void PlaceAtlasPiece(SpriteInfo& s, const AtlasPiece& pc, int page, int x, int y, int pw, int ph) {
    const float iw = 1.0f / static_cast<float>(pw), ih = 1.0f / static_cast<float>(ph);
    s.u0 = static_cast<float>(x) * iw, s.u1 = static_cast<float>(x + pc.px.w) * iw;
    // v0 is the bottom edge, the larger row, to go with t0, which is the bottom of the picture.
    s.v0 = static_cast<float>(y + pc.px.h) * ih, s.v1 = static_cast<float>(y) * ih;
    const float fw = static_cast<float>(pc.fullW), fh = static_cast<float>(pc.fullH);
    // A part 50 wide kept from column 10 of 100 gives s0 = 0.1 and s1 = 0.6. In t, which runs
    // upwards, rows 20 to 50 of 100 become 0.5 to 0.8.
    s.s0 = static_cast<float>(pc.keepX) / fw, s.s1 = static_cast<float>(pc.keepX + pc.px.w) / fw;
    s.t0 = 1 - static_cast<float>(pc.keepY + pc.px.h) / fh, s.t1 = 1 - static_cast<float>(pc.keepY) / fh;
    s.page = page;
    s.opaque = pc.opaque;
    s.strips.clear();
    for (size_t c = 0; c + 5 < pc.strips.size(); c += 6) {
        const int* st = &pc.strips[c];
        const float x0 = static_cast<float>(st[0]) / fw, x1 = static_cast<float>(st[1]) / fw;
        auto t = [fh](int row) { return 1 - static_cast<float>(row) / fh; };  // rows run down
        // Each pair of rows swaps its ends, so the smaller t still comes first once the direction
        // is turned round.
        s.strips.insert(s.strips.end(), {x0, x1, t(st[3]), t(st[2]), t(st[5]), t(st[4])});
    }
}

// With a pad of 2 the row A B C becomes A A A B C C C, and the corners repeat the corner texels.
// The picture must be at least 1x1, or the clamps would have no valid range.
Pixmap Extruded(const Pixmap& src, int pad) {
    Pixmap out(src.w + 2 * pad, src.h + 2 * pad);
    for (int dy = -pad; dy < src.h + pad; ++dy) {
        const int sy = std::clamp(dy, 0, src.h - 1);
        for (int dx = -pad; dx < src.w + pad; ++dx)
            out.at(dx + pad, dy + pad) = src.px[static_cast<size_t>(sy) * static_cast<size_t>(src.w) +
                                                static_cast<size_t>(std::clamp(dx, 0, src.w - 1))];
    }
    return out;
}

// The largest power of two within maxSize, but at least 64: 5000 gives 4096, and 50 still gives
// 64.
int AtlasPageLimit(int maxSize) {
    int limit = 64;
    while (limit * 2 <= maxSize) limit *= 2;
    return limit;
}

// Covers the page limit, the sprites' names, declared sizes and borders, and the glyphs' code
// points, in list order. Pixels are not part of it, so a painter that changes only what it draws
// leaves the key as it was.
uint32_t AtlasKey(const std::vector<SpriteInfo>& sprites, const SdfFont* font, int limit) {
    uint32_t h = 2166136261u;  // FNV-1a
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 255u)) * 16777619u;
    };
    mix(static_cast<uint32_t>(limit));
    mix(static_cast<uint32_t>(sprites.size()));
    for (const SpriteInfo& s : sprites) {
        for (char c : s.def.name) mix(static_cast<unsigned char>(c));
        mix(static_cast<uint32_t>(s.def.w)), mix(static_cast<uint32_t>(s.def.h)),
            mix(static_cast<uint32_t>(s.def.border));
    }
    if (font) {
        const auto& glyphs = font->glyphs();
        mix(static_cast<uint32_t>(glyphs.size()));
        for (const SdfFont::Glyph& g : glyphs) mix(g.codepoint);
    }
    return h;
}

// `sizes` lists the white block, the glyphs, then the sprites, without padding, and `places` comes
// back in the same order, also without it. On false `out` is only partly filled: it may have
// pages, but no places.
bool PackAtlas(const std::vector<std::pair<int, int>>& sizes, int limit, int glyphs, AtlasLayout& out,
               const std::vector<int>& groups) {
    out.limit = limit;
    out.glyphs = glyphs;
    out.pageSizes.clear();
    out.pageGroups.clear();
    out.places.clear();
    // Rects: the white block, the glyphs, then the sprites; blanks take no room.
    std::vector<stbrp_rect> rects(sizes.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        const int w = sizes[i].first, h = sizes[i].second;
        rects[i].id = static_cast<int>(i);
        // A width of 0 marks a blank, which the loops below pass over.
        rects[i].w = w > 0 && h > 0 ? w + 2 * kPad : 0;
        rects[i].h = w > 0 && h > 0 ? h + 2 * kPad : 0;
        rects[i].was_packed = 0;
    }
    const size_t textEnd = 1 + static_cast<size_t>(std::max(0, glyphs));
    // The white block and the glyphs are in group 0 whatever `groups` says, and so is an entry
    // past its end or below zero. An empty `groups` thus puts everything together.
    auto groupOf = [&](size_t i) { return i < textEnd || i >= groups.size() ? 0 : std::max(0, groups[i]); };
    // Group 0 is listed even if nothing is in it. With no negative groups it sorts first, so it
    // gets page 0 whenever it has a picture.
    std::vector<int> order{0};
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].w > 0 && std::find(order.begin(), order.end(), groupOf(i)) == order.end())
            order.push_back(groupOf(i));
    std::sort(order.begin(), order.end());

    // Each group on pages of its own: full pages first, the white block and the glyphs first on page 0, where
    // all text draws from; then the group's last page only as big as its pictures need.
    std::vector<int> pageOf(rects.size(), -1);
    std::vector<stbrp_node> nodes(static_cast<size_t>(limit));
    for (const int group : order) {
        size_t left = 0;
        for (size_t i = 0; i < rects.size(); ++i) left += rects[i].w > 0 && groupOf(i) == group;
        const int firstPage = static_cast<int>(out.pageSizes.size());
        for (int page = firstPage; left > 0; ++page) {
            stbrp_context ctx;
            stbrp_init_target(&ctx, limit, limit, nodes.data(), limit);
            std::vector<stbrp_rect> batch;
            // Adds the group's unplaced rects from the given range to what the page already holds.
            // Those that do not fit keep pageOf at -1 and wait for the next page.
            auto packSome = [&](size_t from, size_t to) {
                batch.clear();
                for (size_t i = from; i < to; ++i)
                    if (rects[i].w > 0 && pageOf[i] < 0 && groupOf(i) == group) batch.push_back(rects[i]);
                if (batch.empty()) return;
                stbrp_pack_rects(&ctx, batch.data(), static_cast<int>(batch.size()));
                for (const stbrp_rect& r : batch)
                    if (r.was_packed) {
                        rects[static_cast<size_t>(r.id)] = r;
                        pageOf[static_cast<size_t>(r.id)] = page;
                        --left;
                    }
            };
            const size_t before = left;
            if (page == 0) packSome(0, std::min(textEnd, rects.size()));
            packSome(0, rects.size());
            // A fresh page that takes nothing would take nothing next time either, and the loop
            // would not end. This happens when a padded rect is larger than the page.
            if (left == before) {
                std::fprintf(stderr, "renderer: the atlas packer placed nothing on a %dx%d page\n", limit, limit);
                return false;
            }
            out.pageSizes.push_back({0, 0, 0, limit, limit});
            out.pageGroups.push_back(group);
        }
        if (static_cast<int>(out.pageSizes.size()) == firstPage) continue;

        // The smallest page that takes them: a power-of-two width and any height in steps of 32 (pages are
        // sampled clamped and without mipmaps, so any height will do).
        const int last = static_cast<int>(out.pageSizes.size()) - 1;
        std::vector<stbrp_rect> mine;
        long area = 0;
        int widest = 0;
        for (size_t i = 0; i < rects.size(); ++i)
            if (pageOf[i] == last) {
                mine.push_back(rects[i]);
                area += static_cast<long>(rects[i].w) * rects[i].h;
                widest = std::max(widest, rects[i].w);
            }
        std::vector<std::pair<int, int>> trials;
        // Only sizes that could work are tried: as wide as the widest rect, with area enough for
        // the sum. The full page is left out because the rects are already packed on it.
        for (int w = 64; w <= limit; w *= 2)
            for (int h = 64; h <= w; h += 32)
                if (w >= widest && static_cast<long>(w) * h >= area && !(w == limit && h == limit))
                    trials.emplace_back(w, h);
        // Smallest area first. The stable sort keeps the narrower page ahead at equal area, so
        // 128x128 is tried before 256x64.
        std::stable_sort(trials.begin(), trials.end(),
                         [](auto& a, auto& b) { return static_cast<long>(a.first) * a.second < static_cast<long>(b.first) * b.second; });
        std::vector<stbrp_node> n(static_cast<size_t>(limit));
        for (const auto& [w, h] : trials) {
            stbrp_context ctx;
            stbrp_init_target(&ctx, w, h, n.data(), w);
            // Each trial packs a copy, since stb overwrites the positions and a failed trial must
            // not spoil the ones in `rects`. If no trial succeeds, the full-size page and its
            // positions stand.
            std::vector<stbrp_rect> trial = mine;
            if (stbrp_pack_rects(&ctx, trial.data(), static_cast<int>(trial.size())) != 1) continue;
            for (const stbrp_rect& r : trial) rects[static_cast<size_t>(r.id)] = r;
            out.pageSizes.back().w = w, out.pageSizes.back().h = h;
            break;
        }
    }
    // With nothing to place there is still one small page, so page 0 exists.
    if (out.pageSizes.empty()) {
        out.pageSizes.push_back({0, 0, 0, 64, 64});
        out.pageGroups.push_back(0);
    }
    out.places.resize(rects.size());
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].w > 0)
            out.places[i] = {pageOf[i], rects[i].x + kPad, rects[i].y + kPad, rects[i].w - 2 * kPad,
                             rects[i].h - 2 * kPad};
    return true;
}

// One group per entry, in the order of the sizes given to PackAtlas: the white block, the glyphs,
// then the sprites. The two lists must stay in step.
std::vector<int> AtlasGroups(const std::vector<SpriteInfo>& sprites, int glyphs) {
    std::vector<int> g(1 + static_cast<size_t>(std::max(0, glyphs)), kAtlasCommon);
    for (const SpriteInfo& s : sprites) g.push_back(AtlasGroupOf(s.def.name));
    return g;
}

// Paints the sprites, packs them with the font's glyphs, then fills the pages and writes the
// texture coordinates into `sprites` and the glyphs. When it returns false, `out` has been reset
// but the sprites keep their earlier coordinates.
bool BuildAtlas(std::vector<SpriteInfo>& sprites, SdfFont* font, int maxSize, Atlas& out,
                const std::function<void(int, AtlasPage&)>& onPage) {
    const int limit = AtlasPageLimit(maxSize);
    out = Atlas{};

    std::vector<SdfFont::Glyph>* glyphs = font ? &font->glyphs() : nullptr;
    const size_t nGlyphs = glyphs ? glyphs->size() : 0;

    std::vector<AtlasPiece> pieces(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        pieces[i] = PaintAtlasPiece(sprites[i].def, limit);
        const float scale = pieces[i].scale;
        if (scale < 0.125f) {
            std::fprintf(stderr, "renderer: sprite %s does not fit a %dx%d atlas page even at 1/8 size\n",
                         sprites[i].def.name.c_str(), limit, limit);
            return false;
        }
        out.spriteScale = std::min(out.spriteScale, scale);
    }

    std::vector<std::pair<int, int>> sizes(1 + nGlyphs + sprites.size());
    sizes[0] = {kWhiteSize, kWhiteSize};
    for (size_t i = 0; i < nGlyphs; ++i) sizes[1 + i] = {(*glyphs)[i].bitmap.w, (*glyphs)[i].bitmap.h};
    for (size_t i = 0; i < sprites.size(); ++i)
        if (!pieces[i].empty) sizes[1 + nGlyphs + i] = {pieces[i].px.w, pieces[i].px.h};
    if (!PackAtlas(sizes, limit, static_cast<int>(nGlyphs), out.layout,
                   AtlasGroups(sprites, static_cast<int>(nGlyphs))))
        return false;
    out.layout.key = AtlasKey(sprites, font, limit);
    for (const AtlasPlace& ps : out.layout.pageSizes) {
        out.pages.emplace_back();
        out.pages.back().w = ps.w, out.pages.back().h = ps.h;
    }
    // Done only after packing has succeeded. Sprites with something to show get their values from
    // PlaceAtlasPiece below; the empty ones keep these.
    for (SpriteInfo& s : sprites) {
        s.u0 = s.v0 = s.u1 = s.v1 = 0;
        s.s0 = s.t0 = s.s1 = s.t1 = 0;  // blank: nothing to draw
        s.page = 0;
        s.opaque = false;
        s.strips.clear();
    }
    // Page by page, each picture freed once on its page: with onPage taking each page away, only one is
    // ever held.
    for (int pi = 0; pi < static_cast<int>(out.pages.size()); ++pi) {
        AtlasPage& page = out.pages[static_cast<size_t>(pi)];
        page.px.assign(static_cast<size_t>(page.w) * static_cast<size_t>(page.h), 0u);
        for (size_t i = 0; i < out.layout.places.size(); ++i) {
            const AtlasPlace& r = out.layout.places[i];
            if (r.w == 0 || r.page != pi) continue;
            const int x = r.x, y = r.y, w = r.w, h = r.h;
            const float iw = 1.0f / static_cast<float>(page.w), ih = 1.0f / static_cast<float>(page.h);
            const float u0 = static_cast<float>(x) * iw, u1 = static_cast<float>(x + w) * iw;
            const float vTop = static_cast<float>(y) * ih, vBottom = static_cast<float>(y + h) * ih;
            // The index tells the kind: 0 is the white block, 1 to nGlyphs the glyphs, and the
            // rest sprites. With 95 glyphs, place 96 is sprite 0.
            if (i == 0) {
                Pixmap white(kWhiteSize, kWhiteSize);
                std::fill(white.px.begin(), white.px.end(), 0xFFFFFFFFu);
                BlitExtruded(page, x, y, white);
                out.whitePage = pi;
                // The middle of the block, so a filtered sample has white on every side.
                out.whiteU = (static_cast<float>(x) + kWhiteSize * 0.5f) * iw;
                out.whiteV = (static_cast<float>(y) + kWhiteSize * 0.5f) * ih;
            } else if (i <= nGlyphs) {
                SdfFont::Glyph& g = (*glyphs)[i - 1];
                BlitExtruded(page, x, y, g.bitmap);
                g.u0 = u0, g.u1 = u1, g.v0 = vBottom, g.v1 = vTop;
                g.page = pi;
            } else {
                const size_t si = i - 1 - nGlyphs;
                AtlasPiece& pc = pieces[si];
                BlitExtruded(page, x, y, pc.px);
                PlaceAtlasPiece(sprites[si], pc, pi, x, y, page.w, page.h);
                pc.px = Pixmap();  // the page has it
            }
        }
        // The page is complete here and the loop does not return to it, so the callback may take
        // its pixels away.
        if (onPage) onPage(pi, page);
    }
    return true;
}

}  // namespace eng
