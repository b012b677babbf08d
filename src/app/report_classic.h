#pragma once
// The classic scenes' part of the run's report: the run (or quick run, or survival) on screen, the garage
// and the stage select as they are shown. Empty when the scene is none of them.
#include <string>

namespace eng {
class Engine;
}

namespace game {
// A JSON object, or the empty string.
std::string ClassicReport(const eng::Engine& e);
}  // namespace game
