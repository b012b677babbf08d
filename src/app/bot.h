#pragma once
// A bot that plays campaign battles through the input a player has: it holds the drive stick with a pointer
// of its own and taps buttons at the middle of their rectangles, so every action goes through the UI. It
// reads the scene to decide, never changes it. Its choices come from its own generator, seeded from the run's
// seed, so a seed and the bot are a replay.
#include <cstdint>
#include <string>
#include <vector>

#include "app/bot_classic.h"
#include "app/bot_coop.h"
#include "app/bot_parts.h"
#include "battle/battle_state.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/services.h"

namespace eng {
class Engine;
class ProfileStore;
class Scene;
class Button;
}  // namespace eng

namespace game {

class BattleController;

// What the bot saw of one battle, for the run's report.
struct BotBattle {
    double start = 0;         // game time when the battle scene loaded
    double lastAdvance = 0;   // game time of the last stage advance (the start until the first)
    double longestStall = 0;  // longest stretch of game time without a stage advance or the end
    double end = -1;          // game time the finish pop-up opened, -1 while running
    int firstLevel = 0, level = 0;
    int gemContinues = 0;     // revivals after a tap on continue-for-gems
    int shots = 0, abilities = 0, skills = 0, claimX2Tries = 0;
    std::string claim = "none";  // the claim tapped: "single" or "double"
};

class Bot {
public:
    explicit Bot(uint64_t seed);
    // Feeds the engine's input from its beforeFrame hook.
    void Attach(eng::Engine& e);
    void Frame(eng::Engine& e);

    bool playOn = true;  // on the menu, start another battle
    bool spends = true;  // on the menu, claim, exchange, buy, upgrade and pick the best tank first
    int battlesToPlay = 0;  // > 0: stop once this many battles have ended
    bool Done() const;
    const std::vector<BotBattle>& battles() const { return battles_; }
    // The bot's part of the run's report: a JSON object.
    std::string ReportJson(const eng::Engine& e) const;

    static constexpr long kStickPointer = 9001;  // ids no window or touch screen hands out
    static constexpr long kTapPointer = 9002;

private:
    void OnNewScene(eng::Engine& e);
    void PlayBattle(eng::Engine& e, const BattleState& bc);
    void PlayMenu(eng::Engine& e);
    bool Spend(eng::Engine& e);  // true while it has something to do on the menu
    bool PlayWorkshop(eng::Engine& e);  // the upgrade screen's purchases, then back
    bool TapNamed(eng::Engine& e, const std::string& path, int action);
    void CountMenuSpending(const eng::Engine& e);
    void LearnFromBattles();
    void SettleLastAction(const eng::ProfileStore& st);  // counts the last purchase tap, or blocks its kind
    void Drive(eng::Engine& e, const BattleState& bc);
    float SafeLane(const BattleState& bc, eng::Vec3 p, float goalX, float goalY) const;
    void HoldStick(eng::Engine& e, const BattleState& bc, eng::Vec2 v);
    void LiftStick(eng::Engine& e);
    bool Tap(eng::Engine& e, eng::Button* b);
    void Scan(eng::Scene& s);
    BotBattle* Current() { return inBattle_ && !battles_.empty() ? &battles_.back() : nullptr; }

    eng::Random rng_;
    ClassicBot classic_;  // the classic scenes' hands
    std::vector<BotBattle> battles_;
    CoopBot coop_;  // the two-player level's pair of bots
    bool inCoop_ = false;
    long taps_ = 0;

    // The scene the state below belongs to.
    const eng::Scene* scene_ = nullptr;
    double sceneAt_ = -1;
    bool inBattle_ = false;
    eng::Ref<BattleController> bc_;

    // Pointers.
    bool stickDown_ = false;
    eng::Vec2 stickOrigin_{};
    int stickFrames_ = 0;  // frames since the stick pointer went down
    bool tapDown_ = false;
    bool claimOnRelease_ = false, claimReleased_ = false;
    eng::Vec2 tapPos_{};
    int tapCooldown_ = 0;

    // Driving.
    float weavePhase_ = 0, weavePeriod_ = 2.5f, weaveAmp_ = 0.9f;
    float fireDistance_ = 9;
    double progressAt_ = 0;
    float progressX_ = 0;
    double jogUntil_ = 0;
    float jogY_ = 0;
    int scanIn_ = 0;
    uint64_t sortedAt_ = 0;  // Activity() when the scan last sorted its lists
    // Into watch_'s list, which only the scan's look changes, and the scan sorts them again right after it.
    std::vector<const eng::Ref<eng::GameObject>*> pickups_, mines_, threats_;
    BattleState state_;  // the battle's, filled again each frame over the last
    bot_parts::ObjectWatch watch_;  // what may be a pickup, a mine or a threat

    // Pop-ups.
    double popupSince_ = -1;     // real time the current pop-up was first seen
    int lastLevel_ = -1;
    int battleFrames_ = 0;
    bool gemsTapped_ = false;    // a continue-for-gems tap waits for the revival
    int finishPlan_ = -1;        // 0 claim, 1 try the doubled claim first
    double x2TappedAt_ = -1;
    double menuSince_ = -1;

    // Spending on the menu. Every purchase tap is checked on the next look: one that changed nothing is
    // not tried again on this visit.
    struct Balances {
        int coins = 0, gems = 0, parts = 0;
    };
    Balances menuEntry_, menuDelta_;  // what the menu visits changed, summed, for the run's report
    bool inMenu_ = false;
    int menuTaps_ = 0;
    int lastAction_ = -1;
    long lastSignature_ = 0;
    uint32_t blocked_ = 0;       // actions refused on this visit, by bit
    double videoUntil_ = -1;     // a daily video plays until then
    int bought_ = 0, upgraded_ = 0, exchanged_ = 0, claimed_ = 0, selected_ = 0;
    // Past a wall: after two losses at the frontier the bot wins loot on the level below, a few battles or
    // until it has bought something, then tries the frontier again.
    size_t battlesSeen_ = 0;
    int frontierLosses_ = 0, farmWins_ = 0, farmDrop_ = 0, farmed_ = 0;
    int workshopUpgrades_ = 0, workshopVisitUpgrades_ = 0, workshopSkipBelow_ = 0;
    bool leavingWorkshop_ = false;  // farmed_: battles below the wall
};

}  // namespace game
