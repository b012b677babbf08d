// The menu's level map: the landscape across the six biomes, its decor and passes, the level nodes, and
// the map panel over it.
#include <cmath>
#include <string>
#include <vector>

#include "menu/level_controller.h"
#include "menu/menu_controller.h"
#include "scenes/menu_build.h"

namespace game::menu_build {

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

// Lets the biome left of a seam fade out into the one right of it: a copy of the left tile continued past
// the seam in bands, each shown at the ramp's alpha over its part, so the fade is one layer deep. The tiles
// repeat seamlessly, so the continuation matches the tile it grows out of.
template <class Make>
void CrossFade(float fadeW, float tileW, Make make) {
    constexpr int kSteps = 28;
    for (int j = 1; j <= kSteps; ++j) {
        float t = (static_cast<float>(j) - 0.5f) / kSteps;
        eng::Image* im = make();
        im->color.a = 1 - t * t * (3 - 2 * t);
        im->fillMethod = eng::FillMethod::Horizontal;
        im->fillFrom = fadeW * static_cast<float>(j - 1) / kSteps / tileW;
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
        skRt->SetAnchorMax({0, 1});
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
            st->GetComponent<eng::RectTransform>()->SetAnchorMax({0, 1});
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
        t->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 10});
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
    mapRt->SetAnchorMax({0.5f, 1});
    mapRt->SetAnchoredPosition({-NodePos(0).x, 0});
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
    for (auto& lc : mp.nodes) lc->scroller = mp.scroller;
    return mp;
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
    // The hand pokes the button's lower edge from below, clear of its caption and level line.
    mc->tutorialHand = El(s, c, "TutorialHand", {1, 0}, {-85, -70}, {150, 150});
    Img(mc->tutorialHand, "hand");
    auto* bob = mc->tutorialHand->AddComponent<Bob>();
    bob->amplitude = {-22, 22};
    bob->period = 0.8f;
    mc->tutorialHand->SetActive(false);
}

}  // namespace game::menu_build
