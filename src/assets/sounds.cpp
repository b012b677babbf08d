// The registry of the game's sounds: every clip is rendered once, at first use, and found by its name.
#include "assets/sounds.h"

#include <string>
#include <unordered_map>

#include "assets/sound_recipes.h"
#include "platform/context.h"
#include "platform/object.h"

namespace game {
namespace {

Sounds Build() {
    Sounds s;
    synth::AddEffects(s);
    synth::AddMusic(s);
    s.all = {s.shot,           s.shotEnemy, s.hit,          s.ricochet, s.explosion,      s.smallExplosion,
             s.coin,           s.gem,       s.part,         s.energy,   s.heal,           s.click,
             s.refuse,         s.tick,      s.engine,       s.magic,    s.thunder,        s.quake,
             s.flame,          s.levelUp,   s.gateOpen,     s.mine,     s.musicBattle[0], s.musicBattle[1],
             s.musicBattle[2], s.musicMenu, s.musicClassic, s.musicCoop};
    return s;
}

}  // namespace

const Sounds& GetSounds() {
    static const Sounds sounds = Build();
    return sounds;
}

eng::ClipRef FindSound(const std::string& name) {
    // Synthesised once per process; the registry a scene reads is its game context's.
    auto& byName = eng::GameContext::Current().clips;
    if (byName.empty())
        for (const auto& c : GetSounds().all) byName.emplace(c->name, c);
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

eng::AudioSource* AddSound(eng::GameObject* o, const char* clip, float volume, bool loop) {
    auto* a = o->AddComponent<eng::AudioSource>();
    a->clip = FindSound(clip);
    a->volume = volume;
    a->loop = loop;
    return a;
}

}  // namespace game
