/*
 * Stamps shapes into a strip's per-column top edge and records which bump won each column. Every
 * shape method scales its design units to pixels, appends a bump whose index becomes its id, then
 * reaches Lower directly or by way of Span. Smaller y is higher and a stamp can only move the top
 * edge up, so stamping order matters only for ids and ties.
 */
#include "assets/art_layer.h"

namespace game::art {

Layer::Layer(int w_, float bottom, float scale)
    : w(w_), k(scale), top(static_cast<size_t>(w_), bottom * scale), bot(static_cast<size_t>(w_), bottom * scale),
      owner(static_cast<size_t>(w_), -1) {}

void Layer::Lower(int x, float y, int id) {
    x %= w;
    if (x < 0) x += w;
    auto i = static_cast<size_t>(x);
    // Strictly less, so on a tie the earlier stamp keeps the column.
    if (y < top[i]) top[i] = y, owner[i] = id;
}

namespace {
// Samples at pixel centres and passes yAt only u strictly between -1 and 1, which keeps Round's
// square root real.
template <class Fn>
void Span(Layer& L, float cx, float hw, int id, Fn yAt) {
    int a = static_cast<int>(Floor(cx - hw)), b = static_cast<int>(Floor(cx + hw)) + 1;
    for (int x = a; x <= b; ++x) {
        float u = (static_cast<float>(x) + 0.5f - cx) / hw;
        if (u <= -1 || u >= 1) continue;
        L.Lower(x, yAt(u), id);
    }
}
}  // namespace

int Layer::Round(float cx, float cy, float rx, float ry, int tone) {
    cx *= k, cy *= k, rx *= k, ry *= k;
    int id = static_cast<int>(bumps.size());
    bumps.push_back({cx, cy, rx, ry, 0, tone});
    Span(*this, cx, rx, id, [&](float u) { return cy - ry * std::sqrt(1 - u * u); });
    return id;
}

int Layer::Peak(float cx, float baseY, float hw, float h, int tone) {
    cx *= k, baseY *= k, hw *= k, h *= k;
    int id = static_cast<int>(bumps.size());
    bumps.push_back({cx, baseY - h * 0.5f, hw, h * 0.5f, 1, tone});
    Span(*this, cx, hw, id, [&](float u) { return baseY - h * (1 - Abs(u)); });
    return id;
}

int Layer::Rock(float cx, float baseY, float hw, float h, int seed, int tone) {
    cx *= k, baseY *= k, hw *= k, h *= k;
    int id = static_cast<int>(bumps.size());
    bumps.push_back({cx, baseY - h * 0.5f, hw, h * 0.5f, 2, tone});
    float skew = (Hash(seed, 1, 5) - 0.5f) * 0.5f, tilt = (Hash(seed, 2, 5) - 0.5f) * 0.25f;
    Span(*this, cx, hw, id, [&](float u) {
        float v = u - skew;
        // Full height while |v| is at most 0.45, then a chamfer down to 0.3: v = 0.725 gives 0.3 +
        // 0.7 * 0.5 = 0.65.
        float f = 0.3f + 0.7f * Sat((1 - Abs(v)) / 0.55f);
        return baseY - h * (f - tilt * u);
    });
    return id;
}

int Layer::Block(float x0, float x1, float topY, int tone) {
    x0 *= k, x1 *= k, topY *= k;
    int id = static_cast<int>(bumps.size());
    bumps.push_back({(x0 + x1) * 0.5f, topY, (x1 - x0) * 0.5f, 10, 2, tone});
    // The right column is excluded: 3.2 to 7.9 fills columns 3 to 6, so blocks sharing an edge do
    // not overlap.
    for (int x = static_cast<int>(Floor(x0)); x < static_cast<int>(Floor(x1)); ++x) Lower(x, topY, id);
    return id;
}

void Layer::WavyBottom(float y, float amp, int seed) {
    // The strip spans 32 noise units, four whole 8-unit repeats, so the wobble tiles too.
    float kx = 32.0f / static_cast<float>(w);
    for (int x = 0; x < w; ++x) {
        float n = Noise(static_cast<float>(x) * kx, static_cast<float>(seed) * 2.3f);
        bot[static_cast<size_t>(x)] = Min(bot[static_cast<size_t>(x)], (y - amp * n) * k);
    }
}

}  // namespace game::art
