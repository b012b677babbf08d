#pragma once
// The painted art's private raster toolkit. Shapes are signed-distance functions in design coordinates
// (pixels at the sprite's nominal scale, y down). One pass per shape gives the anti-aliased fill, the dark
// outline and the soft shading, so every sprite shares one look and a picture can be repainted at another
// scale (the UI icons reuse the vehicle painters) by changing the canvas view.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/sprite.h"

namespace game::art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
constexpr Rgba Hex(unsigned hex, float a = 1) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}
constexpr Rgba kInk = Hex(0x1b1820);   // the one outline colour
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kBlack{0, 0, 0, 1};

inline float Sat(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x) {
    float t = Sat((x - e0) * (1.0f / (e1 - e0)));  // a product: constant edges fold into one multiply
    return t * t * (3 - 2 * t);
}
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }
// Plain min/max: std::fmin's NaN rules keep it out of line.
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Abs(float a) { return a < 0 ? -a : a; }
inline float Floor(float v) {  // inline, unlike std::floor on plain x86-64
    float t = static_cast<float>(static_cast<int>(v));
    return t > v ? t - 1 : t;
}
inline float Mod(float v, float m) { return v - Floor(v / m) * m; }  // 0 <= result < m
inline Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba Mul(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba WithA(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
inline Rgba Lit(Rgba c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
inline Rgba Dim(Rgba c, float t) { return Mul(c, 1 - t); }

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct Pt {
    float x = 0, y = 0;
};

template <class F>
struct Shape {
    Box bb;  // design-space bounds of the filled part
    F sdf;   // signed distance, design units, negative inside
};
template <class F>
Shape<F> MakeShape(Box bb, F f) {
    return Shape<F>{bb, std::move(f)};
}

inline auto Circle(float cx, float cy, float r) {
    return MakeShape(Box{cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return Len(x - cx, y - cy) - r; });
}
// Close to a true distance near the edge, which is all anti-aliasing and outlines need.
inline auto Ellipse(float cx, float cy, float rx, float ry) {
    return MakeShape(Box{cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) {
        float px = (x - cx) / rx, py = (y - cy) / ry;
        float k0 = Len(px, py);
        float k1 = Len(px / rx, py / ry);
        return k1 > 1e-6f ? k0 * (k0 - 1) / k1 : -Min(rx, ry);
    });
}
inline auto RRect(float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    r = Min(r, Min(hx, hy));
    return MakeShape(Box{x0, y0, x1, y1}, [=](float x, float y) {
        float qx = Abs(x - cx) - hx + r, qy = Abs(y - cy) - hy + r;
        return Len(Max(qx, 0.0f), Max(qy, 0.0f)) + Min(Max(qx, qy), 0.0f) - r;
    });
}
// A segment with round ends; ra at a, rb at b (a tapered limb when they differ).
inline auto Capsule(float ax, float ay, float bx, float by, float ra, float rb = -1) {
    if (rb < 0) rb = ra;
    float rm = Max(ra, rb);
    float ex = bx - ax, ey = by - ay, inv = 1.0f / Max(ex * ex + ey * ey, 1e-6f);
    return MakeShape(Box{Min(ax, bx) - rm, Min(ay, by) - rm, Max(ax, bx) + rm, Max(ay, by) + rm},
                     [=](float x, float y) {
                         float wx = x - ax, wy = y - ay;
                         float h = Sat((wx * ex + wy * ey) * inv);
                         return Len(wx - ex * h, wy - ey * h) - (ra + (rb - ra) * h);
                     });
}
inline auto Ring(float cx, float cy, float r, float halfWidth) {
    float o = r + halfWidth;
    return MakeShape(Box{cx - o, cy - o, cx + o, cy + o},
                     [=](float x, float y) { return Abs(Len(x - cx, y - cy) - r) - halfWidth; });
}

// A polygon in any winding. round > 0 rounds its corners while keeping the outline where the points say
// (the vertices are pulled in first, then the distance is grown back).
struct PolyData {
    std::vector<Pt> v, e;
    std::vector<float> inv;
    static constexpr int kMaxPlanes = 16;
    float nx[kMaxPlanes], ny[kMaxPlanes], nc[kMaxPlanes];  // edge lines when convex with no sharp corner
    int planes = 0;
    Box bb;
    float round = 0;
    float Dist(float x, float y) const {
        if (!planes) return Exact(x, y);
        // Convex: the farthest edge line is the distance inside and a close lower bound outside.
        float d = nx[0] * x + ny[0] * y - nc[0];
        for (int i = 1; i < planes; ++i) d = Max(d, nx[i] * x + ny[i] * y - nc[i]);
        return d - round;
    }
    float Exact(float x, float y) const;
};
std::shared_ptr<const PolyData> MakePoly(std::vector<Pt> pts, float round);
// The convex hull of a point set, counter-clockwise on screen (convex outlines take the fast distance).
std::vector<Pt> Hull(std::vector<Pt> pts);
inline auto Poly(std::vector<Pt> pts, float round = 0) {
    auto p = MakePoly(std::move(pts), round);
    return MakeShape(p->bb, [p](float x, float y) { return p->Dist(x, y); });
}

// Star with n points between radii ri and ro, the first point at angle a0 (radians, 0 = right, y down).
inline std::vector<Pt> StarPts(float cx, float cy, int n, float ro, float ri, float a0 = -1.5707963f) {
    std::vector<Pt> p;
    for (int i = 0; i < n * 2; ++i) {
        float a = a0 + 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
        float r = (i & 1) ? ri : ro;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// A cog outline: radius r to the tooth roots, teeth stand out by depth.
inline std::vector<Pt> GearPts(float cx, float cy, float r, int teeth, float depth) {
    std::vector<Pt> p;
    float step = 6.2831853f / static_cast<float>(teeth);
    const float f[4] = {0.0f, 0.18f, 0.5f, 0.68f};
    for (int i = 0; i < teeth; ++i) {
        for (int k = 0; k < 4; ++k) {
            float a = step * (static_cast<float>(i) + f[k]) - step * 0.59f;
            float rr = (k == 1 || k == 2) ? r + depth : r;
            p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
    }
    return p;
}
inline auto Gear(float cx, float cy, float r, int teeth, float depth, float round = 0) {
    return Poly(GearPts(cx, cy, r, teeth, depth), round);
}

inline Box Join(Box a, Box b) {
    return {Min(a.x0, b.x0), Min(a.y0, b.y0), Max(a.x1, b.x1), Max(a.y1, b.y1)};
}
template <class A, class B>
auto Union(A a, B b) {
    return MakeShape(Join(a.bb, b.bb), [fa = a.sdf, fb = b.sdf](float x, float y) { return Min(fa(x, y), fb(x, y)); });
}
template <class A, class B>
auto Cut(A a, B b) {  // a with b taken out
    return MakeShape(a.bb, [fa = a.sdf, fb = b.sdf](float x, float y) { return Max(fa(x, y), -fb(x, y)); });
}
template <class A, class B>
auto Inter(A a, B b) {
    Box bb{Max(a.bb.x0, b.bb.x0), Max(a.bb.y0, b.bb.y0), Min(a.bb.x1, b.bb.x1), Min(a.bb.y1, b.bb.y1)};
    return MakeShape(bb, [fa = a.sdf, fb = b.sdf](float x, float y) { return Max(fa(x, y), fb(x, y)); });
}
template <class A>
auto Grow(A a, float r) {
    Box bb{a.bb.x0 - r, a.bb.y0 - r, a.bb.x1 + r, a.bb.y1 + r};
    return MakeShape(bb, [fa = a.sdf, r](float x, float y) { return fa(x, y) - r; });
}
// The same shape turned by angle (radians, clockwise on screen since y points down) about (cx, cy).
template <class A>
auto Rotate(A a, float cx, float cy, float angle) {
    float cs = std::cos(angle), sn = std::sin(angle);
    Box bb{1e9f, 1e9f, -1e9f, -1e9f};
    for (Pt p : {Pt{a.bb.x0, a.bb.y0}, Pt{a.bb.x1, a.bb.y0}, Pt{a.bb.x0, a.bb.y1}, Pt{a.bb.x1, a.bb.y1}}) {
        float x = cx + (p.x - cx) * cs - (p.y - cy) * sn, y = cy + (p.x - cx) * sn + (p.y - cy) * cs;
        bb = Join(bb, Box{x, y, x, y});
    }
    return MakeShape(bb, [fa = a.sdf, cx, cy, cs, sn](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return fa(cx + dx * cs + dy * sn, cy - dx * sn + dy * cs);
    });
}
// The same shape moved by (dx, dy) and scaled about the origin by k.
template <class A>
auto Move(A a, float dx, float dy, float k = 1) {
    Box bb{a.bb.x0 * k + dx, a.bb.y0 * k + dy, a.bb.x1 * k + dx, a.bb.y1 * k + dy};
    return MakeShape(bb, [fa = a.sdf, dx, dy, k](float x, float y) { return fa((x - dx) / k, (y - dy) / k) * k; });
}

enum class Light : uint8_t { Vertical, Radial, Flat };

// How a shape is filled: a base colour shaded lighter at the top and darker at the bottom (or radially
// from the upper left), a soft darkening just inside the edge, an optional gloss streak, and the outline.
struct Style {
    Rgba fill{1, 1, 1, 1};
    Rgba line = kInk;
    float lineW = 2.5f;   // outline width, output pixels (0 for none)
    float top = 0.2f;     // brightening at the top
    float bottom = 0.3f;  // darkening at the bottom
    float rim = 0.22f;    // darkening just inside the edge
    float rimW = 5;       // its reach, output pixels
    float gloss = 0;      // light streak just inside the upper edge
    Light light = Light::Vertical;

    Style() = default;
    explicit Style(Rgba c) : fill(c) {}
    Style W(float w) const { Style s = *this; s.lineW = w; return s; }
    Style Ln(Rgba c) const { Style s = *this; s.line = c; return s; }
    Style Shade(float t, float b) const { Style s = *this; s.top = t; s.bottom = b; return s; }
    Style Rim(float r, float w = 5) const { Style s = *this; s.rim = r; s.rimW = w; return s; }
    Style Gloss(float g) const { Style s = *this; s.gloss = g; return s; }
    Style Radial() const { Style s = *this; s.light = Light::Radial; return s; }
    Style Flat() const { Style s = *this; s.light = Light::Flat; s.rim = 0; s.gloss = 0; return s; }
};
inline Style Flat(Rgba c) { return Style(c).W(0).Flat(); }

class Canvas {
public:
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0.0f) {}
    // Paints into a recycled buffer: fresh pages for every sprite cost more than the painting.
    // clear = false for painters that set every pixel themselves.
    Canvas(int w_, int h_, std::vector<float>&& buf, bool clear = true) : w(w_), h(h_), px(std::move(buf)) {
        size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4;
        if (clear) px.assign(n, 0.0f);
        else px.resize(n);
    }
    int w, h;
    float s = 1, ox = 0, oy = 0;  // output pixel = design * s + (ox, oy)
    std::vector<float> px;        // premultiplied RGBA

    void View(float scale, float x, float y) { s = scale, ox = x, oy = y; }
    static void BlendAt(float* p, const Rgba& c, float cov) {  // source over, c straight
        float a = c.a * cov;
        if (a <= 0) return;
        if (a >= 1) {
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
            return;
        }
        float k = 1 - a;
        p[0] = c.r * a + p[0] * k, p[1] = c.g * a + p[1] * k, p[2] = c.b * a + p[2] * k, p[3] = a + p[3] * k;
    }
    static void UnderAt(float* p, const Rgba& c, float cov) {  // source under what is there
        float a = c.a * cov * (1 - p[3]);
        p[0] += c.r * a, p[1] += c.g * a, p[2] += c.b * a, p[3] += a;
    }
    // Back-to-front painting can run front to back instead: everything then goes under what is already
    // there, and pixels already covered cost nothing (the strips of overlapping bushes and rocks).
    bool under = false;
    std::vector<std::function<void()>>* record = nullptr;  // see UnderScope
    std::vector<std::function<void()>>* post = nullptr;    // additive light, painted after the replay
    // While recording, queues an operation with the view it was issued under.
    template <class Op>
    bool Queue(bool after, Op op) {
        auto* q = after ? post : record;
        if (!record) return false;
        q->push_back([this, op, s0 = s, x0 = ox, y0 = oy] {
            View(s0, x0, y0);
            op();
        });
        return true;
    }
    void Put(float* p, const Rgba& c, float cov) const {
        if (under) UnderAt(p, c, cov);
        else BlendAt(p, c, cov);
    }
    float* Row(int y) { return &px[static_cast<size_t>(y) * static_cast<size_t>(w) * 4]; }
    void Blend(int x, int y, Rgba c, float cov) { Put(Row(y) + static_cast<size_t>(x) * 4, c, cov); }
    void Add(int x, int y, Rgba c, float cov) {  // additive light
        float a = c.a * cov;
        float* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        p[0] += c.r * a, p[1] += c.g * a, p[2] += c.b * a, p[3] = Min(1.0f, p[3] + a * 0.5f);
    }
    // Paints over what is there without touching its coverage (shading, glows on a silhouette).
    void Atop(int x, int y, Rgba c, float cov) {
        float* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        float a = c.a * cov, k = 1 - a;
        p[0] = p[0] * k + c.r * a * p[3], p[1] = p[1] * k + c.g * a * p[3], p[2] = p[2] * k + c.b * a * p[3];
    }
    void Set(int x, int y, Rgba c) {
        float* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        p[0] = c.r * c.a, p[1] = c.g * c.a, p[2] = c.b * c.a, p[3] = c.a;
    }
    Rgba Get(int x, int y) const {
        const float* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        if (p[3] <= 1e-6f) return {0, 0, 0, 0};
        return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
    }
    float AlphaAt(int x, int y) const {
        return px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3];
    }
    // Straight-alpha RGBA8 out; transparent pixels take their neighbours' colour so filtering shows no
    // dark fringe.
    // bleed: whether transparent pixels take their neighbours' colour (outlined art has dark edges, so
    // only soft pale pictures need it).
    void Store(eng::Pixmap& pm, bool bleed = true) const;
    // Pixel bounds of a design box grown by pad output pixels, clipped to the canvas.
    void PixelSpan(Box b, float pad, int& x0, int& y0, int& x1, int& y1) const;
};

struct Id {
    Rgba operator()(float, float, float, Rgba c) const { return c; }
};

// Fills a shape. pat(x, y, inside, colour) may recolour the fill before shading (camouflage, stripes);
// inside is the distance from the edge in output pixels.
template <class F, class Pat = Id>
void Draw(Canvas& c, const Shape<F>& sh, const Style& st, Pat pat = Pat()) {
    if (c.Queue(false, [&c, sh, st, pat] { Draw(c, sh, st, pat); })) return;
    float lw = st.lineW > 0 ? Max(st.lineW * std::sqrt(c.s), 1.0f) : 0.0f;
    int x0, y0, x1, y1;
    c.PixelSpan(sh.bb, lw + 1.5f, x0, y0, x1, y1);
    float inv = 1.0f / c.s;
    const Box& b = sh.bb;
    float bh = Max(b.y1 - b.y0, 1e-3f);
    float lx = b.x0 + (b.x1 - b.x0) * 0.36f, ly = b.y0 + bh * 0.3f;
    float lr = 1.0f / (0.8f * Max(b.x1 - b.x0, bh));
    float rimW = st.rimW * std::sqrt(c.s), invRim = 1.0f / rimW;
    // Past this far inside, the edge no longer shows. Patterns may look at the distance up to ~9 pixels.
    constexpr bool plain = std::is_same_v<Pat, Id>;
    float deep = (plain ? Max(st.rim != 0 ? rimW : 0.0f, st.gloss > 0 ? 8.0f : 0.0f) : Max(rimW, 9.0f)) + 1.5f;
    const bool constant = plain && st.light != Light::Radial;  // deep pixels share a colour per row
    for (int y = y0; y < y1; ++y) {
        Rgba rowCol;
        bool haveRow = false;
        float dy = (static_cast<float>(y) + 0.5f - c.oy) * inv;
        float t = Sat((dy - b.y0) / bh);
        float kRow = st.light == Light::Vertical ? 1 + st.top * (1 - t) - st.bottom * t : 1.0f;
        auto shade = [&](float dx, float in) {
            Rgba col = pat(dx, dy, in, st.fill);
            float k = kRow;
            if (st.light == Light::Radial) {
                float ex = (dx - lx) * lr, ey = (dy - ly) * lr;
                k = 1 + st.top - (st.top + st.bottom) * Sat(ex * ex + ey * ey);
            }
            if (st.rim != 0) k *= 1 - st.rim * (1 - Sat(in * invRim));
            col = Mul(col, k);
            if (st.gloss > 0 && t < 0.5f && in < 8.0f) {
                float g = st.gloss * Smooth(0.5f, 2.5f, in) * (1 - Smooth(3.5f, 8.0f, in)) * (1 - t * 2);
                col = Mix(col, WithA(kWhite, col.a), g);
            }
            return col;
        };
        float* row = c.Row(y);
        const float lwp = lw + 0.5f;
        const bool under = c.under;
        for (int x = x0; x < x1; ++x) {
            if (under && row[static_cast<size_t>(x) * 4 + 3] >= 0.996f) continue;  // hidden already
            float dx = (static_cast<float>(x) + 0.5f - c.ox) * inv;
            float d = sh.sdf(dx, dy) * c.s;
            if (d > lwp) {
                x += static_cast<int>((d - lw - 1.0f) * 0.8f);  // nothing closer than d: skip ahead
                continue;
            }
            float* p = row + static_cast<size_t>(x) * 4;
            if (d < -deep) {  // a run of pixels that are all deep inside: no distance needed
                int run = static_cast<int>(Min(static_cast<float>(x1 - x), 1.0f + (-d - deep) * 0.8f));
                if (constant) {
                    if (!haveRow) rowCol = shade(dx, deep), haveRow = true;
                    for (int k = 0; k < run; ++k, p += 4) c.Put(p, rowCol, 1);
                } else {
                    for (int k = 0; k < run; ++k, p += 4) {
                        if (!under || p[3] < 0.996f) c.Put(p, shade((static_cast<float>(x + k) + 0.5f - c.ox) * inv, deep), 1);
                    }
                }
                x += run - 1;
                continue;
            }
            if (d <= -0.5f) {
                c.Put(p, shade(dx, -d), 1);
            } else if (d < 0.5f) {  // the fill's anti-aliased edge, over the outline
                float fillCov = 0.5f - d;
                Rgba col = shade(dx, -d);
                if (lw > 0) c.Put(p, Mix(st.line, col, fillCov), Sat(lwp - d));
                else c.Put(p, col, fillCov);
            } else if (lw > 0) {
                c.Put(p, st.line, Sat(lwp - d));
            }
        }
    }
}

// Within its lifetime, painting is queued and then done front to back, each shape under the ones after
// it: the same picture, but pixels that end up covered are never shaded. Additive light and paint-atop
// need what lies below them, so they wait and go on top at the end.
class UnderScope {
public:
    // Only on an empty canvas: what is there already would end up on top.
    explicit UnderScope(Canvas& c) : c_(c) {
        if (!c_.record) c_.record = &ops_, c_.post = &post_, owner_ = true;  // nested scopes join the outer one
    }
    ~UnderScope() {
        if (!owner_) return;
        c_.record = nullptr, c_.post = nullptr;
        float s = c_.s, ox = c_.ox, oy = c_.oy;
        c_.under = true;
        for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) (*it)();
        c_.under = false;
        for (auto& op : post_) op();
        c_.View(s, ox, oy);
    }
    UnderScope(const UnderScope&) = delete;
    UnderScope& operator=(const UnderScope&) = delete;

private:
    Canvas& c_;
    bool owner_ = false;
    std::vector<std::function<void()>> ops_, post_;
};

// A soft-edged blob: full inside `inner` pixels from the edge, fading out to `outer` pixels beyond it.
template <class F>
void Soft(Canvas& c, const Shape<F>& sh, Rgba col, float inner, float outer, bool additive = false) {
    if (c.Queue(additive, [&c, sh, col, inner, outer, additive] { Soft(c, sh, col, inner, outer, additive); })) return;
    int x0, y0, x1, y1;
    c.PixelSpan(sh.bb, outer + 1, x0, y0, x1, y1);
    float inv = 1.0f / c.s;
    for (int y = y0; y < y1; ++y) {
        float dy = (static_cast<float>(y) + 0.5f - c.oy) * inv;
        for (int x = x0; x < x1; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - c.ox) * inv;
            float d = sh.sdf(dx, dy) * c.s;
            if (d >= outer) {
                x += static_cast<int>((d - outer - 0.5f) * 0.8f);
                continue;
            }
            float cov = 1 - Smooth(-inner, outer, d);
            if (additive) c.Add(x, y, col, cov);
            else c.Blend(x, y, col, cov);
        }
    }
}

// Per-pixel painting over a design box: fn(x, y) in design coordinates returns the colour to put down;
// blended over the box, or with `atop` only over what is already painted (see Canvas::Atop).
template <bool atop, class Fn>
void PaintEach(Canvas& c, Box b, Fn fn) {
    if (c.Queue(atop, [&c, b, fn] { PaintEach<atop>(c, b, fn); })) return;
    int x0, y0, x1, y1;
    c.PixelSpan(b, 0, x0, y0, x1, y1);
    float inv = 1.0f / c.s;
    for (int y = y0; y < y1; ++y) {
        float dy = (static_cast<float>(y) + 0.5f - c.oy) * inv;
        for (int x = x0; x < x1; ++x) {
            if constexpr (atop) {
                if (c.AlphaAt(x, y) <= 0) continue;
                c.Atop(x, y, fn((static_cast<float>(x) + 0.5f - c.ox) * inv, dy), 1);
            } else {
                c.Blend(x, y, fn((static_cast<float>(x) + 0.5f - c.ox) * inv, dy), 1);
            }
        }
    }
}
template <class Fn>
void Each(Canvas& c, Box b, Fn fn) {
    PaintEach<false>(c, b, fn);
}
template <class Fn>
void EachAtop(Canvas& c, Box b, Fn fn) {
    PaintEach<true>(c, b, fn);
}

// Vertical gradient through colour stops (t from 0 at y0 to 1 at y1), written over the box.
void VGradient(Canvas& c, Box b, const std::vector<std::pair<float, Rgba>>& stops);
Rgba Ramp(const std::vector<std::pair<float, Rgba>>& stops, float t);

// Deterministic noise. period > 0 makes the noise wrap in x every `period` lattice cells, so textures
// tile horizontally.
float Hash(int x, int y, int seed);
float VNoise(float x, float y, int period, int seed);
// Tables, 0..1, repeating every 8 units in x and in y (so any texture whose width spans a multiple of 8
// units tiles): Noise is 4 octaves of value noise, Cells the distance to the nearest border of a jittered
// cell grid (cracks). Hot loops fetch the table once and call At.
struct Table {
    static constexpr int kN = 128, kPer = 8;  // texels, lattice cells per repeat
    std::vector<float> v;
    float At(float x, float y) const {
        x *= static_cast<float>(kN) / kPer, y *= static_cast<float>(kN) / kPer;
        float fx = Floor(x), fy = Floor(y), tx = x - fx, ty = y - fy;
        int x0 = static_cast<int>(fx) & (kN - 1), y0 = static_cast<int>(fy) & (kN - 1);
        int x1 = (x0 + 1) & (kN - 1), y1 = (y0 + 1) & (kN - 1);
        const float* r0 = &v[static_cast<size_t>(y0) * kN];
        const float* r1 = &v[static_cast<size_t>(y1) * kN];
        float a = r0[x0] + (r0[x1] - r0[x0]) * tx, b = r1[x0] + (r1[x1] - r1[x0]) * tx;
        return a + (b - a) * ty;
    }
};
const Table& NoiseTable();
const Table& CellTable();
inline float Noise(float x, float y) { return NoiseTable().At(x, y); }
inline float Cells(float x, float y) { return CellTable().At(x, y); }

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {}
    uint32_t U() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    }
    float F() { return static_cast<float>(U() >> 8) * (1.0f / 16777216.0f); }
    float R(float a, float b) { return a + (b - a) * F(); }
    int I(int n) { return static_cast<int>(U() % static_cast<uint32_t>(n)); }
};

// Registers sprites; without painting only the names and sizes go in.
using Painter = std::function<void(Canvas&)>;
struct Registrar {
    bool paint = true;
    bool bleed = true;  // see Canvas::Store; the families that are all outlined switch it off
    bool front = false;  // paint front to back (UnderScope): for painters that only Draw, Soft and Each
    bool opaque = false;  // the painter sets every pixel, so the canvas need not be cleared first
    void Add(const std::string& name, int w, int h, float ppu, Painter fn, eng::Vec2 pivot = {0.5f, 0.5f}, int border = 0);
};

// The sprite families, one file each.
void RegisterTankArt(Registrar& r);
void RegisterWorldArt(Registrar& r);
void RegisterItemArt(Registrar& r);
void RegisterUiArt(Registrar& r);
void RegisterSkillArt(Registrar& r);
// Pickup pictures, shared by the world sprites and the UI icons.
void PaintCoinAt(Canvas& c, float cx, float cy, float r);
void PaintGemAt(Canvas& c, float cx, float cy, float r);
void PaintPartAt(Canvas& c, float cx, float cy, float r);
void PaintEnergyAt(Canvas& c, float cx, float cy, float r);

}  // namespace game::art
