#pragma once
// A script drives the game by names instead of coordinates: tap the button named N, hold the drive stick
// at a direction for S seconds, wait, wait for a scene, change the date. One JSON object a line, like a
// replay (docs/replay.md); a recording of a scripted run is a replay like any other.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/services.h"

namespace eng {
class Engine;
class Button;
}  // namespace eng

namespace game {

struct ScriptStep {
    enum class Kind { Tap, Hold, Wait, Scene, Today };
    Kind kind = Kind::Wait;
    std::string name;     // the button ("Parent/Child" narrows it down) or the scene
    eng::Vec2 dir{};      // the stick's direction, y up, length up to 1
    double seconds = 0;   // how long to hold or wait
    double timeout = 10;  // how long a tap waits for its button or a scene step for its scene
    eng::Date date;
    int line = 0;
};

class Script {
public:
    // nullptr and `error` (with the line) on a file that does not read as a script.
    static std::unique_ptr<Script> Load(const std::string& path, std::string& error);
    static std::unique_ptr<Script> Parse(const std::string& text, std::string& error);

    // Before each frame: the input of the step under way.
    void Feed(eng::Engine& e);
    bool done() const { return next_ >= steps_.size() || failed(); }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

    static constexpr long kPointer = 9003;  // beside the bot's ids

private:
    void Fail(eng::Engine& e, const std::string& why);
    void NextStep(eng::Engine& e);

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    double stepStart_ = -1;  // real time the step began
    int phase_ = 0;
    eng::Vec2 at_{};
    int cooldown_ = 0;
    std::string failure_;
};

// The first shown, interactable, laid-out button whose name is the last part of `path` and whose parents
// carry the parts before it, in order.
eng::Button* FindButtonByPath(eng::Engine& e, const std::string& path);

}  // namespace game
