/*
 * Draws a frame's list of quads and text through one shader program and one texture. Glyphs are
 * baked from a font as distance fields, packed with the sprites and a small white block into a
 * single atlas page, and uploaded. Each frame the renderer turns world items, then UI items, into
 * clip-space vertices in one shared array, and a final flush sends them in as few draw calls as
 * 16-bit indices allow. Packing writes texture coordinates into the sprites and glyphs, and
 * vertices copy them, so a changed sprite set must be repacked before anything is emitted. Paint
 * order is list order, as there is no depth test.
 */
#include "platform/render_gl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#ifndef TANKS_FONT
// A build may define its own path. This default is a bare file name, so it is looked up in the
// working directory.
#define TANKS_FONT "DejaVuSans-Bold.ttf"
#endif

namespace eng {

// ---- Font --------------------------------------------------------------------------------------------

namespace {
// Beyond printable ASCII: what the HUD, the shop and the pop-ups write.
constexpr uint32_t kExtraCodepoints[] = {
    0x00D7,  // × multiplier
    0x2022,  // • bullet
    0x2192, 0x2190, 0x2191, 0x2193,  // arrows
    0x2026,  // … ellipsis
    0x00B7,  // · middle dot
    0x2013, 0x2014, 0x2212,  // dashes, minus
    0x00B0, 0x00B1, 0x00F7, 0x2264, 0x2265,  // ° ± ÷ ≤ ≥
    0x2605, 0x2606,  // stars
    0x2713, 0x2717,  // check, cross
    0x2665,          // heart
    0x25B6, 0x25C0,  // play triangles
};
// Codes 32 to 126, the printable ASCII range; the kerning table is a square of this side, 95 x 95
// = 9025 floats.
constexpr int kKernFirst = 32, kKernCount = 95;
}  // namespace

// -1 marks a code without a glyph, so Find returns null on a font that was never loaded.
SdfFont::SdfFont() { std::fill(std::begin(ascii_), std::end(ascii_), static_cast<int16_t>(-1)); }
SdfFont::~SdfFont() = default;

// Drops the old glyphs first, so a failed load leaves an empty font rather than a stale one.
// Glyphs get their picture and metrics here, in bake pixels; their texture coordinates are filled
// in later by BuildAtlas. Pointers handed out by Find die with the next call.
bool SdfFont::Load(const std::string& ttfPath) {
    glyphs_.clear();
    others_.clear();
    kern_.clear();
    std::fill(std::begin(ascii_), std::end(ascii_), static_cast<int16_t>(-1));

    std::vector<unsigned char> ttf;
    if (FILE* f = std::fopen(ttfPath.c_str(), "rb")) {
        unsigned char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) ttf.insert(ttf.end(), buf, buf + n);
        std::fclose(f);
    }
    stbtt_fontinfo info;
    // stb_truetype keeps pointing into the file's bytes, so ttf must outlive every call that uses
    // info. The empty test comes first because finding the offset already reads the header.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "renderer: no font at %s: text will not show\n", ttfPath.c_str());
        return false;
    }
    // Scales the font's own units so that ascent to descent spans kBakePx; text sizes therefore
    // mean that height, not the em.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePx);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale;

    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c : kExtraCodepoints) cps.push_back(c);
    std::vector<int> glyphIndex(128, 0);
    for (uint32_t cp : cps) {
        int gi = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 is the font's missing glyph. Skipping it leaves the code unlisted, and
        // FindOrFallback then shows '?' in its place.
        if (gi == 0 && cp != ' ') continue;  // the font lacks it
        Glyph g;
        g.codepoint = cp;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, gi, &adv, &lsb);
        g.advance = static_cast<float>(adv) * scale;
        int w = 0, h = 0, xo = 0, yo = 0;
        // The field is kOnEdge on the outline and changes by kDistScale per bake pixel, falling
        // outwards. kSdfPad texels of margin leave room for the outline EmitText draws. A glyph
        // without a shape, such as a space, yields null and keeps an empty bitmap but still has
        // its advance.
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, gi, kSdfPad, static_cast<unsigned char>(kOnEdge),
                                               kDistScale, &w, &h, &xo, &yo);
        if (sdf) {
            g.bitmap = Pixmap(w, h);
            // White with the distance in alpha: the shader multiplies the texel's colour by the
            // vertex colour, so white lets the text colour through unchanged.
            for (int i = 0; i < w * h; ++i) g.bitmap.px[static_cast<size_t>(i)] = 0x00FFFFFFu | (uint32_t{sdf[i]} << 24);
            stbtt_FreeSDF(sdf, nullptr);
            g.x0 = static_cast<float>(xo);
            g.y0 = static_cast<float>(yo);
        }
        auto idx = static_cast<int>(glyphs_.size());
        if (cp < 128) {
            ascii_[cp] = static_cast<int16_t>(idx);
            glyphIndex[cp] = gi;
        } else {
            others_.emplace_back(cp, idx);
        }
        glyphs_.push_back(std::move(g));
    }
    // Find does a binary search here, and the extra codes are not listed in ascending order.
    std::sort(others_.begin(), others_.end());
    kern_.assign(static_cast<size_t>(kKernCount * kKernCount), 0.0f);
    for (int a = 0; a < kKernCount; ++a)
        for (int b = 0; b < kKernCount; ++b) {
            // Row is the left glyph, column the right one: 'A' then 'V' is (65 - 32) * 95 + (86 -
            // 32) = 3189. Pairs with a missing glyph stay 0.
            int ga = glyphIndex[static_cast<size_t>(a + kKernFirst)], gb = glyphIndex[static_cast<size_t>(b + kKernFirst)];
            if (ga && gb)
                kern_[static_cast<size_t>(a * kKernCount + b)] =
                    static_cast<float>(stbtt_GetGlyphKernAdvance(&info, ga, gb)) * scale;
        }
    return !glyphs_.empty();
}

