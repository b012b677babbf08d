#pragma once
// --stage N: the first campaign battle of the run goes on as if N of its stages were cleared, so the late
// stages (the boss's among them) can be played, measured and looked at without the ones before.
namespace eng {
class Engine;
class Scene;
}  // namespace eng

namespace game {

class StartStage {
public:
    explicit StartStage(int stage) : stage_(stage) {}
    // After every frame: once a battle has run its start (one frame after its scene loaded), sets its stage
    // counter, once per run. The next cleared wave then builds the stage after it.
    void AfterFrame(eng::Engine& e);

private:
    int stage_;  // < 0: nothing to do (any more)
    const eng::Scene* seen_ = nullptr;
    double seenAt_ = -1;
};

}  // namespace game
