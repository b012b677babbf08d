// The main menu: a map canvas that scrolls through the six biomes under a main canvas of the balances,
// the tab bar and the four panels; a pop-up canvas; the exchange shop overlay; the fade.
#include "scenes/menu_scene.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "battle/battle_controller.h"
#include "menu/level_controller.h"
#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "menu/shop_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/menu_modes.h"
#include "scenes/sounds.h"
#include "shell/rewarded_ads.h"
#include "shell/sound.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace ui;

namespace {

const char* const kBiomeKeys[6] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};
const char* const kBiomeTitles[6] = {"FOREST", "DESERT", "JUNGLE", "DEADLAND", "SNOW", "LAVA"};
constexpr Color kBiomeColors[6] = {Color::Rgb(0x43a047), Color::Rgb(0xe09a3a), Color::Rgb(0x1e8f66),
                                   Color::Rgb(0x857a74), Color::Rgb(0x5aa4e0), Color::Rgb(0xe0522a)};
const char* const kTankNames[kRosterTanks] = {"RECRUIT",  "BULWARK", "STORMER",  "INFERNO", "HORNET", "RICOCHET",
                                              "MARAUDER", "DRAGON",  "TWINFANG", "QUAKE",   "METEOR", "TITAN"};
const char* const kAbilityNames[kRosterTanks] = {"Rifle burst", "Shield",     "Thunder",     "Fireball",
                                                 "Rapid fire",  "Ricochet",   "Rifle burst", "Flamethrower",
                                                 "Twin shells", "Shock wave", "Meteors",     "Twin ricochet"};

// ---- Map geometry (canvas units, from the map's bottom-left) --------------------------------------------
// A start area, the six biomes, and an end area, each one tile of the battle's biome art wide.
constexpr float kRegionW = 1500;
constexpr float kNodeStep = kRegionW / kMapLevelsPerBiome;
constexpr int kRegions = 8;
constexpr float kMapW = kRegionW * kRegions;
constexpr float kGroundY = -40, kGroundH = kRegionW / 2;  // the ground tiles are twice as wide as tall
constexpr float kFarY = 640, kFarH = kRegionW / 4;
constexpr float kTreeY = 648, kTreeH = kRegionW / 15;

int RegionBiome(int r) { return r <= 1 ? 0 : (r >= 6 ? 5 : r - 1); }

Vec2 NodePos(int level) {
    int k = level % kMapLevelsPerBiome;
    // Each biome is a valley: the path climbs towards the passes between biomes.
    float y = 410 + 115 * std::cos(6.2831853f * (static_cast<float>(k) + 0.5f) / kMapLevelsPerBiome);
    return {kRegionW + kNodeStep * 0.5f + kNodeStep * static_cast<float>(level), y};
}

GameObject* At(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
               Vec2 pivot = {0.5f, 0.5f}) {
    return El(s, parent, name, {0, 0}, pos, size, pivot);
}

struct MapParts {
    GameObject* map = nullptr;
    GameObject* marker = nullptr;
    eng::Image* markerTank = nullptr;
    std::vector<LevelController*> nodes;
    MapScroller* scroller = nullptr;
};

// Lets the biome left of a seam fade out into the one right of it: copies of the left tile continued past
// the seam, cut ever shorter by their fill, so their alphas stack to a smooth ramp. The tiles repeat
// seamlessly, so the continuation matches the tile it grows out of.
template <class Make>
void CrossFade(float fadeW, float tileW, Make make) {
    constexpr int kSteps = 28;
    float target[kSteps + 2];
    for (int j = 1; j <= kSteps; ++j) {
        float t = (static_cast<float>(j) - 0.5f) / kSteps;
        target[j] = 1 - t * t * (3 - 2 * t);
    }
    target[kSteps + 1] = 0;
    for (int j = 1; j <= kSteps; ++j) {
        float alpha = 1 - (1 - target[j]) / (1 - target[j + 1]);
        eng::Image* im = make();
        im->color.a = alpha;
        im->fillMethod = eng::FillMethod::Horizontal;
        im->fillAmount = fadeW * static_cast<float>(j) / kSteps / tileW;
    }
}

void BuildLandscape(eng::Scene& s, GameObject* map) {
    GameObject* sky = Fill(s, map, "Sky");
    GameObject* high = Fill(s, map, "SkyClouds");
    GameObject* far = Fill(s, map, "Far");
    GameObject* ground = Fill(s, map, "Ground");
    GameObject* trees = Fill(s, map, "Treeline");
    for (int r = 0; r < kRegions; ++r) {
        std::string b = kBiomeKeys[RegionBiome(r)];
        float x = kRegionW * static_cast<float>(r);
        GameObject* sk = El(s, sky, "Sky" + std::to_string(r), {0, 0}, {x, 0}, {kRegionW + 2, 0}, {0, 0.5f});
        auto* skRt = sk->GetComponent<eng::RectTransform>();
        skRt->anchorMax = {0, 1};
        Img(sk, "bg_sky_" + b);
        Img(At(s, far, "Far" + std::to_string(r), {x - 1, kFarY}, {kRegionW + 2, kFarH}, {0, 0}), "bg_far_" + b);
        Img(At(s, ground, "Ground" + std::to_string(r), {x - 1, kGroundY}, {kRegionW + 2, kGroundH}, {0, 0}),
            "ground_" + b);
        Img(At(s, trees, "Trees" + std::to_string(r), {x - 1, kTreeY}, {kRegionW + 2, kTreeH}, {0, 0}),
            "border_up_" + b);
    }
    // Clouds drift high over the hills (seen on taller screens).
    for (int i = 0; i < 22; ++i) {
        float x = 300 + 560 * static_cast<float>(i) + 140 * std::sin(static_cast<float>(i) * 2.3f);
        float y = 1010 + 70 * std::sin(static_cast<float>(i) * 1.7f + 0.5f);
        float w = 230 + 80 * std::sin(static_cast<float>(i) * 3.1f);
        Img(At(s, high, "Cloud", {x, y}, {w, w * 0.625f}), "map_cloud", {1, 1, 1, 0.85f});
    }
    // Each biome runs on into the next and fades out there.
    for (int r = 1; r < kRegions; ++r) {
        if (RegionBiome(r) == RegionBiome(r - 1)) continue;
        std::string b = kBiomeKeys[RegionBiome(r - 1)];
        float x = kRegionW * static_cast<float>(r);
        constexpr float kFade = 800;
        CrossFade(kFade, kRegionW, [&] {
            GameObject* st = El(s, sky, "Fade", {0, 0}, {x, 0}, {kRegionW + 2, 0}, {0, 0.5f});
            st->GetComponent<eng::RectTransform>()->anchorMax = {0, 1};
            return Img(st, "bg_sky_" + b);
        });
        CrossFade(kFade, kRegionW, [&] {
            return Img(At(s, far, "Fade", {x - 1, kFarY}, {kRegionW + 2, kFarH}, {0, 0}), "bg_far_" + b);
        });
        CrossFade(kFade, kRegionW, [&] {
            return Img(At(s, ground, "Fade", {x - 1, kGroundY}, {kRegionW + 2, kGroundH}, {0, 0}), "ground_" + b);
        });
        CrossFade(kFade * 0.6f, kRegionW, [&] {
            return Img(At(s, trees, "Fade", {x - 1, kTreeY}, {kRegionW + 2, kTreeH}, {0, 0}), "border_up_" + b);
        });
    }
}