const SdfFont::Glyph* SdfFont::Find(uint32_t cp) const {
    if (cp < 128) return ascii_[cp] >= 0 ? &glyphs_[static_cast<size_t>(ascii_[cp])] : nullptr;
    // Stored indices are never negative, so (cp, -1) sorts just before the entry for cp and the
    // search lands on it if it exists.
    auto it = std::lower_bound(others_.begin(), others_.end(), std::make_pair(cp, -1));
    return it != others_.end() && it->first == cp ? &glyphs_[static_cast<size_t>(it->second)] : nullptr;
}

// Control codes give null, and so does an unknown code when the font has no '?' either. Callers
// skip null without moving the pen.
const SdfFont::Glyph* SdfFont::FindOrFallback(uint32_t cp) const {
    if (cp < 32) return nullptr;
    const Glyph* g = Find(cp);
    return g ? g : Find('?');
}

// A null a is normal: the first glyph of a line has no predecessor. Glyphs outside the table's
// range get no kerning.
float SdfFont::Kern(const Glyph* a, const Glyph* b) const {
    if (!a || !b || kern_.empty()) return 0;
    int ia = static_cast<int>(a->codepoint) - kKernFirst, ib = static_cast<int>(b->codepoint) - kKernFirst;
    if (ia < 0 || ib < 0 || ia >= kKernCount || ib >= kKernCount) return 0;
    return kern_[static_cast<size_t>(ia * kKernCount + ib)];
}

// Width in bake pixels. It must add kerning and advances exactly as the loop in EmitText does, or
// centred and right-aligned lines would be drawn off their place.
float SdfFont::LineWidth(const char* p, const char* end) const {
    float w = 0;
    const Glyph* prev = nullptr;
    while (p < end) {
        const Glyph* g = FindOrFallback(NextCodepoint(p, end));
        if (!g) continue;
        w += Kern(prev, g) + g->advance;
        prev = g;
    }
    return w;
}

// Decodes one UTF-8 code point and moves p past it. Needs p < end, and consumes at least one byte
// even on bad input, so the callers' loops end. Malformed input gives U+FFFD, which is not baked
// and so shows as '?'.
uint32_t NextCodepoint(const char*& p, const char* end) {
    auto c = static_cast<unsigned char>(*p++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    // Keeps the payload bits of the lead byte. For C3 97, extra is 1 and the mask 0x1F, leaving 3;
    // then 3 << 6 | 0x17 is 0xD7, the multiplication sign.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed, so the next call starts with it and a
        // valid character there is not lost.
        if (p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3Fu);
    }
    return cp;
}

// ---- Atlas -------------------------------------------------------------------------------------------

namespace {

constexpr int kPad = 2;        // texels around every picture, filled by extruding its edge
constexpr int kWhiteSize = 4;

inline uint32_t Alpha(uint32_t c) { return c >> 24; }

// Transparent texels take the colour of their visible neighbours, so filtering at an edge never pulls in
// the black of "nothing" (straight alpha would show it as a dark fringe).
void BleedColour(Pixmap& p) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            uint32_t& c = p.at(x, y);
            // Filled texels keep alpha 0, so later ones do not average them: colour spreads one
            // texel out from the visible ones and no further.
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
            if (n) c = (r / n) | ((g / n) << 8) | ((b / n) << 16);
        }
}

// Area average with alpha weighting, for sprites that must shrink to fit the texture limit.
Pixmap Downscale(const Pixmap& src, int dw, int dh) {
    Pixmap out(dw, dh);
    for (int y = 0; y < dh; ++y) {
        // Source rows for this output row, at least one. Shrinking 5 rows to 2 takes rows 0-1 and
        // then 2-4, with no gap or overlap.
        int sy0 = y * src.h / dh, sy1 = std::max(sy0 + 1, (y + 1) * src.h / dh);
        for (int x = 0; x < dw; ++x) {
            int sx0 = x * src.w / dw, sx1 = std::max(sx0 + 1, (x + 1) * src.w / dw);
            uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    uint32_t c = src.px[static_cast<size_t>(sy) * static_cast<size_t>(src.w) + static_cast<size_t>(sx)];
                    uint64_t ca = Alpha(c);
                    r += (c & 255) * ca, g += ((c >> 8) & 255) * ca, b += ((c >> 16) & 255) * ca, a += ca, ++n;
                }
            uint32_t c = 0;
            // Colour is divided by the summed alpha, alpha by the texel count. An opaque red texel
            // next to a clear one gives full red at alpha 127, not a darker red. With no alpha at
            // all the texel stays 0, which also avoids dividing by zero.
            if (a) c = static_cast<uint32_t>(r / a) | static_cast<uint32_t>(g / a) << 8 |
                       static_cast<uint32_t>(b / a) << 16 | static_cast<uint32_t>(a / n) << 24;
            out.at(x, y) = c;
        }
    }
    return out;
}

