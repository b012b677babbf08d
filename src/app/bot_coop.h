#pragma once
// Two bots for the two-player level, one a player: each holds its own stick with a finger in its half of
// the screen and taps its own gun button, or plays with its key set. They read the scene to decide and
// never change it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/services.h"

namespace eng {
class Engine;
class Scene;
class Button;
}  // namespace eng

namespace game {

class CooperativeController;
class CooperativePlayer;

// What the bots saw of one level, for the run's report.
struct BotCoopLevel {
    double start = 0, end = -1;  // game time; end -1 while running
    int tanks[2] = {0, 0};       // the tanks the chooser gave
    int shots[2] = {0, 0};       // taps on each gun button
    int browses[2] = {0, 0};     // chooser arrow taps
    std::string result = "playing";
    int coins = 0, kills = 0;  // of the level, as it finished
};

class CoopBot {
public:
    explicit CoopBot(uint64_t seed);
    // A new scene: the bots start over if it is a two-player level. True when it is one.
    bool OnNewScene(eng::Engine& e);
    void Frame(eng::Engine& e);
    const std::vector<BotCoopLevel>& levels() const { return levels_; }
    std::string ReportJson(const eng::Engine& e) const;  // a JSON array, one entry per level
    bool keysForPlayer2 = false;                         // player two plays with the arrows and Enter instead of touch

    static constexpr long kStickPointer[2] = {9101, 9111};
    static constexpr long kTapPointer[2] = {9102, 9112};

private:
    struct Hand {
        bool stickDown = false;
        eng::Vec2 origin{};
        int stickFrames = 0;
        bool tapDown = false;
        eng::Vec2 tapPos{};
        int cooldown = 0;
        int browseLeft = 0;  // chooser arrow taps still to make
        float lane = 0;      // the y this player keeps to
        double jogUntil = 0;
        float jogY = 0;
        float progressX = 0;
        double progressAt = 0;
    };
    void Play(eng::Engine& e, CooperativeController& cc, int i);
    void Drive(eng::Engine& e, CooperativeController& cc, CooperativePlayer& p, int i);
    void Hold(eng::Engine& e, CooperativePlayer& p, int i, eng::Vec2 v);
    void Lift(eng::Engine& e, int i);
    bool Tap(eng::Engine& e, int i, eng::Button* b);
    void Keys(eng::Engine& e, eng::Vec2 v, bool shoot);

    eng::Random rng_;
    Hand hands_[2];
    std::vector<BotCoopLevel> levels_;
    eng::Ref<CooperativeController> cc_;
    double popupSince_ = -1;
    int frames_ = 0;
    bool keyShootHeld_ = false;
};

}  // namespace game
