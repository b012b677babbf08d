#pragma once
// The two halves of the sound set: the effects' recipes and the sequenced songs.
#include "assets/sounds.h"

namespace game::synth {
// Renders every effect clip of `s`: shots, hits, pickups, the interface, the loops.
void AddEffects(Sounds& s);
// Renders the music loops of `s`.
void AddMusic(Sounds& s);
}  // namespace game::synth
