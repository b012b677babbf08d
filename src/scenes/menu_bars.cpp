// The menu's frame: the sheets between the bars, the header with the balances, the tab bar, the rate
// pop-up.
#include <cstdio>
#include <string>

#include "menu/menu_controller.h"
#include "menu/shop_controller.h"
#include "scenes/menu_build.h"
#include "shell/sound.h"

namespace game::menu_build {

// ---- The main canvas ----------------------------------------------------------------------------------

GameObject* BetweenBars(eng::Scene& s, GameObject* parent, const std::string& name) {
    // Shrinks a full-size child by both bars, then shifts it so each end clears its own bar: 146 +
    // 150 takes 296 units, 148 from each end, and the shift of (150 - 146) / 2 = 2 upwards leaves
    // 146 free at the top and 150 at the bottom.
    GameObject* c = Fill(s, parent, name);
    auto* rt = c->GetComponent<eng::RectTransform>();
    rt->SetSizeDelta({0, -(kHeaderH + kTabBarH)});
    rt->SetAnchoredPosition({0, (kTabBarH - kHeaderH) * 0.5f});
    return c;
}

// A full-screen sheet under the bars for the roster, missions and shop panels.
GameObject* Sheet(eng::Scene& s, GameObject* panels, const std::string& name, GameObject** content) {
    // Hands back two objects: the return value is the whole sheet, backdrop included, while
    // `content` receives the fixed 1600 by 660 box centred between the bars, which the panel's
    // widgets go into. `content` is written unconditionally, so it must not be null.
    GameObject* p = Fill(s, panels, name);
    Img(p, "", Color::Rgb(0x0e1830), true);
    GameObject* glow = El(s, p, "Glow", {0.5f, 0.5f}, {0, 0}, {2400, 1400});
    Img(glow, "bg_glow_sheet", Color::White());
    *content = El(s, BetweenBars(s, p, "Content"), "Box", {0.5f, 0.5f}, {0, 0}, {1600, kBoxH});
    return p;
}

GameObject* Heading(eng::Scene& s, GameObject* parent, const std::string& text, Vec2 pos) {
    GameObject* rib = El(s, parent, "Heading", {0.5f, 0.5f}, pos, {520, 104});
    Img(rib, "ui_ribbon", Color::Rgb(0x3a7ae0))->sliced = true;
    GameObject* t = Fill(s, rib, "Text");
    // Lifts the text 10 units above the ribbon's middle, as on the map's biome banners.
    t->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 10});
    eng::UIBuild::AddText(t, text, 46, Color::White());
    return rib;
}

