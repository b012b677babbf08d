#pragma once
// The classic mode's own sounds, synthesised at first use: "classic_win" (a rising fanfare), "classic_lose"
// (a falling line over a rumble), "classic_newTank" (a bright chord sweep) and "classic_upgrade" (a ratchet
// and a ding). Anything else falls back to the game's shared sounds.
#include <string>

#include "platform/audio.h"
#include "platform/object.h"

namespace game {
eng::ClipRef ClassicSound(const std::string& name);
// An audio source with that clip on `o`.
eng::AudioSource* AddClassicSound(eng::GameObject* o, const char* clip, float volume = 1);
}  // namespace game