// Trees, rocks and props of each biome, kept clear of the path.
void BuildDecor(eng::Scene& s, GameObject* map) {
    GameObject* back = Fill(s, map, "DecorBack");
    GameObject* front = Fill(s, map, "DecorFront");
    struct Prop {
        float x, y, size;
        int kind;  // 0..2 large piece, 3..5 small
        bool front;
    };
    // Node columns sit at 150, 450, 750, 1050 and 1350 of a biome; the low ones at 750.
    const Prop props[] = {
        {300, 560, 200, 0, false}, {610, 575, 170, 1, false}, {905, 560, 210, 2, false}, {1195, 570, 180, 0, false},
        {265, 150, 190, 1, true},  {1235, 150, 200, 2, true}, {590, 160, 100, 4, true},  {905, 160, 110, 5, true},
    };
    for (int r = 1; r <= 6; ++r) {
        std::string b = kBiomeKeys[r - 1];
        float x0 = kRegionW * static_cast<float>(r);
        for (const Prop& p : props) {
            std::string sprite = p.kind < 3 ? "envi_" + b + "_" + std::to_string(p.kind)
                                            : "decor_" + b + "_" + std::to_string(p.kind - 3);
            float h = p.kind < 3 ? p.size : p.size * 0.67f;
            Img(At(s, p.front ? front : back, "Prop", {x0 + p.x, p.y}, {p.size, h}, {0.5f, 0}), sprite)
                ->preserveAspect = true;
        }
    }
    // The start and end areas: a few pieces of their biome.
    for (float x : {400.0f, 760.0f, 1100.0f}) {
        Img(At(s, back, "Prop", {x, 565}, {200, 200}, {0.5f, 0}), "envi_forest_0")->preserveAspect = true;
        Img(At(s, back, "Prop", {kMapW - kRegionW + x + 200, 565}, {200, 200}, {0.5f, 0}), "envi_lava_2")
            ->preserveAspect = true;
    }
}

// Cloud banks over the seams between biomes, with the biome's name on a ribbon.
void BuildPasses(eng::Scene& s, GameObject* map) {
    GameObject* clouds = Fill(s, map, "Clouds");
    struct Puff {
        float dx, y, w;
    };
    const Puff puffs[] = {{-150, 660, 330}, {140, 700, 300}, {0, 780, 380}, {-60, 90, 360}, {120, 40, 340}};
    for (int r = 2; r <= 6; ++r) {
        float x = kRegionW * static_cast<float>(r);
        for (const Puff& p : puffs)
            Img(At(s, clouds, "Cloud", {x + p.dx, p.y}, {p.w, p.w * 0.625f}), "map_cloud", {1, 1, 1, 0.96f});
    }
    for (int b = 0; b < 6; ++b) {
        float x = kRegionW * static_cast<float>(b + 1);
        GameObject* rib = At(s, clouds, std::string("Banner_") + kBiomeKeys[b], {x, 215}, {330, 96});
        Img(rib, "ui_ribbon", kBiomeColors[b])->sliced = true;
        GameObject* t = Fill(s, rib, "Title");
        t->GetComponent<eng::RectTransform>()->anchoredPosition = {0, 10};
        eng::UIBuild::AddText(t, kBiomeTitles[b], 38, Color::White());
    }
    // Start and finish.
    GameObject* start = At(s, clouds, "Start", {kRegionW * 0.78f, 390}, {190, 190});
    Img(start, "icon_flag", kGold)->preserveAspect = true;
    Label(s, start, "Text", {0.5f, 0}, {0, -30}, {300, 60}, "START", 44, Color::White());
    GameObject* end = At(s, clouds, "Finish", {kMapW - kRegionW * 0.72f, 410}, {220, 220});
    Img(end, "icon_crown")->preserveAspect = true;
    Label(s, end, "Text", {0.5f, 0}, {0, -34}, {420, 60}, "MORE TO COME", 40, kGoldText);
}

