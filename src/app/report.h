#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace game {
// The scene's state as one JSON object: scene, time, time scale, objects by tag, and the battle's fields.
// `bot`, when not empty, is the bot's own account (a JSON object) under "bot".
std::string BuildReport(const eng::Engine& engine, const std::string& bot = {});
}  // namespace game
