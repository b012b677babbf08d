#pragma once
// What the menu scene's builder files share: the biome and tank names, the bars' sizes, the map's
// handles and the panels each file builds.
#include <string>
#include <vector>

#include "menu/level_controller.h"
#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "menu/shop_controller.h"
#include "menu/widgets.h"
#include "platform/object.h"
#include "scenes/menu_scene.h"

namespace game::menu_build {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace ui;

inline const char* const kBiomeKeys[6] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};
inline const char* const kBiomeTitles[6] = {"FOREST", "DESERT", "JUNGLE", "DEADLAND", "SNOW", "LAVA"};
inline constexpr Color kBiomeColors[6] = {Color::Rgb(0x43a047), Color::Rgb(0xe09a3a), Color::Rgb(0x1e8f66),
                                          Color::Rgb(0x857a74), Color::Rgb(0x5aa4e0), Color::Rgb(0xe0522a)};
inline const char* const kTankNames[kRosterTanks] = {"RECRUIT",  "BULWARK", "STORMER",  "INFERNO", "HORNET", "RICOCHET",
                                                     "MARAUDER", "DRAGON",  "TWINFANG", "QUAKE",   "METEOR", "TITAN"};
inline const char* const kAbilityNames[kRosterTanks] = {"Rifle burst", "Shield",     "Thunder",     "Fireball",
                                                        "Rapid fire",  "Ricochet",   "Rifle burst", "Flamethrower",
                                                        "Twin shells", "Shock wave", "Meteors",     "Twin ricochet"};

// The room between the header and the tab bar; at 21:9 it is 670 units tall.
inline constexpr float kHeaderH = 146, kTabBarH = 150, kBoxH = 660;

// What the map builder hands to the menu's wiring.
struct MapParts {
    eng::Ref<GameObject> map, marker;
    eng::Ref<eng::Image> markerTank;
    std::vector<eng::Ref<LevelController>> nodes;
    eng::Ref<MapScroller> scroller;
};

// The map (menu_map.cpp).
MapParts BuildMap(eng::Scene& s, MenuController* mc);
void BuildMapPanel(eng::Scene& s, GameObject* panel, MenuController* mc, MapScroller* scroller);

// The frame (menu_bars.cpp).
GameObject* BetweenBars(eng::Scene& s, GameObject* parent, const std::string& name);
GameObject* Sheet(eng::Scene& s, GameObject* panels, const std::string& name, GameObject** content);
GameObject* Heading(eng::Scene& s, GameObject* parent, const std::string& text, Vec2 pos);
void StatLine(eng::Scene& s, GameObject* card, Vec2 pos, const std::string& icon, const std::string& name,
              const std::string& value);
std::string Decimal1(float v);  // "2.5 s"
void BuildHeader(eng::Scene& s, GameObject* canvas, MenuController* mc, ShopController* shop);
void BuildTabs(eng::Scene& s, GameObject* canvas, MenuController* mc);
void BuildRatePopUp(eng::Scene& s, MenuController* mc);

// The panels.
void BuildRoster(eng::Scene& s, GameObject* box, MenuController* mc);
void BuildMissions(eng::Scene& s, GameObject* box, MenuController* mc);
void BuildShopPanel(eng::Scene& s, GameObject* box, MenuController* mc);
void BuildShopOverlay(eng::Scene& s, ShopController* shop);

}  // namespace game::menu_build