MapParts BuildMap(eng::Scene& s, MenuController* mc) {
    MapParts mp;
    GameObject* canvas = eng::UIBuild::Canvas(s, "MapCanvas", 0);
    canvas->GetComponent<eng::Canvas>()->safeArea = false;  // the map runs under the notch
    GameObject* map = El(s, canvas, "Map", {0.5f, 0}, {0, 0}, {kMapW, 0}, {0, 0.5f});
    auto* mapRt = map->GetComponent<eng::RectTransform>();
    mapRt->anchorMax = {0.5f, 1};
    mapRt->anchoredPosition = {-NodePos(0).x, 0};
    mp.map = map;
    BuildLandscape(s, map);
    BuildDecor(s, map);
    BuildPasses(s, map);

    // The trail: dots from each node to the next, lit by the node they lead to.
    GameObject* trail = Fill(s, map, "Trail");
    GameObject* nodes = Fill(s, map, "Nodes");
    std::vector<std::vector<eng::Image*>> trails(kMapLevels);
    for (int i = 0; i < kMapLevels; ++i) {
        Vec2 a = i == 0 ? Vec2{kRegionW * 0.78f + 60, 360} : NodePos(i - 1), b = NodePos(i);
        const int dots = 5;
        for (int d = 1; d <= dots; ++d) {
            float t = static_cast<float>(d) / (dots + 1);
            Vec2 p = a + (b - a) * t;
            p.y += 18 * std::sin(t * 3.14159f);  // a gentle sag between nodes
            GameObject* dot = At(s, trail, "Dot", p, {30, 30});
            trails[static_cast<size_t>(i)].push_back(Img(dot, "menu_node", Color::White()));
        }
    }
    for (int i = 0; i < kMapLevels; ++i) {
        bool boss = i % kMapLevelsPerBiome == kMapLevelsPerBiome - 1;
        float size = boss ? 158 : 132;
        GameObject* node = At(s, nodes, std::to_string(i), NodePos(i), {size, size});
        Img(node, "", Color{1, 1, 1, 0}, true);  // the tap area
        node->AddComponent<eng::Button>();
        const std::string num = std::to_string(i + 1);
        // 0: passed.
        GameObject* passed = Fill(s, node, "Passed");
        Img(Fill(s, passed, "Disc"), "menu_node", Color::Rgb(0x58c85a));
        Label(s, passed, "Number", {0.5f, 0.5f}, {0, 4}, {size, size * 0.5f}, num, size * 0.36f, Color::White());
        Icon(s, passed, "Check", {1, 0}, {-14, 14}, {size * 0.36f, size * 0.36f}, "icon_check", kGoldText);
        // 1: current, glowing and swelling.
        GameObject* current = Fill(s, node, "Current");
        Img(El(s, current, "Glow", {0.5f, 0.5f}, {0, 0}, {size * 2.0f, size * 2.0f}), "fx_dot",
            Color::Rgb(0xffe070, 0.8f));
        GameObject* disc = Fill(s, current, "Disc");
        Img(disc, "menu_node", Color::Rgb(0xffa21e));
        Pulse(disc, 1.1f, 1.08f);
        Label(s, current, "Number", {0.5f, 0.5f}, {0, 4}, {size, size * 0.5f}, num, size * 0.4f, Color::White());
        current->SetActive(false);
        // 2: locked.
        GameObject* locked = Fill(s, node, "Locked");
        Img(Fill(s, locked, "Disc"), "menu_node", Color::Rgb(0x8a93a6));
        Icon(s, locked, "Lock", {0.5f, 0.5f}, {0, 4}, {size * 0.46f, size * 0.46f}, "icon_lock", Color::Rgb(0xe8ecf4));
        locked->SetActive(false);
        if (boss) Icon(s, node, "Crown", {0.5f, 1}, {0, 22}, {84, 84}, "icon_crown");
        auto* lc = node->AddComponent<LevelController>();
        lc->biom = i / kMapLevelsPerBiome;
        lc->menuController = mc;
        lc->trail = trails[static_cast<size_t>(i)];
        lc->trailOpen = Color::Rgb(0xfff4d0);
        lc->trailLocked = Color::Rgb(0x303848, 0.55f);
        mp.nodes.push_back(lc);
    }
    // The marker: a badge with the selected tank, bobbing over the chosen node.
    GameObject* markers = Fill(s, map, "Markers");
    mp.marker = At(s, markers, "ChoosenLevel", NodePos(0), {0, 0});
    GameObject* pin = El(s, mp.marker, "Pin", {0.5f, 0.5f}, {0, 70}, {124, 155}, {0.5f, 0});
    Img(pin, "map_marker");
    auto* bob = pin->AddComponent<Bob>();
    bob->amplitude = {0, 18};
    bob->period = 1.0f;
    GameObject* tank = El(s, pin, "Tank", {0.5f, 0}, {0, 96}, {100, 62});
    mp.markerTank = Img(tank, "tank_icon_0");
    mp.markerTank->preserveAspect = true;

    mp.scroller = map->AddComponent<MapScroller>();
    mp.scroller->menu = mc;
    mp.scroller->minX = -NodePos(kMapLevels - 1).x;
    mp.scroller->maxX = -NodePos(0).x;
    for (auto* lc : mp.nodes) lc->scroller = mp.scroller;
    return mp;
}

// ---- The main canvas ----------------------------------------------------------------------------------

// The room between the header and the tab bar; at 21:9 it is 670 units tall.
constexpr float kHeaderH = 146, kTabBarH = 150, kBoxH = 660;
GameObject* BetweenBars(eng::Scene& s, GameObject* parent, const std::string& name) {
    GameObject* c = Fill(s, parent, name);
    auto* rt = c->GetComponent<eng::RectTransform>();
    rt->sizeDelta = {0, -(kHeaderH + kTabBarH)};
    rt->anchoredPosition = {0, (kTabBarH - kHeaderH) * 0.5f};
    return c;
}

// A full-screen sheet under the bars for the roster, missions and shop panels.
GameObject* Sheet(eng::Scene& s, GameObject* panels, const std::string& name, GameObject** content) {
    GameObject* p = Fill(s, panels, name);
    Img(p, "", Color::Rgb(0x0e1830), true);
    GameObject* glow = El(s, p, "Glow", {0.5f, 0.5f}, {0, 0}, {2400, 1400});
    Img(glow, "fx_dot", Color::Rgb(0x2c4f86, 0.55f));
    *content = El(s, BetweenBars(s, p, "Content"), "Box", {0.5f, 0.5f}, {0, 0}, {1600, kBoxH});
    return p;
}

GameObject* Heading(eng::Scene& s, GameObject* parent, const std::string& text, Vec2 pos) {
    GameObject* rib = El(s, parent, "Heading", {0.5f, 0.5f}, pos, {520, 104});
    Img(rib, "ui_ribbon", Color::Rgb(0x3a7ae0))->sliced = true;
    GameObject* t = Fill(s, rib, "Text");
    t->GetComponent<eng::RectTransform>()->anchoredPosition = {0, 10};
    eng::UIBuild::AddText(t, text, 46, Color::White());
    return rib;
}

