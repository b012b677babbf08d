#pragma once
// The two halves of the sound set: the effects' recipes and the sequenced songs.
#include <vector>

#include "assets/sounds.h"

namespace game::synth {
// One clip of the set: its name, where it goes, and how it is rendered. Each renders on its own, from its
// own seeds, so the set is the same whatever the order and however the work is split.
struct Recipe {
    const char* name;
    eng::ClipRef* slot;
    // Renders a part of the clip per call (most clips in one): the clip once done, null before. `arg`
    // tells a shared renderer which clip.
    eng::ClipRef (*render)(int arg);
    int arg = 0;
};
// The recipes of every effect clip of `s`: shots, hits, pickups, the interface, the loops.
void AddEffects(Sounds& s, std::vector<Recipe>& out);
// The recipes of the music loops of `s`.
void AddMusic(Sounds& s, std::vector<Recipe>& out);
}  // namespace game::synth
