#pragma once
// Horizontally tileable silhouette layers for the backgrounds and the field borders. A layer is a list of
// bumps (round crowns, pointed peaks, chunky rocks) stamped into per-column top and bottom edges, so a long
// strip costs one pass over its columns rather than one pass per shape. Columns wrap around the canvas
// width, which is what makes the strips tile.
#include <vector>

#include "assets/art_raster.h"

namespace game::art {

struct Bump {
    float cx, cy, rx, ry;  // crown centre and radii (peaks: apex at cy - ry, base half-width rx)
    int kind;              // 0 round, 1 peak, 2 rock
    int tone;              // colour variant the painter may use
};

class Layer {
public:
    // Empty: every column's top is at 'bottom'. Stamps take design units, 'scale' pixels each.
    Layer(int w, float bottom, float scale = 1);
    int w;
    float k = 1;
    std::vector<float> top, bot;  // per column, pixels; top >= bot means empty
    std::vector<int> owner;       // the bump that forms the top edge, -1 for none
    std::vector<Bump> bumps;

    int Round(float cx, float cy, float rx, float ry, int tone = 0);     // upper half of an ellipse
    int Peak(float cx, float baseY, float hw, float h, int tone = 0);     // triangle, apex up
    int Rock(float cx, float baseY, float hw, float h, int seed, int tone = 0);  // chamfered block
    int Block(float x0, float x1, float topY, int tone = 0);             // flat top (ruins)
    // The whole strip below a tileable profile: base - height(x).
    template <class Fn>
    void Profile(Fn height, float base) {
        for (int x = 0; x < w; ++x) Lower(x, (base - height((static_cast<float>(x) + 0.5f) / k)) * k, -1);
    }
    // Lower at a design x (pixels are k design units apart, k <= 1).
    void LowerD(float xd, float yd, int id) { Lower(static_cast<int>(Floor(xd * k)), yd * k, id); }
    // Raises the lower edge with a wobble, so a strip does not end in a ruler-straight line.
    void WavyBottom(float y, float amp, int seed);

    void Lower(int x, float y, int id);  // x wraps
};

struct LayerStyle {
    float lineW = 2.5f;        // outline along the top and bottom edges (0: none)
    Rgba line = kInk;
    float shade = 0.25f;       // crown shading strength
    float depthDark = 0.3f;    // darkening with depth below the top edge
    float depthReach = 60;     // pixels over which that darkening builds
    float texture = 0.12f;     // noise grain strength
    float texScale = 10;       // noise grain size, pixels
};

// Paints a layer. col(x, y, bump or nullptr, depth below the top edge) gives the base colour before shading;
// x, y and depth in design units, the bump in pixels.
template <class Fn>
void PaintLayer(Canvas& c, const Layer& L, const LayerStyle& st, Fn col) {
    int W = L.w;
    float lw = st.lineW;
    float texK = 8.0f / static_cast<float>(W);  // Noise repeats every 8 units: one repeat per strip width
    float texCols = Floor(static_cast<float>(W) / st.texScale / 8.0f + 0.5f);
    if (texCols < 1) texCols = 1;
    const Table& nt = NoiseTable();
    const float invK = 1.0f / L.k;
    for (int x = 0; x < W; ++x) {
        float t = L.top[static_cast<size_t>(x)], b = L.bot[static_cast<size_t>(x)];
        if (t >= b) continue;
        float tl = L.top[static_cast<size_t>((x + W - 1) % W)], tr = L.top[static_cast<size_t>((x + 1) % W)];
        float slope = (Min(tr, b) - Min(tl, b)) * 0.5f;
        float k = 1.0f / std::sqrt(1 + slope * slope);
        float bl = L.bot[static_cast<size_t>((x + W - 1) % W)], br = L.bot[static_cast<size_t>((x + 1) % W)];
        float bslope = (br - bl) * 0.5f;
        float kb = 1.0f / std::sqrt(1 + bslope * bslope);
        int id = L.owner[static_cast<size_t>(x)];
        const Bump* bp = id >= 0 && static_cast<size_t>(id) < L.bumps.size() ? &L.bumps[static_cast<size_t>(id)] : nullptr;
        int y0 = static_cast<int>(Max(0.0f, Floor(t - lw - 1)));
        int y1 = static_cast<int>(Min(static_cast<float>(c.h), b + lw + 2));
        float fx = static_cast<float>(x) + 0.5f;
        for (int y = y0; y < y1; ++y) {
            float fy = static_cast<float>(y) + 0.5f;
            float dTop = (fy - t) * k, dBot = (b - fy) * kb;
            float d = Min(dTop, dBot);  // inside distance to the nearer edge
            if (d < -lw - 0.5f) continue;
            float fillCov = Sat(d + 0.5f);
            Rgba cc = st.line;
            if (fillCov > 0) {
                float depth = fy - t;
                cc = col(fx * invK, fy * invK, bp, depth * invK);
                float sh = 1 - st.depthDark * Sat(depth / st.depthReach);
                if (bp && st.shade > 0) {  // light from the upper left, on the crown only: below it the mass is one
                    float nx = (fx - bp->cx) / bp->rx, ny = (fy - bp->cy) / bp->ry;
                    float fade = st.shade * Sat(bp->kind == 0 ? 0.3f - ny : 1 - ny);
                    if (bp->kind == 0) sh *= 1 + fade * Max(-1.0f, Min(1.0f, -(0.55f * nx + 0.8f * ny)));
                    else sh *= nx < 0 ? 1 + fade * 0.45f : 1 - fade * 0.35f;  // lit left face, shaded right
                }
                if (st.texture > 0) sh *= 1 + st.texture * (nt.At(fx * texK * texCols, fy * texK * texCols) * 2 - 1) * 2;
                if (dTop < 4) sh *= 1 + 0.12f * (1 - Sat(dTop / 4));  // a lit rim just under the outline
                cc = Mul(cc, sh);
                if (lw > 0) cc = Mix(st.line, cc, fillCov);
            }
            c.Blend(x, y, cc, lw > 0 ? Sat(d + lw + 0.5f) : fillCov);
        }
    }
}

}  // namespace game::art