void StatLine(eng::Scene& s, GameObject* card, Vec2 pos, const std::string& icon, const std::string& name,
              const std::string& value) {
    GameObject* row = El(s, card, name, {0, 1}, pos, {320, 80}, {0, 1});
    Icon(s, row, "Icon", {0, 0.5f}, {34, 0}, {62, 62}, icon);
    Label(s, row, "Name", {0, 0.5f}, {78, 16}, {240, 34}, name, 26, kMuted, eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->pivot = {0, 0.5f};
    Label(s, row, "Value", {0, 0.5f}, {78, -16}, {240, 44}, value, 40, Color::White(), eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->pivot = {0, 0.5f};
}

std::string Decimal1(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f s", static_cast<double>(v));
    return b;
}

void BuildRoster(eng::Scene& s, GameObject* box, MenuController* mc) {
    // The showcase, left.
    const Vec2 show{-370, 40};
    Img(El(s, box, "Rays", {0.5f, 0.5f}, show + Vec2{0, 10}, {760, 760}), "ui_rays", Color::Rgb(0xffd870, 0.45f));
    Img(El(s, box, "Floor", {0.5f, 0.5f}, show + Vec2{0, -120}, {600, 86}), "ui_circle", Color::Black(0.35f));
    mc->tanksHolder = El(s, box, "TanksHolder", {0.5f, 0.5f}, show, {0, 0});
    for (int t = 0; t < kRosterTanks; ++t) {
        GameObject* view = Fill(s, mc->tanksHolder, std::to_string(t));
        GameObject* pic = TankPicture(s, view, "Picture", {0.5f, 0.5f}, {0, -40}, 520, t);
        Punch(pic, 1.06f);
        Label(s, view, "Name", {0.5f, 0.5f}, {0, 250}, {700, 70}, kTankNames[t], 60, kGoldText);
        Label(s, view, "Number", {0.5f, 0.5f}, {0, 196}, {700, 40},
              "TANK " + std::to_string(t + 1) + " OF " + std::to_string(kRosterTanks), 28, kMuted);
        view->SetActive(false);
    }
    GameObject* prev = RoundButton(s, box, "Prev", {0.5f, 0.5f}, {show.x - 360, show.y}, 128, kCardLight, "icon_back");
    Bind(prev, mc, "ChangeActiveTank", -1);
    GameObject* next = RoundButton(s, box, "Next", {0.5f, 0.5f}, {show.x + 360, show.y}, 128, kCardLight, "icon_next");
    Bind(next, mc, "ChangeActiveTank", 1);
    mc->dotsHolder = El(s, box, "Dots", {0.5f, 0.5f}, {show.x, -292}, {0, 0});
    for (int t = 0; t < kRosterTanks; ++t) {
        float x = (static_cast<float>(t) - (kRosterTanks - 1) * 0.5f) * 52;
        Img(El(s, mc->dotsHolder, std::to_string(t), {0.5f, 0.5f}, {x, 0}, {36, 36}), "dot_locked");
    }

    // Stats, upgrades and actions, right.
    mc->tanksStatsHolder = El(s, box, "TanksStats", {0.5f, 0.5f}, {440, 170}, {700, 310});
    for (int t = 0; t < kRosterTanks; ++t) {
        const TankStats& st = StatsOf(t);
        GameObject* card = Panel(s, mc->tanksStatsHolder, std::to_string(t), {0.5f, 0.5f}, {0, 0}, {700, 310}, kCard);
        StatLine(s, card, {30, -24}, "icon_heart", "HEALTH", std::to_string(st.hp));
        StatLine(s, card, {370, -24}, "icon_shoot", "DAMAGE", std::to_string(st.playerDmg));
        StatLine(s, card, {30, -118}, "icon_energy", "RELOAD", Decimal1(st.fireRate));
        StatLine(s, card, {370, -118}, "icon_tab_tanks", "SPEED", std::to_string(static_cast<int>(st.tankSpeed)));
        GameObject* ab = Panel(s, card, "Ability", {0.5f, 0}, {0, 56}, {650, 84}, kNavy);
        GameObject* abIcon = El(s, ab, "Icon", {0, 0.5f}, {46, 0}, {64, 64});
        Img(abIcon, "ui_circle", kBlue);
        Icon(s, abIcon, "Pic", {0.5f, 0.5f}, {0, 0}, {46, 46}, "icon_ability_" + std::to_string(t));
        Label(s, ab, "Caption", {0, 0.5f}, {92, 0}, {200, 40}, "ABILITY", 26, kMuted, eng::TextAlign::Left)
            ->gameObject()
            .GetComponent<eng::RectTransform>()
            ->pivot = {0, 0.5f};
        Label(s, ab, "Name", {0, 0.5f}, {230, 0}, {390, 50}, kAbilityNames[t], 36, kGoldText, eng::TextAlign::Left)
            ->gameObject()
            .GetComponent<eng::RectTransform>()
            ->pivot = {0, 0.5f};
        card->SetActive(false);
    }
    GameObject* up = Panel(s, box, "UpgradeCard", {0.5f, 0.5f}, {440, -55}, {700, 110}, kCard);
    mc->upgradeInfo = up;
    for (int i = 0; i < 3; ++i) {
        GameObject* star =
            El(s, up, "Star" + std::to_string(i), {0, 0.5f}, {66 + 82 * static_cast<float>(i), 2}, {78, 78});
        mc->upgradeStars.push_back(Img(star, "icon_star"));
    }
    Label(s, up, "DmgCaption", {0.5f, 0.5f}, {70, 20}, {200, 34}, "DAMAGE", 24, kMuted);
    mc->extraDmgTxt = Label(s, up, "ExtraDmg", {0.5f, 0.5f}, {70, -18}, {200, 48}, "", 40, kGoldText);
    Label(s, up, "HpCaption", {0.5f, 0.5f}, {250, 20}, {200, 34}, "HEALTH", 24, kMuted);
    mc->extraShieldTxt = Label(s, up, "ExtraShield", {0.5f, 0.5f}, {250, -18}, {200, 48}, "", 40, kGoldText);

    const float rowY = -225;
    mc->upgradeBtn = Button(s, box, "UpgradeBtn", {0.5f, 0.5f}, {265, rowY}, {350, 124}, kOrange);
    Bind(mc->upgradeBtn, mc, "UpgradeTank");
    Label(s, mc->upgradeBtn, "Caption", {0.5f, 0.5f}, {0, 26}, {330, 50}, "UPGRADE", 40, Color::White());
    Icon(s, mc->upgradeBtn, "Coin", {0.5f, 0.5f}, {-46, -22}, {48, 48}, "icon_coin");
    mc->upgradeCostTxt =
        Label(s, mc->upgradeBtn, "Cost", {0.5f, 0.5f}, {28, -22}, {140, 46}, "500", 38, Color::White());
    mc->selectBtn = Button(s, box, "SelectBtn", {0.5f, 0.5f}, {620, rowY}, {320, 124}, kGreen, "SELECT", 44);
    Bind(mc->selectBtn, mc, "ChooseTank");
    // Where the select button would be: the tank goes into the next battle.
    mc->isActiveObj = Panel(s, box, "InUse", {0.5f, 0.5f}, {620, rowY}, {320, 124}, Color::Rgb(0x173a2a));
    Icon(s, mc->isActiveObj, "Check", {0, 0.5f}, {60, 2}, {64, 64}, "icon_check", kGreen);
    Label(s, mc->isActiveObj, "Text", {0.5f, 0.5f}, {32, 2}, {220, 50}, "IN USE", 40, kGreen);
    mc->buyBtn = Button(s, box, "BuyBtn", {0.5f, 0.5f}, {440, rowY}, {460, 124}, kBlue);
    Bind(mc->buyBtn, mc, "BuyTank");
    Label(s, mc->buyBtn, "Caption", {0.5f, 0.5f}, {0, 26}, {420, 50}, "BUY TANK", 40, Color::White());
    Icon(s, mc->buyBtn, "Part", {0.5f, 0.5f}, {-58, -22}, {48, 48}, "icon_part");
    mc->buyCostTxt = Label(s, mc->buyBtn, "Cost", {0.5f, 0.5f}, {22, -22}, {160, 46}, "0", 38, Color::White());
    mc->blockedBtn = Button(s, box, "BlockedBtn", {0.5f, 0.5f}, {440, rowY}, {460, 124}, kGrey);
    Icon(s, mc->blockedBtn, "Lock", {0.5f, 0.5f}, {0, 4}, {70, 70}, "icon_lock");
    mc->blockedBtn->SetActive(false);
}

struct Mission {
    GameObject *ready, *done;
    eng::Image* fill;
    eng::Text* txt;
};

Mission MissionCard(eng::Scene& s, GameObject* box, const std::string& name, float y, const std::string& icon,
                    Color iconColor, const std::string& title, const std::string& info, const std::string& rewardIcon,
                    const std::string& reward, const std::string& claim, Color claimColor, bool withText) {
    Mission m{};
    GameObject* card = Panel(s, box, name, {0.5f, 0.5f}, {0, y}, {1380, 160}, kCard);
    GameObject* disc = El(s, card, "Icon", {0, 0.5f}, {104, 0}, {128, 128});
    Img(disc, "menu_node", iconColor);
    Icon(s, disc, "Pic", {0.5f, 0.5f}, {0, 4}, {70, 70}, icon);
    auto left = [](eng::Text* t) { t->gameObject().GetComponent<eng::RectTransform>()->pivot = {0, 0.5f}; };
    left(Label(s, card, "Title", {0, 0.5f}, {196, 40}, {560, 50}, title, 40, Color::White(), eng::TextAlign::Left));
    left(Label(s, card, "Info", {0, 0.5f}, {196, 2}, {560, 34}, info, 26, kMuted, eng::TextAlign::Left));
    m.fill = Bar(s, card, "Progress", {0, 0.5f}, {486, -44}, {580, 44}, kGold);
    if (withText) {
        GameObject* bar = m.fill->gameObject().parent();
        m.txt = Label(s, bar, "Count", {0.5f, 0.5f}, {0, 1}, {560, 40}, "0", 30, Color::White());
    }
    GameObject* prize = Panel(s, card, "Reward", {1, 0.5f}, {-440, 0}, {200, 96}, kNavy);
    Icon(s, prize, "Icon", {0, 0.5f}, {48, 0}, {66, 66}, rewardIcon);
    Label(s, prize, "Amount", {0.5f, 0.5f}, {30, 2}, {120, 56}, reward, 40, kGoldText);
    m.ready = Button(s, card, "ReadyBtn", {1, 0.5f}, {-170, 0}, {270, 116}, claimColor, claim, 40);
    m.done = El(s, card, "Done", {1, 0.5f}, {-170, 0}, {270, 116});
    Img(m.done, "ui_panel", Color::Rgb(0x1a2a40))->sliced = true;
    Icon(s, m.done, "Check", {0, 0.5f}, {56, 2}, {64, 64}, "icon_check", kGreen);
    Label(s, m.done, "Text", {0.5f, 0.5f}, {30, 2}, {160, 50}, "DONE", 40, kGreen);
    m.done->SetActive(false);
    return m;
}

void BuildMissions(eng::Scene& s, GameObject* box, MenuController* mc) {
    Heading(s, box, "MISSIONS", {0, 280});
    Mission video = MissionCard(s, box, "Video", 135, "icon_video", kBlue, "Daily video",
                                "Watch a short video once a day", "icon_gem", "10", "WATCH", kBlue, false);
    // The daily gems come from a rewarded video: the ad button pays through GemsAds when it ends.
    auto* ads = video.ready->AddComponent<RewardedAdsButton>();
    ads->myPlacementId = "Gems";
    ads->menuController = mc;
    mc->adsReadyBtn = video.ready;
    mc->adsWatchedObj = video.done;
    mc->adsRewardFill = video.fill;
    Mission kills = MissionCard(s, box, "Kills", -40, "crosshair", kRed, "Destroy 100 enemies",
                                "Total of all campaign battles, once a day", "icon_coin", "100", "CLAIM", kGreen, true);
    Bind(kills.ready, mc, "Get100KillReward");
    mc->kill100ReadyBtn = kills.ready;
    mc->kill100WatchedObj = kills.done;
    mc->kill100RewardFill = kills.fill;
    mc->kill100Txt = kills.txt;
    Mission levels = MissionCard(s, box, "Levels", -215, "icon_flag", kOrange, "Win 10 levels",
                                 "Pays again every ten levels", "icon_part", "200", "CLAIM", kGreen, true);
    Bind(levels.ready, mc, "Get10LvlReward");
    mc->finish10ReadyBtn = levels.ready;
    mc->finish10WatchedObj = levels.done;
    mc->finish10RewardFill = levels.fill;
    mc->finish10Txt = levels.txt;
}

// A heap of currency icons for a shop card, bigger for bigger offers.
void Heap(eng::Scene& s, GameObject* parent, const std::string& icon, int count) {
    const Vec2 spots[] = {{0, 0}, {-42, -20}, {42, -20}, {-21, 24}, {24, 27}, {0, -40}};
    for (int i = count - 1; i >= 0; --i) Icon(s, parent, "Piece", {0.5f, 0.5f}, spots[i], {90, 90}, icon);
}

GameObject* OfferCard(eng::Scene& s, GameObject* page, float x, const Offer& o, int heap, eng::Behaviour* target,
                      const std::string& badge = "", float y = -120) {
    bool coins = o.coins > 0;
    std::string icon = coins ? "icon_coin" : (o.parts > 0 ? "icon_part" : "icon_energy");
    int amount = coins ? o.coins : (o.parts > 0 ? o.parts : o.energy);
    GameObject* card = Panel(s, page, o.name, {0.5f, 0.5f}, {x, y}, {330, 380}, kCard);
    Img(El(s, card, "Rays", {0.5f, 0.5f}, {0, 85}, {340, 340}), "ui_rays", Color::Rgb(0xffe6a0, 0.5f));
    GameObject* pic = El(s, card, "Picture", {0.5f, 0.5f}, {0, 85}, {0, 0});
    Heap(s, pic, icon, heap);
    Label(s, card, "Amount", {0.5f, 0.5f}, {0, -30}, {300, 60}, std::to_string(amount), 60, Color::White());
    std::string what = coins ? "COINS" : (o.parts > 0 ? "PARTS" : "ENERGY");
    if (!badge.empty()) what = badge;
    Label(s, card, "What", {0.5f, 0.5f}, {0, -78}, {310, 32}, what, 26, kMuted);
    GameObject* buy = Button(s, card, "Price", {0.5f, 0}, {0, 58}, {270, 96}, kGreen);
    Icon(s, buy, "Gem", {0.5f, 0.5f}, {-42, 4}, {56, 56}, "icon_gem");
    Label(s, buy, "Cost", {0.5f, 0.5f}, {26, 4}, {120, 56}, std::to_string(o.gems), 44, Color::White());
    Bind(buy, target, o.name);
    return card;
}

void BuildShopPanel(eng::Scene& s, GameObject* box, MenuController* mc) {
    Heading(s, box, "SHOP", {0, 280});
    const char* const names[2] = {"COINS", "PARTS"};
    const char* const icons[2] = {"icon_coin", "icon_part"};
    for (int c = 0; c < 2; ++c) {
        GameObject* chip =
            El(s, box, std::to_string(c), {0.5f, 0.5f}, {-150 + 300 * static_cast<float>(c), 170}, {260, 96});
        Img(chip, c == 0 ? "ui_chip_on" : "ui_chip_off", Color::White(), true)->sliced = true;
        chip->AddComponent<eng::Button>();
        Bind(chip, mc, "ShopChangeType", c);
        Icon(s, chip, "Icon", {0, 0.5f}, {46, 2}, {56, 56}, icons[c]);
        Label(s, chip, "Text", {0.5f, 0.5f}, {26, 4}, {170, 50}, names[c], 36, Color::White());
        mc->shopTypeBtns.push_back(chip);
        GameObject* page = El(s, box, std::string("Page") + names[c], {0.5f, 0.5f}, {0, 0}, {0, 0});
        for (int i = 0; i < 4; ++i)
            OfferCard(s, page, -555 + 370 * static_cast<float>(i), kMenuOffers[c * 4 + i], 1 + i + (i == 3 ? 2 : 0),
                      mc);
        page->SetActive(c == 0);
        mc->shopOblects.push_back(page);
    }
    mc->activeTypeBtnSprite = eng::Sprites::Get("ui_chip_on");
    mc->notActiveTypeBtnSprite = eng::Sprites::Get("ui_chip_off");
}

void BuildHeader(eng::Scene& s, GameObject* canvas, MenuController* mc, ShopController* shop) {
    GameObject* shade = El(s, canvas, "TopShade", {0.5f, 1}, {0, 0}, {0, 190}, {0.5f, 1});
    auto* rt = shade->GetComponent<eng::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {400, 190};
    Img(shade, "ui_gradient", Color::Rgb(0x08101e, 0.8f));
    GameObject* badge = El(s, canvas, "LevelBadge", {0, 1}, {92, -78}, {128, 128});
    Img(badge, "ui_badge");
    mc->levelTxt = Label(s, badge, "Level", {0.5f, 0.5f}, {0, 8}, {110, 60}, "0", 54, Color::White());
    Label(s, badge, "Caption", {0.5f, 0}, {0, -4}, {160, 30}, "LEVEL", 24, kGoldText);
    // Balances; coins and parts open the exchange shop.
    mc->coinsTxt = Pill(s, canvas, "Coins", {0.5f, 1}, {-320, -72}, 250, "icon_coin");
    mc->gemsTxt = Pill(s, canvas, "Gems", {0.5f, 1}, {-10, -72}, 220, "icon_gem");
    mc->partsTxt = Pill(s, canvas, "Parts", {0.5f, 1}, {300, -72}, 250, "icon_part");
    for (auto [pillName, page] : {std::pair<const char*, int>{"Coins", 2}, {"Parts", 1}}) {
        GameObject* pill = nullptr;
        for (auto* c : canvas->children())
            if (c->name == pillName) pill = c;
        GameObject* plus = RoundButton(s, pill, "Plus", {1, 0.5f}, {0, 0}, 72, kGreen, "icon_plus");
        Bind(plus, shop, "OpenShopCanvas", page);
        // The amount keeps clear of the plus.
        pill->FindChild("Amount")->GetComponent<eng::RectTransform>()->anchoredPosition.x = 2;
    }
    // Right: the workshop, the rating, the sound.
    GameObject* workshop = RoundButton(s, canvas, "WorkshopBtn", {1, 1}, {-300, -72}, 100, kCardLight, "icon_wrench");
    Bind(workshop, mc, "SceneTransitionPerform", std::string("Upgrade"));
    GameObject* rate = RoundButton(s, canvas, "RateBtn", {1, 1}, {-190, -72}, 100, kCardLight, "icon_star");
    Bind(rate, mc, "OpenRatePopUp", true);
    GameObject* sound = El(s, canvas, "SoundBtn", {1, 1}, {-80, -72}, {100, 100});
    Img(sound, "menu_node", kCardLight, true);
    sound->AddComponent<eng::Button>();
    GameObject* on = Icon(s, sound, "On", {0.5f, 0.5f}, {0, 4}, {54, 54}, "icon_sound_on");
    GameObject* off = Icon(s, sound, "Off", {0.5f, 0.5f}, {0, 4}, {54, 54}, "icon_sound_off");
    auto* sb = sound->AddComponent<SoundBtnController>();
    sb->onImage = on;
    sb->ofImage = off;
}

void BuildTabs(eng::Scene& s, GameObject* canvas, MenuController* mc) {
    Panel(s, canvas, "TabBar", {0.5f, 0}, {0, 40}, {1500, 200}, Color::Rgb(0x0a1224, 0.9f));
    mc->btnsHolder = El(s, canvas, "Tabs", {0.5f, 0}, {0, 78}, {0, 0});
    const char* const names[4] = {"MAP", "TANKS", "MISSIONS", "SHOP"};
    const char* const icons[4] = {"icon_tab_map", "icon_tab_tanks", "icon_tab_missions", "icon_tab_shop"};
    mc->tabColor = Color::Rgb(0x2e4668);
    mc->activeTabColor = Color::Rgb(0xffb02a);
    for (int i = 0; i < 4; ++i) {
        GameObject* tab = Button(s, mc->btnsHolder, names[i], {0.5f, 0.5f}, {-495 + 330 * static_cast<float>(i), 0},
                                 {270, 118}, i == 0 ? mc->activeTabColor : mc->tabColor);
        Bind(tab, mc, "PressMenuBtn", i);
        Icon(s, tab, "Icon", {0.5f, 0.5f}, {0, 22}, {62, 62}, icons[i]);
        Label(s, tab, "Text", {0.5f, 0.5f}, {0, -30}, {250, 36}, names[i], 28, Color::White());
        if (i == 0) tab->transform.localScale = {1.2f, 1.2f, 1.2f};
        if (i == 2) {
            mc->missionReadyNotify = El(s, tab, "Notify", {1, 1}, {-8, -8}, {48, 48});
            Img(mc->missionReadyNotify, "menu_node", kRed);
            Label(s, mc->missionReadyNotify, "Mark", {0.5f, 0.5f}, {0, 2}, {48, 40}, "!", 34, Color::White());
            Pulse(mc->missionReadyNotify, 0.8f, 1.15f);
            mc->missionReadyNotify->SetActive(false);
        }
    }
}

void BuildMapPanel(eng::Scene& s, GameObject* panel, MenuController* mc, MapScroller* scroller) {
    GameObject* c = BetweenBars(s, panel, "Content");
    scroller->zone = c;  // a drag of the map starts between the bars
    GameObject* play = Button(s, c, "PlayBtn", {1, 0}, {-250, 84}, {420, 156}, kGreen);
    Bind(play, mc, "StartLevel");
    play->GetComponent<eng::Button>()->key = eng::Key::Enter;
    Icon(s, play, "Icon", {0, 0.5f}, {70, 6}, {84, 84}, "icon_play");
    Label(s, play, "Caption", {0.5f, 0.5f}, {40, 26}, {300, 70}, "PLAY", 68, Color::White());
    mc->playLevelTxt = Label(s, play, "Level", {0.5f, 0.5f}, {40, -36}, {330, 40}, "LEVEL 1", 28, Color::Rgb(0xeaffe0));
    Pulse(play, 1.6f, 1.04f);
    scroller->exclude.push_back(play);
    mc->tutorialHand = El(s, c, "TutorialHand", {1, 0}, {-58, 4}, {150, 150});
    Img(mc->tutorialHand, "hand");
    auto* bob = mc->tutorialHand->AddComponent<Bob>();
    bob->amplitude = {-22, 22};
    bob->period = 0.8f;
    mc->tutorialHand->SetActive(false);
}

void BuildRatePopUp(eng::Scene& s, MenuController* mc) {
    GameObject* canvas = eng::UIBuild::Canvas(s, "PopUps", 20);
    GameObject* root = Fill(s, canvas, "RatePopUp");
    Img(root, "", Color::Black(0.6f), true);
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 580}, Color::Rgb(0x1c2c48, 0.98f));
    Heading(s, panel, "RATE US", {0, 290});
    Label(s, panel, "Question", {0.5f, 0.5f}, {0, 120}, {820, 60}, "Enjoying the battles?", 48, Color::White());
    for (int i = 0; i < 5; ++i) {
        GameObject* st =
            Icon(s, panel, "Star", {0.5f, 0.5f}, {-240 + 120 * static_cast<float>(i), 10}, {110, 110}, "icon_star");
        Pulse(st, 1.2f + 0.1f * static_cast<float>(i), 1.06f);
    }
    Label(s, panel, "Ask", {0.5f, 0.5f}, {0, -84}, {820, 44}, "Five stars keep the tanks rolling!", 32, kMuted);
    GameObject* later = Button(s, panel, "LaterBtn", {0.5f, 0}, {-190, 90}, {320, 120}, kGrey, "LATER", 44);
    Bind(later, mc, "OpenRatePopUp", false);
    GameObject* rate = Button(s, panel, "RateNowBtn", {0.5f, 0}, {190, 90}, {320, 120}, kGreen, "RATE", 44);
    Bind(rate, mc, "OpenRatePopUp", false);
    root->SetActive(false);
    mc->RatePopUp = root;
}

