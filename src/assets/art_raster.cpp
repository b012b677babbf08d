/*
 * Turns painters into sprites and supplies the geometry, gradients and noise they draw with.
 * Registrar::Add wraps a painter in a closure that, when run, paints into a float Canvas and has
 * Store pack the result into 8-bit pixels. MakePoly does the per-polygon work once, so that
 * PolyData::Exact can answer a distance query with one loop over the edges. The noise tables are
 * sampled from periodic functions on first use and shared from then on.
 */
#include "assets/art_raster.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game::art {

// Monotone chain: sorts by x then y, builds one side of the hull left to right and the other on
// the way back. Popping on a zero cross product also drops collinear and repeated points. Fewer
// than three points come back merely sorted.
std::vector<Pt> Hull(std::vector<Pt> pts) {
    std::sort(pts.begin(), pts.end(), [](const Pt& a, const Pt& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return pts;
    auto cross = [](const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Pt> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // Starts at the second-to-last point, since the last is already on the stack. The bound t
    // stops the return pass from popping the finished first side.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The return pass ends on the starting point again, so the duplicate is cut off.
    h.resize(k - 1);
    return h;
}

// Rounds corners by moving the vertices inward by 'round' here and letting Exact subtract 'round'
// from the distance, which puts the straight edges back where they were. The bounding box is taken
// before the inset, so it covers the outline as given. Either winding order works.
std::shared_ptr<const PolyData> MakePoly(std::vector<Pt> pts, float round) {
    auto p = std::make_shared<PolyData>();
    size_t n = pts.size();
    Box bb{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Pt& q : pts) bb = Join(bb, Box{q.x, q.y, q.x, q.y});
    p->bb = bb;
    p->round = round;
    if (round > 0 && n >= 3) {
        float area = 0;
        for (size_t i = 0; i < n; ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        // The sign of the shoelace area gives the winding, which decides the side 'inward' points
        // to.
        float sg = area > 0 ? 1.0f : -1.0f;
        auto inward = [&](const Pt& a, const Pt& b) {
            float dx = b.x - a.x, dy = b.y - a.y, l = Max(Len(dx, dy), 1e-6f);
            return Pt{-dy / l * sg, dx / l * sg};
        };
        std::vector<Pt> in(n);
        for (size_t i = 0; i < n; ++i) {
            Pt n1 = inward(pts[(i + n - 1) % n], pts[i]), n2 = inward(pts[i], pts[(i + 1) % n]);
            // Dividing by 1 + cos of the angle between the normals moves the corner exactly
            // 'round' away from both edges: a square's corner (0, 0) with round 2 goes to (2, 2).
            // The 0.25 floor keeps very sharp corners from shooting far across the shape.
            float k = round / Max(1 + n1.x * n2.x + n1.y * n2.y, 0.25f);
            in[i] = {pts[i].x + (n1.x + n2.x) * k, pts[i].y + (n1.y + n2.y) * k};
        }
        pts.swap(in);
    }
    // Convex with no corner sharper than ~35 degrees: distances to the edge lines are enough (the outline
    // comes out mitred at the corners, which suits the style).
    bool convex = n >= 3;
    float turn = 0;
    for (size_t i = 0; i < n && convex; ++i) {
        const Pt& a = pts[(i + n - 1) % n];
        const Pt& b = pts[i];
        const Pt& c = pts[(i + 1) % n];
        float ux = b.x - a.x, uy = b.y - a.y, wx = c.x - b.x, wy = c.y - b.y;
        float cr = ux * wy - uy * wx;
        float lu = Len(ux, uy), lw = Len(wx, wy);
        // Edges of almost no length have no usable direction, and would divide by nearly zero in
        // the angle test below.
        if (lu < 1e-4f || lw < 1e-4f) continue;
        // The first real turn sets the expected direction; a later turn the other way means a
        // reflex corner.
        if (turn == 0 && cr != 0) turn = cr > 0 ? 1.0f : -1.0f;
        if (cr * turn < 0) convex = false;
        if ((ux * wx + uy * wy) / (lu * lw) < -0.82f) convex = false;  // corner sharper than ~35 degrees
    }
    // The count check keeps the writes within the fixed-size plane arrays.
    if (convex && turn != 0 && n <= static_cast<size_t>(PolyData::kMaxPlanes)) {
        for (size_t i = 0; i < n; ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % n];
            float dx = b.x - a.x, dy = b.y - a.y, l = Len(dx, dy);
            if (l < 1e-4f) continue;
            // Outward normal: the interior lies to the side the polygon turns towards.
            float nx = dy / l * turn, ny = -dx / l * turn;
            int k = p->planes++;
            // With this offset, nx * x + ny * y - nc is the signed distance to the edge line,
            // positive outside.
            p->nx[k] = nx, p->ny[k] = ny, p->nc[k] = nx * a.x + ny * a.y;
        }
    }
    p->v = pts;
    p->e.resize(n);
    p->inv.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = pts[i];
        const Pt& b = pts[(i + n - 1) % n];
        // Each edge runs from its vertex back to the previous one; Exact relies on this direction
        // and on the stored inverse squared length.
        p->e[i] = {b.x - a.x, b.y - a.y};
        p->inv[i] = 1.0f / Max(p->e[i].x * p->e[i].x + p->e[i].y * p->e[i].y, 1e-9f);
    }
    return p;
}

// Signed distance, negative inside: the nearest point over all edges gives the size, and a
// crossing count gives the sign. Squared distances are compared so that only one square root is
// needed. Needs at least one vertex.
float PolyData::Exact(float x, float y) const {
    size_t n = v.size();
    float wx = x - v[0].x, wy = y - v[0].y;
    float d = wx * wx + wy * wy;
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const Pt& vi = v[i];
        const Pt& ei = e[i];
        wx = x - vi.x, wy = y - vi.y;
        // Projects the point on the edge as a fraction of its length, clamped so that points past
        // an end measure to the vertex.
        float h = Sat((wx * ei.x + wy * ei.y) * inv[i]);
        float bx = wx - ei.x * h, by = wy - ei.y * h;
        d = Min(d, bx * bx + by * by);
        bool c1 = y >= vi.y, c2 = y < vi.y + ei.y, c3 = ei.x * wy > ei.y * wx;
        // Flips when the three tests agree, meaning the edge crosses the point's row on one given
        // side of it. The half-open y range counts a vertex shared by two edges once.
        inside ^= (c1 == c2) & (c2 == c3);
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d) - round;
}

// Converts a design-space box to a half-open pixel range clamped to the canvas, with 'pad' in
// pixels. At scale 1 with no offset or pad, 2 to 5 gives x0 = 2 and x1 = 6. A box wholly off the
// canvas gives an empty range.
void Canvas::PixelSpan(Box b, float pad, int& x0, int& y0, int& x1, int& y1) const {
    auto clampi = [](float v, int hi) { return std::clamp(static_cast<int>(Floor(v)), 0, hi); };
    x0 = clampi(b.x0 * s + ox - pad, w);
    y0 = clampi(b.y0 * s + oy - pad, h);
    x1 = clampi(b.x1 * s + ox + pad + 1, w);
    y1 = clampi(b.y1 * s + oy + pad + 1, h);
}

namespace {
// Clamps before the cast, because converting an out-of-range float to int is undefined. The added
// half rounds to nearest: 0.5 becomes 128.
inline uint32_t To8(float v) {  // min/max compile to single instructions, no branches
    return static_cast<uint32_t>(static_cast<int>(std::min(std::max(v * 255.0f + 0.5f, 0.0f), 255.0f)));
}
}  // namespace

// Converts premultiplied float colour to straight 8-bit colour, red in the lowest byte and alpha
// in the highest. The pixmap is reallocated only when its size differs.
void Canvas::Store(eng::Pixmap& pm, bool bleed) const {
    if (pm.w != w || pm.h != h) pm = eng::Pixmap(w, h);
    const float* src = px.data();
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const float* p = src + static_cast<size_t>(y) * stride;
        uint32_t* out = &pm.px[static_cast<size_t>(y) * static_cast<size_t>(w)];
        for (int x = 0; x < w; ++x, p += 4) {
            float a = p[3];
            // Near-opaque pixels skip the division and get alpha 255 outright; 0.998 * 255 is
            // 254.49 and would otherwise round to 254.
            if (a >= 0.998f) {
#if defined(__SSE2__)
                // Four channels at once, saturating to 0..255 on the way down.
                __m128i v = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(p), _mm_set1_ps(255.0f)));
                v = _mm_packs_epi32(v, v);
                out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) | 0xff000000u;
#else
                out[x] = To8(p[0]) | To8(p[1]) << 8 | To8(p[2]) << 16 | 0xff000000u;
#endif
            } else if (a >= 0.002f) {
                float ia = 1.0f / a;
                // Undoes the premultiplication: a channel of 0.25 at alpha 0.5 is stored as 0.5,
                // or 128.
                out[x] = To8(p[0] * ia) | To8(p[1] * ia) << 8 | To8(p[2] * ia) << 16 | To8(a) << 24;
            } else if (!bleed) {
                out[x] = 0;
            } else {
                // Fully transparent: take the neighbours' colour (alpha-weighted), so filtering across
                // the edge shows no dark fringe.
                const float* nb[4] = {x > 0 ? p - 4 : p, x + 1 < w ? p + 4 : p, y > 0 ? p - stride : p, y + 1 < h ? p + stride : p};
                float sa = nb[0][3] + nb[1][3] + nb[2][3] + nb[3][3];
                if (sa < 0.002f) {
                    out[x] = 0;
                } else {
                    float ia = 1.0f / sa;
                    float sr = nb[0][0] + nb[1][0] + nb[2][0] + nb[3][0], sg = nb[0][1] + nb[1][1] + nb[2][1] + nb[3][1];
                    float sb = nb[0][2] + nb[1][2] + nb[2][2] + nb[3][2];
                    // Alpha stays 0, so the pixel remains invisible and only its colour changes.
                    out[x] = To8(sr * ia) | To8(sg * ia) << 8 | To8(sb * ia) << 16;
                }
            }
        }
    }
}

