/*
 * Decides which game context is in force, from two process-wide values: a pointer that Use scopes
 * set and a list of constructed contexts, oldest first. Current() tries them in that order, and
 * the clock and listener functions act on its answer.
 */
#include "platform/context.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/audio.h"
#include "platform/routine.h"

namespace eng {

namespace {
GameContext* inUse = nullptr;
std::vector<GameContext*>& Live() {
    static std::vector<GameContext*> v;
    return v;
}
}  // namespace

// Copies nothing and stays out of Live(): the default constructor calls Startup(), so building
// that one the same way would recurse.
GameContext::GameContext(StartupTag) {}

size_t GameContext::NextSlotId() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

GameContext::GameContext() {
    const GameContext& s = Startup();
    sprites = s.sprites;
    scenes = s.scenes;
    clips = s.clips;
    listenerVolume = s.listenerVolume;
    slots_.resize(s.slots_.size());
    // A null slot stays null, and Get makes its value on first use.
    for (size_t i = 0; i < s.slots_.size(); ++i)
        if (s.slots_[i]) slots_[i] = s.slots_[i]->Clone();
    Live().push_back(this);
}

GameContext::~GameContext() {
    auto& l = Live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (inUse == this) inUse = nullptr;
}

GameContext& GameContext::Startup() {
    static GameContext s{StartupTag{}};
    return s;
}

GameContext& GameContext::Current() {
    if (inUse) return *inUse;
    auto& l = Live();
    // With A then B live this is B, and A again once B is destroyed.
    return l.empty() ? Startup() : *l.back();
}

GameContext::Use::Use(GameContext& c) : prev_(inUse) { inUse = &c; }
GameContext::Use::~Use() { inUse = prev_; }

double RoutineClock::Scaled() { return GameContext::Current().scaledNow; }
double RoutineClock::Real() { return GameContext::Current().realNow; }
// Engine::Frame calls this inside its Use scope, so each engine sets its own clocks.
void RoutineClock::Set(double scaled, double real) {
    auto& c = GameContext::Current();
    c.scaledNow = scaled;
    c.realNow = real;
}

float AudioListener::Volume() { return GameContext::Current().listenerVolume; }
void AudioListener::SetVolume(float v) { GameContext::Current().listenerVolume = v; }

}  // namespace eng
