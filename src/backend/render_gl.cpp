#include "backend/render_gl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backend/atlas_painters.h"

#ifndef TANKS_FONT
#define TANKS_FONT "DejaVuSans-Bold.ttf"
#endif

namespace eng {

// ---- Font --------------------------------------------------------------------------------------------

// Beyond printable ASCII: what the HUD, the shop and the pop-ups write (baked in atlas_build.cpp; the page's
// font subset reads this list from here).
extern const uint32_t kExtraCodepoints[] = {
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
extern const size_t kExtraCodepointCount = std::size(kExtraCodepoints);

const SdfFont::Glyph* SdfFont::Find(uint32_t cp) const {
    if (cp < 128) return ascii_[cp] >= 0 ? &glyphs_[static_cast<size_t>(ascii_[cp])] : nullptr;
    auto it = std::lower_bound(others_.begin(), others_.end(), std::make_pair(cp, -1));
    return it != others_.end() && it->first == cp ? &glyphs_[static_cast<size_t>(it->second)] : nullptr;
}

const SdfFont::Glyph* SdfFont::FindOrFallback(uint32_t cp) const {
    if (cp < 32) return nullptr;
    const Glyph* g = Find(cp);
    return g ? g : Find('?');
}

float SdfFont::Kern(const Glyph* a, const Glyph* b) const {
    if (!a || !b || kern_.empty()) return 0;
    int ia = static_cast<int>(a->codepoint) - kKernFirst, ib = static_cast<int>(b->codepoint) - kKernFirst;
    if (ia < 0 || ib < 0 || ia >= kKernCount || ib >= kKernCount) return 0;
    return kern_[static_cast<size_t>(ia * kKernCount + ib)];
}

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

uint32_t NextCodepoint(const char*& p, const char* end) {
    auto c = static_cast<unsigned char>(*p++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    uint32_t cp = c & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3Fu);
    }
    return cp;
}

// ---- Hidden parts ------------------------------------------------------------------------------------

namespace {

constexpr float kEps = 1e-5f;  // clip units: a hundredth of a pixel on the widest screen

struct Box {
    float x0, y0, x1, y1;
};

// Moves an axis-aligned quad's corners onto a smaller box inside it; texture coordinates follow the same
// affine map, so what shows of the picture stays where it was.
void Reshape(BatchQuad& q, const Box& b) {
    int at[2][2] = {{0, 0}, {0, 0}};  // vertex at [right][top]
    for (int k = 0; k < 4; ++k) {
        const int ix = std::fabs(q.v[k].x - q.x0) <= std::fabs(q.v[k].x - q.x1) ? 0 : 1;
        const int iy = std::fabs(q.v[k].y - q.y0) <= std::fabs(q.v[k].y - q.y1) ? 0 : 1;
        at[ix][iy] = k;
    }
    const BatchQuad::V o = q.v[at[0][0]], rx = q.v[at[1][0]], ty = q.v[at[0][1]];
    // The pictures a pair carries under it move with the corners too.
    BatchQuad::UV layers[2][3];
    const BatchQuad::UV* carried[2] = {q.over ? q.under : nullptr, q.over2 ? q.base : nullptr};
    for (int l = 0; l < 2; ++l)
        if (carried[l])
            for (int k = 0; k < 3; ++k) layers[l][k] = carried[l][at[k == 1][k == 2]];
    const float iw = 1 / (q.x1 - q.x0), ih = 1 / (q.y1 - q.y0);
    for (int ix = 0; ix < 2; ++ix)
        for (int iy = 0; iy < 2; ++iy) {
            const int k = at[ix][iy];
            BatchQuad::V& v = q.v[k];
            v.x = ix ? b.x1 : b.x0;
            v.y = iy ? b.y1 : b.y0;
            const float a = (v.x - q.x0) * iw, c = (v.y - q.y0) * ih;
            v.u = o.u + (rx.u - o.u) * a + (ty.u - o.u) * c;
            v.v = o.v + (rx.v - o.v) * a + (ty.v - o.v) * c;
            BatchQuad::UV* out[2] = {q.under, q.base};
            for (int l = 0; l < 2; ++l) {
                if (!carried[l]) continue;
                const BatchQuad::UV* L = layers[l];
                out[l][k] = {L[0].u + (L[1].u - L[0].u) * a + (L[2].u - L[0].u) * c,
                             L[0].v + (L[1].v - L[0].v) * a + (L[2].v - L[0].v) * c};
            }
        }
    q.x0 = b.x0, q.y0 = b.y0, q.x1 = b.x1, q.y1 = b.y1;
}

// Takes from the boxes what an occluder covers: a box it overlaps splits into up to four around it. Small
// overlaps are left alone, and a quad splits into so many pieces at most: each piece costs a quad.
void Cut(std::vector<Box>& boxes, const std::vector<Box>& occluders) {
    constexpr float kWorthCutting = 0.004f;  // clip units squared: a thousandth of the screen
    constexpr size_t kMostPieces = 96;
    for (const Box& o : occluders)
        for (size_t i = 0; i < boxes.size();) {
            const Box r = boxes[i];
            const float ix0 = std::max(r.x0, o.x0), ix1 = std::min(r.x1, o.x1);
            const float iy0 = std::max(r.y0, o.y0), iy1 = std::min(r.y1, o.y1);
            if (ix1 - ix0 <= kEps || iy1 - iy0 <= kEps) {
                ++i;
                continue;
            }
            const bool whole = ix0 <= r.x0 + kEps && ix1 >= r.x1 - kEps && iy0 <= r.y0 + kEps && iy1 >= r.y1 - kEps;
            if (!whole && ((ix1 - ix0) * (iy1 - iy0) < kWorthCutting || boxes.size() + 3 > kMostPieces)) {
                ++i;
                continue;
            }
            Box parts[4];
            int n = 0;
            if (iy0 > r.y0 + kEps) parts[n++] = {r.x0, r.y0, r.x1, iy0};
            if (iy1 < r.y1 - kEps) parts[n++] = {r.x0, iy1, r.x1, r.y1};
            if (ix0 > r.x0 + kEps) parts[n++] = {r.x0, iy0, ix0, iy1};
            if (ix1 < r.x1 - kEps) parts[n++] = {ix1, iy0, r.x1, iy1};
            if (n == 0) {
                boxes.erase(boxes.begin() + static_cast<long>(i));
                continue;
            }
            boxes[i] = parts[0];
            for (int k = 1; k < n; ++k) boxes.push_back(parts[k]);
            // The same slot again: its new box does not meet this occluder, but the loop checks it cheaply.
        }
}

// Adds an occluder, joined with those it continues: ground tiles side by side make one band, and a band
// above another of the same width makes one block.
void AddOccluder(std::vector<Box>& occ, Box b) {
    for (size_t i = 0; i < occ.size();) {
        const Box& e = occ[i];
        const bool sameRows = std::fabs(e.y0 - b.y0) <= kEps && std::fabs(e.y1 - b.y1) <= kEps;
        const bool sameCols = std::fabs(e.x0 - b.x0) <= kEps && std::fabs(e.x1 - b.x1) <= kEps;
        const bool touchX = b.x0 <= e.x1 + kEps && e.x0 <= b.x1 + kEps;
        const bool touchY = b.y0 <= e.y1 + kEps && e.y0 <= b.y1 + kEps;
        const bool inside = e.x0 >= b.x0 - kEps && e.x1 <= b.x1 + kEps && e.y0 >= b.y0 - kEps && e.y1 <= b.y1 + kEps;
        if ((sameRows && touchX) || (sameCols && touchY) || inside) {
            b = {std::min(b.x0, e.x0), std::min(b.y0, e.y0), std::max(b.x1, e.x1), std::max(b.y1, e.y1)};
            occ.erase(occ.begin() + static_cast<long>(i));
            i = 0;
            continue;
        }
        if (b.x0 >= e.x0 - kEps && b.x1 <= e.x1 + kEps && b.y0 >= e.y0 - kEps && b.y1 <= e.y1 + kEps) return;
        ++i;
    }
    occ.push_back(b);
}

}  // namespace

namespace {

// What the passes over a frame's quads build the next list in, swapped with it: one buffer between them, not
// one each (a quad is large, and the list is the frame's biggest).
std::vector<BatchQuad>& Scratch() {
    static thread_local std::vector<BatchQuad> out;
    return out;
}

}  // namespace

bool HideCovered(std::vector<BatchQuad>& quads) {
    static thread_local std::vector<Box> occ, boxes;
    std::vector<BatchQuad>& out = Scratch();
    occ.clear();
    out.clear();
    // From the front: everything met so far is drawn later, over the quad in hand.
    for (size_t i = quads.size(); i-- > 0;) {
        BatchQuad& q = quads[i];
        if (q.hidden) continue;
        if (!q.rect) {
            out.push_back(q);
            continue;
        }
        const Box onScreen{std::max(q.x0, -1.0f), std::max(q.y0, -1.0f), std::min(q.x1, 1.0f), std::min(q.y1, 1.0f)};
        if (onScreen.x1 - onScreen.x0 <= kEps || onScreen.y1 - onScreen.y0 <= kEps) continue;
        boxes.assign(1, onScreen);
        Cut(boxes, occ);
        // Pieces of one quad never overlap: their order among themselves does not matter.
        for (const Box& b : boxes) {
            out.push_back(q);
            if (b.x0 != q.x0 || b.y0 != q.y0 || b.x1 != q.x1 || b.y1 != q.y1) Reshape(out.back(), b);
        }
        if (q.opaque) {
            AddOccluder(occ, onScreen);
            // The biggest first: a quad may split only so often, so those should be the cuts it gets.
            std::sort(occ.begin(), occ.end(), [](const Box& a, const Box& b) {
                return (a.x1 - a.x0) * (a.y1 - a.y0) > (b.x1 - b.x0) * (b.y1 - b.y0);
            });
        }
    }

    std::reverse(out.begin(), out.end());
    quads.swap(out);
    for (const Box& o : occ)
        if (o.x0 <= -1 + kEps && o.y0 <= -1 + kEps && o.x1 >= 1 - kEps && o.y1 >= 1 - kEps) return true;
    return false;
}

namespace {

float Area(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

bool Meets(const Box& a, const Box& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kEps && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kEps;
}

Box Common(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Takes o out of the boxes exactly: a box it meets splits into up to four around it.
void Subtract(std::vector<Box>& boxes, const Box& o) {
    for (size_t i = 0; i < boxes.size();) {
        const Box r = boxes[i];
        if (!Meets(r, o)) {
            ++i;
            continue;
        }
        const Box c = Common(r, o);
        Box parts[4];
        int n = 0;
        if (c.y0 > r.y0 + kEps) parts[n++] = {r.x0, r.y0, r.x1, c.y0};
        if (c.y1 < r.y1 - kEps) parts[n++] = {r.x0, c.y1, r.x1, r.y1};
        if (c.x0 > r.x0 + kEps) parts[n++] = {r.x0, c.y0, c.x0, c.y1};
        if (c.x1 < r.x1 - kEps) parts[n++] = {c.x1, c.y0, r.x1, c.y1};
        if (n == 0) {
            boxes.erase(boxes.begin() + static_cast<long>(i));
            continue;
        }
        boxes[i] = parts[0];
        for (int k = 1; k < n; ++k) boxes.push_back(parts[k]);
        ++i;  // the parts lie outside o: nothing more to take from them
    }
}

// The texture coordinates an axis-aligned quad has at (x, y), by the same affine map Reshape uses: of its
// own picture, or of one it carries at its corners (uv).
BatchQuad::UV TexAt(const BatchQuad& q, float x, float y, const BatchQuad::UV* uv = nullptr) {
    int at[2][2] = {{0, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        const int ix = std::fabs(q.v[k].x - q.x0) <= std::fabs(q.v[k].x - q.x1) ? 0 : 1;
        const int iy = std::fabs(q.v[k].y - q.y0) <= std::fabs(q.v[k].y - q.y1) ? 0 : 1;
        at[ix][iy] = k;
    }
    auto get = [&](int k) { return uv ? uv[k] : BatchQuad::UV{q.v[k].u, q.v[k].v}; };
    const BatchQuad::UV o = get(at[0][0]), rx = get(at[1][0]), ty = get(at[0][1]);
    const float a = (x - q.x0) * (1 / (q.x1 - q.x0)), c = (y - q.y0) * (1 / (q.y1 - q.y0));
    return {o.u + (rx.u - o.u) * a + (ty.u - o.u) * c, o.v + (rx.v - o.v) * a + (ty.v - o.v) * c};
}

Box OnScreen(const BatchQuad& q) {
    return {std::max(q.x0, -1.0f), std::max(q.y0, -1.0f), std::min(q.x1, 1.0f), std::min(q.y1, 1.0f)};
}

}  // namespace

namespace {

// One round: each translucent quad on a base. The first round's bases are opaque pictures; the chained
// round's are the pairs the first made, which are opaque too.
void FoldOnto(std::vector<BatchQuad>& quads, float minShare, bool chained) {
    constexpr float kLeastPiece = 0.001f;  // clip units squared: smaller overlaps blend as before
    constexpr size_t kMostPieces = 8;      // of one overlap, round what else is drawn on it
    struct Pair {
        uint32_t top, under;
        Box at;
    };
    static thread_local std::vector<Pair> pairs;
    static thread_local std::vector<Box> between, parts, rest;
    std::vector<BatchQuad>& out = Scratch();
    static thread_local std::vector<uint8_t> role;  // 1: cut under an overlap, 2: drawn over one
    pairs.clear();
    auto isBase = [chained](const BatchQuad& q) {
        return !q.hidden && q.rect && q.opaque && q.sdf == 0 && q.page < 16 && !q.over2 && q.over == chained;
    };
    for (uint32_t i = 0; i < quads.size(); ++i) {
        const BatchQuad& t = quads[i];
        if (t.hidden || !t.rect || t.opaque || t.sdf != 0 || t.over || t.page >= 16) continue;
        const Box tb = OnScreen(t);
        if (tb.x1 - tb.x0 <= kEps || tb.y1 - tb.y0 <= kEps || Area(tb) * 0.25f < minShare) continue;
        between.clear();
        // Back through what is drawn before it: an opaque quad is a picture to draw it with where nothing
        // drawn since lies on it.
        for (uint32_t j = i; j-- > 0;) {
            const BatchQuad& e = quads[j];
            if (e.hidden) continue;
            const Box eb{e.x0, e.y0, e.x1, e.y1};
            if (!Meets(eb, tb)) continue;
            const Box c = Common(eb, tb);
            if (isBase(e)) {
                parts.assign(1, c);
                for (const Box& b : between) Subtract(parts, b);
                std::sort(parts.begin(), parts.end(), [](const Box& a, const Box& b) { return Area(a) > Area(b); });
                for (size_t k = 0; k < parts.size() && k < kMostPieces; ++k)
                    if (Area(parts[k]) >= kLeastPiece) pairs.push_back({i, j, parts[k]});
            }
            between.push_back(c);
            if (e.opaque && c.x0 <= tb.x0 + kEps && c.y0 <= tb.y0 + kEps && c.x1 >= tb.x1 - kEps &&
                c.y1 >= tb.y1 - kEps)
                break;  // nothing further back shows through it
        }
    }
    if (pairs.empty()) return;

    role.assign(quads.size(), 0);
    for (const Pair& p : pairs) role[p.under] |= 1, role[p.top] |= 2;
    out.clear();
    auto emitCut = [&](const BatchQuad& q, uint32_t k, bool asTop) {
        rest.assign(1, OnScreen(q));
        for (const Pair& p : pairs)
            if ((asTop ? p.top : p.under) == k) Subtract(rest, p.at);
        for (const Box& b : rest) {
            out.push_back(q);
            if (b.x0 != q.x0 || b.y0 != q.y0 || b.x1 != q.x1 || b.y1 != q.y1) Reshape(out.back(), b);
        }
    };
    for (uint32_t k = 0; k < quads.size(); ++k) {
        const BatchQuad& q = quads[k];
        if (role[k] == 0) {
            out.push_back(q);
            continue;
        }
        const bool top = (role[k] & 2) != 0;  // a quad is either over others or under them: never both
        emitCut(q, k, top);
        if (top) continue;
        // Nothing drawn between the two lies on their overlap, so it may go next to the picture under it,
        // in the same run as all the others there.
        for (const Pair& p : pairs) {
            if (p.under != k) continue;
            const BatchQuad& e = q;
            out.push_back(quads[p.top]);
            BatchQuad& o = out.back();
            Reshape(o, p.at);
            o.over = true;
            o.opaque = true;
            o.underPage = e.page;
            o.underRgba = e.rgba;
            for (int c = 0; c < 4; ++c) o.under[c] = TexAt(e, o.v[c].x, o.v[c].y);
            if (chained) {
                o.over2 = true;
                o.basePage = e.underPage;
                o.baseRgba = e.underRgba;
                for (int c = 0; c < 4; ++c) o.base[c] = TexAt(e, o.v[c].x, o.v[c].y, e.under);
            }
        }
    }
    quads.swap(out);
}

}  // namespace

void PaintOverOpaque(std::vector<BatchQuad>& quads, float minShare) {
    FoldOnto(quads, minShare, false);
    FoldOnto(quads, minShare, true);
}

float PaintedShare(const BatchQuad& q) {
    if (q.hidden) return 0;
    if (q.rect) {
        const float w = std::min(q.x1, 1.0f) - std::max(q.x0, -1.0f), h = std::min(q.y1, 1.0f) - std::max(q.y0, -1.0f);
        return w > 0 && h > 0 ? w * h * 0.25f : 0;
    }
    // Clipped to each side of the screen in turn.
    struct P {
        float x, y;
    };
    P a[8], b[8];
    int n = 4;
    for (int i = 0; i < 4; ++i) a[i] = {q.v[i].x, q.v[i].y};
    for (int side = 0; side < 4 && n > 0; ++side) {
        auto in = [side](const P& p) {
            const float c = side < 2 ? p.x : p.y;
            return side % 2 == 0 ? c + 1 : 1 - c;
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const P& p = a[i];
            const P& r = a[(i + 1) % n];
            const float dp = in(p), dr = in(r);
            if (dp >= 0) b[m++] = p;
            if ((dp >= 0) != (dr >= 0)) {
                const float t = dp / (dp - dr);
                b[m++] = {p.x + (r.x - p.x) * t, p.y + (r.y - p.y) * t};
            }
        }
        n = m;
        std::copy(b, b + m, a);
    }
    float twice = 0;
    for (int i = 0; i < n; ++i) twice += a[i].x * a[(i + 1) % n].y - a[(i + 1) % n].x * a[i].y;
    return std::fabs(twice) * 0.125f;
}

// ---- GL ----------------------------------------------------------------------------------------------

namespace {

constexpr int kPad = kAtlasPad;
constexpr int kWhiteSize = kAtlasWhiteSize;

constexpr int kQuadsPerDraw = 16384;  // 65536 vertices: the reach of 16-bit indices
constexpr float kOpaqueRunMin = 0.05f;  // screens: smaller opaque quads blend with their neighbours' run
constexpr float kOverMin = 0.0006f;     // screens: smaller quads blend, not worth the pieces they cut
constexpr float kCutMin = 0.002f;       // screens: smaller turned quads keep their corners (4 vertices, not 12)
constexpr float kCutSaves = 0.06f;      // of its kept part: less clear in the corners, and a sprite keeps them

// How the picture shaders begin: texture coordinates in high precision where the GPU has it, as a page's
// 2048 texels need more steps than mediump may give.
#define TANKS_UV_HEAD \
    "precision mediump float;\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nvarying highp vec2 v_uv;\n#else\nvarying vec2 v_uv;\n#endif"

const char* kSpriteVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
varying vec2 v_uv;
varying vec4 v_col;
void main() {
    v_uv = a_uv;
    v_col = a_col;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

const char* kSpriteFragmentShader = TANKS_UV_HEAD R"(
varying vec4 v_col;
uniform sampler2D u_tex;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_col;
}
)";

// Uncoloured pictures, most of the screen: the same bytes without interpolating a white colour and
// multiplying by it.
const char* kPlainFragmentShader = TANKS_UV_HEAD R"(
uniform sampler2D u_tex;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv);
}
)";

const char* kTextVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
attribute vec4 a_sdf;
varying vec2 v_uv;
varying vec4 v_col;
varying vec2 v_edge;
void main() {
    v_uv = a_uv;
    v_col = a_col;
    v_edge = a_sdf.yz;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

// The colour, with alpha from the distance field around the edge.
const char* kTextFragmentShader = TANKS_UV_HEAD R"(
varying vec4 v_col;
varying vec2 v_edge;
uniform sampler2D u_tex;
void main() {
    vec4 t = texture2D(u_tex, v_uv);
    float field = smoothstep(v_edge.x - v_edge.y, v_edge.x + v_edge.y, t.a);
    gl_FragColor = vec4(t.rgb * v_col.rgb, v_col.a * field);
}
)";

// Translucent pictures on an opaque one, in one pass: what blending them gave. The middle one is laid on
// the base, then the top on that; a pair of two has a clear middle, which leaves the base as it is.
const char* kLayersVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
attribute vec4 a_sdf;
attribute vec2 a_uv2;
attribute vec4 a_col3;
attribute vec2 a_uv3;
varying vec2 v_uv;
varying vec2 v_uv2;
varying vec2 v_uv3;
varying vec4 v_col;
varying vec4 v_mid;
varying vec4 v_base;
void main() {
    v_uv = a_uv;
    v_uv2 = a_uv2;
    v_uv3 = a_uv3;
    v_col = a_col;
    v_mid = a_sdf;
    v_base = a_col3;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

// As an 8-bit blender does it, so the pixels are those blending gave: each colour is taken in 8 bits and
// each product rounded as (ab + (ab >> 8) + 128) >> 8. Without highp floats the products are not exact,
// so it blends plainly.
const char* kLayersFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_uv;
varying vec2 v_uv2;
varying vec2 v_uv3;
varying vec4 v_col;
varying vec4 v_mid;
varying vec4 v_base;
uniform sampler2D u_tex;
uniform sampler2D u_under;
uniform sampler2D u_base;
#ifdef GL_FRAGMENT_PRECISION_HIGH
vec3 Over(vec4 top, vec3 under) {  // all in 8-bit steps, 0..255
    vec3 p = top.rgb * top.a;
    vec3 q = under * (255.0 - top.a);
    p = floor((p + floor(p * 0.00390625) + 128.0) * 0.00390625);
    q = floor((q + floor(q * 0.00390625) + 128.0) * 0.00390625);
    return p + q;
}
#endif
void main() {
    vec4 top = texture2D(u_tex, v_uv) * v_col;
    vec4 mid = texture2D(u_under, v_uv2) * v_mid;
    vec3 base = texture2D(u_base, v_uv3).rgb * v_base.rgb;
#ifdef GL_FRAGMENT_PRECISION_HIGH
    vec3 x = Over(floor(mid * 255.0 + 0.5), floor(base * 255.0 + 0.5));
    gl_FragColor = vec4(Over(floor(top * 255.0 + 0.5), x) * (1.0 / 255.0), 1.0);
#else
    gl_FragColor = vec4(mix(mix(base, mid.rgb, mid.a), top.rgb, top.a), 1.0);
#endif
}
)";

// The common pair, two pictures in no colour, with no more work than it needs: on a software rasteriser
// the third picture and the colours cost about a fifth of the pass.
const char* kPairVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec2 a_uv2;
varying vec2 v_uv;
varying vec2 v_uv2;
void main() {
    v_uv = a_uv;
    v_uv2 = a_uv2;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

const char* kPairFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_uv;
varying vec2 v_uv2;
uniform sampler2D u_tex;
uniform sampler2D u_under;
void main() {
    vec4 top = texture2D(u_tex, v_uv);
    vec3 under = texture2D(u_under, v_uv2).rgb;
#ifdef GL_FRAGMENT_PRECISION_HIGH
    float a = floor(top.a * 255.0 + 0.5);
    vec3 p = floor(top.rgb * 255.0 + 0.5) * a;
    vec3 q = floor(under * 255.0 + 0.5) * (255.0 - a);
    p = floor((p + floor(p * 0.00390625) + 128.0) * 0.00390625);
    q = floor((q + floor(q * 0.00390625) + 128.0) * 0.00390625);
    gl_FragColor = vec4((p + q) * (1.0 / 255.0), 1.0);
#else
    gl_FragColor = vec4(mix(under, top.rgb, top.a), 1.0);
#endif
}
)";

enum : GLuint { kPos = 0, kUv = 1, kCol = 2, kSdf = 3, kUv2 = 4, kCol3 = 5, kUv3 = 6 };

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

GLuint Link(const char* vsSrc, const char* fsSrc) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vsSrc), fs = Compile(GL_FRAGMENT_SHADER, fsSrc);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // One vertex layout for both programs: the sprite program leaves the field's attribute unread.
    glBindAttribLocation(p, kPos, "a_pos");
    glBindAttribLocation(p, kUv, "a_uv");
    glBindAttribLocation(p, kCol, "a_col");
    glBindAttribLocation(p, kSdf, "a_sdf");
    glBindAttribLocation(p, kUv2, "a_uv2");
    glBindAttribLocation(p, kCol3, "a_col3");
    glBindAttribLocation(p, kUv3, "a_uv3");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: shaders do not link: %s\n", log);
        std::abort();
    }
    return p;
}

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
inline uint32_t PackColor(const Color& c) {
    return uint32_t{ToByte(c.r)} | uint32_t{ToByte(c.g)} << 8 | uint32_t{ToByte(c.b)} << 16 |
           uint32_t{ToByte(c.a)} << 24;
}

