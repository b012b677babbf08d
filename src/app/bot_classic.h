#pragma once
// The bot's hands in the classic mode: in the garage it buys what it can afford, on the stage select it
// picks a stage and a level (or survival, or the quick run), and in a run it drives with one thumb and aims
// with the other while it taps the shots, all through the UI as a player does.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/services.h"

namespace eng {
class Engine;
class Button;
class VirtualJoystick;
}  // namespace eng

namespace game {

struct BotClassicRun {
    std::string mode;  // "run", "survival" or "simple"
    int level = 0, stage = 0;
    std::string result = "running";  // "win", "loss" or "running"
    int hearts = 0, coins = 0, kills = 0;
    int survivalStage = 0;  // the survival stage reached
    bool x2 = false;        // the doubling video was watched: the coins were paid twice
    double start = 0, time = 0;
};

class ClassicBot {
public:
    explicit ClassicBot(uint64_t seed) : rng_(seed * 0x2545F4914F6CDD1Dull + 0xC1A5) {}
    // Plays the frame when the scene is a classic one; false otherwise (the campaign bot plays it).
    bool Frame(eng::Engine& e);
    const std::vector<BotClassicRun>& runs() const { return runs_; }
    std::string RunsJson(const eng::Engine& e) const;  // a JSON array
    int purchases = 0;

    static constexpr long kDrivePointer = 9003, kAimPointer = 9004, kTapPointer = 9005;
    static constexpr double kSurvivalPatience = 110;  // game seconds before a survival run is given up

private:
    void NewScene(eng::Engine& e);
    void Garage(eng::Engine& e);
    void Levels(eng::Engine& e);
    void Run(eng::Engine& e);
    bool Tap(eng::Engine& e, eng::Button* b);
    bool TapNamed(eng::Engine& e, const char* name);
    struct Thumb {
        long id;
        bool down = false;
        eng::Vec2 origin{};
        int frames = 0;
    };
    void Hold(eng::Engine& e, Thumb& t, eng::VirtualJoystick* js, eng::Vec2 v);
    void Lift(eng::Engine& e, Thumb& t);

    eng::Random rng_;
    std::vector<BotClassicRun> runs_;
    const eng::Scene* scene_ = nullptr;
    const eng::Scene* notMine_ = nullptr;  // the last scene found to be none of this bot's, and when it loaded
    double notMineAt_ = -1;
    double sceneAt_ = -1, since_ = 0;
    int frames_ = 0;
    bool tapDown_ = false;
    eng::Vec2 tapPos_{};
    int cooldown_ = 0;
    Thumb drive_{kDrivePointer}, aim_{kAimPointer};
    int browse_ = 0;       // how many stages on the stage select looks at first
    int browseTo_ = 0;     // the stage it plays
    bool paused_ = false;  // tapped pause to give up a long survival run
    int runsDone_ = 0;
};

}  // namespace game
