// Pictures of the two-player level: the finish line and the players' markers.
#include "assets/art_coop.h"

#include "assets/art_raster.h"

namespace game::art {

namespace {

// The finish: two posts and a chequered banner between them, seen from the side as a tall gate
// (120 x 900 pixels: 2 x 15 units).
void PaintFinish(Canvas& c) {
    const float H = 900;
    Rgba post = Hex(0xd8d8e0), red = Hex(0xe03a2a);
    Draw(c, RRect(44, 6, 76, H - 6, 10), Style(post).Gloss(0.35f),
         [=](float, float y, float in, Rgba col) { return in > 3 && static_cast<int>(y / 60) % 2 == 0 ? red : col; });
    // The chequered flag, two squares wide, down the whole post.
    Draw(c, RRect(8, 40, 112, H - 40, 8), Style(kWhite).Shade(0.05f, 0.15f), [](float x, float y, float in, Rgba col) {
        if (in < 2) return col;
        int cx = static_cast<int>((x - 8) / 26), cy = static_cast<int>((y - 40) / 26);
        return (cx + cy) % 2 ? Hex(0x1c1c22) : col;
    });
    for (float y : {30.0f, H - 30}) Draw(c, Circle(60, y, 16), Style(Hex(0xffd040)).Gloss(0.5f));
}

// A player's marker over the tank: a rounded tag with a point toward the tank, in the player's colour.
void PaintMarker(Canvas& c, Rgba col) {
    Draw(c, Union(RRect(6, 6, 90, 62, 18), Poly({{34, 58}, {62, 58}, {48, 88}}, 2)), Style(col).Gloss(0.4f).W(3));
}

}  // namespace

void RegisterCoopArt(Registrar& r) {
    r.Add("coop_finish", 120, 900, 60, PaintFinish);
    r.Add("coop_marker_1", 96, 96, 100, [](Canvas& c) { PaintMarker(c, Hex(0x3a9cff)); });
    r.Add("coop_marker_2", 96, 96, 100, [](Canvas& c) { PaintMarker(c, Hex(0xff8a2a)); });
}

}  // namespace game::art
