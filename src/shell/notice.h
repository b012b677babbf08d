#pragma once
// A one-line message for the player that the next scene shows for a few seconds (a profile that could
// not be read, for instance).
#include <string>

namespace eng {
class ProfileStore;
class Scene;
}

namespace game {
void SetNotice(const std::string& text);
// Adds the banner to the scene and clears the message, so it shows once.
void ShowPendingNotice(eng::Scene& scene);
// Once a frame: tells the player in `scene` when saving starts failing (once for each new cause).
void NoticeSaveTrouble(const eng::ProfileStore& store, eng::Scene& scene);
}  // namespace game