// Copies src into the page at (x, y) and repeats its outermost texels kPad deep around it.
void BlitExtruded(AtlasPage& page, int x, int y, const Pixmap& src) {
    // The caller must have reserved kPad texels on every side, and src must not be empty, since
    // the clamps need an upper bound of at least 0. Row -2 repeats row 0, and row h + 1 repeats
    // row h - 1.
    for (int dy = -kPad; dy < src.h + kPad; ++dy) {
        int sy = std::clamp(dy, 0, src.h - 1);
        uint32_t* row = &page.px[static_cast<size_t>(y + dy) * static_cast<size_t>(page.w)];
        for (int dx = -kPad; dx < src.w + kPad; ++dx) {
            int sx = std::clamp(dx, 0, src.w - 1);
            row[x + dx] = src.px[static_cast<size_t>(sy) * static_cast<size_t>(src.w) + static_cast<size_t>(sx)];
        }
    }
}

bool TryPack(std::vector<stbrp_rect>& rects, int w, int h) {
    // One node per column lets stb_rect_pack place widths exactly instead of rounding them up.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), w);
    for (auto& r : rects) r.was_packed = 0;
    // True only if every rect found a place. The packer restores the input order, so rects[i]
    // still belongs to item i afterwards.
    return stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

// First finds the largest sprite scale and then the smallest page that hold everything, then
// paints into the page and writes texture coordinates into the sprites and glyphs. The font may be
// null. On false, neither the page nor any coordinates have been touched.
bool BuildAtlas(std::vector<SpriteInfo>& sprites, SdfFont* font, int maxSize, AtlasPage& out) {
    // The largest power of two within maxSize, but at least 64: a maxSize of 3000 gives 2048.
    int limit = 64;
    while (limit * 2 <= maxSize) limit *= 2;

    std::vector<SdfFont::Glyph>* glyphs = font ? &font->glyphs() : nullptr;

    // Rects: the white block, the glyphs (never shrunk: they are small), then the sprites.
    const size_t nGlyphs = glyphs ? glyphs->size() : 0;
    std::vector<stbrp_rect> rects(1 + nGlyphs + sprites.size());
    // Maps a rect index to its unpadded size: 0 is the white block, 1 to nGlyphs are glyphs, the
    // rest sprites. A sprite keeps at least one texel each way, so even a zero-sized one has a
    // valid place.
    auto contentSize = [&](size_t i, float scale, int& w, int& h) {
        if (i == 0) {
            w = h = kWhiteSize;
        } else if (i <= nGlyphs) {
            const Pixmap& b = (*glyphs)[i - 1].bitmap;
            w = b.w, h = b.h;
        } else {
            const SpriteDef& d = sprites[i - 1 - nGlyphs].def;
            const int fw = std::max(1, d.w), fh = std::max(1, d.h);
            w = scale >= 1 ? fw : std::max(1, static_cast<int>(std::lround(static_cast<float>(fw) * scale)));
            h = scale >= 1 ? fh : std::max(1, static_cast<int>(std::lround(static_cast<float>(fh) * scale)));
        }
    };

    float scale = 1;
    int pw = 0, ph = 0;
    // Tries sprite scales 1, 1/2, 1/4 and 1/8 in turn.
    for (; scale >= 0.125f && !pw; scale *= 0.5f) {
        bool tooBig = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            int w = 0, h = 0;
            contentSize(i, scale, w, h);
            rects[i].id = static_cast<int>(i);
            // Blank glyphs take no room.
            rects[i].w = w > 0 && h > 0 ? w + 2 * kPad : 0;
            rects[i].h = w > 0 && h > 0 ? h + 2 * kPad : 0;
            if (rects[i].w > limit || rects[i].h > limit) tooBig = true;
        }
        if (tooBig) continue;
        // Page sizes grow by doubling the area: 64x64, 128x64, 128x128, 256x128 and so on, so the
        // first fit is the smallest of these.
        for (int s = 64; s <= limit && !pw; s *= 2) {
            if (s / 2 >= 64 && TryPack(rects, s, s / 2)) pw = s, ph = s / 2;
            else if (TryPack(rects, s, s)) pw = ph = s;
        }
        // Leaves before the loop halves scale again, so scale still names the size that was
        // packed; the painting below and spriteScale rely on it.
        if (pw) break;
    }
    if (!pw) {
        std::fprintf(stderr, "renderer: %zu sprites do not fit a %dx%d atlas even at 1/8 size\n", sprites.size(),
                     limit, limit);
        return false;
    }

    out.w = pw;
    out.h = ph;
    out.spriteScale = scale;
    out.px.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0u);
    const float iw = 1.0f / static_cast<float>(pw), ih = 1.0f / static_cast<float>(ph);
    for (size_t i = 0; i < rects.size(); ++i) {
        const stbrp_rect& r = rects[i];
        // A blank glyph has no picture to copy, and BlitExtruded cannot take an empty one.
        if (r.w == 0) continue;
        // Strips the padding again: a 100x60 sprite was packed as 104x64, and its coordinates
        // cover only the inner 100x60.
        int x = r.x + kPad, y = r.y + kPad, w = r.w - 2 * kPad, h = r.h - 2 * kPad;
        float u0 = static_cast<float>(x) * iw, u1 = static_cast<float>(x + w) * iw;
        float vTop = static_cast<float>(y) * ih, vBottom = static_cast<float>(y + h) * ih;
        if (i == 0) {
            Pixmap white(kWhiteSize, kWhiteSize);
            std::fill(white.px.begin(), white.px.end(), 0xFFFFFFFFu);
            BlitExtruded(out, x, y, white);
            // The middle of the block, so filtering reads nothing but white for plain coloured
            // quads.
            out.whiteU = (static_cast<float>(x) + kWhiteSize * 0.5f) * iw;
            out.whiteV = (static_cast<float>(y) + kWhiteSize * 0.5f) * ih;
        } else if (i <= nGlyphs) {
            SdfFont::Glyph& g = (*glyphs)[i - 1];
            BlitExtruded(out, x, y, g.bitmap);
            // Picture rows run downwards while quads count from their bottom edge, so v0 is the
            // bottom and is the larger value.
            g.u0 = u0, g.u1 = u1, g.v0 = vBottom, g.v1 = vTop;
        } else {
            // Painted only now, one at a time: the page and one picture are all that is held at once.
            size_t si = i - 1 - nGlyphs;
            const SpriteDef& d = sprites[si].def;
            Pixmap p(std::max(1, d.w), std::max(1, d.h));
            if (d.paint && d.w > 0 && d.h > 0) {
                d.paint(p);
                // The copying code trusts w and h to match the pixel array, so a painter that
                // changed either is answered with a blank picture of the planned size.
                if (p.w != std::max(1, d.w) || p.h != std::max(1, d.h) ||
                    p.px.size() != static_cast<size_t>(p.w) * static_cast<size_t>(p.h)) {
                    std::fprintf(stderr, "renderer: the painter of %s resized its picture; it stays blank\n",
                                 d.name.c_str());
                    p = Pixmap(std::max(1, d.w), std::max(1, d.h));
                }
            }
            if (w != p.w || h != p.h) p = Downscale(p, w, h);
            // Must follow the shrinking, which zeroes clear texels, and precede the copy, so that
            // the extruded margin carries the spread colour too.
            BleedColour(p);
            BlitExtruded(out, x, y, p);
            SpriteInfo& s = sprites[si];
            s.u0 = u0, s.u1 = u1, s.v0 = vBottom, s.v1 = vTop;
        }
    }
    return true;
}