// `pos` is measured from the card's top-left corner to the row's own, so rows further down need a
// more negative y. The row object is named after the stat, which makes its "Value" label findable
// through that name.
void StatLine(eng::Scene& s, GameObject* card, Vec2 pos, const std::string& icon, const std::string& name,
              const std::string& value) {
    GameObject* row = El(s, card, name, {0, 1}, pos, {320, 80}, {0, 1});
    Icon(s, row, "Icon", {0, 0.5f}, {34, 0}, {62, 62}, icon);
    // The pivot moves to the left edge so that x = 78 is where the text begins, clear of the icon,
    // whose 62 units centred on 34 end at 65.
    Label(s, row, "Name", {0, 0.5f}, {78, 16}, {240, 34}, name, 26, kMuted, eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->SetPivot({0, 0.5f});
    Label(s, row, "Value", {0, 0.5f}, {78, -16}, {240, 44}, value, 40, Color::White(), eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->SetPivot({0, 0.5f});
}

// Rounds to one decimal, so 2.46 gives "2.5 s". The 16 bytes leave 11 characters before the point,
// sign included; snprintf cuts anything longer instead of overrunning the buffer.
std::string Decimal1(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f s", static_cast<double>(v));
    return b;
}

void BuildHeader(eng::Scene& s, GameObject* canvas, MenuController* mc, ShopController* shop) {
    GameObject* shade = El(s, canvas, "TopShade", {0.5f, 1}, {0, 0}, {0, 190}, {0.5f, 1});
    auto* rt = shade->GetComponent<eng::RectTransform>();
    // The anchors span the canvas width, so the size's x is now an addition to that width: 400
    // carries the shade 200 units past each side.
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({400, 190});
    Img(shade, "ui_gradient", Color::Rgb(0x08101e, 0.8f));
    GameObject* badge = El(s, canvas, "LevelBadge", {0, 1}, {92, -78}, {128, 128});
    Img(badge, "ui_badge");
    mc->levelTxt = Label(s, badge, "Level", {0.5f, 0.5f}, {0, 8}, {110, 60}, "0", 54, Color::White());
    Label(s, badge, "Caption", {0.5f, 0}, {0, -4}, {160, 30}, "LEVEL", 24, kGoldText);
    // Balances; coins and parts open the exchange shop.
    mc->coinsTxt = Pill(s, canvas, "Coins", {0.5f, 1}, {-320, -72}, 250, "icon_coin");
    mc->gemsTxt = Pill(s, canvas, "Gems", {0.5f, 1}, {-10, -72}, 220, "icon_gem");
    mc->partsTxt = Pill(s, canvas, "Parts", {0.5f, 1}, {300, -72}, 250, "icon_part");
    // The number is the page passed to OpenShopCanvas. Gems are left out, so that pill gets no
    // plus.
    for (auto [pillName, page] : {std::pair<const char*, int>{"Coins", 2}, {"Parts", 1}}) {
        GameObject* pill = nullptr;
        // The pills are looked up by name among the canvas's direct children, so they must be
        // built before this loop and under these same names; with no match `pill` stays null and
        // the FindChild call below would go through a null pointer.
        for (auto* c : canvas->children())
            if (c->name == pillName) pill = c;
        GameObject* plus = RoundButton(s, pill, "Plus", {1, 0.5f}, {0, 0}, 72, kGreen, "icon_plus");
        Bind(plus, shop, "OpenShopCanvas", page);
        // The amount keeps clear of the plus.
        pill->FindChild("Amount")->GetComponent<eng::RectTransform>()->SetAnchoredX(2);
    }
    // Right: the workshop, the rating, the sound.
    GameObject* workshop = RoundButton(s, canvas, "WorkshopBtn", {1, 1}, {-300, -72}, 100, kCardLight, "icon_wrench");
    // The argument is the target scene's name and has to match one in GameSceneNames.
    Bind(workshop, mc, "SceneTransitionPerform", std::string("Upgrade"));
    GameObject* rate = RoundButton(s, canvas, "RateBtn", {1, 1}, {-190, -72}, 100, kCardLight, "icon_star");
    Bind(rate, mc, "OpenRatePopUp", true);
    GameObject* sound = El(s, canvas, "SoundBtn", {1, 1}, {-80, -72}, {100, 100});
    Img(sound, "menu_node", kCardLight, true);
    sound->AddComponent<eng::Button>();
    // Both icons sit on the same spot, and the controller receives the pair so it can tell them
    // apart.
    GameObject* on = Icon(s, sound, "On", {0.5f, 0.5f}, {0, 4}, {54, 54}, "icon_sound_on");
    GameObject* off = Icon(s, sound, "Off", {0.5f, 0.5f}, {0, 4}, {54, 54}, "icon_sound_off");
    auto* sb = sound->AddComponent<SoundBtnController>();
    sb->onImage = on;
    sb->ofImage = off;
}

void BuildTabs(eng::Scene& s, GameObject* canvas, MenuController* mc) {
    Panel(s, canvas, "TabBar", {0.5f, 0}, {0, 40}, {1500, 200}, Color::Rgb(0x0a1224, 0.9f));
    // A holder without size, so the tabs' positions count from a single point 78 units above the
    // bottom edge.
    mc->btnsHolder = El(s, canvas, "Tabs", {0.5f, 0}, {0, 78}, {0, 0});
    const char* const names[4] = {"MAP", "TANKS", "MISSIONS", "SHOP"};
    const char* const icons[4] = {"icon_tab_map", "icon_tab_tanks", "icon_tab_missions", "icon_tab_shop"};
    // Both colours must be set before the loop, which reads them back for the tabs' first look.
    mc->tabColor = Color::Rgb(0x2e4668);
    mc->activeTabColor = Color::Rgb(0xffb02a);
    for (int i = 0; i < 4; ++i) {
        // The centres fall at -495, -165, 165 and 495, symmetric about the holder; at 270 wide,
        // neighbours stand 60 units apart.
        GameObject* tab = Button(s, mc->btnsHolder, names[i], {0.5f, 0.5f}, {-495 + 330 * static_cast<float>(i), 0},
                                 {270, 118}, i == 0 ? mc->activeTabColor : mc->tabColor);
        // The index is what PressMenuBtn receives, so the order of `names` and `icons` decides
        // which page a tab stands for.
        Bind(tab, mc, "PressMenuBtn", i);
        Icon(s, tab, "Icon", {0.5f, 0.5f}, {0, 22}, {62, 62}, icons[i]);
        Label(s, tab, "Text", {0.5f, 0.5f}, {0, -30}, {250, 36}, names[i], 28, Color::White());
        // The map tab starts out selected, in the active colour and enlarged: 270 grows to 324,
        // which still leaves 33 units to the next tab.
        if (i == 0) tab->SetLocalScale({1.2f, 1.2f, 1.2f});
        // Index 2 is MISSIONS. Its badge starts hidden, and the controller keeps the handle to
        // show it.
        if (i == 2) {
            mc->missionReadyNotify = El(s, tab, "Notify", {1, 1}, {-8, -8}, {48, 48});
            Img(mc->missionReadyNotify, "menu_node", kRed);
            Label(s, mc->missionReadyNotify, "Mark", {0.5f, 0.5f}, {0, 2}, {48, 40}, "!", 34, Color::White());
            Pulse(mc->missionReadyNotify, 0.8f, 1.15f);
            mc->missionReadyNotify->SetActive(false);
        }
    }
}

void BuildRatePopUp(eng::Scene& s, MenuController* mc) {
    // A canvas of its own at order 20, against 0 for the map's canvas.
    GameObject* canvas = eng::UIBuild::Canvas(s, "PopUps", 20);
    GameObject* root = Fill(s, canvas, "RatePopUp");
    Img(root, "", Color::Black(0.6f), true);
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 580}, Color::Rgb(0x1c2c48, 0.98f));
    Heading(s, panel, "RATE US", {0, 290});
    Label(s, panel, "Question", {0.5f, 0.5f}, {0, 120}, {820, 60}, "Enjoying the battles?", 48, Color::White());
    for (int i = 0; i < 5; ++i) {
        // Five stars 120 apart, from -240 to 240, centred on the panel.
        GameObject* st =
            Icon(s, panel, "Star", {0.5f, 0.5f}, {-240 + 120 * static_cast<float>(i), 10}, {110, 110}, "icon_star");
        // Each star gets a slightly different first value, 1.2 up to 1.6, so they don't all swell
        // in step.
        Pulse(st, 1.2f + 0.1f * static_cast<float>(i), 1.06f);
    }
    Label(s, panel, "Ask", {0.5f, 0.5f}, {0, -84}, {820, 44}, "Five stars keep the tanks rolling!", 32, kMuted);
    GameObject* later = Button(s, panel, "LaterBtn", {0.5f, 0}, {-190, 90}, {320, 120}, kGrey, "LATER", 44);
    Bind(later, mc, "OpenRatePopUp", false);
    GameObject* rate = Button(s, panel, "RateNowBtn", {0.5f, 0}, {190, 90}, {320, 120}, kGreen, "RATE", 44);
    Bind(rate, mc, "OpenRatePopUp", false);
    // Only the root is hidden, not the canvas, and that same root is what the controller is given.
    root->SetActive(false);
    mc->RatePopUp = root;
}

}  // namespace game::menu_build
