// The registry of the game's sounds: every clip is rendered once, at first use, and found by its name.
#include "assets/sounds.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "assets/sound_recipes.h"
#include "platform/context.h"
#include "platform/object.h"

namespace game {
namespace {

// Every clip exists from the start, empty, under its name; rendering fills it in place, so whoever took
// it early plays it once it is filled.
struct Registry {
    Sounds s;
    std::vector<synth::Recipe> recipes;
    std::vector<std::shared_ptr<eng::AudioClip>> shells;  // by recipe
    std::vector<char> done;
    bool inSteps = false;

    Registry() {
        synth::AddEffects(s, recipes);
        synth::AddMusic(s, recipes);
        for (size_t i = 0; i < recipes.size(); ++i) {
            auto c = std::make_shared<eng::AudioClip>();
            c->name = recipes[i].name;
            *recipes[i].slot = c;
            shells.push_back(c);
        }
        done.assign(recipes.size(), false);
        s.all = {s.shot,           s.shotEnemy, s.hit,          s.ricochet, s.explosion,      s.smallExplosion,
                 s.coin,           s.gem,       s.part,         s.energy,   s.heal,           s.click,
                 s.refuse,         s.tick,      s.engine,       s.magic,    s.thunder,        s.quake,
                 s.flame,          s.levelUp,   s.gateOpen,     s.mine,     s.musicBattle[0], s.musicBattle[1],
                 s.musicBattle[2], s.musicMenu, s.musicClassic, s.musicCoop};
    }

    // One part of the clip's work; the last fills its shell.
    void Advance(size_t i) {
        eng::ClipRef made = recipes[i].render(recipes[i].arg);
        if (!made) return;
        // Only this function holds the new clip: its samples move into the shell.
        auto& from = const_cast<eng::AudioClip&>(*made);
        shells[i]->sampleRate = from.sampleRate;
        shells[i]->samples = std::move(from.samples);
        shells[i]->pcm = std::move(from.pcm);
        shells[i]->peak = from.peak;
        done[i] = true;
    }

    void RenderAll() {
        for (size_t i = 0; i < recipes.size(); ++i)
            while (!done[i]) Advance(i);
    }
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

const Sounds& GetSounds(const std::function<bool(eng::AudioClip&)>& kept) {
    Registry& r = TheRegistry();
    if (r.inSteps) {  // the page: one thread, nothing renders behind our back
        r.RenderAll();
        return r.s;
    }
    static const bool rendered = [&r, &kept] {
        for (size_t i = 0; kept && i < r.shells.size(); ++i) r.done[i] = kept(*r.shells[i]);
        r.RenderAll();
        return true;
    }();
    (void)rendered;
    return r.s;
}

void SoundsInSteps() { TheRegistry().inSteps = true; }

bool SynthesiseSome(double budgetMs, const std::vector<const eng::AudioClip*>& first) {
    Registry& r = TheRegistry();
    r.inSteps = true;
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (const eng::AudioClip* c : first)
        for (size_t i = 0; i < r.shells.size(); ++i)
            while (r.shells[i].get() == c && !r.done[i]) {
                if (spent() >= budgetMs) return false;
                r.Advance(i);
            }
    for (size_t i = 0; i < r.recipes.size(); ++i)
        while (!r.done[i]) {
            if (spent() >= budgetMs) return false;
            r.Advance(i);
        }
    return true;
}

eng::ClipRef FindSound(const std::string& name) {
    // Synthesised once per process; the registry a scene reads is its game context's.
    auto& byName = eng::GameContext::Current().clips;
    if (byName.empty()) {
        const Registry& r = TheRegistry();
        for (const auto& c : r.inSteps ? r.s.all : GetSounds().all) byName.emplace(c->name, c);
    }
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