// ---- GL ----------------------------------------------------------------------------------------------

namespace {

constexpr int kQuadsPerDraw = 16384;  // 65536 vertices: the reach of 16-bit indices

// Positions arrive already projected by Push4, so world and UI quads can share one draw call
// without a matrix uniform. The fourth a_sdf component is not used.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
attribute vec4 a_sdf;
varying vec2 v_uv;
varying vec4 v_col;
varying vec3 v_sdf;
void main() {
    v_uv = a_uv;
    v_col = a_col;
    v_sdf = a_sdf.xyz;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

// Sprites: texel times colour. Glyphs: the colour, with alpha from the distance field around the edge.
const char* kFragmentShader = R"(
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 v_uv;
#else
varying vec2 v_uv;
#endif
varying vec4 v_col;
varying vec3 v_sdf;
uniform sampler2D u_tex;
void main() {
    vec4 t = texture2D(u_tex, v_uv);
    float field = smoothstep(v_sdf.y - v_sdf.z, v_sdf.y + v_sdf.z, t.a);
    gl_FragColor = vec4(t.rgb * v_col.rgb, v_col.a * mix(t.a, field, v_sdf.x));
}
)";

// Needs a current GL context. A shader that does not compile ends the program, so callers need no
// error check.
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: shader does not compile: %s\n", log);
        std::abort();
    }
    return s;
}

