// Pictures of the menu and the upgrade screen: map nodes and marker, clouds, page dots, stars, tab and
// mission pictograms, category chips, ribbons and badges. Pictograms are white so the UI can tint them.
#include "assets/art_menu.h"

#include <string>

#include "assets/art_raster.h"

namespace game::art {
namespace {

const Style kIcon = Style(kWhite).Ln(WithA(Hex(0x141a28), 0.6f)).W(3).Shade(0.0f, 0.16f).Rim(0.06f, 6);
const Rgba kGold = Hex(0xffc83a);
const Rgba kGoldDark = Hex(0x6a3c08);

// A round medal, white so each state tints it: a bevelled rim around a domed face.
void PaintNode(Canvas& c) {
    Soft(c, Circle(64, 70, 56), WithA(kBlack, 0.35f), 0, 8);
    Draw(c, Circle(64, 62, 58), Style(Hex(0xd0d4dc)).Ln(Hex(0x1b1820)).W(3).Shade(0.25f, 0.45f));
    Draw(c, Circle(64, 62, 46), Style(kWhite).W(0).Radial().Shade(0.12f, 0.28f).Rim(0.18f, 7).Gloss(0.45f));
}

void PaintLock(Canvas& c) {
    Draw(c, Cut(Capsule(48, 40, 48, 40, 22), Circle(48, 40, 12)), kIcon);
    Draw(c, RRect(22, 38, 74, 84, 8), kIcon);
    Draw(c, Union(Circle(48, 56, 7), RRect(45, 56, 51, 72, 2)), Flat(WithA(Hex(0x141a28), 0.55f)));
}

void PaintCheck(Canvas& c) { Draw(c, Union(Capsule(18, 50, 40, 72, 9), Capsule(40, 72, 80, 24, 9)), kIcon); }

void PaintStar(Canvas& c, Rgba fill, Rgba line) {
    auto star = Poly(StarPts(48, 52, 5, 44, 20), 4);
    Soft(c, Move(star, 0, 4), WithA(kBlack, 0.3f), 0, 5);
    Draw(c, star, Style(fill).Ln(line).W(3).Shade(0.35f, 0.35f).Gloss(0.6f));
}

void PaintDot(Canvas& c, Rgba fill) {
    Draw(c, Circle(24, 24, 20), Style(fill).Ln(Hex(0x10141c)).W(3).Radial().Shade(0.3f, 0.35f).Gloss(0.5f));
    Draw(c, Ring(24, 24, 15, 1.5f), Flat(WithA(kWhite, 0.5f)));
}

// Tab and mission pictograms.
void PaintMapIcon(Canvas& c) {
    auto sheet = Poly({{14, 30}, {46, 18}, {82, 30}, {114, 18}, {114, 98}, {82, 110}, {46, 98}, {14, 110}}, 4);
    Draw(c, sheet, kIcon);
    Style fold = Flat(WithA(Hex(0x141a28), 0.18f));
    Draw(c, Poly({{46, 18}, {82, 30}, {82, 110}, {46, 98}}), fold);
    for (int i = 0; i < 4; ++i) {  // a dashed trail to the pin
        float t = static_cast<float>(i) / 3.0f;
        Draw(c, Circle(30 + 46 * t, 90 - 30 * t + 12 * t * t, 4), Flat(WithA(Hex(0xe0402a), 0.9f)));
    }
    Draw(c, Union(Circle(88, 48, 14), Poly({{76, 54}, {100, 54}, {88, 74}}, 2)),
         Style(Hex(0xe8402a)).Ln(Hex(0x401010)).W(2.5f).Gloss(0.4f));
    Draw(c, Circle(88, 47, 5), Flat(kWhite));
}

void PaintTankIcon(Canvas& c) {
    Draw(c, Capsule(62, 44, 118, 38, 6), kIcon);                          // barrel
    Draw(c, Poly({{38, 34}, {80, 34}, {88, 58}, {30, 58}}, 6), kIcon);    // turret
    Draw(c, Poly({{10, 60}, {118, 60}, {106, 80}, {20, 80}}, 5), kIcon);  // hull
    Draw(c, RRect(14, 80, 112, 106, 13), kIcon);                          // tracks
    for (int i = 0; i < 5; ++i)
        Draw(c, Circle(28 + 18 * static_cast<float>(i), 93, 6), Flat(WithA(Hex(0x141a28), 0.35f)));
}

void PaintMissionsIcon(Canvas& c) {
    Draw(c, RRect(22, 16, 106, 116, 10), kIcon);
    Draw(c, RRect(44, 8, 84, 26, 6), Style(kIcon).Shade(0, 0.3f));
    Style ink = Flat(WithA(Hex(0x141a28), 0.6f));
    for (int i = 0; i < 3; ++i) {
        float y = 46 + 24 * static_cast<float>(i);
        Draw(c, Union(Capsule(34, y, 40, y + 6, 3), Capsule(40, y + 6, 50, y - 6, 3)), ink);
        Draw(c, Capsule(60, y, 94, y, 4), ink);
    }
}

void PaintShopIcon(Canvas& c) {
    Draw(c, Cut(Capsule(64, 42, 64, 42, 26), Circle(64, 42, 18)), kIcon);  // handle
    Draw(c, Poly({{20, 44}, {108, 44}, {100, 116}, {28, 116}}, 8), kIcon);
    Draw(c, Poly(StarPts(64, 80, 5, 20, 9), 2), Flat(WithA(Hex(0x141a28), 0.4f)));
}

void PaintVideoIcon(Canvas& c) {
    Draw(c, RRect(10, 24, 118, 104, 14), kIcon);
    Draw(c, Poly({{52, 44}, {86, 64}, {52, 84}}, 4), Flat(WithA(Hex(0x141a28), 0.6f)));
}

void PaintFlagIcon(Canvas& c) {
    Draw(c, Capsule(30, 14, 30, 116, 6), kIcon);
    Draw(c, Poly({{34, 18}, {112, 24}, {92, 46}, {112, 70}, {34, 68}}, 4), kIcon,
         [](float x, float y, float, Rgba col) {
             bool check = (static_cast<int>(Floor((x - 34) / 13)) + static_cast<int>(Floor((y - 18) / 13))) % 2 == 0;
             return check ? col : Mul(col, 0.45f);
         });
}

void PaintPlus(Canvas& c) { Draw(c, Union(Capsule(32, 14, 32, 50, 7), Capsule(14, 32, 50, 32, 7)), kIcon); }

void PaintClose(Canvas& c) { Draw(c, Union(Capsule(24, 24, 72, 72, 9), Capsule(72, 24, 24, 72, 9)), kIcon); }

void PaintBack(Canvas& c) {
    Draw(c, Union(Capsule(26, 48, 76, 48, 9), Union(Capsule(26, 48, 48, 24, 9), Capsule(26, 48, 48, 72, 9))), kIcon);
}

void PaintNext(Canvas& c) {
    Draw(c, Union(Capsule(20, 48, 70, 48, 9), Union(Capsule(70, 48, 48, 24, 9), Capsule(70, 48, 48, 72, 9))), kIcon);
}

void PaintPlay(Canvas& c) { Draw(c, Poly({{28, 16}, {82, 48}, {28, 80}}, 8), kIcon); }

void PaintWrench(Canvas& c) {
    auto head = Cut(Circle(42, 42, 28), Union(RRect(30, 4, 54, 40, 4), Circle(42, 42, 10)));
    Draw(c, Rotate(Union(head, Capsule(42, 60, 42, 118, 12)), 64, 64, -0.785f), kIcon);
}

void PaintUp(Canvas& c) {
    for (int k = 0; k < 2; ++k) {
        float y = 30 + 28 * static_cast<float>(k);
        Draw(c, Poly({{48, y - 16}, {82, y + 16}, {66, y + 16}, {48, y}, {30, y + 16}, {14, y + 16}}, 3), kIcon);
    }
}

void PaintCrown(Canvas& c) {
    auto crown = Poly({{12, 78}, {8, 26}, {30, 50}, {48, 16}, {66, 50}, {88, 26}, {84, 78}}, 4);
    Draw(c, crown, Style(kGold).Ln(kGoldDark).W(3).Shade(0.35f, 0.35f).Gloss(0.5f));
    Draw(c, RRect(12, 70, 84, 84, 3), Style(Hex(0xf0a820)).Ln(kGoldDark).W(2.5f));
    for (float x : {30.0f, 48.0f, 66.0f}) Draw(c, Circle(x, 62, 5), Style(Hex(0xe83a4a)).W(1.5f).Gloss(0.6f));
}

// Category chips of the shop: lit and unlit.
void PaintChipOn(Canvas& c) {
    Soft(c, RRect(6, 14, 122, 124, 36), WithA(kBlack, 0.3f), 0, 5);
    Draw(c, RRect(5, 12, 123, 121, 36), Style(Hex(0xb86a10)).W(0).Shade(0, 0).Rim(0));
    Draw(c, RRect(5, 5, 123, 113, 36),
         Style(Hex(0xffb62e)).Ln(Hex(0x5a3008)).W(2.5f).Shade(0.3f, 0.2f).Rim(0.08f, 8).Gloss(0.5f));
}
void PaintChipOff(Canvas& c) {
    Draw(c, RRect(5, 9, 123, 119, 36), Style(Hex(0x26344a)).Ln(Hex(0x6a84a8)).W(3).Shade(0.1f, 0.2f).Rim(0.1f, 8));
}

// The marker over the chosen node: a round badge with a gold rim and a point at the bottom; the selected
// tank is drawn on it by the menu.
void PaintMarker(Canvas& c) {
    auto pin = Union(Circle(80, 76, 70), Poly({{40, 130}, {120, 130}, {80, 194}}, 6));
    Soft(c, Move(pin, 0, 5), WithA(kBlack, 0.35f), 0, 7);
    Draw(c, pin, Style(kGold).Ln(kGoldDark).W(3.5f).Shade(0.35f, 0.35f).Gloss(0.5f));
    Draw(c, Circle(80, 76, 56), Style(Hex(0xfdf6e6)).Ln(Hex(0xb07a20)).W(2.5f).Radial().Shade(0.05f, 0.25f));
}

void PaintCloud(Canvas& c) {
    auto cloud =
        Union(Union(Union(Circle(70, 96, 46), Circle(128, 72, 60)), Union(Circle(186, 96, 46), Circle(100, 112, 34))),
              RRect(40, 96, 220, 142, 22));
    Soft(c, cloud, WithA(kWhite, 0.5f), 0, 12);
    Draw(c, cloud, Style(kWhite).Ln(WithA(Hex(0x8aa2c0), 0.6f)).W(2.5f).Shade(0.0f, 0.3f).Rim(0.04f, 10));
}

// A banner with folded ends, white so it takes each biome's colour.
void PaintRibbon(Canvas& c) {
    Rgba back = Hex(0xb8bcc4);
    Draw(c, Poly({{4, 30}, {44, 30}, {44, 88}, {4, 88}, {20, 59}}, 2), Style(back).Ln(kInk).W(2.5f).Shade(0.1f, 0.3f));
    Draw(c, Poly({{252, 30}, {212, 30}, {212, 88}, {252, 88}, {236, 59}}, 2),
         Style(back).Ln(kInk).W(2.5f).Shade(0.1f, 0.3f));
    Draw(c, RRect(30, 12, 226, 76, 6), Style(kWhite).Ln(kInk).W(3).Shade(0.2f, 0.3f).Gloss(0.4f));
}

// The player's level: a shield with a gold rim.
void PaintBadge(Canvas& c) {
    auto shield = Poly({{80, 8}, {148, 30}, {140, 100}, {80, 154}, {20, 100}, {12, 30}}, 14);
    Soft(c, Move(shield, 0, 5), WithA(kBlack, 0.35f), 0, 7);
    Draw(c, shield, Style(kGold).Ln(kGoldDark).W(3.5f).Shade(0.35f, 0.35f).Gloss(0.5f));
    Draw(c, Grow(shield, -12), Style(Hex(0x2a6ad8)).Ln(Hex(0x0e2a60)).W(2.5f).Radial().Shade(0.35f, 0.4f).Gloss(0.4f));
}

// Soft light rays behind a showcased item.
void PaintRays(Canvas& c) {
    Each(c, Box{0, 0, 256, 256}, [](float x, float y) {
        float dx = x - 128, dy = y - 128, r = Len(dx, dy) / 128;
        float a = std::atan2(dy, dx);
        float rays = 0.5f + 0.5f * std::cos(a * 12);
        float k = Sat(1 - r) * Sat(1 - r);
        return WithA(kWhite, k * (0.25f + 0.55f * rays * rays));
    });
}

// A vertical fade, opaque at the top.
void PaintGradient(Canvas& c) {
    Each(c, Box{0, 0, 8, 64}, [](float, float y) { return WithA(kWhite, 1 - Smooth(0, 64, y)); });
}

// The soft glow of fx_dot, tinted, already over the flat backdrop it always lies on: one opaque picture
// in place of a full-screen flat and a full-screen blend. Same size and falloff as fx_dot, so filtered
// on screen it matches the two layers it replaces.
void PaintGlowOver(Canvas& c, Rgba backdrop, Rgba glow) {
    Each(c, Box{0, 0, 64, 64}, [backdrop](float, float) { return backdrop; });
    Soft(c, Circle(32, 32, 2), glow, 2, 28);
}

}  // namespace

void RegisterMenuArt(Registrar& r) {
    r.Add("menu_node", 128, 128, 100, PaintNode);
    r.Add("icon_lock", 96, 96, 100, PaintLock);
    r.Add("icon_check", 96, 96, 100, PaintCheck);
    r.Add("icon_star", 96, 96, 100, [](Canvas& c) { PaintStar(c, kGold, kGoldDark); });
    r.Add("dot_owned", 48, 48, 100, [](Canvas& c) { PaintDot(c, Hex(0x4cd04a)); });
    r.Add("dot_locked", 48, 48, 100, [](Canvas& c) { PaintDot(c, Hex(0x5a6270)); });
    r.Add("dot_active", 48, 48, 100, [](Canvas& c) { PaintDot(c, kGold); });
    r.Add("icon_tab_map", 128, 128, 100, PaintMapIcon);
    r.Add("icon_tab_tanks", 128, 128, 100, PaintTankIcon);
    r.Add("icon_tab_missions", 128, 128, 100, PaintMissionsIcon);
    r.Add("icon_tab_shop", 128, 128, 100, PaintShopIcon);
    r.Add("icon_video", 128, 128, 100, PaintVideoIcon);
    r.Add("icon_flag", 128, 128, 100, PaintFlagIcon);
    r.Add("icon_plus", 64, 64, 100, PaintPlus);
    r.Add("icon_close", 96, 96, 100, PaintClose);
    r.Add("icon_back", 96, 96, 100, PaintBack);
    r.Add("icon_next", 96, 96, 100, PaintNext);
    r.Add("icon_play", 96, 96, 100, PaintPlay);
    r.Add("icon_wrench", 128, 128, 100, PaintWrench);
    r.Add("icon_up", 96, 96, 100, PaintUp);
    r.Add("icon_crown", 96, 96, 100, PaintCrown);
    r.Add("ui_chip_on", 128, 128, 100, PaintChipOn, {0.5f, 0.5f}, 40);
    r.Add("ui_chip_off", 128, 128, 100, PaintChipOff, {0.5f, 0.5f}, 40);
    r.Add("map_marker", 160, 200, 100, PaintMarker, {0.5f, 0.0f});
    r.Add("map_cloud", 256, 160, 100, PaintCloud);
    r.Add("ui_ribbon", 256, 96, 100, PaintRibbon, {0.5f, 0.5f}, 44);
    r.Add("ui_badge", 160, 160, 100, PaintBadge);
    r.Add("ui_rays", 256, 256, 100, PaintRays);
    r.Add("ui_gradient", 8, 64, 100, PaintGradient);
    // The screens' backdrops: navy under a blue glow (workshop, garage, stage select; the menu's sheets a
    // little fainter) and under the depot's violet one.
    r.Add("bg_glow_navy", 64, 64, 64, [](Canvas& c) { PaintGlowOver(c, Hex(0x0e1830), Hex(0x2c4f86, 0.7f)); });
    r.Add("bg_glow_sheet", 64, 64, 64, [](Canvas& c) { PaintGlowOver(c, Hex(0x0e1830), Hex(0x2c4f86, 0.55f)); });
    r.Add("bg_glow_depot", 64, 64, 64, [](Canvas& c) { PaintGlowOver(c, Hex(0x0e1830), Hex(0x3a2c70, 0.6f)); });
}

}  // namespace game::art