void BuildShopOverlay(eng::Scene& s, ShopController* shop) {
    GameObject* canvas = eng::UIBuild::Canvas(s, "ShopCanvas", 30);
    shop->ShopCanvas = canvas;
    GameObject* bg = Fill(s, canvas, "Backdrop");
    Img(bg, "", Color::Rgb(0x0e1830), true);
    Img(El(s, canvas, "Glow", {0.5f, 0.5f}, {0, 0}, {2400, 1400}), "fx_dot", Color::Rgb(0x3a2c70, 0.6f));
    GameObject* shade = El(s, canvas, "TopShade", {0.5f, 1}, {0, 0}, {4000, 190}, {0.5f, 1});
    Img(shade, "ui_gradient", Color::Rgb(0x050a14, 0.8f));
    Label(s, canvas, "Title", {0, 1}, {190, -72}, {300, 70}, "DEPOT", 60, kGoldText);
    shop->coinsTxt = Pill(s, canvas, "Coins", {0.5f, 1}, {-300, -72}, 230, "icon_coin");
    shop->gemsTxt = Pill(s, canvas, "Gems", {0.5f, 1}, {-40, -72}, 220, "icon_gem");
    shop->partsTxt = Pill(s, canvas, "Parts", {0.5f, 1}, {210, -72}, 220, "icon_part");
    shop->energyTxt = Pill(s, canvas, "Energy", {0.5f, 1}, {460, -72}, 220, "icon_energy");
    GameObject* close = RoundButton(s, canvas, "CloseBtn", {1, 1}, {-80, -72}, 100, kRed, "icon_close");
    Bind(close, shop, "CloseShopCanvas");

    GameObject* box = El(s, BetweenBars(s, canvas, "Content"), "Box", {0.5f, 0.5f}, {0, 0}, {1600, kBoxH});
    const char* const names[3] = {"ENERGY", "PARTS", "COINS"};
    const char* const icons[3] = {"icon_energy", "icon_part", "icon_coin"};
    shop->tabColor = Color::Rgb(0x2e4668);
    shop->activeTabColor = Color::Rgb(0xffb02a);
    for (int p = 0; p < 3; ++p) {
        GameObject* tab = Button(s, box, std::string("Tab") + names[p], {0.5f, 0.5f},
                                 {-640, 170 - 150 * static_cast<float>(p)}, {290, 118}, shop->tabColor);
        Bind(tab, shop, "ChangeShopItems", p);
        Icon(s, tab, "Icon", {0, 0.5f}, {56, 4}, {68, 68}, icons[p]);
        Label(s, tab, "Text", {0.5f, 0.5f}, {32, 4}, {200, 44}, names[p], 36, Color::White());
        shop->pageTabs.push_back(tab);
        GameObject* page = El(s, box, std::string("Page") + names[p], {0.5f, 0.5f}, {170, 0}, {0, 0});
        page->SetActive(false);
        shop->shopItems.push_back(page);
    }
    // Energy: two exchanges and a free handful.
    OfferCard(s, shop->shopItems[0], -360, kShopOffers[0], 2, shop, "", 0);
    OfferCard(s, shop->shopItems[0], 0, kShopOffers[1], 4, shop, "", 0);
    GameObject* gift = Panel(s, shop->shopItems[0], "AddEnergy", {0.5f, 0.5f}, {360, 0}, {330, 380}, kCard);
    Img(El(s, gift, "Rays", {0.5f, 0.5f}, {0, 85}, {340, 340}), "ui_rays", Color::Rgb(0xa0ffa0, 0.5f));
    Heap(s, El(s, gift, "Picture", {0.5f, 0.5f}, {0, 85}, {0, 0}), "icon_energy", 1);
    Label(s, gift, "Amount", {0.5f, 0.5f}, {0, -30}, {300, 60}, "5", 60, Color::White());
    Label(s, gift, "What", {0.5f, 0.5f}, {0, -78}, {310, 32}, "ENERGY", 26, kMuted);
    GameObject* free = Button(s, gift, "Free", {0.5f, 0}, {0, 58}, {270, 96}, kBlue, "FREE", 44);
    Bind(free, shop, "AddEnergy");
    // Parts, then coins, each with a bonus on the largest.
    OfferCard(s, shop->shopItems[1], -360, kShopOffers[2], 1, shop, "", 0);
    OfferCard(s, shop->shopItems[1], 0, kShopOffers[3], 3, shop, "", 0);
    OfferCard(s, shop->shopItems[1], 360, kShopOffers[4], 5, shop, "PARTS + 5 ENERGY", 0);
    OfferCard(s, shop->shopItems[2], -360, kShopOffers[5], 1, shop, "", 0);
    OfferCard(s, shop->shopItems[2], 0, kShopOffers[6], 3, shop, "", 0);
    OfferCard(s, shop->shopItems[2], 360, kShopOffers[7], 5, shop, "COINS + 40 PARTS", 0);
    canvas->SetActive(false);
}