// Stops must be in ascending order; t beyond either end takes the end colour. Two stops at the
// same position make a hard step, with the earlier colour at the position itself.
Rgba Ramp(const std::vector<std::pair<float, Rgba>>& stops, float t) {
    if (stops.empty()) return kWhite;
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            float u = (t - stops[i - 1].first) / Max(stops[i].first - stops[i - 1].first, 1e-6f);
            return Mix(stops[i - 1].second, stops[i].second, u);
        }
    }
    return stops.back().second;
}

void VGradient(Canvas& c, Box b, const std::vector<std::pair<float, Rgba>>& stops) {
    // When Queue returns true, nothing is drawn here and the closure stands in for the call. It
    // copies the box and the stops, so it does not depend on the caller's temporaries.
    if (c.Queue(false, [&c, b, stops] { VGradient(c, b, stops); })) return;
    int x0, y0, x1, y1;
    c.PixelSpan(b, 0, x0, y0, x1, y1);
    float bh = Max(b.y1 - b.y0, 1e-3f);
    for (int y = y0; y < y1; ++y) {
        // Maps the pixel centre back to design units, the inverse of the transform in PixelSpan.
        // The colour depends on the row alone, so Ramp runs once per row.
        float dy = (static_cast<float>(y) + 0.5f - c.oy) / c.s;
        Rgba col = Ramp(stops, (dy - b.y0) / bh);
        for (int x = x0; x < x1; ++x) c.Blend(x, y, col, 1);
    }
}