// Area of a convex quad in clip space after clipping to the screen, in screens (the screen is 2 x 2).
float ScreenShare(const GlRenderer::Vertex* v) {
    struct P {
        float x, y;
    };
    // Clipping a convex shape by one line adds at most one corner, so four edges turn 4 corners
    // into 8 at most.
    P a[8], b[8];
    int n = 4;
    for (int i = 0; i < 4; ++i) a[i] = {v[i].x, v[i].y};
    // Inside of each edge: x >= -1, x <= 1, y >= -1, y <= 1.
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        // Distance to the edge, positive inside: x + 1, 1 - x, y + 1, 1 - y for edges 0 to 3.
        auto d = [edge](const P& p) {
            const float c = edge < 2 ? p.x : p.y;
            return (edge % 2 == 0) ? c + 1 : 1 - c;
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const P& p = a[i];
            const P& q = a[(i + 1) % n];
            const float dp = d(p), dq = d(q);
            if (dp >= 0) b[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                // The signs differ here, so the divisor is not zero. Going from x = 0 to x = 3
                // over the right edge: dp = 1, dq = -2, t = 1/3, and the new corner is at x = 1.
                const float t = dp / (dp - dq);
                b[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        n = m;
        std::copy(b, b + m, a);
    }
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        const P& p = a[i];
        const P& q = a[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    // The sum is twice the area and the screen's area is 4, hence 1/8: a quad that covers the
    // screen sums to 8 and gives 1. The absolute value is needed because the UI projection flips y
    // and so reverses the winding.
    return std::fabs(twice) * 0.125f;
}

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
// Red goes in the lowest byte, the order pictures use and Push4 unpacks. ToByte clamps first, so
// colours beyond 0..1 cannot spill into the neighbouring byte.
inline uint32_t PackColor(const Color& c) {
    return uint32_t{ToByte(c.r)} | uint32_t{ToByte(c.g)} << 8 | uint32_t{ToByte(c.b)} << 16 |
           uint32_t{ToByte(c.a)} << 24;
}

// A point of the quad at (s, t): s from the left edge, t from the bottom edge, both 0..1.
inline Vec2 At(const Vec2 c[4], float s, float t) {
    // Corners run bottom left, bottom right, top right, top left. Only the four points are
    // blended, so rotated quads work the same way.
    Vec2 bottom = c[0] + (c[1] - c[0]) * s, top = c[3] + (c[2] - c[3]) * s;
    return bottom + (top - bottom) * t;
}

}  // namespace

// Needs a current GL context. Shader trouble ends the program; a missing font does not. Repack
// comes last because it uses the texture, the size limit and the font set up before it.
GlRenderer::GlRenderer() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: shaders do not link: %s\n", log);
        std::abort();
    }
    aPos_ = glGetAttribLocation(program_, "a_pos");
    aUv_ = glGetAttribLocation(program_, "a_uv");
    aCol_ = glGetAttribLocation(program_, "a_col");
    aSdf_ = glGetAttribLocation(program_, "a_sdf");
    uTex_ = glGetUniformLocation(program_, "u_tex");

    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    // The cap keeps the page at no more than 4096 x 4096 x 4 bytes, 64 MiB; the floor is the
    // smallest page BuildAtlas tries.
    maxTex_ = std::min(4096, std::max(64, static_cast<int>(maxTex)));

    // Every quad is two triangles of the same 4-vertex pattern, so the index buffer never changes.
    std::vector<uint16_t> idx(static_cast<size_t>(kQuadsPerDraw) * 6);
    for (int q = 0; q < kQuadsPerDraw; ++q) {
        // Quad 1 gets indices 4, 5, 6 and 4, 6, 7. The last quad starts at 65532 and ends at
        // 65535, the largest value 16 bits hold.
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t* o = &idx[static_cast<size_t>(q) * 6];
        o[0] = b, o[1] = static_cast<uint16_t>(b + 1), o[2] = static_cast<uint16_t>(b + 2);
        o[3] = b, o[4] = static_cast<uint16_t>(b + 2), o[5] = static_cast<uint16_t>(b + 3);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // GL's default minifying filter wants mipmaps; none are uploaded, so without this the texture
    // would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    font_.Load(TANKS_FONT);
    verts_.reserve(4096);
    Repack();
}

// The GL context must still be current here.
GlRenderer::~GlRenderer() {
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteProgram(program_);
}

// Rebuilds the whole atlas and replaces the texture, whose size may change. Every texture
// coordinate may move, so vertices made earlier must not be drawn with the new texture; Render
// repacks before it emits any.
void GlRenderer::Repack() {
    generation_ = Sprites::Generation();
    if (!BuildAtlas(Sprites::All(), &font_, maxTex_, page_)) std::abort();
    if (page_.spriteScale < 1)
        std::fprintf(stderr, "renderer: sprites shrunk to %g to fit a %dx%d texture\n", page_.spriteScale, maxTex_,
                     maxTex_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page_.w, page_.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, page_.px.data());
    // The GPU has it now; phones are short of memory.
    page_.px.clear();
    // Only the pixels go: the page's size, scale and white point stay in use, and the next
    // BuildAtlas allocates the pixels afresh.
    page_.px.shrink_to_fit();
    packed_ = true;
}

// Projects four corners and appends them in the order the fixed index pattern expects, around the
// quad. sdf is 0 for pictures and 255 for glyphs, and the shader uses it to choose between texel
// alpha and distance field; edge and soft are the field's threshold and half-width as bytes.
void GlRenderer::Push4(const Proj& pr, const Vec2 p[4], const Vec2 uv[4], uint32_t rgba, uint8_t sdf, uint8_t edge,
                       uint8_t soft) {
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.x = p[i].x * pr.sx + pr.tx;
        v.y = p[i].y * pr.sy + pr.ty;
        v.u = uv[i].x;
        v.v = uv[i].y;
        v.r = static_cast<uint8_t>(rgba), v.g = static_cast<uint8_t>(rgba >> 8);
        v.b = static_cast<uint8_t>(rgba >> 16), v.a = static_cast<uint8_t>(rgba >> 24);
        v.sdf = sdf, v.edge = edge, v.soft = soft, v.unused = 0;
        verts_.push_back(v);
    }
    // Adds up every quad, hidden or not, so two quads that each cover the screen count as 2: a
    // measure of overdraw.
    stats_.painted += ScreenShare(&verts_[verts_.size() - 4]);
}

