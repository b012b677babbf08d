// The six biomes: sky, distant silhouettes, the ground, the upper and lower field borders, obstacles,
// mines and small ground decorations.
#include <algorithm>
#include <functional>
#include <string>

#include "assets/art_layer.h"
#include "assets/art_raster.h"

namespace game::art {
namespace {

// The order is a contract: names, sky colours, ground palettes, border masses and mine colours are
// all indexed by these values, and the obstacle and decoration switches compute their cases from
// them. A new biome needs a row in each table and must come before kBiomes, which is the count.
// Several switches treat lava as their default case.
enum Biome { kForest, kDesert, kJungle, kDeadland, kSnow, kLava, kBiomes };
const char* const kBiomeNames[kBiomes] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};

// Keeps the proportions of the 1024 x 256 design: both sides are scaled by 0.75.
constexpr int kFarW = 768, kFarH = 192;         // ppu 15: 51.2 x 12.8 units
// The 1024 x 512 design scaled by 0.875. Both sides must also divide evenly by the grid step of 4
// in PaintGround, which gives 224 x 112 cells.
constexpr int kGroundW = 896, kGroundH = 448;   // ppu 35: 25.6 x 12.8 units
constexpr int kBorderW = 1300, kBorderH = 85;   // ppu 25: 52 x 3.4 units
constexpr int kBorderDownH = 110;                // the near edge is deeper: 52 x 4.4 units

// Calls fn(x) and again one width over when the thing at x (reach r) crosses the canvas edge.
template <class Fn>
void Wrapped(const Canvas& c, float x, float r, Fn fn) {
    // Depends on the canvas scale, so the view has to be set before this is called. For the far
    // strip, 768 / 0.75 gives 1024.
    float w = static_cast<float>(c.w) / c.s;  // design units
    fn(x);
    // With x = 10, r = 30 and w = 1024 the thing is drawn at 10 and again at 1034, whose left part
    // fills the right edge. That is what makes the two ends match when the picture repeats. Note
    // that fn can run more than once for one thing.
    if (x - r < 0) fn(x + w);
    if (x + r > w) fn(x - w);
}

// ---------------------------------------------------------------------------------------------------------
// Sky

void PaintSky(Canvas& c, int b) {
    // One row per biome in enum order, four colours from the top of the sky down to the horizon.
    static const unsigned k[kBiomes][4] = {
        {0x4f9fe0, 0x86c2ee, 0xc4e6f4, 0xeaf6f2}, {0x5a9ed8, 0x9cc8e4, 0xe6dcc0, 0xf6e4bc},
        {0x3f8ea8, 0x78b8b4, 0xb8dcc4, 0xe0f0d0}, {0x4c4e58, 0x6e6e72, 0x9a948c, 0xc0b49e},
        {0x7aa8d4, 0xa8c8e6, 0xd6e6f4, 0xf4f8fc}, {0x120a0e, 0x2e1212, 0x6a2414, 0xd0601c},
    };
    // Works in raw pixels, with no view set, and fills the whole canvas, as the opaque flag at
    // registration requires.
    VGradient(c, Box{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)},
              {{0.0f, Hex(k[b][0])}, {0.45f, Hex(k[b][1])}, {0.8f, Hex(k[b][2])}, {1.0f, Hex(k[b][3])}});
}

// ---------------------------------------------------------------------------------------------------------
// Distant silhouettes: two layers, the far one paler, no outlines (they are far away).

float Wave(float x, float period, int k, float phase) {  // tileable sine: k whole waves per period
    // The wave count is an integer because x = 0 and x = period then give the same value; a
    // fractional count would leave a step where the strip repeats.
    return std::sin(6.2831853f * static_cast<float>(k) * x / period + phase);
}

// Paints one silhouette layer with a vertical colour fade. The extra callback gets the faded
// colour and has the last word on each painted pixel, which is how windows, snow and lava streaks
// are added. Pass the nearer layer as cover when it will be painted afterwards.
template <class Fn>
void FarFill(Canvas& c, const Layer& L, Rgba top, Rgba bottom, float shade, Fn extra, const Layer* cover = nullptr) {
    // Outline, depth darkening and texture are switched off, leaving a flat, hazy shape that stays
    // behind the outlined things on the field.
    LayerStyle st;
    st.lineW = 0, st.shade = shade, st.depthDark = 0, st.texture = 0;
    const Layer* use = &L;
    Layer clipped = L;
    if (cover) {  // nothing to paint where the nearer layer will cover it
        // Works on a copy, so the caller's layer keeps its full shape. y grows downward, so the
        // smaller value is the higher one: the bottom is pulled up to the nearer layer's top, plus
        // 3 rows of overlap so that no gap shows through along the seam.
        for (size_t x = 0; x < clipped.bot.size(); ++x) clipped.bot[x] = Min(clipped.bot[x], cover->top[x] + 3);
        use = &clipped;
    }
    PaintLayer(c, *use, st, [&](float x, float y, const Bump* bp, float depth) {
        // The fade runs over the first 90 units of depth and then holds the bottom colour; depth
        // 45 is an even mix.
        Rgba col = Mix(top, bottom, Sat(depth / 90.0f));
        return extra(x, y, bp, depth, col);
    });
}
auto NoExtra = [](float, float, const Bump*, float, Rgba col) { return col; };

