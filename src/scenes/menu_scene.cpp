// The main menu: a map canvas that scrolls through the six biomes under a main canvas of the balances,
// the tab bar and the four panels; a pop-up canvas; the exchange shop overlay; the fade.
#include "scenes/menu_scene.h"

#include <iterator>
#include <string>

#include "assets/sounds.h"
#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "menu/shop_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/menu_build.h"
#include "scenes/screen_base.h"
#include "scenes/menu_modes.h"

namespace game {

namespace {

using namespace menu_build;

void BuildMenu(eng::Scene& s) {
    // The controller first: its first-run defaults are the ones a new player gets.
    auto* mc =
        BuildScreenBase<MenuController>(s, "MenuController", "music_menu", [](MenuController& c, GameObject* audio) {
            c.notEnouthSound = AddSound(audio, "refuse");
            c.upgradeSound = AddSound(audio, "levelUp", 0.8f);
        });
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

    mc->transitionImage = BuildFadeCanvas(s);
}

}  // namespace

void RegisterMenuScene() { eng::Engine::RegisterScene("Menu", BuildMenu); }

}  // namespace game