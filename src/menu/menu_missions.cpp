// Missions: the daily video, 100 kills (once a day while the total stays there), every ten levels.
#include <string>

#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

namespace {
// These helpers accept null, so CheckMissionsStatus can run straight through a scene that lacks
// some of the mission widgets.
void Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Interactable(eng::GameObject* o, bool on) {
    if (!o) return;
    if (auto* b = o->GetComponent<eng::Button>()) b->interactable = on;
}
void Fill(eng::Image* im, float v) {
    if (im) im->fillAmount = v;
}
void Say(eng::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// A claim does not lower the kill total, so after the goal is reached the claim day alone decides
// whether the reward is open.
bool KillsReady(const eng::ProfileStore& store, const eng::Clock& clock) {
    return !ClaimedToday(store, keys::kill100Day, clock) && ReadCount(store, keys::kill100) >= kKillGoal;
}
}  // namespace

// Redraws the three missions from the store and the clock and gathers in anyReady whether the
// notify mark is due. It changes nothing in the store, so it can be called at any time after Start
// has set level.
void MenuController::CheckMissionsStatus() {
    auto& store = engine().profile;
    const eng::Clock& clock = engine().clock;
    bool anyReady = false;

    // The daily video.
    bool watched = ClaimedToday(store, keys::gemsDay, clock);
    // The shop's GemsAds records its claim under this same key, so a video watched there also
    // closes this one for the day.
    Show(adsReadyBtn, !watched);
    Show(adsWatchedObj, watched);
    Fill(adsRewardFill, watched ? 1.0f : 0.0f);
    anyReady |= !watched;

    // 100 kills.
    const int kills = ReadCount(store, keys::kill100);
    if (ClaimedToday(store, keys::kill100Day, clock)) {
        Show(kill100ReadyBtn, false);
        Show(kill100WatchedObj, true);
        Say(kill100Txt, "100/100");
        Fill(kill100RewardFill, 1);
    } else {
        Show(kill100ReadyBtn, true);
        Show(kill100WatchedObj, false);
        bool ready = kills >= kKillGoal;
        // The button stays visible below the goal but cannot be pressed.
        Interactable(kill100ReadyBtn, ready);
        Say(kill100Txt, ready ? "100/100" : std::to_string(kills) + "/100");
        // The cast keeps the fraction: 37 kills fill 0.37, where integer division would give 0.
        Fill(kill100RewardFill, ready ? 1.0f : static_cast<float>(kills) / kKillGoal);
        anyReady |= ready;
    }

    // Ten levels since the last claim.
    const int d = Saturate(int64_t{level} - store.GetInt(keys::lvl10));
    // This mission has no claimed state, since a claim simply starts the next count. At level 17
    // with the last claim at 10, d is 7: the label reads "7/10" and the bar fills 0.7.
    Show(finish10ReadyBtn, true);
    Show(finish10WatchedObj, false);
    bool levelsReady = d >= kLevelsGoal;
    Interactable(finish10ReadyBtn, levelsReady);
    Say(finish10Txt, levelsReady ? "10/10" : std::to_string(d) + "/10");
    Fill(finish10RewardFill, levelsReady ? 1.0f : static_cast<float>(d) / kLevelsGoal);
    anyReady |= levelsReady;

    Show(missionReadyNotify, anyReady);
}

void MenuController::Get100KillReward() {
    auto& store = engine().profile;
    if (!KillsReady(store, engine().clock)) return;  // a second tap before the refresh
    // The transaction holds the coins and the claim day together, so the reward is not stored
    // without the mark that closes it.
    eng::ProfileStore::Transaction all(store);
    coins = Grant(store, keys::coins, kKillReward);
    if (upgradeSound) upgradeSound->Play();
    SetUIStats();
    RecordClaim(store, keys::kill100Day, engine().clock);
    // Runs after RecordClaim so that the redraw already sees today's claim.
    CheckMissionsStatus();
}

void MenuController::Get10LvlReward() {
    auto& store = engine().profile;
    // Tests the same difference as CheckMissionsStatus, in 64 bits so that an extreme stored value
    // cannot overflow it.
    if (int64_t{level} - store.GetInt(keys::lvl10) < kLevelsGoal) return;
    eng::ProfileStore::Transaction all(store);
    parts = Grant(store, keys::parts, kLevelsReward);
    if (upgradeSound) upgradeSound->Play();
    SetUIStats();
    // Stores the current level, not the old mark plus ten: a claim at level 23 makes the next one
    // due at 33.
    store.SetInt(keys::lvl10, level);
    CheckMissionsStatus();
}

void MenuController::GemsAds() {
    auto& store = engine().profile;
    eng::ProfileStore::Transaction all(store);
    gems = Grant(store, keys::gems, kMenuVideoGems);
    if (upgradeSound) upgradeSound->Play();
    SetUIStats();
    // The day mark makes the CheckMissionsStatus call below swap the ready button for the watched
    // state.
    RecordClaim(store, keys::gemsDay, engine().clock);
    CheckMissionsStatus();
}

}  // namespace game
