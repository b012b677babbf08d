// The menu's shop panel and the exchange shop overlay.
#include <string>

#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "menu/shop_controller.h"
#include "scenes/menu_build.h"

namespace game::menu_build {

// A heap of currency icons for a shop card, bigger for bigger offers.
void Heap(eng::Scene& s, GameObject* parent, const std::string& icon, int count) {
    // The number of spots is the upper limit for `count`: a heap can have six pieces at most, and
    // a seventh would read past the array. A count of zero draws nothing.
    const Vec2 spots[] = {{0, 0}, {-42, -20}, {42, -20}, {-21, 24}, {24, 27}, {0, -40}};
    // Runs backwards so that the piece at the centre spot is created last and lies over the
    // others.
    for (int i = count - 1; i >= 0; --i) Icon(s, parent, "Piece", {0.5f, 0.5f}, spots[i], {90, 90}, icon);
}

// Shows a single currency per card: coins if there are any, else parts, else energy. An offer of
// both coins and parts shows just the coin amount, so its extra has to be named through `badge`.
// The default `y` suits the menu's panel; the overlay passes 0.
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
    // Replaces the currency word rather than adding to it, so a badge must name the main currency
    // too, as in "COINS + 40 PARTS".
    if (!badge.empty()) what = badge;
    Label(s, card, "What", {0.5f, 0.5f}, {0, -78}, {310, 32}, what, 26, kMuted);
    GameObject* buy = Button(s, card, "Price", {0.5f, 0}, {0, 58}, {270, 96}, kGreen);
    Icon(s, buy, "Gem", {0.5f, 0.5f}, {-42, 4}, {56, 56}, "icon_gem");
    Label(s, buy, "Cost", {0.5f, 0.5f}, {26, 4}, {120, 56}, std::to_string(o.gems), 44, Color::White());
    // The offer's name doubles as the method to call, so it must match a method of `target`.
    // Renaming an offer in the table therefore changes what its button calls.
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
        // Chip 0 starts lit and page 0 is the one left active below; change the two together or
        // the chips and the page will disagree at first.
        Img(chip, c == 0 ? "ui_chip_on" : "ui_chip_off", Color::White(), true)->sliced = true;
        chip->AddComponent<eng::Button>();
        // `c` is also the position of this chip in `shopTypeBtns` and of its page in
        // `shopOblects`, so the push order must follow the argument.
        Bind(chip, mc, "ShopChangeType", c);
        Icon(s, chip, "Icon", {0, 0.5f}, {46, 2}, {56, 56}, icons[c]);
        Label(s, chip, "Text", {0.5f, 0.5f}, {26, 4}, {170, 50}, names[c], 36, Color::White());
        mc->shopTypeBtns.push_back(chip);
        GameObject* page = El(s, box, std::string("Page") + names[c], {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The offer table holds four coin offers and then four part offers, hence `c * 4 + i`.
        // Cards stand at -555, -185, 185 and 555, with heaps of 1, 2, 3 and 6 pieces; the last
        // gets two extra and uses up the spots in `Heap`.
        for (int i = 0; i < 4; ++i)
            OfferCard(s, page, -555 + 370 * static_cast<float>(i), kMenuOffers[c * 4 + i], 1 + i + (i == 3 ? 2 : 0),
                      mc);
        page->SetActive(c == 0);
        mc->shopOblects.push_back(page);
    }
    mc->activeTypeBtnSprite = eng::Sprites::Get("ui_chip_on");
    mc->notActiveTypeBtnSprite = eng::Sprites::Get("ui_chip_off");
}

// Fills the shop controller's fields and leaves the whole overlay closed. Tabs and pages are
// pushed in the same order, and the cards are then added to pages by number.
void BuildShopOverlay(eng::Scene& s, ShopController* shop) {
    GameObject* canvas = eng::UIBuild::Canvas(s, "ShopCanvas", 30);
    shop->ShopCanvas = canvas;
    GameObject* bg = Fill(s, canvas, "Backdrop");
    Img(bg, "", Color::Rgb(0x0e1830), true);
    Img(El(s, canvas, "Glow", {0.5f, 0.5f}, {0, 0}, {2400, 1400}), "bg_glow_depot", Color::White());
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
    // Set before the loop, because the tabs are built with `shop->tabColor`.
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
        // Unlike the menu's own panel, no page starts active and no tab is highlighted, so a page
        // has to be chosen when the overlay opens.
        page->SetActive(false);
        // The order energy, parts, coins is relied on below, where the pages are reached as 0, 1
        // and 2.
        shop->shopItems.push_back(page);
    }
    // Energy: two exchanges and a free handful.
    OfferCard(s, shop->shopItems[0], -360, kShopOffers[0], 2, shop, "", 0);
    OfferCard(s, shop->shopItems[0], 0, kShopOffers[1], 4, shop, "", 0);
    // Put together by hand in the size and layout of `OfferCard`, since that one prints a gem
    // price and this card has none. The 5 is only text; the amount given is up to `AddEnergy`.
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
    // The bonus goes in the badge, as the card itself would show just the parts.
    OfferCard(s, shop->shopItems[1], 360, kShopOffers[4], 5, shop, "PARTS + 5 ENERGY", 0);
    OfferCard(s, shop->shopItems[2], -360, kShopOffers[5], 1, shop, "", 0);
    OfferCard(s, shop->shopItems[2], 0, kShopOffers[6], 3, shop, "", 0);
    OfferCard(s, shop->shopItems[2], 360, kShopOffers[7], 5, shop, "COINS + 40 PARTS", 0);
    canvas->SetActive(false);
}

}  // namespace game::menu_build