// Repeatable value in [0, 1) from integer coordinates. Unsigned arithmetic makes the overflow well
// defined, and 24 bits fit a float exactly, so the result never rounds up to 1. Changing a
// constant changes every shape and texture derived from it.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) * (1.0f / 16777216.0f);
}

namespace {
// Folds into 0..period-1, negatives included: -1 with period 8 gives 7. A period of 0 or less
// turns wrapping off.
int Wrap(int i, int period) {
    if (period <= 0) return i;
    i %= period;
    return i < 0 ? i + period : i;
}
}  // namespace

// Blends the hashes of the four surrounding lattice points. Only x wraps at 'period'; y is left to
// the caller.
float VNoise(float x, float y, int period, int seed) {
    float fx = Floor(x), fy = Floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep weights flatten the slope at lattice lines, which hides the grid.
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    float a = Hash(x0, iy, seed), b = Hash(x1, iy, seed);
    float c = Hash(x0, iy + 1, seed), d = Hash(x1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

namespace {
// Samples stop one step short of kPer, so index 0 follows the last one seamlessly, provided fn
// repeats every kPer units on both axes.
Table MakeTable(float (*fn)(float, float)) {
    Table t;
    t.v.resize(static_cast<size_t>(Table::kN) * Table::kN);
    for (int y = 0; y < Table::kN; ++y) {
        for (int x = 0; x < Table::kN; ++x) {
            float u = static_cast<float>(x) * Table::kPer / Table::kN, w = static_cast<float>(y) * Table::kPer / Table::kN;
            t.v[static_cast<size_t>(y) * Table::kN + static_cast<size_t>(x)] = fn(u, w);
        }
    }
    return t;
}
// Both axes wrap: the y lattice is folded too, so the tables tile in y as well.
float FbmXY(float x, float y) {
    float sum = 0, amp = 0.5f, norm = 0;
    int per = Table::kPer;
    for (int o = 0; o < 4; ++o) {
        float fy = Floor(y);
        int iy = static_cast<int>(fy);
        float ty = y - fy;
        ty = ty * ty * (3 - 2 * ty);
        // The y passed in is a whole number, so VNoise returns a single lattice row and the blend
        // between rows happens here.
        float a = VNoise(x, static_cast<float>(Wrap(iy, per)), per, 900 + o);
        float b = VNoise(x, static_cast<float>(Wrap(iy + 1, per)), per, 900 + o);
        sum += amp * (a + (b - a) * ty);
        norm += amp;
        // The period doubles with the frequency, so each octave still repeats over the same kPer
        // units. Dividing by the summed weights keeps the result within 0 to 1.
        amp *= 0.5f, x *= 2, y *= 2, per *= 2;
    }
    return sum / norm;
}
// Distance to the second nearest cell point minus distance to the nearest: zero on the borders
// between cells, growing towards their middles.
float CellsXY(float x, float y) {
    int ix = static_cast<int>(Floor(x)), iy = static_cast<int>(Floor(y));
    // Larger than any distance possible within the 3 by 3 neighbourhood, so the first points
    // always replace it.
    float f1 = 9, f2 = 9;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            int cx = ix + i, cy = iy + j;
            // Only the hash input is wrapped; the position keeps the unwrapped cell, so distances
            // stay right across the seam.
            int hx = Wrap(cx, Table::kPer), hy = Wrap(cy, Table::kPer);
            float px = static_cast<float>(cx) + 0.15f + 0.7f * Hash(hx, hy, 31);
            float py = static_cast<float>(cy) + 0.15f + 0.7f * Hash(hx, hy, 37);
            float d = Len(x - px, y - py);
            if (d < f1) f2 = f1, f1 = d;
            else if (d < f2) f2 = d;
        }
    }
    return f2 - f1;
}
}  // namespace

