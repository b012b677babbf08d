// The menu's missions panel: the daily video and the two reward missions.
#include <string>

#include "menu/menu_controller.h"
#include "scenes/menu_build.h"
#include "shell/rewarded_ads.h"

namespace game::menu_build {

// The parts of one card that the controller needs after building. `ready` and `done` cover the
// same spot and `done` starts hidden, so a user of the pair swaps them. `txt` stays null on a card
// built without a count.
struct Mission {
    GameObject *ready, *done;
    eng::Image* fill;
    eng::Text* txt;
};

// Builds one card at height `y` from the middle of `box`. The optional count depends on
// `withText`: without it `m.txt` keeps the null that `Mission m{}` gave it.
Mission MissionCard(eng::Scene& s, GameObject* box, const std::string& name, float y, const std::string& icon,
                    Color iconColor, const std::string& title, const std::string& info, const std::string& rewardIcon,
                    const std::string& reward, const std::string& claim, Color claimColor, bool withText) {
    Mission m{};
    GameObject* card = Panel(s, box, name, {0.5f, 0.5f}, {0, y}, {1380, 160}, kCard);
    GameObject* disc = El(s, card, "Icon", {0, 0.5f}, {104, 0}, {128, 128});
    Img(disc, "menu_node", iconColor);
    Icon(s, disc, "Pic", {0.5f, 0.5f}, {0, 4}, {70, 70}, icon);
    // Moves the pivot to the left edge so that x = 196 is where the text starts. With a centred
    // pivot a 560-wide label would run from 196 - 280 = -84, off the card's left side.
    auto left = [](eng::Text* t) { t->gameObject().GetComponent<eng::RectTransform>()->SetPivot({0, 0.5f}); };
    left(Label(s, card, "Title", {0, 0.5f}, {196, 40}, {560, 50}, title, 40, Color::White(), eng::TextAlign::Left));
    left(Label(s, card, "Info", {0, 0.5f}, {196, 2}, {560, 34}, info, 26, kMuted, eng::TextAlign::Left));
    m.fill = Bar(s, card, "Progress", {0, 0.5f}, {486, -44}, {580, 44}, kGold);
    if (withText) {
        // The count hangs on the fill's parent, not on the fill, so it is centred on the bar as a
        // whole.
        GameObject* bar = m.fill->gameObject().parent();
        m.txt = Label(s, bar, "Count", {0.5f, 0.5f}, {0, 1}, {560, 40}, "0", 30, Color::White());
    }
    GameObject* prize = Panel(s, card, "Reward", {1, 0.5f}, {-440, 0}, {200, 96}, kNavy);
    Icon(s, prize, "Icon", {0, 0.5f}, {48, 0}, {66, 66}, rewardIcon);
    Label(s, prize, "Amount", {0.5f, 0.5f}, {30, 2}, {120, 56}, reward, 40, kGoldText);
    m.ready = Button(s, card, "ReadyBtn", {1, 0.5f}, {-170, 0}, {270, 116}, claimColor, claim, 40);
    // Same anchor, offset and size as the ready button, so the two can trade places without the
    // card shifting.
    m.done = El(s, card, "Done", {1, 0.5f}, {-170, 0}, {270, 116});
    Img(m.done, "ui_panel", Color::Rgb(0x1a2a40))->sliced = true;
    Icon(s, m.done, "Check", {0, 0.5f}, {56, 2}, {64, 64}, "icon_check", kGreen);
    Label(s, m.done, "Text", {0.5f, 0.5f}, {30, 2}, {160, 50}, "DONE", 40, kGreen);
    m.done->SetActive(false);
    return m;
}

// Hands a card's parts to the controller's fields for that mission.
void Keep(const Mission& m, eng::Ref<GameObject>& ready, eng::Ref<GameObject>& done, eng::Ref<eng::Image>& fill,
          eng::Ref<eng::Text>* txt) {
    ready = m.ready;
    done = m.done;
    fill = m.fill;
    if (txt) *txt = m.txt;
}

// Stacks three cards 175 apart (135, -40, -215); at 160 high that leaves a gap of 15. Titles and
// rewards are plain literals, so a change to what a mission pays or asks for must be repeated
// here.
void BuildMissions(eng::Scene& s, GameObject* box, MenuController* mc) {
    Heading(s, box, "MISSIONS", {0, 280});
    Mission video = MissionCard(s, box, "Video", 135, "icon_video", kBlue, "Daily video",
                                "Watch a short video once a day", "icon_gem", "10", "WATCH", kBlue, false);
    // The daily gems come from a rewarded video: the ad button pays through GemsAds when it ends.
    auto* ads = video.ready->AddComponent<RewardedAdsButton>();
    ads->myPlacementId = "Gems";
    ads->menuController = mc;
    // This card was built without a count, so null tells `Keep` to leave the controller's text
    // fields alone.
    Keep(video, mc->adsReadyBtn, mc->adsWatchedObj, mc->adsRewardFill, nullptr);
    Mission kills = MissionCard(s, box, "Kills", -40, "crosshair", kRed, "Destroy 100 enemies",
                                "Total of all campaign battles, once a day", "icon_coin", "100", "CLAIM", kGreen, true);
    // The method goes by name as a string, so the compiler won't catch a renamed controller
    // method.
    Bind(kills.ready, mc, "Get100KillReward");
    Keep(kills, mc->kill100ReadyBtn, mc->kill100WatchedObj, mc->kill100RewardFill, &mc->kill100Txt);
    Mission levels = MissionCard(s, box, "Levels", -215, "icon_flag", kOrange, "Win 10 levels",
                                 "Pays again every ten levels", "icon_part", "200", "CLAIM", kGreen, true);
    Bind(levels.ready, mc, "Get10LvlReward");
    Keep(levels, mc->finish10ReadyBtn, mc->finish10WatchedObj, mc->finish10RewardFill, &mc->finish10Txt);
}

}  // namespace game::menu_build
