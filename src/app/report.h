#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace game {
// The scene's state as one JSON object: scene, time, time scale, objects by tag, and the battle's fields.
std::string BuildReport(const eng::Engine& engine);
}  // namespace game