const Table& NoiseTable() {
    // Built on the first call; C++ guarantees that a local static is initialised once even if
    // several threads arrive together.
    static const Table t = MakeTable(FbmXY);
    return t;
}
const Table& CellTable() {
    static const Table t = MakeTable(CellsXY);
    return t;
}

namespace {
constexpr size_t kKeptScratchFloats = size_t{256} * 256 * 4;  // 1 MB: the many small sprites
}  // namespace

// Registers the sprite's size, pivot and border, and attaches a paint closure only when 'paint' is
// set. The closure copies the registrar's flags, so later changes to them affect only sprites
// added afterwards.
void Registrar::Add(const std::string& name, int w, int h, float ppu, Painter fn, eng::Vec2 pivot, int border) {
    eng::SpriteDef def;
    def.name = name;
    def.w = w;
    def.h = h;
    def.pixelsPerUnit = ppu;
    def.pivot = pivot;
    def.border = border;
    if (paint) {
        def.paint = [w, h, bl = bleed, fr = front, op = opaque, fn = std::move(fn)](eng::Pixmap& pm) {
            thread_local std::vector<float> scratch;
            // The canvas takes over this thread's buffer, leaving 'scratch' empty until it is
            // handed back below.
            Canvas c(w, h, std::move(scratch), !op);
            if (fr) {
                // The braces end this scope before Store reads the pixels.
                UnderScope scope(c);
                fn(c);
            } else {
                fn(c);
            }
            c.Store(pm, bl);
            // Recycled for the many small pictures; a big one's buffer goes, or a thread would hold the
            // biggest picture it ever painted for the rest of the run.
            if (c.px.capacity() <= kKeptScratchFloats) scratch = std::move(c.px);
            else scratch = {};
        };
    }
    eng::Sprites::Register(std::move(def));
}

}  // namespace game::art