// A point of the quad at (s, t), 0..1 from its bottom-left corner.
inline Vec2 At(const Vec2 c[4], float s, float t) {
    Vec2 bottom = c[0] + (c[1] - c[0]) * s, top = c[3] + (c[2] - c[3]) * s;
    return bottom + (top - bottom) * t;
}

inline bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(a)); }

}  // namespace

GlRenderer::GlRenderer() {
    Setup(true);
    Prepare(-1);  // to the point where frames can be drawn; sprites are painted as they are needed
}

GlRenderer::GlRenderer(InSteps) : glyphsInSteps_(true) { Setup(true); }

GlRenderer::GlRenderer(SdfFont&& font, std::unique_ptr<AtlasPainters> painters) {
    Setup(!font.loaded());
    if (font.loaded()) font_ = std::move(font);
    painters_ = std::move(painters);
    paintersGeneration_ = Sprites::Generation();
#ifndef __EMSCRIPTEN__
    if (painters_) cache_ = painters_->cache(), cacheLimit_ = painters_->limit();
#endif
    Prepare(-1);
}

void GlRenderer::Setup(bool openFont) {
    sprite_.id = Link(kSpriteVertexShader, kSpriteFragmentShader);
    text_.id = Link(kTextVertexShader, kTextFragmentShader);
    layers_.id = Link(kLayersVertexShader, kLayersFragmentShader);
    pair_.id = Link(kPairVertexShader, kPairFragmentShader);
    plain_.id = Link(kSpriteVertexShader, kPlainFragmentShader);
    for (Program* p : {&sprite_, &text_, &layers_, &pair_, &plain_}) {
        p->uTex = glGetUniformLocation(p->id, "u_tex");
        p->uUnder = glGetUniformLocation(p->id, "u_under");
        p->uBase = glGetUniformLocation(p->id, "u_base");
        glUseProgram(p->id);
        glUniform1i(p->uTex, 0);
        if (p->uUnder >= 0) glUniform1i(p->uUnder, 1);
        if (p->uBase >= 0) glUniform1i(p->uBase, 2);
    }

    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    // Pages of 2048 squared at most: every phone's GPU takes them, and a page costs 16 MB at most.
    maxTex_ = std::min(2048, std::max(64, static_cast<int>(maxTex)));

    // Every quad is two triangles of the same 4-vertex pattern, so the index buffer never changes.
    std::vector<uint16_t> idx(static_cast<size_t>(kQuadsPerDraw) * 6);
    for (int q = 0; q < kQuadsPerDraw; ++q) {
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
    verts_.reserve(4096);
    quads_.reserve(1024);
    if (openFont) font_.Open(TANKS_FONT);
}

GlRenderer::~GlRenderer() {
    painters_.reset();  // before the sprites they read go
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteProgram(sprite_.id);
    glDeleteProgram(text_.id);
    glDeleteProgram(layers_.id);
    glDeleteProgram(plain_.id);
    glDeleteProgram(pair_.id);
}

bool GlRenderer::Prepare(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    // A negative budget: only as far as a frame can be drawn.
    const auto deadline = budgetMs < 0 ? Clock::time_point::max()
                                       : Clock::now() + std::chrono::microseconds(static_cast<long>(budgetMs * 1000));
    if (stage_ == Stage::Font) {
        if (glyphsInSteps_) font_.Measure();
        else if (!font_.Bake(deadline)) return false;
        stage_ = Stage::Layout;
        if (budgetMs >= 0 && Clock::now() >= deadline) return false;
    }
    if (stage_ == Stage::Layout) {
        Repack();
        if (budgetMs < 0 || Clock::now() >= deadline) return stage_ == Stage::Done;
    }
    return PaintSome(std::chrono::duration<double, std::milli>(deadline - Clock::now()).count());
}

bool GlRenderer::PaintSome(double budgetMs) {
    if (stage_ != Stage::Paint) {
        if (stage_ == Stage::Done && budgetMs >= kPaintEverything && painters_) painters_->WaitForAll();
        return stage_ == Stage::Done;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<long>(std::max(0.0, budgetMs) * 1000));
    do {
        // What the first frame writes, then what it draws; then the other glyphs (small, and soon wanted),
        // then the other sprites.
        while (!firstGlyphs_.empty() && glyphReady_[firstGlyphs_.back()]) firstGlyphs_.pop_back();
        if (!firstGlyphs_.empty()) {
            BakeGlyph(firstGlyphs_.back());
            continue;
        }
        while (!first_.empty() && painted_[static_cast<size_t>(first_.back())] == kPainted) first_.pop_back();
        if (!first_.empty()) {
            PaintSprite(static_cast<size_t>(first_.back()));
            continue;
        }
        while (nextGlyph_ < glyphReady_.size() && glyphReady_[nextGlyph_]) ++nextGlyph_;
        if (glyphsLeft_ > 0 && nextGlyph_ < glyphReady_.size()) {
            BakeGlyph(nextGlyph_);
            continue;
        }
        while (nextPaint_ < painted_.size() && painted_[nextPaint_] != kToPaint) ++nextPaint_;
        if (nextPaint_ >= painted_.size()) break;
        if (!pageMade(static_cast<size_t>(SpritePlace(nextPaint_).page))) {
            Defer(nextPaint_);
            continue;
        }
        PaintSprite(nextPaint_);
    } while (stage_ == Stage::Paint && std::chrono::steady_clock::now() < deadline);
    if (budgetMs >= kPaintEverything && painters_) painters_->WaitForAll();
    TrimHeap();
    return stage_ == Stage::Done;
}

// Big pictures' buffers go back to the system once they are placed, not kept as free heap past the peak
// of the start. Once per batch of painting: a trim walks the whole heap.
void GlRenderer::TrimHeap() {
    if (!trimDue_) return;
    trimDue_ = false;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

double GlRenderer::prepared() const {
    // Glyphs and sprites weigh alike: the font's share is about what its baking costs.
    const double glyphs = static_cast<double>(font_.glyphs().size());
    const double sprites = static_cast<double>(Sprites::Count());
    const double total = std::max(1.0, glyphs + sprites);
    switch (stage_) {
        case Stage::Font: return (glyphs - font_.glyphsToBake()) / total;
        case Stage::Layout: return glyphs / total;
        case Stage::Paint: return (glyphs + sprites - static_cast<double>(leftToPaint_ + glyphsLeft_)) / total;
        case Stage::Done: break;
    }
    return 1;
}

void GlRenderer::Repack() {
    if (stage_ == Stage::Font) {
        if (glyphsInSteps_) font_.Measure();
        else font_.Bake(std::chrono::steady_clock::time_point::max());
    }
    generation_ = Sprites::Generation();
    packed_ = true;
    measured_ = false;
    if (painters_ && (paintersGeneration_ != generation_ || painters_->count() != Sprites::All().size()))
        painters_.reset();
    if (!StartInPlace(nullptr)) Remeasure();
}

// Without a layout that fits, every sprite is painted once to learn its size (and let go at once), then
// packed as the tool packs them and painted again in place: twice the painting, never a page in memory.
void GlRenderer::Remeasure() {
    painters_.reset();
    measured_ = true;
    if (glyphPixelsFreed_) {
        // Their fields went to the GPU only.
        if (glyphsInSteps_ && font_.Open(TANKS_FONT)) font_.Measure();
        else if (!glyphsInSteps_) font_.Load(TANKS_FONT);
        glyphPixelsFreed_ = false;
    }
    const int limit = AtlasPageLimit(maxTex_);
    std::vector<std::pair<int, int>> sizes;
    for (const SpriteInfo& s : Sprites::All()) {
        const AtlasPiece pc = PaintAtlasPiece(s.def, limit);
        if (pc.scale < 0.125f) {
            std::fprintf(stderr, "renderer: sprite %s does not fit a %dx%d atlas page even at 1/8 size\n",
                         s.def.name.c_str(), limit, limit);
            std::abort();
        }
        sizes.emplace_back(pc.empty ? 0 : pc.px.w, pc.empty ? 0 : pc.px.h);
    }
    if (!StartInPlace(&sizes)) std::abort();
}

// A sprite with no place on the atlas: what it draws is nothing until it is painted again.
static void Unplace(SpriteInfo& s) {
    s.u0 = s.v0 = s.u1 = s.v1 = 0;
    s.s0 = s.t0 = s.s1 = s.t1 = 0;
    s.opaque = false;
    s.strips.clear();
}

// Sprites of these sizes (the built-in ones when null, if they were made for these sprites, this font and
// this texture limit) packed with the glyphs: empty pages on the GPU with the white block and the glyphs in
// place; the sprites follow one by one.
bool GlRenderer::StartInPlace(const std::vector<std::pair<int, int>>* spriteSizes) {
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    textures_.clear();
    painted_.clear();  // of the layout before: nothing of it waits for a page any more
    octagons_.clear();
    deferred_ = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<SpriteInfo>& sprites = Sprites::All();
    std::vector<SdfFont::Glyph>& glyphs = font_.glyphs();
    const int limit = AtlasPageLimit(maxTex_);
    if (!spriteSizes) {
        const AtlasSizes& built = BuiltInAtlasSizes();
        if (built.limit != limit || built.sprites.size() != sprites.size() ||
            built.key != AtlasKey(sprites, &font_, limit))
            return false;
        spriteSizes = &built.sprites;
    }
    std::vector<std::pair<int, int>> sizes;
    sizes.reserve(1 + glyphs.size() + sprites.size());
    sizes.emplace_back(kWhiteSize, kWhiteSize);
    for (const SdfFont::Glyph& g : glyphs) sizes.emplace_back(g.bitmap.w, g.bitmap.h);
    sizes.insert(sizes.end(), spriteSizes->begin(), spriteSizes->end());
    AtlasLayout packed;
    if (!PackAtlas(sizes, limit, static_cast<int>(glyphs.size()), packed,
                   AtlasGroups(sprites, static_cast<int>(glyphs.size()))))
        return false;
    packed.key = AtlasKey(sprites, &font_, limit);
    atlas_ = Atlas{};
    atlas_.layout = std::move(packed);
    const AtlasLayout& layout = atlas_.layout;
    const AtlasPlace& white = layout.places[0];
    for (const AtlasPlace& ps : layout.pageSizes) {
        AtlasPage page;
        page.w = ps.w, page.h = ps.h;
        atlas_.pages.push_back(std::move(page));
    }
    textures_.assign(layout.pageSizes.size(), 0);  // each made when its first picture comes
    pinned_.assign(layout.pageSizes.size(), 0);
    for (size_t i = 0; i <= glyphs.size(); ++i)
        if (i == 0 || layout.places[i].w > 0) pinned_[static_cast<size_t>(layout.places[i].page)] = 1;

    Pixmap block(kWhiteSize, kWhiteSize);
    std::fill(block.px.begin(), block.px.end(), 0xFFFFFFFFu);
    Upload(white.page, white.x, white.y, block);
    const auto& wp = layout.pageSizes[static_cast<size_t>(white.page)];
    atlas_.whitePage = white.page;
    const float wiw = 1.0f / static_cast<float>(wp.w), wih = 1.0f / static_cast<float>(wp.h);
    atlas_.whiteU = (static_cast<float>(white.x) + kWhiteSize * 0.5f) * wiw;
    atlas_.whiteV = (static_cast<float>(white.y) + kWhiteSize * 0.5f) * wih;
    glyphReady_.assign(glyphsInSteps_ ? glyphs.size() : 0, 1);
    firstGlyphs_.clear();
    nextGlyph_ = glyphsLeft_ = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SdfFont::Glyph& g = glyphs[i];
        const AtlasPlace& p = layout.places[1 + i];
        if (p.w == 0) continue;
        if (!g.bitmap.px.empty()) {
            Upload(p.page, p.x, p.y, g.bitmap);
        } else if (glyphsInSteps_) {
            glyphReady_[i] = 0;  // its field is baked when it is wanted
            ++glyphsLeft_;
        }
        const auto& ps = layout.pageSizes[static_cast<size_t>(p.page)];
        const float iw = 1.0f / static_cast<float>(ps.w), ih = 1.0f / static_cast<float>(ps.h);
        g.u0 = static_cast<float>(p.x) * iw, g.u1 = static_cast<float>(p.x + p.w) * iw;
        g.v0 = static_cast<float>(p.y + p.h) * ih, g.v1 = static_cast<float>(p.y) * ih;
        g.page = p.page;
        g.bitmap.px = {};  // its size still places the glyph
    }
    glyphPixelsFreed_ = true;
    for (SpriteInfo& s : sprites) {
        Unplace(s);  // not painted yet: a frame paints it before it draws it
        s.page = 0;
    }
    painted_.assign(sprites.size(), kToPaint);
    first_.clear();
    nextPaint_ = 0;
    leftToPaint_ = sprites.size();
    stage_ = Stage::Paint;
    DoneIfPainted();
    return true;
}

void GlRenderer::DoneIfPainted() {
    if (stage_ != Stage::Paint || leftToPaint_ > 0 || glyphsLeft_ > 0) return;
    stage_ = Stage::Done;
    if (deferred_ > 0) return;  // their pages may yet be made
    painted_ = {};
    first_ = {};
    firstGlyphs_ = {};
    painters_.reset();
}

void GlRenderer::BakeGlyph(size_t i) {
    if (glyphReady_[i]) return;
    glyphReady_[i] = 1;
    --glyphsLeft_;
    SdfFont::Glyph& g = font_.glyphs()[i];
    if (font_.BakeGlyph(i) && !g.bitmap.px.empty()) {
        const AtlasPlace& p = atlas_.layout.places[1 + i];
        Upload(p.page, p.x, p.y, g.bitmap);
    } else {
        std::fprintf(stderr, "renderer: the glyph U+%04X is not the size it was measured at; it stays blank\n",
                     static_cast<unsigned>(g.codepoint));
    }
    g.bitmap.px = {};
    DoneIfPainted();
}

// The glyphs a text writes that have no field yet: baked at once, or put in line.
void GlRenderer::GlyphsFor(const DrawText& t, std::vector<uint32_t>* queue) {
    if (!glyphsInSteps_ || glyphsLeft_ == 0) return;
    const char* end = t.text.data() + t.text.size();
    for (const char* p = t.text.data(); p < end;) {
        const SdfFont::Glyph* g = font_.FindOrFallback(NextCodepoint(p, end));
        if (!g) continue;
        const auto i = static_cast<uint32_t>(g - font_.glyphs().data());
        if (glyphReady_[i]) continue;
        if (!queue) BakeGlyph(i);
        else if (std::find(queue->begin(), queue->end(), i) == queue->end()) queue->push_back(i);
    }
}

void GlRenderer::Upload(int page, int x, int y, const Pixmap& px) {
    GLuint& t = textures_[static_cast<size_t>(page)];
    if (!t) {
        const AtlasPlace& ps = atlas_.layout.pageSizes[static_cast<size_t>(page)];
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Not cleared: nothing ever samples between the pictures' extruded edges.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ps.w, ps.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        PageMade(page);
    }
    glBindTexture(GL_TEXTURE_2D, t);
    if (px.w <= 0 || px.h <= 0) return;
    // The picture as it is and its extruded edges round it: no second, padded copy of a big picture.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, px.w, px.h, GL_RGBA, GL_UNSIGNED_BYTE, px.px.data());
    static thread_local std::vector<uint32_t> edge;
    const int wide = px.w + 2 * kPad;
    auto row = [&](int sy, int ty) {
        edge.resize(static_cast<size_t>(wide));
        const uint32_t* src = &px.px[static_cast<size_t>(sy) * static_cast<size_t>(px.w)];
        for (int i = 0; i < wide; ++i) edge[static_cast<size_t>(i)] = src[std::clamp(i - kPad, 0, px.w - 1)];
        glTexSubImage2D(GL_TEXTURE_2D, 0, x - kPad, ty, wide, 1, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    };
    for (int k = 1; k <= kPad; ++k) row(0, y - k), row(px.h - 1, y + px.h - 1 + k);
    auto column = [&](int sx, int tx) {
        edge.resize(static_cast<size_t>(px.h) * kPad);
        for (int r = 0; r < px.h; ++r) {
            const uint32_t c = px.px[static_cast<size_t>(r) * static_cast<size_t>(px.w) + static_cast<size_t>(sx)];
            for (int k = 0; k < kPad; ++k) edge[static_cast<size_t>(r * kPad + k)] = c;
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, tx, y, kPad, px.h, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    };
    column(0, x - kPad), column(px.w - 1, x + px.w);
}

const AtlasPlace& GlRenderer::SpritePlace(size_t i) const {
    return atlas_.layout.places[1 + static_cast<size_t>(atlas_.layout.glyphs) + i];
}

// A sprite on a page no frame has drawn from: painted once its page is made. The painters still paint it,
// for the piece cache, but keep nothing of it.
void GlRenderer::Defer(size_t i) {
    if (painters_ && painters_->limit() == atlas_.layout.limit) painters_->Drop(i);
    painted_[i] = kDeferred;
    ++deferred_;
    --leftToPaint_;
    DoneIfPainted();
}

// The rest of the page's sprites are painted between frames from now on.
void GlRenderer::PageMade(int page) {
    if (deferred_ == 0) return;
    for (size_t i = 0; i < painted_.size(); ++i)
        if (painted_[i] == kDeferred && SpritePlace(i).page == page) {
            painted_[i] = kToPaint;
            --deferred_;
            ++leftToPaint_;
            nextPaint_ = std::min(nextPaint_, i);
        }
    if (leftToPaint_ > 0 && stage_ == Stage::Done) stage_ = Stage::Paint;
}

// A round picture drawn turned paints its clear corners for nothing, and its strips (axis-aligned bands) do
// not fit a turned quad. Each corner is cut along the diagonal short of the first texel that shows: a pixel
// cut away samples only texels a texel nearer the corner, all clear, so it would have blended nothing.
static std::vector<Vec2> ClearCorners(const Pixmap& px, const SpriteInfo& s) {
    const int w = px.w, h = px.h;
    if (w < 8 || h < 8) return {};
    // Per corner, the least x + y of a texel that shows, counted from that corner.
    int least[4] = {w + h, w + h, w + h, w + h};  // top-left, top-right, bottom-right, bottom-left
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((px.px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] >> 24) == 0) continue;
            const int rx = w - 1 - x, by = h - 1 - y;
            least[0] = std::min(least[0], x + y), least[1] = std::min(least[1], rx + y);
            least[2] = std::min(least[2], rx + by), least[3] = std::min(least[3], x + by);
        }
    float c[4];
    float saved = 0;
    const float most = static_cast<float>(std::min(w, h)) * 0.5f;
    for (int k = 0; k < 4; ++k) {
        c[k] = std::min(most, static_cast<float>(least[k]) - 1.25f);  // the sample's reach and rounding
        if (c[k] < 0.2f * most * 2) c[k] = 0;  // a small cut makes a sliver, whose coordinates the rasteriser rounds badly
        saved += c[k] * c[k] * 0.5f;
    }
    if (saved < kCutSaves * static_cast<float>(w) * static_cast<float>(h)) return {};
    // Texel (x, y), rows down, to the quad's (s, t), t up.
    auto st = [&](float x, float y) -> Vec2 {
        return {s.s0 + (s.s1 - s.s0) * x / static_cast<float>(w), s.t1 - (s.t1 - s.t0) * y / static_cast<float>(h)};
    };
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    return {st(c[0], 0),     st(W - c[1], 0), st(W, c[1]),     st(W, H - c[2]),
            st(W - c[2], H), st(c[3], H),     st(0, H - c[3]), st(0, c[0])};
}

bool GlRenderer::PaintSprite(size_t i) {
    std::vector<SpriteInfo>& sprites = Sprites::All();
    SpriteInfo& s = sprites[i];
    if (painted_[i] == kDeferred) {  // a frame draws it: its page is made now
        painted_[i] = kToPaint;
        --deferred_;
        ++leftToPaint_;
    }
    const AtlasPlace& p = SpritePlace(i);
    AtlasPiece pc;
    if (painters_ && painters_->limit() == atlas_.layout.limit) pc = painters_->Take(i);
#ifndef __EMSCRIPTEN__
    else if (cache_ && cacheLimit_ == atlas_.layout.limit && cache_->Get(i, pc)) {}
#endif
    else pc = PaintAtlasPiece(s.def, atlas_.layout.limit);
    const bool fits = pc.scale >= 0.125f && (pc.empty ? p.w == 0 : pc.px.w == p.w && pc.px.h == p.h);
    if (!fits && measured_) {
        // Painted twice, two sizes: a painter that is not the same from one call to the next.
        std::fprintf(stderr, "renderer: %s paints differently each time; it stays blank\n", s.def.name.c_str());
    } else if (!fits) {
        // A painter changed since the layout was made: it costs time, never the picture.
        std::fprintf(stderr, "renderer: %s is not the size the atlas layout has for it; measuring every sprite "
                             "(cmake --build --preset release --target atlas_layout)\n", s.def.name.c_str());
        Remeasure();
        return false;
    } else if (!pc.empty) {
        Upload(p.page, p.x, p.y, pc.px);
        const auto& ps = atlas_.layout.pageSizes[static_cast<size_t>(p.page)];
        PlaceAtlasPiece(s, pc, p.page, p.x, p.y, ps.w, ps.h);
        if (octagons_.size() != sprites.size()) octagons_.resize(sprites.size());
        octagons_[i] = pc.opaque || !s.strips.empty() || s.def.border > 0 ? std::vector<Vec2>{} : ClearCorners(pc.px, s);
    }
    atlas_.spriteScale = std::min(atlas_.spriteScale, pc.scale);
    trimDue_ = trimDue_ || pc.px.px.size() >= (256u << 10) / sizeof(uint32_t);
    painted_[i] = kPainted;
    --leftToPaint_;
    DoneIfPainted();
    return true;
}

void GlRenderer::Projections(const DrawList& list, Proj& world, Proj& ui) {
    const int w = std::max(1, list.screenW), h = std::max(1, list.screenH);
    const float ortho = list.orthoSize > 0 ? list.orthoSize : 1;
    const float halfW = ortho * static_cast<float>(w) / static_cast<float>(h);
    world = {1 / halfW, 1 / ortho, -list.cameraPos.x / halfW, -list.cameraPos.y / ortho};
    ui = {2.0f / static_cast<float>(w), -2.0f / static_cast<float>(h), -1, 1};
}

// Every piece EmitQuad makes of a quad lies within its corners, so a quad whose corners all lie off one
// side of the screen draws nothing (Push4 drops each piece). The margin keeps rounding on the safe side.
bool GlRenderer::MayShow(const DrawQuad& q, const Proj& pr) {
    if (q.color.a <= 0) return false;
    constexpr float kEdge = 1.001f;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& c : q.corner) {
        const float x = c.x * pr.sx + pr.tx, y = c.y * pr.sy + pr.ty;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return !(x1 <= -kEdge || x0 >= kEdge || y1 <= -kEdge || y0 >= kEdge);
}

size_t GlRenderer::PaintFirst(const DrawList& list) {
    if (stage_ == Stage::Font || stage_ == Stage::Layout) return 0;
    Proj world, ui;
    Projections(list, world, ui);
    for (const auto* items : {&list.ui, &list.world})  // popped from the back: the world first
        for (const DrawItem& it : *items) {
            if (it.kind == DrawItem::Text) GlyphsFor(it.text, &firstGlyphs_);
            const bool shown = !shownOnly_ || it.kind != DrawItem::Quad ||
                               MayShow(it.quad, items == &list.world ? world : ui);
            const SpriteId id = it.kind == DrawItem::Quad && shown ? it.quad.sprite : kNoSprite;
            if (id >= 0 && static_cast<size_t>(id) < painted_.size() &&
                painted_[static_cast<size_t>(id)] != kPainted &&
                std::find(first_.begin(), first_.end(), id) == first_.end())
                first_.push_back(id);
        }
    if (!first_.empty() && stage_ == Stage::Done) stage_ = Stage::Paint;  // sprites of a page not made yet
    return toPaintFirst();
}

// Whatever the frame draws is painted before it is drawn.
void GlRenderer::PaintFor(const DrawList& list) {
    Proj world, ui;
    if (shownOnly_) Projections(list, world, ui);
    // The workers paint what this frame needs first (when their pieces are the ones it takes).
    if (painters_ && painters_->limit() == atlas_.layout.limit && !painted_.empty()) {
        want_.clear();  // kept: a frame that wants nothing new allocates nothing
        for (const auto* items : {&list.world, &list.ui})
            for (const DrawItem& it : *items)
                if (it.kind == DrawItem::Quad && it.quad.sprite >= 0 && static_cast<size_t>(it.quad.sprite) < painted_.size() &&
                    painted_[static_cast<size_t>(it.quad.sprite)] != kPainted &&
                    (!shownOnly_ || MayShow(it.quad, items == &list.world ? world : ui)))
                    want_.push_back(static_cast<size_t>(it.quad.sprite));
        if (!want_.empty()) painters_->Prefer(want_);
    }
    for (bool again = true; again && !painted_.empty();) {
        again = false;  // unless the layout is made anew on the way: then every sprite is to paint again
        for (const auto* items : {&list.world, &list.ui})
            for (const DrawItem& it : *items) {
                if (!again && it.kind == DrawItem::Text) GlyphsFor(it.text, nullptr);
                if (again || painted_.empty() || it.kind != DrawItem::Quad) continue;
                const SpriteId id = it.quad.sprite;
                if (id < 0 || static_cast<size_t>(id) >= painted_.size() ||
                    painted_[static_cast<size_t>(id)] == kPainted)
                    continue;
                if (shownOnly_ && !MayShow(it.quad, items == &list.world ? world : ui)) continue;
                again = !PaintSprite(static_cast<size_t>(id));
            }
    }
    TrimHeap();
}

void GlRenderer::Push4(const Proj& pr, const Vec2 p[4], const Vec2 uv[4], uint32_t rgba, uint8_t sdf, uint8_t edge,
                       uint8_t soft, int page, bool opaque, SpriteId sprite) {
    BatchQuad q;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        BatchQuad::V& v = q.v[i];
        v.x = p[i].x * pr.sx + pr.tx;
        v.y = p[i].y * pr.sy + pr.ty;
        v.u = uv[i].x;
        v.v = uv[i].y;
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    if (x1 <= -1 || x0 >= 1 || y1 <= -1 || y0 >= 1 || x1 - x0 <= 0 || y1 - y0 <= 0) return;  // off screen
    const BatchQuad::V* v = q.v;
    q.rect = (Near(v[0].y, v[1].y) && Near(v[2].y, v[3].y) && Near(v[0].x, v[3].x) && Near(v[1].x, v[2].x)) ||
             (Near(v[0].x, v[1].x) && Near(v[2].x, v[3].x) && Near(v[0].y, v[3].y) && Near(v[1].y, v[2].y));
    q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
    q.rgba = rgba;
    q.sdf = sdf, q.edge = edge, q.soft = soft;
    q.page = static_cast<uint8_t>(page);
    q.opaque = opaque;
    q.sprite = sprite;
    quads_.push_back(q);
}

void GlRenderer::EmitQuad(const DrawQuad& q, const Proj& pr) {
    if (q.color.a <= 0) return;
    const uint32_t col = PackColor(q.color);
    float u0 = atlas_.whiteU, u1 = atlas_.whiteU, v0 = atlas_.whiteV, v1 = atlas_.whiteV;
    float S0 = 0, T0 = 0, S1 = 1, T1 = 1;  // the part of the quad the atlas keeps of its picture
    int border = 0, sw = 0, sh = 0, page = atlas_.whitePage;
    bool opaque = (col >> 24) == 255;
    auto& all = Sprites::All();
    if (q.sprite >= 0 && static_cast<size_t>(q.sprite) < all.size()) {
        const SpriteInfo& s = all[static_cast<size_t>(q.sprite)];
        if (s.s1 <= s.s0 || s.t1 <= s.t0) return;  // nothing of it shows
        u0 = s.u0, u1 = s.u1, v0 = s.v0, v1 = s.v1;
        S0 = s.s0, T0 = s.t0, S1 = s.s1, T1 = s.t1;
        border = s.def.border, sw = s.def.w, sh = s.def.h, page = s.page;
        opaque = opaque && s.opaque;
    }
    static const std::vector<float> kNone;
    const std::vector<float>& strips =
        q.sprite >= 0 && static_cast<size_t>(q.sprite) < all.size() ? all[static_cast<size_t>(q.sprite)].strips : kNone;
    const bool solidColour = (col >> 24) == 255;  // opaque texels stay opaque
    const SpriteId id = q.sprite;
    // Texture coordinates of a point (s, t) of the quad, inside the kept part.
    auto texAt = [&](float s, float t) -> Vec2 {
        return {u0 + (u1 - u0) * (s - S0) / (S1 - S0), v0 + (v1 - v0) * (t - T0) / (T1 - T0)};
    };
    // Sprites: edge 0.5 and softness 0.5 keep the unused field attribute well defined.
    constexpr uint8_t kEdge = 128, kSoft = 128;

    float fs0 = 0, fs = 1, ft = 1;
    const float amount = Clamp01(q.fillAmount);
    if (q.fill == FillMethod::Horizontal) fs0 = Clamp01(q.fillFrom), fs = amount;
    if (q.fill == FillMethod::Vertical) ft = amount;
    if (fs <= fs0 || ft <= 0) return;

    if (q.fill == FillMethod::Radial360 && amount < 1) {
        if (amount <= 0) return;
        // Clockwise from 12 o'clock: whole eighths run corner to edge-middle, the last one stops where the
        // ray at the fill angle leaves the quad. Each slice, cut to the kept part, goes out as a fan.
        static constexpr float kRim[9][2] = {{0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0},   {0.5f, 0},
                                             {0, 0},    {0, 0.5f}, {0, 1}, {0.5f, 1}};
        float st[10][2];
        int n = 0;
        const float eighths = amount * 8;
        const int whole = static_cast<int>(eighths);
        for (int i = 0; i <= whole; ++i) st[n][0] = kRim[i][0], st[n][1] = kRim[i][1], ++n;
        if (eighths > static_cast<float>(whole)) {
            const float a = amount * 6.28318530718f, dx = std::sin(a), dy = std::cos(a);
            const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            st[n][0] = 0.5f + dx * k, st[n][1] = 0.5f + dy * k, ++n;
        }
        for (int j = 0; j + 1 < n; ++j) {
            // The triangle (centre, rim j, rim j+1), clipped to [S0, S1] x [T0, T1].
            float a[8][2] = {{0.5f, 0.5f}, {st[j][0], st[j][1]}, {st[j + 1][0], st[j + 1][1]}}, b[8][2];
            int m = 3;
            for (int side = 0; side < 4 && m > 0; ++side) {
                const int axis = side / 2;
                const float lim = side == 0 ? S0 : side == 1 ? S1 : side == 2 ? T0 : T1;
                const float sign = side % 2 == 0 ? 1.0f : -1.0f;
                int k = 0;
                for (int i = 0; i < m; ++i) {
                    const float* p = a[i];
                    const float* r = a[(i + 1) % m];
                    const float dp = (p[axis] - lim) * sign, dr = (r[axis] - lim) * sign;
                    if (dp >= 0) b[k][0] = p[0], b[k][1] = p[1], ++k;
                    if ((dp >= 0) != (dr >= 0)) {
                        const float t = dp / (dp - dr);
                        b[k][0] = p[0] + (r[0] - p[0]) * t, b[k][1] = p[1] + (r[1] - p[1]) * t, ++k;
                    }
                }
                m = k;
                std::copy(&b[0][0], &b[0][0] + 2 * k, &a[0][0]);
            }
            for (int i = 1; i + 1 < m; i += 2) {
                const int last = std::min(i + 2, m - 1);
                const int ids[4] = {0, i, i + 1, last};
                Vec2 p[4], uv[4];
                for (int c = 0; c < 4; ++c) {
                    p[c] = At(q.corner, a[ids[c]][0], a[ids[c]][1]);
                    uv[c] = texAt(a[ids[c]][0], a[ids[c]][1]);
                }
                Push4(pr, p, uv, col, 0, kEdge, kSoft, page, false, id);
            }
        }
        return;
    }

    // One cell of the quad in (s, t), clipped to the fill.
    auto cell = [&](float s0, float s1, float t0, float t1, float cu0, float cu1, float cv0, float cv1,
                    bool solid) {
        if (s1 <= s0 || t1 <= t0 || s0 >= fs || s1 <= fs0 || t0 >= ft) return;
        if (s1 > fs) cu1 = cu0 + (cu1 - cu0) * (fs - s0) / (s1 - s0), s1 = fs;
        if (s0 < fs0) cu0 = cu0 + (cu1 - cu0) * (fs0 - s0) / (s1 - s0), s0 = fs0;
        if (t1 > ft) cv1 = cv0 + (cv1 - cv0) * (ft - t0) / (t1 - t0), t1 = ft;
        Vec2 p[4] = {At(q.corner, s0, t0), At(q.corner, s1, t0), At(q.corner, s1, t1), At(q.corner, s0, t1)};
        Vec2 uv[4] = {{cu0, cv0}, {cu1, cv0}, {cu1, cv1}, {cu0, cv1}};
        Push4(pr, p, uv, col, 0, kEdge, kSoft, page, solid, id);
    };

    if (q.sliced && border > 0 && sw > 0 && sh > 0) {  // panels are never trimmed
        const float width = Distance(q.corner[0], q.corner[1]), height = Distance(q.corner[0], q.corner[3]);
        const float b = static_cast<float>(border) * q.sliceScale;
        const float sb = width > 0 ? std::min(0.5f, b / width) : 0.5f;
        const float tb = height > 0 ? std::min(0.5f, b / height) : 0.5f;
        const float ub = (u1 - u0) * std::min(0.5f, static_cast<float>(border) / static_cast<float>(sw));
        const float vb = (v1 - v0) * std::min(0.5f, static_cast<float>(border) / static_cast<float>(sh));
        const float S[4] = {0, sb, 1 - sb, 1}, T[4] = {0, tb, 1 - tb, 1};
        // The centre cell shows the picture's own centre, whatever size its borders take on screen.
        const float centre0 = std::min(0.5f, static_cast<float>(border) / static_cast<float>(sw)) + 1e-4f;
        const float U[4] = {u0, u0 + ub, u1 - ub, u1}, V[4] = {v0, v0 + vb, v1 - vb, v1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                cell(S[i], S[i + 1], T[j], T[j + 1], U[i], U[i + 1], V[j], V[j + 1],
                     opaque || (i == 1 && j == 1 && solidColour && strips.size() == 6 && strips[0] <= centre0 &&
                                strips[1] >= 1 - centre0));
        return;
    }
    if (!strips.empty() && !opaque && border == 0) {  // a panel's one strip is its centre
        // Strip by strip, only where it shows: below its opaque band, the band, above it.
        auto piece = [&](float s0, float s1, float t0, float t1, bool solid) {
            if (t1 <= t0) return;
            const Vec2 a = texAt(s0, t0), b = texAt(s1, t1);
            cell(s0, s1, t0, t1, a.x, b.x, a.y, b.y, solid);
        };
        for (size_t c = 0; c + 5 < strips.size(); c += 6) {
            const float* st = &strips[c];
            if (st[5] <= st[4]) {
                piece(st[0], st[1], st[2], st[3], false);
                continue;
            }
            piece(st[0], st[1], st[2], st[4], false);
            piece(st[0], st[1], st[4], st[5], solidColour);
            piece(st[0], st[1], st[5], st[3], false);
        }
        return;
    }
    if (cutCorners && !opaque && fs0 <= 0 && fs >= 1 && ft >= 1 && q.fill != FillMethod::Radial360 && id >= 0 &&
        static_cast<size_t>(id) < octagons_.size() && !octagons_[static_cast<size_t>(id)].empty()) {
        // Turned and big enough: an axis-aligned one may fold onto what is under it, which needs its rectangle.
        const Vec2* c = q.corner;
        const bool aligned = (Near(c[0].y, c[1].y) && Near(c[0].x, c[3].x)) || (Near(c[0].x, c[1].x) && Near(c[0].y, c[3].y));
        const Vec2 a = c[1] - c[0], b = c[3] - c[0];
        const float share = std::fabs(a.x * b.y - a.y * b.x) * std::fabs(pr.sx * pr.sy) * 0.25f;
        if (!aligned && share >= kCutMin) {
            const std::vector<Vec2>& o = octagons_[static_cast<size_t>(id)];
            const size_t before = quads_.size();
            // Three convex quads make the octagon: 0-3, 0 3 4 7, 7 4 5 6.
            static constexpr int kPieces[3][4] = {{0, 1, 2, 3}, {0, 3, 4, 7}, {7, 4, 5, 6}};
            for (const auto& piece : kPieces) {
                Vec2 p[4], uv[4];
                for (int k = 0; k < 4; ++k) {
                    const Vec2 at = o[static_cast<size_t>(piece[k])];
                    p[k] = At(q.corner, at.x, at.y);
                    uv[k] = texAt(at.x, at.y);
                }
                Push4(pr, p, uv, col, 0, kEdge, kSoft, page, false, id);
            }
            // What lies under or over it is judged by the whole quad's box, as before: what folds and what
            // is hidden stays the same, so only its own clear pixels go.
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Vec2& k : {Vec2{S0, T0}, Vec2{S1, T0}, Vec2{S1, T1}, Vec2{S0, T1}}) {
                const Vec2 w = At(q.corner, k.x, k.y);
                const float x = w.x * pr.sx + pr.tx, y = w.y * pr.sy + pr.ty;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            for (size_t k = before; k < quads_.size(); ++k)
                quads_[k].x0 = x0, quads_[k].y0 = y0, quads_[k].x1 = x1, quads_[k].y1 = y1;
            return;
        }
    }
    cell(S0, S1, T0, T1, u0, u1, v0, v1, opaque);
}

void GlRenderer::EmitText(const DrawText& t, const Proj& pr, bool world, float pxPerUnit) {
    if (!font_.loaded() || t.text.empty() || t.color.a <= 0 || t.size <= 0) return;
    const float k = t.size / SdfFont::kBakePx;  // units per bake pixel
    const float screenPx = std::max(1.0f, t.size * pxPerUnit);
    // Half a screen pixel of field each side of the edge: crisp at any size.
    const float fieldPerPx = SdfFont::kDistScale * SdfFont::kBakePx / screenPx;
    const auto soft = static_cast<uint8_t>(std::clamp(0.6f * fieldPerPx, 1.0f, 255.0f));
    // The outline grows with the text but stays at least a pixel and a half, within the baked field.
    const float outlineBake = std::min(std::max(1.5f, 0.06f * screenPx) * SdfFont::kBakePx / screenPx,
                                       static_cast<float>(SdfFont::kSdfPad) - 1.0f);
    const auto outlineEdge = static_cast<uint8_t>(
        std::clamp(static_cast<float>(SdfFont::kOnEdge) - SdfFont::kDistScale * outlineBake, 1.0f, 254.0f));
    const uint32_t fill = PackColor(t.color);
    const uint32_t dark = PackColor({0.05f, 0.06f, 0.08f, t.color.a * 0.92f});

    const char* begin = t.text.data();
    const char* end = begin + t.text.size();
    int lines = 1;
    for (const char* p = begin; p < end; ++p) lines += *p == '\n';
    const float rectH = std::fabs(t.rectMax.y - t.rectMin.y);
    const float top = world ? t.rectMax.y : t.rectMin.y;
    const float down = world ? -1.0f : 1.0f;  // the page runs downwards from the top of the rect
    const float d0 = (rectH - static_cast<float>(lines) * t.size) * 0.5f;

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
                const bool ready = glyphReady_.empty() || glyphReady_[static_cast<size_t>(g - font_.glyphs().data())];
                if (g->bitmap.w > 0 && ready) {  // (a glyph without its field yet: only the stats line)
                    const float x0 = x + g->x0 * k, x1 = x0 + static_cast<float>(g->bitmap.w) * k;
                    const float yTop = top + down * (baseline + g->y0 * k);
                    const float yBottom = top + down * (baseline + (g->y0 + static_cast<float>(g->bitmap.h)) * k);
                    Vec2 pts[4] = {{x0, yBottom}, {x1, yBottom}, {x1, yTop}, {x0, yTop}};
                    Vec2 uv[4] = {{g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}, {g->u0, g->v1}};
                    Push4(pr, pts, uv, col, 255, edge, soft, g->page, false, kNoSprite);
                }
                x += g->advance * k;
            }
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

void GlRenderer::EmitStats(int w, int h) {
    char line[128];
    std::snprintf(line, sizeof line, "%.1f ms  %d draws  %d quads  %.2f screens", static_cast<double>(stats_.frameMs),
                  stats_.drawCalls, stats_.quads, static_cast<double>(stats_.painted));
    DrawText t;
    t.text = line;
    const float size = std::max(14.0f, static_cast<float>(std::min(w, h)) * 0.025f);
    t.rectMin = {size * 0.5f, size * 0.4f};
    t.rectMax = {static_cast<float>(w), size * 1.4f};
    t.size = size;
    t.color = Color::Rgb(0xffffff);
    t.align = TextAlign::Left;
    const Proj uiProj{2.0f / static_cast<float>(w), -2.0f / static_cast<float>(h), -1, 1};
    EmitText(t, uiProj, false, 1);
}

void GlRenderer::SceneChanged() { sceneChanged_ = freePagesOnSceneChange; }

// Before the frame makes pages of its own: the peak of a scene change is the bigger of the two scenes,
// not both. A sprite of a freed page waits for it like one never drawn, and a frame that draws it makes
// the page anew and paints it (from the piece cache where there is one).
void GlRenderer::FreePagesNotIn(const DrawList& list) {
    sceneChanged_ = false;
    if (stage_ != Stage::Paint && stage_ != Stage::Done) return;
    const size_t pages = textures_.size();
    std::vector<uint8_t> drawn(pages, 0);
    const size_t n = Sprites::All().size();
    for (const auto* items : {&list.world, &list.ui})
        for (const DrawItem& it : *items)
            if (it.kind == DrawItem::Quad && it.quad.sprite >= 0 && static_cast<size_t>(it.quad.sprite) < n)
                drawn[static_cast<size_t>(SpritePlace(static_cast<size_t>(it.quad.sprite)).page)] = 1;
    bool any = false;
    for (size_t p = 0; p < pages; ++p) {
        if (!textures_[p] || pinned_[p] || drawn[p]) continue;
        glDeleteTextures(1, &textures_[p]);
        textures_[p] = 0;
        ++pagesFreed_;
        any = true;
    }
    if (!any) return;
    if (painted_.empty()) painted_.assign(n, kPainted);
    const bool painters = painters_ && painters_->limit() == atlas_.layout.limit;
    std::vector<SpriteInfo>& sprites = Sprites::All();
    for (size_t i = 0; i < n; ++i) {
        if (textures_[static_cast<size_t>(SpritePlace(i).page)] || painted_[i] == kDeferred) continue;
        if (painted_[i] == kToPaint) {
            --leftToPaint_;
            if (painters) painters_->Drop(i);
        }
        painted_[i] = kDeferred;
        ++deferred_;
        Unplace(sprites[i]);
    }
    first_.erase(std::remove_if(first_.begin(), first_.end(),
                                [this](SpriteId id) { return painted_[static_cast<size_t>(id)] == kDeferred; }),
                 first_.end());
    nextPaint_ = 0;
    trimDue_ = true;  // the driver's copies of the pages go back to the system
    DoneIfPainted();
    TrimHeap();
}

void GlRenderer::Render(const DrawList& list) {
    if (!packed_ || Sprites::Generation() != generation_) Repack();
    if (sceneChanged_) FreePagesNotIn(list);
    PaintFor(list);
    const int w = std::max(1, list.screenW), h = std::max(1, list.screenH);
    const auto now = std::chrono::steady_clock::now();
    if (frames_ > 0) {
        stats_.frameMs = std::chrono::duration<float, std::milli>(now - lastFrame_).count();
        stats_.frameMsMax = std::max(stats_.frameMsMax, stats_.frameMs);
    }
    lastFrame_ = now;
    stats_.frames = static_cast<long>(++frames_);
    quads_.clear();

    const float ortho = list.orthoSize > 0 ? list.orthoSize : 1;
    Proj worldProj, uiProj;
    Projections(list, worldProj, uiProj);
    EmitItems(list.world, worldProj, true, static_cast<float>(h) / (2 * ortho));
    EmitItems(list.ui, uiProj, false, 1);
    if (showStats) EmitStats(w, h);
    const bool covered = HideCovered(quads_);
    if (foldLayers) PaintOverOpaque(quads_, kOverMin);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    if (!covered) {  // opaque pictures paint every pixel anyway
        glClearColor(list.clear.r, list.clear.g, list.clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Flush();
    lastW_ = w;
    lastH_ = h;
}

void GroupRuns(const std::vector<BatchQuad>& quads, const std::vector<uint16_t>& keys, std::vector<uint32_t>& order,
               std::vector<QuadRun>& runs) {
    constexpr size_t kLookBack = 32, kMostChecks = 2048;
    struct Group {
        uint16_t key;
        Box bounds;
        std::vector<uint32_t> members;
    };
    static thread_local std::vector<Group> groups;  // kept with their capacity from frame to frame
    size_t used = 0;
    auto overlaps = [](const BatchQuad& a, const BatchQuad& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    for (uint32_t i = 0; i < quads.size(); ++i) {
        if (keys[i] == kHiddenKey) continue;
        const BatchQuad& q = quads[i];
        long target = -1;
        size_t checks = 0;
        // Back past the runs it does not touch to the last one of its kind: what it overlaps keeps its order.
        for (size_t j = used; j-- > 0 && used - j <= kLookBack;) {
            Group& g = groups[j];
            if (g.key == keys[i]) {
                target = static_cast<long>(j);
                break;
            }
            const Box& b = g.bounds;
            if (!(q.x0 < b.x1 && b.x0 < q.x1 && q.y0 < b.y1 && b.y0 < q.y1)) continue;
            bool hit = false;
            for (uint32_t m : g.members)
                if (++checks > kMostChecks || overlaps(q, quads[m])) {
                    hit = true;
                    break;
                }
            if (hit) break;
        }
        if (target < 0) {
            if (used == groups.size()) groups.emplace_back();
            Group& g = groups[used++];
            g.key = keys[i];
            g.bounds = {q.x0, q.y0, q.x1, q.y1};
            g.members.clear();
            target = static_cast<long>(used - 1);
        }
        Group& g = groups[static_cast<size_t>(target)];
        g.members.push_back(i);
        g.bounds = {std::min(g.bounds.x0, q.x0), std::min(g.bounds.y0, q.y0), std::max(g.bounds.x1, q.x1),
                    std::max(g.bounds.y1, q.y1)};
    }
    order.clear();
    runs.clear();
    for (size_t j = 0; j < used; ++j) {
        runs.push_back({groups[j].key, static_cast<uint32_t>(order.size()), static_cast<uint32_t>(groups[j].members.size())});
        order.insert(order.end(), groups[j].members.begin(), groups[j].members.end());
    }
}

void GlRenderer::Flush() {
    static thread_local std::vector<uint16_t> keys;
    static thread_local std::vector<uint32_t> order;
    static thread_local std::vector<QuadRun> runs;
    static thread_local std::vector<float> shares, opaqueBySprite;  // per sprite, flat colour at [0]
    keys.clear();
    verts_.clear();
    shares.clear();
    opaqueBySprite.assign(Sprites::All().size() + 1, 0.0f);
    auto slot = [](SpriteId id) {
        return id >= 0 && static_cast<size_t>(id) + 1 < opaqueBySprite.size() ? static_cast<size_t>(id) + 1 : 0;
    };
    float painted = 0;
    for (const BatchQuad& q : quads_) {
        const float share = q.hidden ? 0 : PaintedShare(q);
        shares.push_back(share);
        if (q.opaque) opaqueBySprite[slot(q.sprite)] += share;
    }
    for (size_t i = 0; i < quads_.size(); ++i) {
        const BatchQuad& q = quads_[i];
        if (q.hidden) {
            keys.push_back(kHiddenKey);
            continue;
        }
        const float share = shares[i];
        painted += share;
        if (paintLog) paintLog->emplace_back(q.sprite, share);
        // A big picture cut into small pieces around what covers it still paints a lot: its opaque pieces
        // draw unblended together. Only a picture's few small opaque bits ride along in the blended run.
        const bool bigOpaque = q.opaque && (share >= kOpaqueRunMin || opaqueBySprite[slot(q.sprite)] >= kOpaqueRunMin);
        const bool text = q.sdf != 0, blend = !bigOpaque;
        // Other pairs draw as three layers with a clear middle one, taken from the base's page: no other
        // binding.
        constexpr uint32_t kWhite = 0xFFFFFFFFu;
        if (q.over && !q.over2 && q.rgba == kWhite && q.underRgba == kWhite)
            keys.push_back(static_cast<uint16_t>(0x400 | q.underPage << 4 | q.page));
        else if (q.over)
            keys.push_back(static_cast<uint16_t>(0x8000 | (q.over2 ? q.basePage : q.underPage) << 8 |
                                                 q.underPage << 4 | q.page));
        else keys.push_back(static_cast<uint16_t>((text ? 0x200 : q.rgba == kWhite ? 0x800 : 0) | (blend ? 0x100 : 0) |
                                                  q.page));
    }
    GroupRuns(quads_, keys, order, runs);
    for (uint32_t i : order) {
        const BatchQuad& q = quads_[i];
        for (int c = 0; c < 4; ++c) {
            const BatchQuad::V& v = q.v[c];
            Vertex o;
            o.x = v.x, o.y = v.y, o.u = v.u, o.v = v.v;
            o.r = static_cast<uint8_t>(q.rgba), o.g = static_cast<uint8_t>(q.rgba >> 8);
            o.b = static_cast<uint8_t>(q.rgba >> 16), o.a = static_cast<uint8_t>(q.rgba >> 24);
            const bool two = q.over && !q.over2;  // the picture under is the base; the middle is clear
            const uint32_t mid = q.over && !two ? q.underRgba : 0;
            if (q.over) {
                o.sdf = static_cast<uint8_t>(mid), o.edge = static_cast<uint8_t>(mid >> 8);
                o.soft = static_cast<uint8_t>(mid >> 16), o.unused = static_cast<uint8_t>(mid >> 24);
            } else {
                o.sdf = q.sdf, o.edge = q.edge, o.soft = q.soft, o.unused = 0;
            }
            o.u2 = q.under[c].u, o.v2 = q.under[c].v;
            const uint32_t base = two ? q.underRgba : q.baseRgba;
            const BatchQuad::UV& at = two ? q.under[c] : q.base[c];
            o.r3 = static_cast<uint8_t>(base), o.g3 = static_cast<uint8_t>(base >> 8);
            o.b3 = static_cast<uint8_t>(base >> 16), o.a3 = static_cast<uint8_t>(base >> 24);
            o.u3 = at.u, o.v3 = at.v;
            verts_.push_back(o);
        }
    }
    stats_.painted = painted;
    stats_.quads = static_cast<int>(verts_.size() / 4);
    stats_.drawCalls = 0;
    if (verts_.empty()) return;

    glActiveTexture(GL_TEXTURE0);
    // Straight alpha; the framebuffer's own alpha stays opaque so a web canvas never shows the page through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (GLuint a : {kPos, kUv, kCol, kSdf, kUv2, kCol3, kUv3}) glEnableVertexAttribArray(a);
    GLuint program = 0;
    int blend = -1, page = -1, underPage = -1, basePage = -1;
    auto bindOn = [&](GLenum unit, int& bound, size_t want) {
        if (static_cast<int>(want) == bound || want >= textures_.size()) return;
        bound = static_cast<int>(want);
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, textures_[want]);
        glActiveTexture(GL_TEXTURE0);
    };
    // The quad the attribute pointers start at: draws within the index pattern's reach of it reuse them and
    // start further into the indices (WebGL checks every pointer call).
    size_t pointed = SIZE_MAX;
    for (const QuadRun& r : runs) {
        const bool three = r.key & 0x8000, over = three || (r.key & 0x400);
        const bool text = !over && (r.key & 0x200), blendOn = !over && (r.key & 0x100);
        const auto pageNo = static_cast<size_t>(r.key & (over ? 0xF : 0xFF));
        const bool plain = !over && (r.key & 0x800);
        const GLuint want = three ? layers_.id : over ? pair_.id : text ? text_.id : plain ? plain_.id : sprite_.id;
        if (want != program) glUseProgram(program = want);
        if (static_cast<int>(blendOn) != blend) {
            if (blendOn) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blend = blendOn;
        }
        if (static_cast<int>(pageNo) != page && pageNo < textures_.size())
            glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(page = static_cast<int>(pageNo))]);
        if (over) {
            bindOn(GL_TEXTURE1, underPage, (r.key >> 4) & 0xF);
            if (three) bindOn(GL_TEXTURE2, basePage, (r.key >> 8) & 0xF);
        }
        for (size_t first = r.first; first < size_t{r.first} + r.count; first += kQuadsPerDraw) {
            const size_t n = std::min(size_t{r.first} + r.count - first, static_cast<size_t>(kQuadsPerDraw));
            if (pointed == SIZE_MAX || first < pointed || first + n - pointed > size_t{kQuadsPerDraw}) {
                pointed = first;
                const size_t base = first * 4 * sizeof(Vertex);
                auto at = [&](size_t off) { return reinterpret_cast<const void*>(base + off); };
                constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
                glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
                glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
                glVertexAttribPointer(kCol, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
                glVertexAttribPointer(kSdf, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, sdf)));
                glVertexAttribPointer(kUv2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u2)));
                glVertexAttribPointer(kCol3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r3)));
                glVertexAttribPointer(kUv3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u3)));
            }
            const size_t skip = (first - pointed) * 6 * sizeof(uint16_t);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(skip));
            ++stats_.drawCalls;
        }
    }
}

bool GlRenderer::ReadPixels(int& w, int& h, std::vector<unsigned char>& rgba) {
    if (lastW_ <= 0 || lastH_ <= 0) return false;
    w = lastW_;
    h = lastH_;
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom rows first.
    std::vector<unsigned char> tmp(row);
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
