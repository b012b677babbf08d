#pragma once
// Every sound of the game, synthesised once at first use: effects at 44100 Hz, music loops at 22050 Hz,
// all mono, peaks near 0.8. "engine", "flame" and the music_* clips loop seamlessly.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace game {

struct Sounds {
    eng::ClipRef shot, shotEnemy, hit, ricochet, explosion, smallExplosion;
    eng::ClipRef coin, gem, part, energy, heal;
    eng::ClipRef click, refuse, tick;
    eng::ClipRef engine, magic, thunder, quake, flame, levelUp, gateOpen, mine;
    std::array<eng::ClipRef, 3> musicBattle;  // "music_battle_0" .. "music_battle_2"
    eng::ClipRef musicMenu, musicClassic, musicCoop;
    std::vector<eng::ClipRef> all;  // every clip above, in that order
};

// Synthesises everything on the first call (a few hundred milliseconds at most). A first call with `kept`
// takes from it each clip it fills (by the clip's name, true when it did) instead of synthesising it.
const Sounds& GetSounds(const std::function<bool(eng::AudioClip&)>& kept = {});
// The page renders its sounds a little at a time (it has one thread): from this call on, FindSound answers
// at once with every clip, still empty until SynthesiseSome fills it in place.
void SoundsInSteps();
// Renders clips, `first` (clips already asked for) before the rest, until `budgetMs` has passed; the work
// goes in parts of a few milliseconds (a bar of a song), so a call overruns by at most one. True once every
// clip is filled.
bool SynthesiseSome(double budgetMs, const std::vector<const eng::AudioClip*>& first = {});
// A clip by its name ("shot", "music_menu", ...); null if there is none of that name.
eng::ClipRef FindSound(const std::string& name);
// Adds an audio source with the named clip to a scene object: how every scene gives its objects sound.
eng::AudioSource* AddSound(eng::GameObject* o, const char* clip, float volume = 1, bool loop = false);

}  // namespace game
