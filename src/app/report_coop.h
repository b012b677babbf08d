#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace game {
// The two-player level's state as a JSON object, or empty when the scene is not that level.
std::string CoopReport(const eng::Engine& engine);
}  // namespace game
