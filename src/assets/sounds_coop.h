#pragma once
// The two-player level's own sounds: the jingles of its win and its loss.
#include <string>

#include "platform/audio.h"

namespace game {
// "coopWin" or "coopLose", synthesised on first use; null for any other name.
eng::ClipRef CoopSound(const std::string& name);
}  // namespace game