void BuildMenu(eng::Scene& s) {
    GameObject* camObj = s.Create("Main Camera");
    camObj->AddComponent<eng::Camera>()->background = Color::Rgb(0x0e1830);

    // The controller first: its first-run defaults are the ones a new player gets.
    GameObject* menuObj = s.Create("MenuController");
    auto* mc = menuObj->AddComponent<MenuController>();
    AddSound(menuObj, "click", 0.8f);  // clickSound: the source on the menu's own object
    GameObject* audio = s.Create("Audio");
    mc->notEnouthSound = AddSound(audio, "refuse");
    mc->upgradeSound = AddSound(audio, "levelUp", 0.8f);
    mc->music = AddSound(audio, "music_menu", 0);
    mc->music->loop = true;
    mc->music->Play();
    for (int t = 0; t < kRosterTanks; ++t) mc->tankIcons.push_back(eng::Sprites::Get("tank_icon_" + std::to_string(t)));
    mc->biomeNames.assign(std::begin(kBiomeTitles), std::end(kBiomeTitles));
    mc->OpenDotSprite = eng::Sprites::Get("dot_owned");
    mc->closedDotSprite = eng::Sprites::Get("dot_locked");

    GameObject* shopObj = s.Create("ShopController");
    auto* shop = shopObj->AddComponent<ShopController>();
    shop->clickSound = AddSound(shopObj, "click", 0.8f);
    shop->notEnouthSound = mc->notEnouthSound;
    shop->buySound = AddSound(shopObj, "coin");

    MapParts mp = BuildMap(s, mc);
    mc->map = mp.map;
    mc->choosenLevelImage = mp.marker;
    mc->markerTankImage = mp.markerTank;
    mc->mapScroller = mp.scroller;

    GameObject* main = eng::UIBuild::Canvas(s, "MainCanvas", 10);
    mc->mainCanvas = main;
    shop->mainCanvasHolder = main;
    main->AddComponent<MenuRefresh>()->menu = mc;
    // Panels first, so the bars stay over their sheets.
    mc->panelsHolder = Fill(s, main, "Panels");
    GameObject* mapPanel = Fill(s, mc->panelsHolder, "MapPanel");
    BuildMapPanel(s, mapPanel, mc, mp.scroller);
    AddModeButtons(s, mapPanel, mc);
    GameObject* box = nullptr;
    GameObject* tanks = Sheet(s, mc->panelsHolder, "TanksPanel", &box);
    BuildRoster(s, box, mc);
    GameObject* missions = Sheet(s, mc->panelsHolder, "MissionsPanel", &box);
    BuildMissions(s, box, mc);
    GameObject* shopPanel = Sheet(s, mc->panelsHolder, "ShopPanel", &box);
    BuildShopPanel(s, box, mc);
    tanks->SetActive(false);
    missions->SetActive(false);
    shopPanel->SetActive(false);
    BuildHeader(s, main, mc, shop);
    BuildTabs(s, main, mc);

    BuildRatePopUp(s, mc);
    BuildShopOverlay(s, shop);

    GameObject* fade = eng::UIBuild::Canvas(s, "Transition", 100);
    mc->transitionImage = Img(Fill(s, fade, "Black"), "", Color::Black(0));
}

}  // namespace

void RegisterMenuScene() { eng::Engine::RegisterScene("Menu", BuildMenu); }

}  // namespace game
