#pragma once
// The environments of the two-player level, built inactive; the level switches one on.
#include "platform/object.h"
#include "platform/scene.h"

namespace game {

constexpr int kCoopEnvironments = 4;
// Environment `index` (0 to kCoopEnvironments - 1) under `parent`, inactive. Sky and far rows follow `camera`.
// The campaign biome environment `index` is drawn with ("forest", ...).
const char* CoopEnvironmentBiome(int index);
eng::GameObject* BuildCoopEnvironment(eng::Scene& s, eng::GameObject* parent, eng::GameObject* camera, int index);

}  // namespace game
