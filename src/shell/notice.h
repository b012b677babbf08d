#pragma once
// A one-line message for the player that the next scene shows for a few seconds (a profile that could
// not be read, for instance).
#include <string>

namespace eng {
class Scene;
}

namespace game {
void SetNotice(const std::string& text);
// Adds the banner to the scene and clears the message, so it shows once.
void ShowPendingNotice(eng::Scene& scene);
}  // namespace game