// Builds the two layers as outlines first, then paints back before front. The front outline has to
// be complete before the back is filled, because the back is cut off along it. Heights in the
// profiles are measured up from the strip's bottom, while other coordinates run down from its top,
// hence the many H minus something.
void PaintFar(Canvas& c, int b) {
    // Designed on a 1024 x 256 strip, painted at the sprite's size.
    const float W = 1024, H = 256, S = static_cast<float>(kFarW) / W;
    c.View(S, 0, 0);
    // A fixed seed per biome makes the picture the same on each run. Random draws are consumed in
    // order, so adding or removing one changes whatever is placed after it.
    Rng rng(700 + static_cast<uint32_t>(b));
    Layer back(kFarW, H, S), front(kFarW, H, S);
    switch (b) {
        case kForest: {
            // The waves add up to at most 50 either way, so the far hills stay between 46 and 146
            // above the bottom, and the near ones, 58 give or take 22, between 36 and 80.
            back.Profile([&](float x) { return 96 + 26 * Wave(x, W, 2, 0.4f) + 16 * Wave(x, W, 5, 1.3f) + 8 * Wave(x, W, 11, 2.0f); }, H);
            front.Profile([&](float x) { return 58 + 14 * Wave(x, W, 3, 2.2f) + 8 * Wave(x, W, 7, 0.1f); }, H);
            for (float x = 0; x < W; x += rng.R(9, 16)) {  // tree crowns along the near hills
                // Repeats the near hill formula above so that the crowns sit on the slope. Change
                // both together, or the trees float or sink.
                float base = H - (58 + 14 * Wave(x, W, 3, 2.2f) + 8 * Wave(x, W, 7, 0.1f));
                float r = rng.R(7, 13);
                front.Round(x, base + r * 0.4f, r, r * rng.R(1.0f, 1.5f));
            }
            FarFill(c, back, Hex(0x9cc0d0), Hex(0xb4d2dc), 0.08f, NoExtra, &front);
            FarFill(c, front, Hex(0x5f9460), Hex(0x7aa878), 0.18f, NoExtra);
            break;
        }
        case kDesert: {
            // Flat-topped mesas behind, soft dunes in front.
            back.Profile([&](float x) { return 40 + 8 * Wave(x, W, 3, 0.5f); }, H);
            for (int i = 0; i < 5; ++i) {
                // The strip is split into five slots and each mesa is placed at random within its
                // own, which spreads them out without an even rhythm.
                float cx = W * (static_cast<float>(i) + rng.R(0.1f, 0.6f)) / 5, hw = rng.R(50, 110), h = rng.R(90, 140);
                for (int x = static_cast<int>(cx - hw); x < static_cast<int>(cx + hw); ++x) {
                    float u = (static_cast<float>(x) - cx) / hw;
                    // u runs from -1 to 1 across the mesa. The top is flat while it stays within
                    // 0.82 of the centre, and the remaining 18 percent on either side is the
                    // cliff; at u = 0.91 the cliff is at half height.
                    float cliff = Sat((1 - Abs(u)) / 0.18f);
                    // Rises from the plain at 40 to the mesa's full height h as cliff goes from 0
                    // to 1, with a little noise to roughen the edge.
                    back.LowerD(static_cast<float>(x), H - 40 - (h - 40) * cliff - 3 * Noise(static_cast<float>(x) * 0.25f, 3), -1);
                }
            }
            front.Profile([&](float x) {
                float p = Mod(x * 6 / W, 1.0f);  // asymmetric dunes: gentle windward, steep lee side
                // Six dunes fit the strip, a whole number so that it tiles. Each climbs over 70
                // percent of its width and drops over the other 30. At p = 0.35, d is 0.5 and the
                // smooth curve below gives half of the 34 unit crest.
                float d = p < 0.7f ? p / 0.7f : (1 - p) / 0.3f;
                return 36 + 34 * d * d * (3 - 2 * d) + 6 * Wave(x, W, 13, 0.3f);
            }, H);
            FarFill(c, back, Hex(0xdca67a), Hex(0xe8c49c), 0.2f, NoExtra, &front);
            FarFill(c, front, Hex(0xe0b070), Hex(0xeccb92), 0.2f, NoExtra);
            break;
        }
        case kJungle: {
            // Misty tall rounded karst hills, and a dense canopy in front.
            back.Profile([&](float x) { return 50 + 10 * Wave(x, W, 4, 0.2f); }, H);
            for (int i = 0; i < 9; ++i) {
                // Nine slots with one hill in each, the same spreading as for the mesas but with
                // more freedom inside the slot.
                float cx = W * (static_cast<float>(i) + rng.R(0.0f, 0.8f)) / 9;
                back.Round(cx, H - 40, rng.R(44, 70), rng.R(90, 130));
            }
            front.Profile([&](float x) { return 60 + 8 * Wave(x, W, 5, 1.0f); }, H);
            for (float x = 0; x < W; x += rng.R(14, 24)) {
                float r = rng.R(13, 22);
                // Follows the wave of the canopy profile above, with the centre set a little
                // lower, so the crowns bulge out of it instead of resting on top.
                front.Round(x, H - 62 - 8 * Wave(x, W, 5, 1.0f) + r * 0.3f, r, r * rng.R(0.8f, 1.2f));
            }
            FarFill(c, back, Hex(0x5e9a84), Hex(0x86b6a0), 0.12f, NoExtra, &front);
            FarFill(c, front, Hex(0x3e7e4c), Hex(0x5c9a62), 0.22f, NoExtra);
            break;
        }
        case kDeadland: {
            // A broken city skyline behind, rubble and bare trees in front.
            back.Profile([&](float x) { return 30 + 4 * Wave(x, W, 5, 0.2f); }, H);
            // The loop has no step of its own: x moves on at the end of the body by the building's
            // width plus a gap, so buildings stand side by side without overlapping.
            for (float x = 0; x < W;) {
                float bw = rng.R(26, 60), bh = rng.R(50, 130);
                // About one plot in five stays empty, which breaks up the skyline. Its width has
                // been drawn already, so the gap is as wide as a building.
                if (rng.F() < 0.8f) {
                    back.Block(x, x + bw, H - bh);
                    // Broken top: a notch bitten out of one corner.
                    float nx = x + rng.R(0.3f, 0.7f) * bw;
                    for (int k = static_cast<int>(nx); k < static_cast<int>(x + bw); ++k) {
                        // Edits the outline directly, so both the column and the amount are scaled
                        // from design units to pixels, and the remainder wraps a building that
                        // runs past the right end. Adding to top lowers the roof. At a scale of
                        // 0.75, units 4 and 5 both land on column 3, so some columns are bitten
                        // twice and the edge turns out ragged.
                        back.top[static_cast<size_t>(static_cast<int>(static_cast<float>(k) * S) % kFarW)] += (rng.R(0, 3) + (static_cast<float>(k) - nx) * 0.5f) * S;
                    }
                }
                x += bw + rng.R(2, 16);
            }
            front.Profile([&](float x) { return 40 + 10 * Wave(x, W, 4, 2.5f) + 6 * Wave(x, W, 9, 0.8f); }, H);
            Rgba win = Hex(0x6e6a66);
            FarFill(c, back, Hex(0x8a8580), Hex(0x9c968e), 0.05f, [&](float x, float y, const Bump* bp, float, Rgba col) {
                // The bump pointer can be null, so it has to be tested before the window test
                // below reads its centre.
                if (!bp) return col;
                // Rows of dark empty windows.
                if (Mod(x, 9.0f) < 4 && Mod(y, 12.0f) < 6 && y > bp->cy + 8) return win;
                return col;
            }, &front);
            FarFill(c, front, Hex(0x5c5854), Hex(0x6e6964), 0.1f, NoExtra);
            Rgba tree = Hex(0x4a4642);
            for (int i = 0; i < 7; ++i) {
                float x = W * (static_cast<float>(i) + rng.R(0.1f, 0.9f)) / 7;
                // Takes the height of the rubble profile at x and goes 4 lower, so that the trunk
                // starts inside the hill rather than on its very edge.
                float base = H - (40 + 10 * Wave(x, W, 4, 2.5f) + 6 * Wave(x, W, 9, 0.8f)) + 4, h = rng.R(30, 50);
                // A reach of 30 covers the longest branch, 14 to the side, with room to spare.
                // Position and height are drawn before the call, so a tree crossing the end looks
                // the same on both sides.
                Wrapped(c, x, 30, [&](float px) {
                    Draw(c, Capsule(px, base, px + 2, base - h, 2.6f, 1.2f), Flat(tree));
                    Draw(c, Capsule(px + 1, base - h * 0.55f, px + 14, base - h * 0.85f, 1.6f, 0.6f), Flat(tree));
                    Draw(c, Capsule(px + 1, base - h * 0.4f, px - 12, base - h * 0.7f, 1.6f, 0.6f), Flat(tree));
                    Draw(c, Capsule(px - 6, base - h * 0.56f, px - 10, base - h * 0.9f, 1.0f, 0.5f), Flat(tree));
                });
            }
            break;
        }
        case kSnow: {
            // Jagged ice mountains with white caps, pine-dotted hills in front.
            back.Profile([&](float x) { return 50 + 6 * Wave(x, W, 3, 0.2f); }, H);
            for (int i = 0; i < 8; ++i) {
                float cx = W * (static_cast<float>(i) + rng.R(0.1f, 0.9f)) / 8;
                // The width follows from the height, which keeps high and low mountains about
                // equally steep.
                float h = rng.R(110, 170), hw = h * rng.R(0.8f, 1.2f);
                for (int x = static_cast<int>(cx - hw); x < static_cast<int>(cx + hw); ++x) {
                    float u = Abs(static_cast<float>(x) - cx) / hw;
                    float jag = 6 * Noise(static_cast<float>(x) * 0.08f, static_cast<float>(i));
                    // A straight slope from full height at the middle to nothing at the foot,
                    // roughened by noise. The mountain's index is the second noise coordinate, so
                    // neighbours do not share the same jags.
                    back.LowerD(static_cast<float>(x), H - h * (1 - u) - jag, -1);
                }
            }
            front.Profile([&](float x) { return 46 + 12 * Wave(x, W, 3, 1.8f) + 6 * Wave(x, W, 8, 0.5f); }, H);
            for (float x = 0; x < W; x += rng.R(8, 30)) {
                float base = H - (46 + 12 * Wave(x, W, 3, 1.8f) + 6 * Wave(x, W, 8, 0.5f)) + 3;
                float h = rng.R(12, 30);
                // Three stacked peaks make a pine: the widths are 0.36, 0.28 and 0.20 of h, each
                // starting 0.3 h above the one before. The closing 1 marks them with the tone that
                // the front fill tests, so they can be coloured apart from the snowy hill.
                for (int t = 0; t < 3; ++t) front.Peak(x, base - h * 0.3f * static_cast<float>(t), h * (0.36f - 0.08f * static_cast<float>(t)), h * 0.5f, 1);
            }
            FarFill(c, back, Hex(0x9eb6d0), Hex(0xbccde0), 0.3f, [&](float, float y, const Bump*, float depth, Rgba col) {
                // Snow above the line and in a band under each ridge.
                float line = 150 + 10 * Noise(y * 0.1f, 2);
                // H - y turns the canvas row into a height above the bottom. Snow lies above
                // roughly 130, moved a little by noise, and in the first 10 units under a ridge,
                // so lower ridges get a white edge too.
                return (H - y > line - 20 || depth < 10) ? Mix(col, Hex(0xf4f8fc), 0.85f) : col;
            }, &front);
            FarFill(c, front, Hex(0xd8e4f0), Hex(0xe8f0f8), 0.1f, [&](float, float, const Bump* bp, float depth, Rgba col) {
                // Pines: dark down to about their height, snowy hill below.
                return (bp && bp->tone == 1 && depth > 1.5f && depth < 16) ? Hex(0x5f7f8a) : col;
            });
            break;
        }
        default: {  // lava: volcanoes with glowing craters behind, black jagged rock in front
            back.Profile([&](float x) { return 40 + 6 * Wave(x, W, 4, 0.9f); }, H);
            std::vector<Pt> craters;
            for (int i = 0; i < 3; ++i) {
                float cx = W * (static_cast<float>(i) + rng.R(0.2f, 0.8f)) / 3, h = rng.R(120, 160), hw = h * 1.5f, cw = 14;
                for (int x = static_cast<int>(cx - hw); x < static_cast<int>(cx + hw); ++x) {
                    float dx = Abs(static_cast<float>(x) - cx);
                    // Inside the crater's half width of 14 the outline dips; outside it falls in a
                    // straight line to the foot at hw. For h = 140 the middle is at 134, the
                    // crater's edge reaches 138 from inside, and the outer slope starts at 140.
                    float y = dx < cw ? h - 6 + 4 * (dx / cw) : h * (1 - (dx - cw) / (hw - cw));
                    back.LowerD(static_cast<float>(x), H - 40 - Max(0.0f, y - 40) - 3 * Noise(static_cast<float>(x) * 0.2f, 4), -1);
                }
                // Equals H - (h - 6), the crater's floor in the outline above. Smoke, streaks and
                // glow are all placed from this point, so it has to move with the outline.
                craters.push_back({cx, H - 40 - (h - 46)});
            }
            front.Profile([&](float x) { return 34 + 6 * Wave(x, W, 6, 0.4f); }, H);
            for (float x = 0; x < W; x += rng.R(20, 44)) front.Rock(x, H - 30, rng.R(16, 30), rng.R(20, 46), static_cast<int>(x));
            for (const Pt& p : craters) {  // smoke plumes first, so the mountain covers their base
                Wrapped(c, p.x, 60, [&](float px) {
                    for (int k = 0; k < 5; ++k) {
                        float t = static_cast<float>(k) / 4;
                        // From k = 0 to 4 the puffs climb 30 units, bend to the right with the
                        // square of t, grow from radius 10 to 20 and fade from 0.5 to 0.2.
                        Soft(c, Circle(px + 18 * t * t, p.y - 18 - 30 * t, 10 + 10 * t), WithA(Hex(0x3a2a2a), 0.5f - 0.3f * t), 4, 12);
                    }
                });
            }
            FarFill(c, back, Hex(0x3e2422), Hex(0x4e2c24), 0.15f, [&](float x, float y, const Bump*, float, Rgba col) {
                // Lava streaks running down from the craters.
                for (const Pt& p : craters) {
                    // The sine lets the streak wander as it runs down. Its half width shrinks from
                    // 3 at the crater to 0.9 after 70 units, while its strength falls from 0.9 to
                    // about 0.12, so it ends without a hard edge.
                    float dx = Abs(x - p.x - 4 * std::sin((y - p.y) * 0.08f)), dy = y - p.y;
                    if (dy > 0 && dy < 70 && dx < 3.0f - dy * 0.03f) return Mix(col, Hex(0xff6a1a), 0.9f - dy / 90);
                }
                return col;
            }, &front);
            // Comes after the volcanoes so that the glow lies on their craters, and before the
            // front rocks so that those can still cover it.
            for (const Pt& p : craters) Wrapped(c, p.x, 40, [&](float px) { Soft(c, Ellipse(px, p.y + 2, 14, 5), WithA(Hex(0xffa040), 0.9f), 1, 14, true); });
            FarFill(c, front, Hex(0x241a1a), Hex(0x3a2018), 0.2f, [&](float, float y, const Bump*, float, Rgba col) {
                return Mix(col, Hex(0xa0381a), Sat((y - (H - 30)) / 30) * 0.8f);  // lit from the lava below
            });
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Ground: opaque, tileable in x. The top rows are the far side of the field (paler, finer), the bottom the
// near side (darker, coarser).

struct GroundPal {
    // The soft noise moves the ground between dark and light; haze is mixed in toward the far
    // rows.
    Rgba base, dark, light, haze;
};
const GroundPal kGround[kBiomes] = {
    {Hex(0x5e9a3a), Hex(0x47802e), Hex(0x7fb44c), Hex(0x8cbc6a)},
    {Hex(0xe0be84), Hex(0xc89f64), Hex(0xf0d6a0), Hex(0xf0dcb4)},
    {Hex(0x2f6c30), Hex(0x1f5226), Hex(0x4a8a38), Hex(0x5a8e5a)},
    {Hex(0x86807a), Hex(0x66615c), Hex(0xa29c94), Hex(0xa8a29c)},
    {Hex(0xe8f0f8), Hex(0xbcd0e6), Hex(0xffffff), Hex(0xf0f4fa)},
    {Hex(0x2c2422), Hex(0x1a1514), Hex(0x40342e), Hex(0x4a302a)},
};

// Blades fan out from about -0.7 to 0.7 radians off upright, with a little random lean. The count
// starts at 3, which keeps the division by n - 1 away from zero. It draws from the caller's
// generator, so a tuft also shifts the random values used after it.
void Tuft(Canvas& c, float x, float y, float s, Rgba col, Rng& r) {
    Style st = Style(col).W(1.2f).Ln(Dim(col, 0.45f)).Shade(0.35f, 0.2f).Rim(0);
    int n = 3 + r.I(3);
    for (int i = 0; i < n; ++i) {
        float a = (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) * 1.4f + r.R(-0.15f, 0.15f);
        float h = s * r.R(10, 18);
        // Roots stand side by side around x, 2.2 s apart, while the tips are measured from x
        // itself, so the blades spread from a small clump.
        Draw(c, Capsule(x + static_cast<float>(i - n / 2) * s * 2.2f, y, x + std::sin(a) * h, y - std::cos(a) * h, s * 1.8f, s * 0.4f), st);
    }
}
void Pebble(Canvas& c, float x, float y, float s, Rgba col) {
    Draw(c, Ellipse(x, y, s * 4.5f, s * 3), Style(col).W(1.2f).Ln(Dim(col, 0.5f)).Radial().Shade(0.35f, 0.3f).Rim(0));
}

// A jagged crack: a short random walk with a branch. Lava cracks glow.
void Crack(Canvas& c, float x, float y, float s, bool lava, uint32_t seed) {
    // The crack has a generator of its own, so the same seed gives the same crack wherever it is
    // placed. PaintGround relies on this when a crack crosses the edge and is drawn twice.
    Rng r(seed);
    // Half of the cracks set off to the right and half to the left, within half a radian of level.
    float a = r.R(-0.5f, 0.5f) + (r.F() < 0.5f ? 0.0f : 3.14159f);
    int segs = 4 + r.I(4);
    std::vector<Pt> path{{x, y}};
    for (int i = 0; i < segs; ++i) {
        a += r.R(-0.7f, 0.7f);
        float l = r.R(10, 22) * s;
        path.push_back({path.back().x + std::cos(a) * l, path.back().y + std::sin(a) * l * 0.45f});  // flattened by the view
    }
    auto seg = [&](Pt p, Pt q, float w) {
        if (lava) {
            Soft(c, Capsule(p.x, p.y, q.x, q.y, w), WithA(Hex(0xff4a10), 0.35f), 0, 7 * s, true);
            Draw(c, Capsule(p.x, p.y, q.x, q.y, w), Flat(Hex(0xff7a1a)));
            Draw(c, Capsule(p.x, p.y, q.x, q.y, w * 0.4f), Flat(Hex(0xffd050)));
        } else {
            Draw(c, Capsule(p.x, p.y + 0.8f, q.x, q.y + 0.8f, w), Flat(WithA(Hex(0xb8b0a6), 0.6f)));
            Draw(c, Capsule(p.x, p.y, q.x, q.y, w), Flat(WithA(Hex(0x3a3632), 0.85f)));
        }
    };
    for (size_t i = 1; i < path.size(); ++i) {
        // The crack narrows along its length. With five points the factor goes from 0.88 on the
        // first piece to 0.52 on the last.
        float w = (lava ? 2.2f : 1.1f) * s * (1 - 0.6f * static_cast<float>(i) / static_cast<float>(path.size()));
        seg(path[i - 1], path[i], w);
    }
    // Skips the first point, so the branch leaves the crack somewhere along its length or at its
    // end. The path has at least five points, since there are four or more steps.
    size_t bi = 1 + static_cast<size_t>(r.I(static_cast<int>(path.size()) - 1));
    Pt p = path[bi];
    // Turns off by 0.8 to 1.4 radians to either side of the last heading, enough to be seen as a
    // fork.
    float ba = a + r.R(0.8f, 1.4f) * (r.F() < 0.5f ? -1.0f : 1.0f);
    for (int i = 0; i < 2; ++i) {
        Pt q{p.x + std::cos(ba) * 12 * s, p.y + std::sin(ba) * 6 * s};
        seg(p, q, (lava ? 1.2f : 0.7f) * s);
        p = q, ba += r.R(-0.6f, 0.6f);
    }
}

// Works in four passes: soft colours on a coarse grid, that grid stretched to full width, the
// final pixels with their grain, and then cracks and details drawn on top as shapes. The first
// three write raw pixels and set alpha to 1 everywhere, so the ground must be painted before
// anything else on its canvas. PaintFloor uses the result as its base.
void PaintGround(Canvas& c, int b) {
    const GroundPal& p = kGround[b];
    // Designed on a 1024 x 512 tile, painted at the sprite's size.
    const float W = 1024, H = 512, S = static_cast<float>(kGroundW) / W;
    const Table& nt = NoiseTable();
    // Noise repeats every 8 units: 8 * n units across the width keeps the tile seamless.
    const float kx = 8.0f / W, kx2 = 8.0f * 4 / W;
    // The soft colour field is worked out on a coarse grid and interpolated; only the sharp features
    // (grain, cracks, ripples) are per pixel.
    constexpr int kStep = 4;
    // The grid is 224 cells wide. It has 112 + 2 rows because a pixel row also needs the grid row
    // beneath it: the last one, y = 447, falls at 111.375 and blends rows 111 and 112.
    constexpr int lw = kGroundW / kStep, lh = kGroundH / kStep + 2;
    struct Cell {
        Rgba col;
        float n;
    };
    std::vector<Cell> lo(static_cast<size_t>(lw) * static_cast<size_t>(lh));
    for (int ly = 0; ly < lh; ++ly) {
        // The cap matters for the spare rows at the bottom: row 112 lies at about 512.6, just past
        // the design's height.
        float fy = (static_cast<float>(ly * kStep) + 0.5f) / S, depth = Min(fy / H, 1.0f);  // 0 far .. 1 near
        // Blobs twice as wide as tall, and flatter still in the distance.
        float vy = fy * (8.0f / H) * (0.8f + 0.4f * depth);
        for (int lx = 0; lx < lw; ++lx) {
            float fx = (static_cast<float>(lx * kStep) + 0.5f) / S;
            // Broad blobs carry 0.65 of the weight and a layer twice as fine 0.35. Both span a
            // whole multiple of 8 noise units across the width, so the sum still tiles; the
            // constant offsets keep the layers from lining up.
            float n = nt.At(fx * kx, vy) * 0.65f + nt.At(fx * kx * 2 + 1.7f, vy * 1.7f + 3.3f) * 0.35f;
            float m = nt.At(fx * kx2 + 3.1f, vy * 3 + 5.1f);
            Rgba col = Mix(p.dark, p.light, Smooth(0.3f, 0.7f, n));
            col = Mul(col, 0.92f + 0.16f * m);
            // The limits run from high to low, so the blue grows as n falls: none from 0.45 up,
            // and the full 0.6 from 0.25 down.
            if (b == kSnow) col = Mix(col, Hex(0xaec6e0), Smooth(0.45f, 0.25f, n) * 0.6f);  // blue hollows
            if (b == kJungle) col = Mix(col, Hex(0x6a9a2c), Smooth(0.62f, 0.72f, m) * 0.45f);  // moss
            if (b == kDeadland) col = Mix(col, Hex(0x5a5550), Smooth(0.6f, 0.75f, m) * 0.4f);  // ash drifts
            // Squaring keeps the haze to the far rows: 0.3 at the top, 0.075 halfway down, nothing
            // at the near edge.
            col = Mix(col, p.haze, (1 - depth) * (1 - depth) * 0.3f);  // distance haze
            col = Mul(col, 1.04f - 0.1f * depth);
            // The finer noise m is stored beside the colour because the desert ripples need it
            // again in the pixel pass.
            lo[static_cast<size_t>(ly) * static_cast<size_t>(lw) + static_cast<size_t>(lx)] = {col, m};
        }
    }
    // Rows interpolated across first, so each pixel only blends two of them. One plane per channel: the
    // pixel pass below then reads them in step.
    const float inv = 1.0f / kStep;
    constexpr size_t kW = kGroundW;
    std::vector<float> wide(static_cast<size_t>(lh) * kW * 4);
    // Each grid row owns four runs of full width, one after the other: red, green, blue and the
    // noise value. The formula has to agree with the size given to wide.
    auto plane = [&](int ly, int ch) { return &wide[(static_cast<size_t>(ly) * 4 + static_cast<size_t>(ch)) * kW]; };
    std::vector<int> cx0(kW), cx1(kW);
    std::vector<float> ctx(kW), gain(kW);
    for (int x = 0; x < kGroundW; ++x) {
        // Converts a pixel centre to grid coordinates. Pixel 0 gives -0.375, so it lies between
        // cell -1 and cell 0 with a weight of 0.625 for the latter.
        float gx = (static_cast<float>(x) + 0.5f) * inv - 0.5f, fgx = Floor(gx);
        const auto i = static_cast<size_t>(x);
        // Adding lw before the remainder turns cell -1 into 223, the last column. The left edge is
        // therefore blended with the right one, which is what hides the seam when the ground
        // repeats.
        cx0[i] = (static_cast<int>(fgx) + lw) % lw, cx1[i] = (cx0[i] + 1) % lw, ctx[i] = gx - fgx;
    }
    for (int ly = 0; ly < lh; ++ly) {
        const Cell* cells = &lo[static_cast<size_t>(ly) * static_cast<size_t>(lw)];
        float *pr = plane(ly, 0), *pg = plane(ly, 1), *pb = plane(ly, 2), *pn = plane(ly, 3);
        for (size_t x = 0; x < kW; ++x) {
            const Cell& p0 = cells[static_cast<size_t>(cx0[x])];
            const Cell& p1 = cells[static_cast<size_t>(cx1[x])];
            const float tx = ctx[x];
            const Rgba m = Mix(p0.col, p1.col, tx);
            pr[x] = m.r, pg[x] = m.g, pb[x] = m.b, pn[x] = p0.n + (p1.n - p0.n) * tx;
        }
    }
    for (int y = 0; y < kGroundH; ++y) {
        float gy = (static_cast<float>(y) + 0.5f) * inv - 0.5f;
        // Unlike the columns, rows do not wrap. The top pixels would ask for row -1, so they are
        // held at row 0, and the clamped ty then gives that row alone.
        int y0 = static_cast<int>(Max(0.0f, Floor(gy)));
        int y1 = std::min(y0 + 1, lh - 1);
        float ty = Sat(gy - static_cast<float>(y0));
        float fy = (static_cast<float>(y) + 0.5f) / S, depth = fy / H;
        // Ripples per unit drop from 0.09 at the far side to 0.05 at the near one, so the spacing
        // grows from about 11 to 20 units as the ground comes closer.
        float rippleK = 0.09f - 0.04f * depth;
        // The grain's generator runs serially, so it goes first, on its own.
        uint32_t grain = static_cast<uint32_t>(y) * 2654435761u + static_cast<uint32_t>(b) * 40503u + 1u;
        for (size_t x = 0; x < kW; ++x) {
            // A xorshift step, which would stay at zero for good if it ever started there. The + 1
            // in the row's seed prevents that for row 0 of the first biome, where the other terms
            // vanish.
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            // The top byte gives a brightness between 0.95 and just under 1.05.
            float k = 0.95f + 0.1f * static_cast<float>(grain >> 24) * (1.0f / 256);
            // Ten bits are compared, so about one pixel in 1024 sparkles, roughly 390 on the whole
            // tile.
            if (b == kSnow && (grain & 0x3ff) == 7) k = 4;  // sparkle, clipped to white
            gain[x] = k;
        }
        if (b == kDesert) {  // wind ripples
            const float *n0 = plane(y0, 3), *n1 = plane(y1, 3);
            for (size_t x = 0; x < kW; ++x) {
                float n = n0[x] + (n1[x] - n0[x]) * ty;
                // Moving the phase by the noise bends the ripple lines, so they do not run
                // straight across the tile.
                float ph = (fy + 30 * n) * rippleK;
                ph -= Floor(ph);
                // A triangle wave: phase 0 gives +1, phase 0.5 gives -1, so brightness swings by 6
                // percent around the grain already in gain.
                gain[x] *= 1 + 0.06f * (Abs(ph - 0.5f) * 4 - 1);
            }
        }
        float* out = c.Row(y);
        const float *ar = plane(y0, 0), *ag = plane(y0, 1), *ab = plane(y0, 2);
        const float *er = plane(y1, 0), *eg = plane(y1, 1), *eb = plane(y1, 2);
        for (size_t x = 0; x < kW; ++x, out += 4) {
            const float k = gain[x];
            // Blends the two grid rows and applies the gain. The sum is not clamped here, so
            // sparkling pixels can go over 1; PaintFloor clamps them when it reads the rows back.
            out[0] = (ar[x] + (er[x] - ar[x]) * ty) * k, out[1] = (ag[x] + (eg[x] - ag[x]) * ty) * k;
            out[2] = (ab[x] + (eb[x] - ab[x]) * ty) * k, out[3] = 1;
        }
    }
    // Set only now, because the passes above address pixels directly. From here on positions are
    // in the 1024 x 512 design, and Wrapped needs the scale to find its width.
    c.View(S, 0, 0);
    Rng r(300 + static_cast<uint32_t>(b));
    if (b == kLava || b == kDeadland) {
        int n = b == kLava ? 34 : 22;
        for (int i = 0; i < n; ++i) {
            float x = r.R(0, W), y = r.R(10, H - 10), s = 0.6f + 0.6f * y / H;
            // The seed depends on the crack's index and the biome, not on the position, so the
            // copy at the other edge has the same shape.
            Wrapped(c, x, 140, [&](float px) { Crack(c, px, y, s, b == kLava, static_cast<uint32_t>(i * 7 + b)); });
        }
    }
    // Scattered details, smaller in the distance.
    int count = b == kLava ? 50 : 110;
    for (int i = 0; i < count; ++i) {
        // Things at the bottom are near, so they are larger: the scale goes from about 0.55 at the
        // far side to 1.3 at the near one.
        float x = r.R(0, W), y = r.R(8, H - 4), s = 0.55f + 0.75f * y / H;
        // Chosen outside the callback, so both copies of a detail at the edge are of the same
        // kind. The branches below use it as shares of ten, and its lowest bit to alternate
        // between two colours.
        int pick = r.I(10);
        Wrapped(c, x, 30, [&](float px) {
            switch (b) {
                case kForest:
                    if (pick < 6) Tuft(c, px, y, s, pick & 1 ? Hex(0x4e8a32) : Hex(0x6ea83e), r);
                    else if (pick < 8) {
                        Rgba f = pick == 6 ? Hex(0xffffff) : Hex(0xffd84a);
                        for (int k = 0; k < 3; ++k) Draw(c, Circle(px + static_cast<float>(k) * 6 * s, y + static_cast<float>(k % 2) * 3 * s, 2.4f * s), Style(f).W(1).Ln(Dim(f, 0.5f)).Rim(0));
                    } else Pebble(c, px, y, s, Hex(0x9a9488));
                    break;
                case kDesert:
                    if (pick < 7) Pebble(c, px, y, s * (pick < 3 ? 1.4f : 0.8f), pick & 1 ? Hex(0xb89868) : Hex(0xc8ae80));
                    else Tuft(c, px, y, s * 0.8f, Hex(0xa8944e), r);
                    break;
                case kJungle:
                    if (pick < 6) {
                        float a = r.R(-1.2f, 1.2f), l = r.R(8, 14) * s;
                        Rgba lc = pick & 1 ? Hex(0x3e7e2a) : Hex(0x5a9a34);
                        Draw(c, Capsule(px, y, px + std::cos(a) * l, y + std::sin(a) * l * 0.5f, 3.2f * s, 0.8f * s), Style(lc).W(1).Ln(Dim(lc, 0.5f)).Rim(0));
                    } else Tuft(c, px, y, s, Hex(0x2e6a26), r);
                    break;
                case kDeadland:
                    if (pick < 6) Pebble(c, px, y, s * (pick < 2 ? 1.5f : 0.9f), Hex(0x77716a));
                    else if (pick < 8) Draw(c, RRect(px, y, px + 10 * s, y + 4 * s, 1), Style(Hex(0x6e5e4a)).W(1).Ln(Hex(0x3a3230)).Rim(0));
                    else Tuft(c, px, y, s * 0.8f, Hex(0x8a7e5a), r);
                    break;
                case kSnow:
                    if (pick < 6) Draw(c, Ellipse(px, y, 16 * s, 4 * s), Flat(WithA(Hex(0xa8c0dc), 0.35f)));
                    else Pebble(c, px, y, s, Hex(0x8a98a8));
                    break;
                default:
                    if (pick < 5) Pebble(c, px, y, s * 1.2f, Hex(0x3c3230));
                    else Soft(c, Circle(px, y, 1.5f * s), WithA(Hex(0xffa030), 0.9f), 0.5f, 3 * s, true);
                    break;
            }
        });
    }
}

// ---------------------------------------------------------------------------------------------------------
// Field borders: the far edge (a row along the top of the field) and the near edge (foreground along the
// bottom). Both are outlined like the vehicles, since they are as close as the field.

// ---------------------------------------------------------------------------------------------------------
// Obstacles, designed on 150 x 150 at 100 per unit, standing on the bottom of their picture.

void Canopy(Canvas& c, float cx, float cy, float r, Rgba col, int seed) {
    Rng q(static_cast<uint32_t>(seed));
    // The lobes are joined into one shape, so a single outline runs around the crown and none cuts
    // through the leaves.
    auto crown = Union(Union(Circle(cx, cy, r), Circle(cx - r * 0.65f, cy + r * 0.3f, r * 0.7f)),
                       Union(Circle(cx + r * 0.68f, cy + r * 0.25f, r * 0.72f), Circle(cx + r * 0.1f, cy - r * 0.45f, r * 0.72f)));
    Draw(c, crown, Style(col).Radial().Shade(0.3f, 0.35f), [=](float x, float y, float, Rgba k) {
        // The seed shifts the noise, so trees with different seeds do not carry the same mottling.
        float n = Noise(x * 0.09f + static_cast<float>(seed), y * 0.09f);
        return Mul(k, 0.9f + 0.22f * n);
    });
    for (int i = 0; i < 4; ++i) {  // leaf clumps catching light
        // Angles from -2.6 to -0.4 point upward, since y grows downward, which puts the light
        // clumps on the upper side of the crown.
        float a = q.R(-2.6f, -0.4f), d = q.R(0.3f, 0.7f) * r;
        Draw(c, Circle(cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.2f), Flat(WithA(Lit(col, 0.35f), 0.5f)));
    }
}

// Paints planks first, then the two cross beams and the diagonal, and the nails last so that they
// sit on the beams. Plank lines are counted from y0, so they move with the crate.
void Crate(Canvas& c, float x0, float y0, float x1, float y1, Rgba wood) {
    Draw(c, RRect(x0, y0, x1, y1, 4), Style(wood).Shade(0.15f, 0.25f), [=](float, float y, float, Rgba k) {
        return Mod(y - y0, 16.0f) < 1.6f ? Dim(k, 0.35f) : k;  // planks
    });
    Style beam = Style(Lit(wood, 0.12f)).W(2);
    float m = 8;
    Draw(c, RRect(x0, y0, x1, y0 + m * 1.4f, 2), beam);
    Draw(c, RRect(x0, y1 - m * 1.4f, x1, y1, 2), beam);
    Draw(c, Capsule(x0 + m, y1 - m, x1 - m, y0 + m, m * 0.6f), beam);
    for (float px : {x0 + 6, x1 - 6}) {
        for (float py : {y0 + 5, y1 - 5}) Draw(c, Circle(px, py, 2.2f), Style(Hex(0x8a8a8a)).W(1.2f));
    }
}

void Barrel(Canvas& c, float cx, float y0, float y1, float hw, Rgba col) {
    Draw(c, RRect(cx - hw, y0, cx + hw, y1, 6), Style(col).Gloss(0.3f), [=](float x, float, float, Rgba k) {
        // Brightness goes from 1.15 at the middle to 0.80 at either side, which makes the flat
        // rectangle look round.
        return Mul(k, 1.15f - 0.35f * Abs((x - cx) / hw));  // round body
    });
    for (float f : {0.3f, 0.7f}) {
        float y = y0 + (y1 - y0) * f;
        // The hoops stick out by 1 on both sides, so they break the barrel's outline as a real
        // band would.
        Draw(c, RRect(cx - hw - 1, y - 3, cx + hw + 1, y + 3, 2), Style(Dim(col, 0.25f)).W(2));
    }
    Draw(c, RRect(cx - hw, y0, cx + hw, y0 + 8, 4), Style(Dim(col, 0.15f)).W(2));
}

// Builds a dome from nine points on the upper half of an ellipse and closes it along the ground.
// The pattern callback then colours the inside, so one shape serves sandstone, mossy stone and
// lava rock.
template <class Pat>
void Boulder(Canvas& c, float cx, float by, float hw, float h, Rgba col, int seed, Pat pat) {
    Rng q(static_cast<uint32_t>(seed));
    std::vector<Pt> pts;
    for (int i = 0; i < 9; ++i) {
        float a = 3.14159f + 3.14159f * static_cast<float>(i) / 8;  // upper half, left to right
        // Points are only ever pulled inward, so the boulder stays within hw and h whatever the
        // seed gives.
        float k = q.R(0.82f, 1.0f);
        pts.push_back({cx + std::cos(a) * hw * k, by + std::sin(a) * h * k});
    }
    // Right foot first, then left: this continues the left to right order of the dome, so the
    // outline does not cross itself.
    pts.push_back({cx + hw * 0.9f, by});
    pts.push_back({cx - hw * 0.9f, by});
    Draw(c, Poly(pts, 5), Style(col).Radial().Shade(0.35f, 0.4f), pat);
}

// The case number is b * 3 + i with i from 0 to 2; snow is 4, so its second obstacle is 4 * 3 + 1
// = 13. The labels are written the same way, and the last lava obstacle takes the default. More
// than three per biome would run into the next one's numbers.
void PaintEnvi(Canvas& c, int b, int i) {
    const float G = 146;  // ground line
    switch (b * 3 + i) {
        case kForest * 3 + 0:
            Draw(c, Union(RRect(66, 80, 84, G, 4), Capsule(75, 100, 96, 84, 4, 2)), Style(Hex(0x6e4a2c)));
            Canopy(c, 75, 56, 38, Hex(0x4a9a3a), 3);
            break;
        case kForest * 3 + 1:
            Canopy(c, 75, 108, 34, Hex(0x3c8a34), 5);
            for (int k = 0; k < 5; ++k) Draw(c, Circle(50.0f + static_cast<float>(k) * 13, 100.0f + static_cast<float>(k % 2) * 14, 3.5f), Style(Hex(0xe03a3a)).W(1.5f));
            break;
        case kForest * 3 + 2: Crate(c, 28, 52, 122, G, Hex(0xb07a44)); break;
        case kDesert * 3 + 0: {
            Rgba k = Hex(0x4e9a4a);
            Style cs = Style(k).Shade(0.25f, 0.3f);
            // The stripes depend on x alone, so they line up from the arms to the trunk even
            // though these are separate draws.
            auto ribs = [&](float x, float, float, Rgba col) { return Mod(x, 9.0f) < 2 ? Dim(col, 0.2f) : col; };
            Draw(c, Union(Capsule(46, 90, 46, 64, 10), Capsule(46, 92, 64, 92, 10)), cs, ribs);
            Draw(c, Union(Capsule(106, 104, 106, 70, 9), Capsule(88, 106, 106, 106, 9)), cs, ribs);
            // The trunk comes after the arms and hides the ends where they join it.
            Draw(c, Union(Capsule(75, G - 4, 75, 22, 16), RRect(59, 120, 91, G, 6)), cs, ribs);
            Draw(c, Circle(75, 20, 6), Style(Hex(0xf06aa0)).W(1.5f));
            break;
        }
        case kDesert * 3 + 1:
            Boulder(c, 75, G, 66, 92, Hex(0xc89058), 21, [&](float, float y, float, Rgba col) { return Mul(col, 1 + 0.07f * std::sin(y * 0.45f)); });
            break;
        case kDesert * 3 + 2: Barrel(c, 75, 44, G, 36, Hex(0xb8442a)); break;
        case kJungle * 3 + 0: {
            Rgba k = Hex(0x3a8a30);
            for (int f = 0; f < 7; ++f) {  // fronds fanning out from the base
                // Seven fronds spread from -3.0 to -0.4 radians, which is from the left over the
                // top to the right. The middle one is longer, 96 against 74, so the plant has a
                // peak.
                float a = -3.0f + 2.6f * static_cast<float>(f) / 6.0f;
                float l = f == 3 ? 96.0f : 74.0f;
                Draw(c, Capsule(75, G - 8, 75 + std::cos(a) * l, G - 8 + std::sin(a) * l * 0.9f, 5, 11), Style(f & 1 ? Lit(k, 0.1f) : k).Shade(0.3f, 0.3f),
                     [&](float x, float y, float, Rgba col) { return Mod(x + y, 10.0f) < 1.5f ? Dim(col, 0.2f) : col; });
            }
            break;
        }
        case kJungle * 3 + 1:
            Boulder(c, 75, G, 64, 80, Hex(0x7a7a6a), 33, [&](float x, float y, float, Rgba col) {
                float n = Noise(x * 0.07f, y * 0.07f + 3);
                // The edge of the moss moves with the noise around y = 90 to 120, so it does not
                // end in a straight line.
                return y < 90 + 30 * n ? Mix(col, Hex(0x4e8a30), 0.85f) : col;  // moss on top
            });
            break;
        case kJungle * 3 + 2:
            Draw(c, Poly({{36, G}, {44, 70}, {54, 62}, {96, 62}, {106, 70}, {114, G}}, 5), Style(Hex(0x8a6238)), [&](float x, float, float, Rgba col) {
                return Mod(x, 12.0f) < 2 ? Dim(col, 0.25f) : col;
            });
            Draw(c, Ellipse(75, 64, 30, 8), Style(Hex(0xc89a62)), [&](float x, float y, float, Rgba col) {
                // Dividing x by 3.7 squeezes the 30 x 8 ellipse to nearly a circle, so rings of
                // equal distance follow the shape of the cut top.
                return Mod(Len((x - 75) / 3.7f, y - 64), 3.0f) < 0.8f ? Dim(col, 0.2f) : col;  // rings
            });
            for (int v = 0; v < 3; ++v) {
                float x = 46 + 22 * static_cast<float>(v);
                Draw(c, Capsule(x, 66, x + 6, G - 4, 3), Style(Hex(0x3e8a30)).W(1.5f));
            }
            break;
        case kDeadland * 3 + 0:
            Draw(c, Poly({{30, G}, {50, 100}, {54, 40}, {66, 28}, {72, 60}, {86, 52}, {92, 100}, {120, G}}, 3), Style(Hex(0x5e4a3a)), [&](float x, float, float, Rgba col) {
                return Mod(x, 8.0f) < 1.5f ? Dim(col, 0.25f) : col;
            });
            Draw(c, Capsule(88, 70, 118, 40, 4, 2), Style(Hex(0x5e4a3a)));
            break;
        case kDeadland * 3 + 1:
            // The rods are drawn before the slab so that it covers their lower ends and they seem
            // to stick out of it.
            Draw(c, Capsule(60, 60, 40, 30, 2), Style(Hex(0x8a5a3a)).W(1.5f));
            Draw(c, Capsule(92, 58, 110, 26, 2), Style(Hex(0x8a5a3a)).W(1.5f));
            Draw(c, Poly({{20, G}, {28, 70}, {70, 56}, {128, 64}, {132, G}}, 4), Style(Hex(0x9a948a)), [&](float x, float y, float, Rgba col) {
                return Mix(col, Hex(0x6a645c), Noise(x * 0.12f, y * 0.12f) * 0.6f);
            });
            Draw(c, Poly({{40, 100}, {70, 84}, {84, 110}}, 2), Flat(WithA(Hex(0x3a3632), 0.6f)));
            break;
        case kDeadland * 3 + 2: Barrel(c, 75, 44, G, 36, Hex(0x7a5a3a)); break;
        case kSnow * 3 + 0: {
            Style sn = Style(Hex(0xf4f8fc)).Radial().Shade(0.2f, 0.35f).Ln(Hex(0x4a5a70));
            // Body, chest and head go from the bottom up, each overlapping the one beneath; hat
            // and scarf follow so that they lie over the snow.
            Draw(c, Circle(75, 114, 32), sn);
            Draw(c, Circle(75, 70, 22), sn);
            Draw(c, Circle(75, 38, 16), sn);
            Draw(c, Poly({{75, 36}, {98, 41}, {75, 43}}, 1), Style(Hex(0xf08030)).W(1.5f));
            Draw(c, Circle(69, 33, 2.5f), Flat(kInk));
            Draw(c, Circle(81, 33, 2.5f), Flat(kInk));
            Draw(c, RRect(58, 6, 92, 26, 3), Style(Hex(0x2a2a32)));
            Draw(c, RRect(52, 22, 98, 28, 2), Style(Hex(0x2a2a32)));
            Draw(c, Capsule(60, 52, 92, 56, 5), Style(Hex(0xd03030)));
            for (float y : {64.0f, 76.0f, 100.0f}) Draw(c, Circle(75, y, 3), Flat(kInk));
            break;
        }
        case kSnow * 3 + 1: {
            Style ice = Style(WithA(Hex(0xa8d8f4), 0.92f)).Ln(Hex(0x3a6a90)).Gloss(0.7f).Shade(0.35f, 0.2f);
            Draw(c, Poly({{30, G}, {24, 80}, {46, 40}, {70, 52}, {64, G}}, 3), ice);
            Draw(c, Poly({{60, G}, {66, 30}, {92, 16}, {112, 46}, {104, G}}, 3), ice);
            Draw(c, Poly({{96, G}, {104, 86}, {124, 78}, {130, G}}, 3), ice);
            Draw(c, Capsule(78, 40, 86, 110, 2.5f), Flat(WithA(kWhite, 0.6f)));
            break;
        }
        case kSnow * 3 + 2: {
            Draw(c, RRect(68, 118, 82, G, 3), Style(Hex(0x6e4a2c)));
            for (int t = 0; t < 3; ++t) {
                // Tiers stand at 124, 92 and 60 with half widths 56, 44 and 32. They are drawn
                // from the bottom up, so each covers the tip of the one below.
                float tf = static_cast<float>(t), by = 124 - 32 * tf, hw = 56 - 12 * tf;
                auto tier = Poly({{75 - hw, by}, {75, by - 50}, {75 + hw, by}}, 4);
                Draw(c, tier, Style(Hex(0x2e6a4a)));
                // The snow is the upper part of the tier cut out by a rectangle, from above the
                // tip down to 24 above the tier's foot. Intersecting with the tier keeps it from
                // spilling past the branches.
                Draw(c, Inter(tier, RRect(0, by - 54, 150, by - 24, 0)), Style(Hex(0xf4f8fc)).W(0).Shade(0.1f, 0.2f));
            }
            break;
        }
        case kLava * 3 + 0:
            Boulder(c, 75, G, 64, 84, Hex(0x2e2624), 41, [&](float x, float y, float in, Rgba col) {
                float e = Cells(x / 30.0f, y / 30.0f);
                // The glow is strongest where the cell value is near zero and gone above 0.07,
                // which draws thin veins. The second factor fades it in between 3 and 6 from the
                // edge, so the outline stays dark. Red goes above 1 to look hot.
                return Mix(col, Rgba{1.5f, 0.5f, 0.1f, 1}, (1 - Smooth(0.02f, 0.07f, e)) * Smooth(3, 6, in));
            });
            break;
        case kLava * 3 + 1: {
            Style ob = Style(Hex(0x3a2a4a)).Gloss(0.6f).Shade(0.4f, 0.3f);
            Draw(c, Poly({{40, G}, {30, 70}, {52, 40}, {62, G}}, 2), ob);
            Draw(c, Poly({{56, G}, {64, 30}, {78, 10}, {94, 34}, {96, G}}, 2), ob);
            Draw(c, Poly({{90, G}, {100, 72}, {122, 60}, {118, G}}, 2), ob);
            break;
        }
        default:
            Draw(c, Poly({{32, G}, {46, 80}, {52, 50}, {70, 40}, {90, 46}, {100, 84}, {118, G}}, 4), Style(Hex(0x2e2220)), [&](float x, float y, float, Rgba col) {
                // The reddish tint grows from y = 90 to the foot. Narrow columns, 2 in every 9,
                // take far less of it and are left as dark cracks.
                return Mix(col, Hex(0x6a2a14), Sat((y - 90) / 60) * (Mod(x, 9.0f) < 2 ? 0.2f : 0.7f));  // embers in the char
            });
            for (int k = 0; k < 6; ++k) Soft(c, Circle(48.0f + static_cast<float>(k) * 11, 130.0f - static_cast<float>(k % 3) * 18, 2), WithA(Hex(0xffa030), 1), 0.5f, 5, true);
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Field borders: the far edge (a row along the top of the field) and the near edge (foreground along the
// bottom). Outlined shapes like everything on the field, drawn back to front; anything that crosses the
// strip's ends is drawn again one width over, so the strip tiles.

struct Kit {
    // Held by reference, so the canvas has to outlive the kit and its queued draws.
    Canvas& c;
    float lw;   // outline width
    int biome;
    // Draws are queued in back-to-front order and run front to back under one another (Canvas::under),
    // so the hidden parts of the crowded rows are never shaded.
    mutable std::vector<std::function<void()>> ops;
    // The common look of border pieces: the same outline width and rim, with the helpers adding
    // their own shading.
    Style S(Rgba k) const { return Style(k).W(lw).Rim(0.15f, 4); }
    // Nothing is painted here. Shape, style and pattern are copied into the queue, but the kit
    // itself is captured by address, so it must not be moved or copied while draws are waiting. A
    // pattern must not refer to variables that are gone by the time Run is called.
    template <class F, class Pat = Id>
    void D(Shape<F> sh, Style st, Pat pat = Pat()) const {
        ops.push_back([this, sh, st, pat] { Draw(c, sh, st, pat); });
    }
    // Plays the queue backwards with the canvas painting underneath what is already there, so the
    // result looks as if the draws had gone back to front. The flag is cleared again for normal
    // painting, and the emptied queue makes a second call harmless.
    void Run() const {
        c.under = true;
        for (auto it = ops.rbegin(); it != ops.rend(); ++it) (*it)();
        c.under = false;
        ops.clear();
    }
};

// The two side lobes get random sizes from 0.55 to 0.75 of the radius, so bushes in a row differ
// while the same seed repeats the same bush.
void KBush(const Kit& k, float x, float y, float r, Rgba col, int seed) {
    Rng q(static_cast<uint32_t>(seed));
    float a = q.R(0.55f, 0.75f), bb = q.R(0.55f, 0.75f);
    auto shape = Union(Union(Circle(x, y, r), Circle(x - r * 0.7f, y + r * 0.3f, r * a)), Circle(x + r * 0.7f, y + r * 0.28f, r * bb));
    k.D(shape, k.S(col).Shade(0.3f, 0.4f).Rim(0.2f, 5));
    // A sunlit clump on the upper left gives the crown its volume.
    k.D(Circle(x - r * 0.3f, y - r * 0.35f, r * 0.4f), Flat(WithA(Lit(col, 0.3f), 0.5f)));
}
// The trunk is queued before the crown and so ends up behind it. The crown sits at 0.68 of the
// height with a radius of 0.3, which puts the treetop close to h.
void KTree(const Kit& k, float x, float base, float h, Rgba crown, int seed) {
    k.D(Union(RRect(x - 4, base - h * 0.55f, x + 4, base, 2), Capsule(x, base - h * 0.4f, x + 10, base - h * 0.58f, 2.5f, 1.5f)), k.S(Hex(0x6a4a2e)));
    KBush(k, x, base - h * 0.68f, h * 0.3f, crown, seed);
}
template <class Pat>
void KRock(const Kit& k, float x, float base, float hw, float h, Rgba col, int seed, Pat pat) {
    Rng q(static_cast<uint32_t>(seed));
    // Shifts the top of the rock sideways by up to a quarter of its half width, and the lit facet
    // below uses the same shift so that it stays on the slope.
    float sk = q.R(-0.25f, 0.25f) * hw;
    // A braced list is evaluated left to right, so the random draws happen in a fixed order and a
    // seed keeps giving the same rock. The feet go 4 below the base, which sinks the rock into the
    // ground.
    std::vector<Pt> pts = {{x - hw, base + 4}, {x - hw * q.R(0.8f, 1.0f), base - h * q.R(0.3f, 0.55f)}, {x - hw * 0.45f + sk, base - h},
                           {x + hw * 0.35f + sk, base - h * q.R(0.85f, 1.0f)}, {x + hw * q.R(0.8f, 1.0f), base - h * q.R(0.35f, 0.6f)}, {x + hw, base + 4}};
    // Taking the convex hull means that no combination of random heights can give a dented or
    // crossing outline.
    k.D(Poly(Hull(pts), 3), k.S(col).Shade(0.25f, 0.35f), pat);
    // A lit facet on the upper left.
    k.D(Poly({{x - hw * 0.78f, base - h * 0.5f}, {x - hw * 0.45f + sk, base - h + 3}, {x - hw * 0.1f + sk, base - h * 0.6f}}, 2), Flat(WithA(kWhite, 0.12f)));
}
void KPine(const Kit& k, float x, float base, float h, bool snowy) {
    k.D(RRect(x - 3, base - h * 0.25f, x + 3, base, 1.5f), k.S(Hex(0x5a3e26)));
    for (int t = 0; t < 3; ++t) {
        // For h = 80 the tiers start 12.8, 33.6 and 54.4 above the base with half widths 32, 24.8
        // and 17.6. The last tip is at 1.12 h, about 90, so a pine stands slightly taller than the
        // height asked for.
        float tf = static_cast<float>(t), by = base - h * (0.16f + 0.26f * tf), hw = h * (0.4f - 0.09f * tf), th = h * 0.44f;
        auto tier = Poly({{x - hw, by}, {x, by - th}, {x + hw, by}, {x, by + 3}}, 2);
        k.D(tier, k.S(t == 1 ? Hex(0x326e4e) : Hex(0x2a6446)).Shade(0.25f, 0.3f));
        // Snow on the lit left slope of each tier, a cap on the top one.
        if (snowy) {
            // The snow shape is drawn larger than the slope and cut to the tier, so its outer edge
            // matches the branches exactly.
            k.D(Inter(tier, Poly({{x - hw - 2, by + 2}, {x, by - th - 2}, {x + 2, by - th * 0.55f}, {x - hw * 0.4f, by - th * 0.1f}})), Style(Hex(0xf4f8fc)).W(0).Shade(0.05f, 0.2f));
            if (t == 2) k.D(Inter(tier, RRect(x - hw, by - th - 2, x + hw, by - th * 0.6f, 0)), Style(Hex(0xf8fbff)).W(0));
        }
    }
}
// Branches alternate left and right and start on the leaning trunk: at fraction t of the height
// the trunk has moved by lean * t. Higher branches are thinner.
void KDeadTree(const Kit& k, float x, float base, float h, int seed) {
    Rng q(static_cast<uint32_t>(seed));
    Style ts = k.S(Hex(0x4e443c));
    float lean = q.R(-6, 6);
    k.D(Capsule(x, base, x + lean, base - h, 4.5f, 1.8f), ts);
    for (int i = 0; i < 3; ++i) {
        float t = q.R(0.35f, 0.8f), side = (i & 1) ? 1.0f : -1.0f;
        float bx = x + lean * t, by = base - h * t, l = h * q.R(0.25f, 0.4f);
        k.D(Capsule(bx, by, bx + side * l, by - l * q.R(0.5f, 0.9f), 2.4f * (1 - t * 0.5f), 0.8f), ts);
    }
}
void KPalm(const Kit& k, float x, float base, float h, int seed) {
    Rng q(static_cast<uint32_t>(seed));
    float lean = q.R(-14, 14);
    Style trunk = k.S(Hex(0x8a6a3e));
    k.D(Capsule(x, base, x + lean, base - h, 4, 2.5f), trunk, [&](float px, float py, float, Rgba col) {
        // Mixing a little x into the row tilts the bark rings, so they look wrapped around the
        // trunk.
        return Mod(py + px * 0.3f, 7.0f) < 1.6f ? Dim(col, 0.3f) : col;
    });
    float tx = x + lean, ty = base - h;
    for (int f = 0; f < 6; ++f) {
        float a = -3.0f + 0.55f * static_cast<float>(f) + q.R(-0.1f, 0.1f);
        float l = h * q.R(0.4f, 0.55f);
        // The upward reach is flattened to 0.6 and a quarter of the length is added downward, so
        // the side fronds hang below the top of the trunk while the middle ones still rise.
        float ex = tx + std::cos(a) * l, ey = ty + std::sin(a) * l * 0.6f + l * 0.25f;
        k.D(Capsule(tx, ty, ex, ey, 2.0f, 5.0f), k.S(f & 1 ? Hex(0x3a8a34) : Hex(0x2e7a2e)).Shade(0.3f, 0.3f));
    }
}
void KFern(const Kit& k, float x, float base, float h, Rgba col, int seed) {
    Rng q(static_cast<uint32_t>(seed));
    for (int f = 0; f < 4; ++f) {
        // Four fronds fan from about -2.5 to -0.64 radians, from the upper left to the upper
        // right, with a small random turn so that ferns do not look stamped.
        float a = -2.5f + 0.62f * static_cast<float>(f) + q.R(-0.12f, 0.12f), l = h * q.R(0.75f, 1.0f);
        k.D(Capsule(x, base, x + std::cos(a) * l * 0.7f, base + std::sin(a) * l, 2.5f, 6.5f), k.S(f & 1 ? Lit(col, 0.12f) : col).Shade(0.3f, 0.3f),
             [&](float px, float py, float, Rgba cc) { return Mod(px * 0.8f + py, 9.0f) < 1.4f ? Dim(cc, 0.18f) : cc; });
    }
}
void KGrass(const Kit& k, float x, float base, float h, Rgba col, int seed) {
    Rng q(static_cast<uint32_t>(seed));
    for (int i = 0; i < 5; ++i) {
        // A quarter turn back is straight up; blades lean up to 0.6 radians to either side.
        float a = -1.5707963f + q.R(-0.6f, 0.6f), l = h * q.R(0.6f, 1.0f);
        float bx = x + static_cast<float>(i - 2) * 3;
        k.D(Capsule(bx, base, bx + std::cos(a) * l, base + std::sin(a) * l, 2.2f, 0.6f), k.S(i & 1 ? Lit(col, 0.1f) : col).Shade(0.3f, 0.2f));
    }
}
void KDrift(const Kit& k, float x, float y, float rx, float ry) {
    k.D(Ellipse(x, y, rx, ry), Style(Hex(0xf6faff)).W(k.lw).Ln(Hex(0x4a5e78)).Shade(0.05f, 0.3f).Rim(0.1f, 6));
}
// The same veins as on the lava boulder, but read from a table fetched once by PaintBorder, and on
// slightly flatter cells.
Rgba LavaRock(const Table& cells, float x, float y, float in, Rgba col) {
    float e = cells.At(x / 26.0f, y / 22.0f);
    return Mix(col, Rgba{1.5f, 0.5f, 0.1f, 1}, (1 - Smooth(0.015f, 0.06f, e)) * Smooth(3, 6, in));
}

// Queues rows of plants or rocks from back to front and paints them together at the end. In each
// biome the order of the row calls is therefore the depth order, and swapping two of them changes
// what covers what.
void PaintBorder(Canvas& c, int b, bool upper) {
    // Designed on a strip 1664 wide, painted at the sprite's size. The far edge stands on the bottom of
    // its picture; the near edge's rows hang from the top of its picture, 96 design units deep.
    const float W = 1664, S = static_cast<float>(kBorderW) / W;
    // For the far edge this is the whole picture, 85 / 0.78125 = 108.8 units. The near edge has a
    // taller picture but lays out its rows in the top 96.
    const float H = upper ? static_cast<float>(c.h) / S : 96.0f;
    c.View(S, 0, 0);
    Kit k{c, 1.6f, b, {}};
    Rng r(upper ? 800 + static_cast<uint32_t>(b) : 900 + static_cast<uint32_t>(b));
    const float base = upper ? H - 8 : H + 20;  // the near edge runs off the bottom of the screen
    // Walks across the strip in random steps. Seed and v are drawn once per item, before Wrapped,
    // so an item crossing the end has the same shape, size and colour on both sides. The reach
    // must cover the widest item of the row, or its far side is missing after the wrap.
    auto row = [&](float step0, float step1, float reach, auto fn) {
        for (float x = r.R(0, step0); x < W; x += r.R(step0, step1)) {
            int seed = static_cast<int>(r.U() & 0xffff);
            float v = r.F();
            Wrapped(c, x, reach, [&](float px) { fn(px, v, seed); });
        }
    };
    // The far edge's front row stands at staggered depths, so its foot is no ruler line.
    auto J = [](int seed) { return static_cast<float>(seed % 9); };
    if (upper) {  // soft contact shadow where the row meets the field
        // Queued first, so it lies behind the whole row. The darkness climbs over the 10 units
        // from H - 22 and falls again over the last 10, so the band has no hard edge at the top or
        // the bottom.
        k.ops.push_back([&c, W, H] { Each(c, Box{0, H - 22, W, H}, [H](float, float y) { return WithA(kBlack, 0.32f * Sat((y - (H - 22)) / 10) * Sat((H - y) / 10)); }); });
    } else {  // the near edge runs on below the screen: a solid mass under the rows
        static const unsigned mass[kBiomes] = {0x234f22, 0x8a6040, 0x153f1e, 0x4a443e, 0xc8d6e4, 0x1e1816};
        // Fills behind the rows from 70 down past the picture's bottom, so gaps between them show
        // solid ground. It sticks out by 10 at both ends to keep its own sides out of view.
        k.D(RRect(-10, 70, W + 10, 200, 0), Flat(Hex(mass[b])));
    }
    const Id plain;
    // The table is fetched for lava alone and the pointer is null otherwise, so the lava pattern
    // may be used only in the lava rows below.
    const Table* cells = b == kLava ? &CellTable() : nullptr;
    auto lava = [cells](float x, float y, float in, Rgba col) { return LavaRock(*cells, x, y, in, col); };
    switch (b) {
        case kForest:
            if (upper) {
                row(44, 70, 50, [&](float x, float v, int sd) { KTree(k, x, base, 80 + 16 * v, v < 0.5f ? Hex(0x3f7f36) : Hex(0x4a8c3a), sd); });
                // The centre is raised by a little more than the radius, so the bush rests near
                // the foot of the strip whatever its size. J then lifts it by 0 to 8 units, taken
                // from its seed.
                row(28, 44, 30, [&](float x, float v, int sd) { KBush(k, x, H - 4 - J(sd) - 1.05f * (15 + 8 * v), 15 + 8 * v, Hex(0x5a9a40), sd); });
            } else {
                row(40, 60, 60, [&](float x, float v, int sd) { KBush(k, x, 40 + 10 * v, 30 + 10 * v, Hex(0x2f6a2c), sd); });
                row(40, 64, 40, [&](float x, float v, int sd) { KBush(k, x, 62 + 8 * v, 24 + 8 * v, Hex(0x4a8a36), sd); });
                row(44, 80, 20, [&](float x, float v, int sd) { KGrass(k, x, H + 4, 26 + 14 * v, Hex(0x5a9a3c), sd); });
            }
            break;
        case kDesert:
            if (upper) {
                row(50, 84, 50, [&](float x, float v, int sd) { KRock(k, x, base, 32 + 14 * v, 40 + 30 * v, Hex(0xb8875a), sd, plain); });
                row(90, 160, 20, [&](float x, float v, int) {
                    Style cs = k.S(Hex(0x4e9a4a)).Shade(0.25f, 0.3f);
                    float h = 40 + 20 * v;
                    // The side arm floats 12 to the left of the stem; the capsule queued next
                    // joins the two.
                    k.D(Union(Capsule(x, base - 4, x, base - h, 6), Capsule(x - 12, base - h * 0.55f, x - 12, base - h * 0.8f, 4.5f)), cs);
                    k.D(Capsule(x - 12, base - h * 0.55f, x, base - h * 0.5f, 4.5f), cs);
                });
                row(32, 52, 30, [&](float x, float v, int sd) { KRock(k, x, base + 2 - J(sd), 18 + 10 * v, 14 + 12 * v, Hex(0xd6a56c), sd, plain); });
            } else {
                row(60, 96, 70, [&](float x, float v, int sd) { KRock(k, x, H + 6, 44 + 20 * v, 56 + 26 * v, Hex(0xb07e52), sd, plain); });
                row(46, 72, 40, [&](float x, float v, int sd) { KRock(k, x, H + 6, 26 + 14 * v, 30 + 16 * v, Hex(0xd2a06a), sd, plain); });
                row(40, 70, 20, [&](float x, float v, int sd) { KGrass(k, x, H + 2, 20 + 10 * v, Hex(0xb0a050), sd); });
            }
            break;
        case kJungle:
            if (upper) {
                row(30, 48, 50, [&](float x, float v, int sd) { KBush(k, x, 36 + 10 * v, 26 + 10 * v, Hex(0x1f5a2c), sd); });
                row(70, 120, 60, [&](float x, float v, int sd) { KPalm(k, x, base, 70 + 20 * v, sd); });
                row(24, 38, 30, [&](float x, float v, int sd) { KFern(k, x, base + 2 - J(sd), 28 + 12 * v, Hex(0x3a8a34), sd); });
            } else {
                row(40, 64, 60, [&](float x, float v, int sd) { KBush(k, x, 44 + 10 * v, 32 + 8 * v, Hex(0x1c5428), sd); });
                row(32, 50, 60, [&](float x, float v, int sd) { KFern(k, x, H + 4, 64 + 20 * v, v < 0.5f ? Hex(0x2e7a2e) : Hex(0x3e8e34), sd); });
            }
            break;
        case kDeadland:
            if (upper) {
                row(50, 90, 40, [&](float x, float v, int sd) { KDeadTree(k, x, base, 60 + 26 * v, sd); });
                row(40, 64, 40, [&](float x, float v, int sd) { KRock(k, x, base, 24 + 12 * v, 18 + 18 * v, Hex(0x6a625a), sd, plain); });
                row(60, 110, 30, [&](float x, float, int) {  // broken concrete slab
                    k.D(Poly({{x - 18, base}, {x - 14, base - 24}, {x + 6, base - 30}, {x + 16, base - 14}, {x + 18, base}}, 2), k.S(Hex(0x9a948a)).Shade(0.2f, 0.35f));
                    k.D(Capsule(x + 4, base - 28, x + 12, base - 40, 1.2f), k.S(Hex(0x8a5a3a)));
                });
                row(30, 50, 24, [&](float x, float v, int sd) { KRock(k, x, base + 2 - J(sd), 14 + 8 * v, 10 + 8 * v, Hex(0x8a8278), sd, plain); });
            } else {
                row(56, 90, 60, [&](float x, float v, int sd) { KRock(k, x, H + 6, 38 + 16 * v, 50 + 24 * v, Hex(0x625a52), sd, plain); });
                row(42, 68, 40, [&](float x, float v, int sd) { KRock(k, x, H + 6, 24 + 12 * v, 28 + 14 * v, Hex(0x857d72), sd, plain); });
                row(50, 90, 20, [&](float x, float v, int sd) { KGrass(k, x, H + 2, 18 + 8 * v, Hex(0x8a7e58), sd); });
            }
            break;
        case kSnow:
            if (upper) {
                row(26, 46, 40, [&](float x, float v, int) { KPine(k, x, base, 66 + 26 * v, true); });
                row(40, 64, 44, [&](float x, float v, int sd) { KDrift(k, x, H - 4 - J(sd) - (9 + 5 * v), 28 + 12 * v, 9 + 5 * v); });
            } else {
                row(44, 70, 60, [&](float x, float v, int) { KDrift(k, x, 56 + 8 * v, 46 + 16 * v, 26 + 6 * v); });
                row(90, 150, 60, [&](float x, float v, int sd) {
                    // The pattern copies H and v because it runs later, in Run, when this
                    // callback's arguments no longer exist. Rows above the limit turn white, so
                    // the cap covers the top 8 to 10 units of the rock and grows with it.
                    KRock(k, x, H + 6, 34 + 14 * v, 60 + 20 * v, Hex(0x7e90a6), sd, [=](float, float y, float, Rgba col) { return y < H + 6 - (52 + 18 * v) ? Hex(0xf4f8fc) : col; });
                });
                row(50, 80, 60, [&](float x, float v, int) { KDrift(k, x, 84 + 6 * v, 40 + 14 * v, 20 + 4 * v); });
            }
            break;
        default:  // lava
            if (upper) {
                row(46, 76, 50, [&](float x, float v, int sd) { KRock(k, x, base, 30 + 14 * v, 44 + 36 * v, Hex(0x2c2422), sd, lava); });
                row(32, 52, 30, [&](float x, float v, int sd) { KRock(k, x, base + 2 - J(sd), 16 + 10 * v, 14 + 16 * v, Hex(0x3a2e2a), sd, lava); });
            } else {
                row(56, 88, 60, [&](float x, float v, int sd) { KRock(k, x, H + 6, 40 + 16 * v, 54 + 26 * v, Hex(0x2a2220), sd, lava); });
                row(42, 66, 40, [&](float x, float v, int sd) { KRock(k, x, H + 6, 24 + 12 * v, 30 + 16 * v, Hex(0x3a2e2a), sd, lava); });
            }
            // Heat glow from below, over the finished rocks.
            k.Run();
            // Needs finished rocks to lie on, which is why the queue is run just before instead of
            // at the end. The glow starts at 45 percent of H and reaches its full 0.18 at H.
            EachAtop(c, Box{0, 0, W, static_cast<float>(c.h) / S}, [&](float, float y) { return WithA(Hex(0xff5a10), 0.18f * Sat((y - H * 0.45f) / (H * 0.55f))); });
            break;
    }
    // Up to here the rows have only been queued; this paints them. After the lava case the queue
    // is already empty and the call does nothing.
    k.Run();
}

// Land mine (80 x 40): a flat casing in the biome's colours with a red pressure light.
void PaintMine(Canvas& c, int b) {
    static const unsigned k[kBiomes] = {0x5a6a3a, 0xa88a5a, 0x3a5a30, 0x6a6460, 0xd8e2ea, 0x3a302c};
    Rgba col = Hex(k[b]);
    // The dark, wide base comes first, then casing, cap and light on top of one another. The glow
    // is last, so it spreads over the finished mine.
    Draw(c, Ellipse(40, 30, 36, 8), Style(Dim(col, 0.35f)).W(2.5f));
    Draw(c, RRect(6, 16, 74, 30, 7), Style(col).Gloss(0.35f), [&](float x, float, float, Rgba k2) {
        // Thin darker grooves every 12 units divide the casing into segments.
        return Mod(x, 12.0f) < 1.5f ? Dim(k2, 0.25f) : k2;
    });
    Draw(c, RRect(28, 9, 52, 18, 4), Style(Hex(0x4a4a4a)).Gloss(0.3f));
    Draw(c, Circle(40, 10, 4), Style(Hex(0xff2a1a)).W(1.5f).Gloss(0.6f));
    Soft(c, Circle(40, 10, 4), WithA(Hex(0xff3a20), 0.7f), 0, 8, true);
}

// Small ground decorations (96 x 64) without collision.
void PaintDecor(Canvas& c, int b, int i) {
    // The seed differs for each biome and picture, running from 1000 to 1017, so a decoration
    // looks the same on each run but not like its neighbours.
    Rng r(static_cast<uint32_t>(1000 + b * 3 + i));
    float G = 60;
    // The middle tuft is drawn last and largest, so it stands in front of the two at the sides.
    // The lighter and darker tints separate them.
    auto tufts = [&](Rgba k, float s) {
        Tuft(c, 30, G, s, Dim(k, 0.1f), r);
        Tuft(c, 66, G, s * 0.9f, k, r);
        Tuft(c, 48, G, s * 1.1f, Lit(k, 0.1f), r);
    };
    // Three pebbles shrinking to the right, placed lower as they get smaller so that they all rest
    // near the ground line.
    auto stones = [&](Rgba k) {
        Pebble(c, 34, G - 6, 2.4f, k);
        Pebble(c, 60, G - 5, 1.8f, Lit(k, 0.1f));
        Pebble(c, 76, G - 3, 1.1f, Dim(k, 0.1f));
    };
    // Numbered like the obstacles, b * 3 + i, so the same limit of three per biome applies.
    switch (b * 3 + i) {
        case kForest * 3 + 0: tufts(Hex(0x5a9a3a), 1.6f); break;
        case kForest * 3 + 1:
            tufts(Hex(0x4e8e34), 1.2f);
            for (int k = 0; k < 3; ++k) {
                float x = 30 + 18 * static_cast<float>(k), y = 26 + 8 * static_cast<float>(k % 2);
                // The stem goes first, then the petals and the centre, so that the flower head
                // hides the stem's upper end.
                Draw(c, Capsule(x, y, x, G - 2, 1.2f), Style(Hex(0x3e7a2a)).W(1));
                Rgba f = k == 1 ? Hex(0xfff2a0) : Hex(0xf06a8a);
                for (int p = 0; p < 5; ++p) {
                    // A fifth of a full turn, which spaces the five petals evenly.
                    float a = static_cast<float>(p) * 1.2566f;
                    Draw(c, Circle(x + std::cos(a) * 4.5f, y + std::sin(a) * 4.5f, 3.4f), Style(f).W(1.2f).Rim(0));
                }
                Draw(c, Circle(x, y, 2.6f), Style(Hex(0xffc020)).W(1).Rim(0));
            }
            break;
        case kForest * 3 + 2: stones(Hex(0x9a958a)); break;
        case kDesert * 3 + 0: stones(Hex(0xc0a070)); break;
        case kDesert * 3 + 1: tufts(Hex(0xb0a050), 1.3f); break;
        case kDesert * 3 + 2: {  // bleached skull-like rock and twigs
            Draw(c, Capsule(20, G - 4, 50, G - 14, 2), Style(Hex(0x8a6a44)).W(1.5f));
            Draw(c, Capsule(34, G - 9, 40, G - 22, 1.5f), Style(Hex(0x8a6a44)).W(1.5f));
            Pebble(c, 66, G - 6, 2.2f, Hex(0xe8dcc0));
            break;
        }
        case kJungle * 3 + 0: tufts(Hex(0x2e7a2a), 1.8f); break;
        case kJungle * 3 + 1:
            for (int f = 0; f < 5; ++f) {
                // Five fronds from -2.7 to -0.5 radians, spreading from the upper left to the
                // upper right.
                float a = -2.7f + 2.2f * static_cast<float>(f) / 4.0f;
                Draw(c, Capsule(48, G, 48 + std::cos(a) * 40, G + std::sin(a) * 36, 2, 6), Style(Hex(0x3a8a30)).W(1.5f));
            }
            break;
        case kJungle * 3 + 2: {
            stones(Hex(0x7a7a68));
            Draw(c, Ellipse(36, G - 12, 10, 4), Flat(WithA(Hex(0x4e8a30), 0.9f)));
            break;
        }
        case kDeadland * 3 + 0: stones(Hex(0x7a746c)); break;
        case kDeadland * 3 + 1: tufts(Hex(0x8a7e58), 1.3f); break;
        case kDeadland * 3 + 2:  // scrap: a bent plate and a tyre
            Draw(c, Poly({{14, G}, {22, 40}, {50, 34}, {56, G}}, 2), Style(Hex(0x7a6a5a)), [&](float x, float y, float, Rgba k) {
                return Mix(k, Hex(0x9a5a30), Noise(x * 0.2f, y * 0.2f) * 0.6f);
            });
            Draw(c, Ring(72, G - 10, 9, 4), Style(Hex(0x2a2a2a)).W(2));
            break;
        case kSnow * 3 + 0: {
            Draw(c, Ellipse(48, G - 4, 38, 10), Style(Hex(0xf4f8fc)).Ln(Hex(0x8aa2bc)).W(2));
            Draw(c, Ellipse(30, G - 10, 16, 8), Style(Hex(0xffffff)).Ln(Hex(0x8aa2bc)).W(2));
            break;
        }
        case kSnow * 3 + 1: {
            stones(Hex(0x8a98a8));
            Draw(c, Ellipse(34, G - 11, 8, 3), Flat(Hex(0xf8fbff)));
            break;
        }
        case kSnow * 3 + 2: {  // ice shards
            Style ice = Style(WithA(Hex(0xb8e0f8), 0.92f)).Ln(Hex(0x3a6a90)).W(2).Gloss(0.6f);
            Draw(c, Poly({{30, G}, {36, 20}, {46, G}}, 1), ice);
            Draw(c, Poly({{44, G}, {56, 30}, {62, G}}, 1), ice);
            Draw(c, Poly({{58, G}, {70, 40}, {74, G}}, 1), ice);
            break;
        }
        case kLava * 3 + 0: stones(Hex(0x3a302c)); break;
        case kLava * 3 + 1:
            Draw(c, Ellipse(48, G - 8, 32, 8), Style(Hex(0xff7a1a)).Ln(Hex(0x3a1a10)).W(2).Gloss(0.5f));
            Soft(c, Ellipse(48, G - 8, 32, 8), WithA(Hex(0xff7a20), 0.6f), 0, 10, true);
            break;
        default:
            for (int k = 0; k < 7; ++k) Soft(c, Circle(r.R(20, 76), r.R(20, 56), r.R(1.5f, 3)), WithA(Hex(0xffb040), 1), 0.5f, 5, true);
            stones(Hex(0x2e2624));
            break;
    }
}

// A screen's floor: the ground tinted and see-through, with the shadow of the back wall (ui_gradient, a
// tinted flat colour) falling over its top `seam` of its height, as one picture: the two layers composed
// here as the screen composed them, so the shadow paints nothing of its own.
void PaintFloor(Canvas& c, int b, Rgba tint, float seam, Rgba shadow) {
    // The ground has to be finished first, since the loop below reads its pixels back and replaces
    // them in place.
    PaintGround(c, b);
    // ui_gradient's alpha as the screen sampled it: its 64 rows in 8 bits, filtered between row centres.
    auto gradient = [](float v) {
        auto row = [](int i) {
            // Rows outside 0 to 63 repeat the nearest one, as the edge of a picture does when it
            // is filtered.
            const int k = i < 0 ? 0 : (i > 63 ? 63 : i);
            return std::round(255.0f * (1 - Smooth(0, 64, static_cast<float>(k) + 0.5f))) / 255.0f;
        };
        // Row centres lie at half units, so v = 32 gives f = 31.5, an even mix of rows 31 and 32.
        const float f = v - 0.5f, i = Floor(f);
        return row(static_cast<int>(i)) + (row(static_cast<int>(i) + 1) - row(static_cast<int>(i))) * (f - i);
    };
    // Clamps before rounding, so the ground's values above 1 become plain white as they would in
    // an 8 bit picture.
    auto to8 = [](float v) { return std::round(Sat(v) * 255.0f) / 255.0f; };
    for (int y = 0; y < c.h; ++y) {
        const float down = (static_cast<float>(y) + 0.5f) / static_cast<float>(c.h);  // 0 at the top
        // The gradient is stretched over the top seam share of the height. With 160 / 380, about
        // 0.42, the point a fifth of the way down is near the gradient's middle, and below the
        // seam the shadow is gone.
        const float sa = down < seam ? shadow.a * gradient(down / seam * 64) : 0.0f;
        // Coverage of two layers on top of each other. With shadow 0.9 and tint 0.55 it is 1 - 0.1
        // * 0.45 = 0.955; where there is no shadow the tint's 0.55 remains.
        const float a = 1 - (1 - sa) * (1 - tint.a);
        float* p = c.Row(y);
        for (int x = 0; x < c.w; ++x, p += 4) {
            const float g[3] = {to8(p[0]) * tint.r, to8(p[1]) * tint.g, to8(p[2]) * tint.b};
            const float sh[3] = {shadow.r, shadow.g, shadow.b};
            // Shadow over tinted ground, each already multiplied by its alpha. The alpha written
            // below has to be the matching combined value, replacing the 1 left by the ground.
            for (int k = 0; k < 3; ++k) p[k] = sa * sh[k] + (1 - sa) * tint.a * g[k];  // premultiplied
            p[3] = a;
        }
    }
}

}  // namespace

// The registrar's flags apply to the entries added after they are set, so the order of lines
// matters here: moving an Add across a flag change alters how that picture is painted.
void RegisterWorldArt(Registrar& r) {
    for (int b = 0; b < kBiomes; ++b) {
        std::string n = kBiomeNames[b];
        // Added before the opaque flag is set, because the area above the silhouettes stays empty
        // for the sky to show through.
        r.Add("bg_far_" + n, kFarW, kFarH, 15, [b](Canvas& c) { PaintFar(c, b); });
        r.opaque = true;  // both set every pixel
        // The colours change only from top to bottom, so 16 columns are enough.
        r.Add("bg_sky_" + n, 16, 256, 5, [b](Canvas& c) { PaintSky(c, b); });
        r.Add("ground_" + n, kGroundW, kGroundH, 35, [b](Canvas& c) { PaintGround(c, b); });
        r.opaque = false;
        // Both values are put back at the end of the loop body, so the next biome's strip, sky and
        // ground are added under the caller's settings again.
        bool bleed = r.bleed, front = r.front;
        r.bleed = false;  // outlined all round
        r.Add("border_up_" + n, kBorderW, kBorderH, 25, [b](Canvas& c) { PaintBorder(c, b, true); });
        r.Add("border_down_" + n, kBorderW, kBorderDownH, 25, [b](Canvas& c) { PaintBorder(c, b, false); });
        r.front = true;
        for (int i = 0; i < 3; ++i) {
            // Designed on 150 x 150 at 100 per unit, painted at 90.
            r.Add("envi_" + n + "_" + std::to_string(i), 135, 135, 90, [b, i](Canvas& c) {
                // Scaling by 0.9 fits the 150 unit design into 135 pixels. At 90 pixels per unit
                // the obstacle still measures 1.5 units, as it would at full size.
                c.View(0.9f, 0, 0);
                PaintEnvi(c, b, i);
            });
            r.Add("decor_" + n + "_" + std::to_string(i), 96, 64, 100, [b, i](Canvas& c) { PaintDecor(c, b, i); });
        }
        r.Add("mine_" + n, 80, 40, 100, [b](Canvas& c) { PaintMine(c, b); });
        r.bleed = bleed, r.front = front;
    }
    // The workshop's and the garage's floors, their back wall's shadow on them.
    const bool opaque = r.opaque;
    // PaintFloor also writes each pixel itself, starting with the full ground, even though the
    // alpha it leaves is below 1.
    r.opaque = true;
    // The tint's alpha is how strongly the ground shows, and the fraction is the share of the
    // floor's height that the wall's shadow falls over.
    r.Add("floor_workshop", kGroundW, kGroundH, 35,
          [](Canvas& c) { PaintFloor(c, kDeadland, Hex(0x5a6a8a, 0.55f), 160.0f / 380, Hex(0x0e1830, 0.9f)); });
    r.Add("floor_garage", kGroundW, kGroundH, 35,
          [](Canvas& c) { PaintFloor(c, kDesert, Hex(0x8a7a6a, 0.55f), 150.0f / 360, Hex(0x0e1830, 0.9f)); });
    r.opaque = opaque;
}

}  // namespace game::art