// Takes one of three paths: a partial radial fill as a fan, a sliced sprite as up to nine cells,
// or a single cell. Horizontal fills grow from the left edge and vertical ones from the bottom.
void GlRenderer::EmitQuad(const DrawQuad& q, const Proj& pr) {
    if (q.color.a <= 0) return;
    const uint32_t col = PackColor(q.color);
    // Without a valid sprite all four corners sample the same white point, which gives a plain
    // coloured quad.
    float u0 = page_.whiteU, u1 = page_.whiteU, v0 = page_.whiteV, v1 = page_.whiteV;
    int border = 0, sw = 0, sh = 0;
    auto& all = Sprites::All();
    if (q.sprite >= 0 && static_cast<size_t>(q.sprite) < all.size()) {
        const SpriteInfo& s = all[static_cast<size_t>(q.sprite)];
        u0 = s.u0, u1 = s.u1, v0 = s.v0, v1 = s.v1;
        border = s.def.border, sw = s.def.w, sh = s.def.h;
    }
    // Sprites: edge 0.5 and softness 0.5 keep the unused smoothstep well defined.
    constexpr uint8_t kEdge = 128, kSoft = 128;

    float fs = 1, ft = 1;
    const float amount = Clamp01(q.fillAmount);
    if (q.fill == FillMethod::Horizontal) fs = amount;
    if (q.fill == FillMethod::Vertical) ft = amount;
    if (fs <= 0 || ft <= 0) return;

    // A full radial fill is an ordinary quad and goes on to the paths below, slicing included; a
    // partial one ignores slicing.
    if (q.fill == FillMethod::Radial360 && amount < 1) {
        if (amount <= 0) return;
        // Clockwise from 12 o'clock: whole eighths run corner to edge-middle, the last one stops where the
        // ray at the fill angle leaves the quad. Triangles (centre, L[j], L[j+1]) pair up into quads.
        static constexpr float kRim[9][2] = {{0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0},   {0.5f, 0},
                                             {0, 0},    {0, 0.5f}, {0, 1}, {0.5f, 1}};
        float st[10][2];
        int n = 0;
        const float eighths = amount * 8;
        const int whole = static_cast<int>(eighths);
        // For amount 0.3, eighths is 2.4: rim points 0, 1 and 2 are taken, then the ray at 108
        // degrees adds one near (1, 0.34). As amount is below 1, whole is at most 7, so st holds
        // nine points at most.
        for (int i = 0; i <= whole; ++i) st[n][0] = kRim[i][0], st[n][1] = kRim[i][1], ++n;
        if (eighths > static_cast<float>(whole)) {
            const float a = amount * 6.28318530718f, dx = std::sin(a), dy = std::cos(a);
            // Stretches the direction until its larger component is 0.5, which puts the point on
            // the rim of the unit square.
            const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            st[n][0] = 0.5f + dx * k, st[n][1] = 0.5f + dy * k, ++n;
        }
        auto corner = [&](float s, float t, Vec2& p, Vec2& uv) {
            p = At(q.corner, s, t);
            uv = {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t};
        };
        for (int j = 0; j + 1 < n; j += 2) {
            Vec2 p[4], uv[4];
            corner(0.5f, 0.5f, p[0], uv[0]);
            corner(st[j][0], st[j][1], p[1], uv[1]);
            corner(st[j + 1][0], st[j + 1][1], p[2], uv[2]);
            // When an odd triangle is left over, its last point is repeated and the quad's second
            // triangle has no area.
            int last = std::min(j + 2, n - 1);
            corner(st[last][0], st[last][1], p[3], uv[3]);
            Push4(pr, p, uv, col, 0, kEdge, kSoft);
        }
        return;
    }

    // One cell of the quad in (s, t), clipped to the fill.
    auto cell = [&](float s0, float s1, float t0, float t1, float cu0, float cu1, float cv0, float cv1) {
        if (s1 <= s0 || t1 <= t0 || s0 >= fs || t0 >= ft) return;
        // Cuts the texture by the same share as the shape, so a partly filled picture is cropped,
        // not squeezed. A cell from 0.2 to 0.8 with fs 0.5 keeps half its width. cu1 must be
        // computed before s1 is overwritten.
        if (s1 > fs) cu1 = cu0 + (cu1 - cu0) * (fs - s0) / (s1 - s0), s1 = fs;
        if (t1 > ft) cv1 = cv0 + (cv1 - cv0) * (ft - t0) / (t1 - t0), t1 = ft;
        Vec2 p[4] = {At(q.corner, s0, t0), At(q.corner, s1, t0), At(q.corner, s1, t1), At(q.corner, s0, t1)};
        Vec2 uv[4] = {{cu0, cv0}, {cu1, cv0}, {cu1, cv1}, {cu0, cv1}};
        Push4(pr, p, uv, col, 0, kEdge, kSoft);
    };

    if (q.sliced && border > 0 && sw > 0 && sh > 0) {
        const float width = Distance(q.corner[0], q.corner[1]), height = Distance(q.corner[0], q.corner[3]);
        const float b = static_cast<float>(border) * q.sliceScale;
        // Border as a share of the quad's width: border 8 at sliceScale 0.5 on a width of 20 gives
        // 0.2. The cap of one half keeps opposite borders from overlapping on small quads; the
        // middle cells then have no size and cell drops them.
        const float sb = width > 0 ? std::min(0.5f, b / width) : 0.5f;
        const float tb = height > 0 ? std::min(0.5f, b / height) : 0.5f;
        // A share of the sprite's defined width, not of its atlas pixels, so it still holds when
        // the atlas shrank the sprite.
        const float ub = (u1 - u0) * std::min(0.5f, static_cast<float>(border) / static_cast<float>(sw));
        const float vb = (v1 - v0) * std::min(0.5f, static_cast<float>(border) / static_cast<float>(sh));
        const float S[4] = {0, sb, 1 - sb, 1}, T[4] = {0, tb, 1 - tb, 1};
        const float U[4] = {u0, u0 + ub, u1 - ub, u1}, V[4] = {v0, v0 + vb, v1 - vb, v1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) cell(S[i], S[i + 1], T[j], T[j + 1], U[i], U[i + 1], V[j], V[j + 1]);
        return;
    }
    cell(0, 1, 0, 1, u0, u1, v0, v1);
}

// Lays out lines centred vertically in the rect and emits one quad per visible glyph. World rects
// have y pointing up and UI rects y pointing down, so vertical positions are worked out as
// distances below the top and only then given a sign.
void GlRenderer::EmitText(const DrawText& t, const Proj& pr, bool world, float pxPerUnit) {
    if (!font_.loaded() || t.text.empty() || t.color.a <= 0 || t.size <= 0) return;
    const float k = t.size / SdfFont::kBakePx;  // units per bake pixel
    const float screenPx = std::max(1.0f, t.size * pxPerUnit);
    // Half a screen pixel of field each side of the edge: crisp at any size.
    const float fieldPerPx = SdfFont::kDistScale * SdfFont::kBakePx / screenPx;
    // At least 1, because smoothstep is undefined when its two edges meet, and at most 255 to fit
    // the vertex byte.
    const auto soft = static_cast<uint8_t>(std::clamp(0.6f * fieldPerPx, 1.0f, 255.0f));
    // The outline grows with the text but stays at least a pixel and a half, within the baked field.
    const float outlineBake = std::min(std::max(1.5f, 0.06f * screenPx) * SdfFont::kBakePx / screenPx,
                                       static_cast<float>(SdfFont::kSdfPad) - 1.0f);
    // The outline is the same glyph with a lower threshold: moving it down by kDistScale per bake
    // pixel makes the shape that much fatter.
    const auto outlineEdge = static_cast<uint8_t>(
        std::clamp(static_cast<float>(SdfFont::kOnEdge) - SdfFont::kDistScale * outlineBake, 1.0f, 254.0f));
    const uint32_t fill = PackColor(t.color);
    // The outline's alpha follows the text's, so both fade together.
    const uint32_t dark = PackColor({0.05f, 0.06f, 0.08f, t.color.a * 0.92f});

    const char* begin = t.text.data();
    const char* end = begin + t.text.size();
    int lines = 1;
    for (const char* p = begin; p < end; ++p) lines += *p == '\n';
    const float rectH = std::fabs(t.rectMax.y - t.rectMin.y);
    const float top = world ? t.rectMax.y : t.rectMin.y;
    const float down = world ? -1.0f : 1.0f;  // the page runs downwards from the top of the rect
    // Gap between the top of the rect and the first line: two lines of size 30 in a height of 100
    // leave 20. Text taller than the rect makes it negative and sticks out equally above and
    // below.
    const float d0 = (rectH - static_cast<float>(lines) * t.size) * 0.5f;

    // The outline pass covers the whole text before the fill starts, so one letter's dark rim
    // cannot cover its neighbour's face.
    for (int pass = t.outline ? 0 : 1; pass < 2; ++pass) {
        const uint32_t col = pass == 0 ? dark : fill;
        const uint8_t edge = pass == 0 ? outlineEdge : static_cast<uint8_t>(SdfFont::kOnEdge);
        const char* lineStart = begin;
        for (int line = 0; line < lines; ++line) {
            const char* lineEnd = static_cast<const char*>(std::memchr(lineStart, '\n', static_cast<size_t>(end - lineStart)));
            if (!lineEnd) lineEnd = end;
            const float width = font_.LineWidth(lineStart, lineEnd) * k;
            float x = t.rectMin.x;
            if (t.align == TextAlign::Center) x = (t.rectMin.x + t.rectMax.x - width) * 0.5f;
            else if (t.align == TextAlign::Right) x = t.rectMax.x - width;
            const float baseline = d0 + static_cast<float>(line) * t.size + font_.ascent() * k;
            const SdfFont::Glyph* prev = nullptr;
            for (const char* p = lineStart; p < lineEnd;) {
                const SdfFont::Glyph* g = font_.FindOrFallback(NextCodepoint(p, lineEnd));
                if (!g) continue;
                x += font_.Kern(prev, g) * k;
                prev = g;
                // Spaces have no picture but still move the pen below.
                if (g->bitmap.w > 0) {
                    const float x0 = x + g->x0 * k, x1 = x0 + static_cast<float>(g->bitmap.w) * k;
                    const float yTop = top + down * (baseline + g->y0 * k);
                    const float yBottom = top + down * (baseline + (g->y0 + static_cast<float>(g->bitmap.h)) * k);
                    Vec2 pts[4] = {{x0, yBottom}, {x1, yBottom}, {x1, yTop}, {x0, yTop}};
                    Vec2 uv[4] = {{g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}, {g->u0, g->v1}};
                    Push4(pr, pts, uv, col, 255, edge, soft);
                }
                x += g->advance * k;
            }
            // Steps over the newline; after the last line it stays at the end, so the pointer does
            // not leave the text.
            lineStart = lineEnd < end ? lineEnd + 1 : end;
        }
    }
}

void GlRenderer::EmitItems(const std::vector<DrawItem>& items, const Proj& pr, bool world, float pxPerUnit) {
    for (const DrawItem& it : items) {
        if (it.kind == DrawItem::Quad) EmitQuad(it.quad, pr);
        else EmitText(it.text, pr, world, pxPerUnit);
    }
}

// Builds all vertices on the CPU first and touches the framebuffer only afterwards. UI items
// follow the world ones in the same array and so are painted over them.
void GlRenderer::Render(const DrawList& list) {
    if (!packed_ || Sprites::Generation() != generation_) Repack();
    // A minimised window may report size 0; at least 1 keeps the divisions below valid.
    const int w = std::max(1, list.screenW), h = std::max(1, list.screenH);
    verts_.clear();
    const auto now = std::chrono::steady_clock::now();
    // Time from the start of one Render to the next, not the cost of drawing; the first frame has
    // nothing to compare with.
    if (frames_ > 0) stats_.frameMs = std::chrono::duration<float, std::milli>(now - lastFrame_).count();
    lastFrame_ = now;
    ++frames_;
    stats_.painted = 0;

    const float ortho = list.orthoSize > 0 ? list.orthoSize : 1;
    const float halfW = ortho * static_cast<float>(w) / static_cast<float>(h);
    // orthoSize is half the visible height in world units. At 1600x900 with size 5, halfW is about
    // 8.89, and a unit is 900 / 10 = 90 pixels, the figure EmitText needs for its edge width.
    const Proj worldProj{1 / halfW, 1 / ortho, -list.cameraPos.x / halfW, -list.cameraPos.y / ortho};
    EmitItems(list.world, worldProj, true, static_cast<float>(h) / (2 * ortho));
    // UI units are pixels from the top left corner: (0, 0) maps to (-1, 1) and (w, h) to (1, -1).
    const Proj uiProj{2.0f / static_cast<float>(w), -2.0f / static_cast<float>(h), -1, 1};
    EmitItems(list.ui, uiProj, false, 1);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Must come before the clear, which a scissor box would restrict. Culling is off because the
    // UI's flipped y reverses its winding.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(list.clear.r, list.clear.g, list.clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Flush();
    stats_.quads = static_cast<int>(verts_.size() / 4);
    stats_.drawCalls = drawCalls_;
    lastW_ = w;
    lastH_ = h;
}

// Leaves the vertices in place, since Render counts the quads from them afterwards; the next frame
// clears them. With no vertices only the cleared background is shown and the draw call count is 0.
void GlRenderer::Flush() {
    drawCalls_ = 0;
    if (verts_.empty()) return;
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(uTex_, 0);
    glEnable(GL_BLEND);
    // Straight alpha; the framebuffer's own alpha stays opaque so a web canvas never shows the page through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(static_cast<GLuint>(aPos_));
    glEnableVertexAttribArray(static_cast<GLuint>(aUv_));
    glEnableVertexAttribArray(static_cast<GLuint>(aCol_));
    glEnableVertexAttribArray(static_cast<GLuint>(aSdf_));
    const size_t quads = verts_.size() / 4;
    // 40000 quads go out as 16384, 16384 and 7232: three draw calls.
    for (size_t first = 0; first < quads; first += kQuadsPerDraw) {
        const size_t n = std::min(quads - first, static_cast<size_t>(kQuadsPerDraw));
        // The indices start at 0 in each batch, so the attribute pointers are moved to the batch's
        // first vertex instead and must be set again every time.
        const size_t base = first * 4 * sizeof(Vertex);
        auto at = [&](size_t off) { return reinterpret_cast<const void*>(base + off); };
        constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(static_cast<GLuint>(aPos_), 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
        glVertexAttribPointer(static_cast<GLuint>(aUv_), 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
        glVertexAttribPointer(static_cast<GLuint>(aCol_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
        glVertexAttribPointer(static_cast<GLuint>(aSdf_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(offsetof(Vertex, sdf)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
}

// Reads the framebuffer Render left bound, so it belongs after Render and before the buffers are
// swapped, when the contents may become undefined. Returns false if nothing was rendered yet or GL
// reports an error; the output is then not a usable picture.
bool GlRenderer::ReadPixels(int& w, int& h, std::vector<unsigned char>& rgba) {
    if (lastW_ <= 0 || lastH_ <= 0) return false;
    w = lastW_;
    h = lastH_;
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Clears errors left by earlier calls so that the check below speaks for this read alone. The
    // limit keeps a context that goes on reporting errors from hanging the loop.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom rows first.
    std::vector<unsigned char> tmp(row);
    // Swaps rows from both ends inwards; with an odd height the middle row is already in place.
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = &rgba[static_cast<size_t>(y) * row];
        unsigned char* b = &rgba[static_cast<size_t>(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // what the player sees is opaque
    return true;
}

}  // namespace eng
