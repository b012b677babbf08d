#include "platform/engine.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/effects.h"
#include "platform/ui.h"

namespace eng {

namespace {
std::map<std::string, Engine::SceneBuilder>& Builders() { return GameContext::Current().scenes; }
// Sets the cosmetic stream apart from the gameplay one while both follow the run's seed.
constexpr uint64_t kLooksSalt = 0x9e3779b97f4a7c15ull;
}  // namespace

Engine::Engine(EngineConfig cfg, ProfileStore& p, AdService& a)
    : fixedDeltaTime(cfg.fixedDt),
      screenW(cfg.screenW),
      screenH(cfg.screenH),
      headless(cfg.headless),
      profile(p),
      ads(a),
      random(cfg.seed),
      looks(cfg.seed ^ kLooksSalt),
      cfg_(cfg),
      nullAudio_(MakeNullAudio()) {
    audio = nullAudio_.get();
    drawList.world.reserve(1024);
    drawList.ui.reserve(256);
}

Engine::~Engine() {
    GameContext::Use use(context_);
    scene_.reset();
}

void Engine::RegisterScene(const std::string& name, SceneBuilder build) { Builders()[name] = std::move(build); }
bool Engine::HasScene(const std::string& name) { return Builders().count(name) != 0; }
std::vector<std::string> Engine::SceneNames() {
    std::vector<std::string> r;
    for (auto& [k, v] : Builders()) r.push_back(k);
    return r;
}

void Engine::LoadScene(const std::string& name) {
    if (inFrame_) pendingScene_ = name;
    else DoLoad(name);
}

void Engine::DoLoad(const std::string& name) {
    GameContext::Use use(context_);
    auto it = context_.scenes.find(name);
    if (it == context_.scenes.end()) {
        log.Line("unknown scene: " + name);
        return;
    }
    scene_.reset();  // the old scene and all its routines go first
    timeScale = 1;   // a scene never starts frozen
    fixedAccum_ = 0;
    input.ReleaseAll();
    scene_ = std::make_unique<Scene>(*this, name);
    scene_->createdAt = time;
    it->second(*scene_);
    scene_->RunDeferred();  // the scene's behaviours join before the first frame
    if (renderer) renderer->SceneChanged();
}

static void TickEffects(Scene& s, float dt, Random& rnd, bool particles, bool drawn) {
    if (particles) s.TickParticles(dt, rnd, drawn);
    for (Animator* an : s.tickingAnimators()) an->Tick(dt);
}

void Engine::Frame(double dt) {
    if (!scene_) return;
    GameContext::Use use(context_);
    inFrame_ = true;
    ++frameCount;
    unscaledDeltaTime = static_cast<float>(dt);
    deltaTime = static_cast<float>(dt) * timeScale;
    realTime += dt;
    time += static_cast<double>(deltaTime);
    RoutineClock::Set(time, realTime);

    // 1. Input: the bot or a test, then the UI routes pointers and keys.
    if (beforeFrame) beforeFrame(*this);
    ProcessUI(*scene_, *this);
    // 2. Starts.
    scene_->RunStarts();
    // 3. Fixed steps as the scaled time accumulated.
    fixedAccum_ += static_cast<double>(deltaTime);
    for (int steps = 0; fixedAccum_ >= static_cast<double>(fixedDeltaTime); ++steps) {
        if (steps == 8) {
            fixedAccum_ = 0;  // after a long stall, don't try to catch up
            break;
        }
        fixedAccum_ -= static_cast<double>(fixedDeltaTime);
        ++fixedStepCount;
        scene_->RunFixed(fixedDeltaTime);
    }
    // 4. Updates, then effects advance.
    scene_->RunUpdates();
    TickEffects(*scene_, deltaTime, looks, playEffects, renderer != nullptr);
    // 5. Routines and delayed calls.
    scene_->RunRoutinesAndCalls();
    // 6. Visibility.
    scene_->RunVisibility(screenW, screenH);
    // 7. Deferred work and a requested scene.
    scene_->RunDeferred();
    inFrame_ = false;
    input.BeginFrame();  // this frame's presses and releases are spent
    if (!pendingScene_.empty()) {
        std::string next;
        next.swap(pendingScene_);
        DoLoad(next);
    }
    // 8. Sound and picture.
    audio->SetListenerGain(context_.listenerVolume);
    scene_->SyncAudio(*audio, realTime);
    if (renderer) {
        scene_->BuildDrawList(drawList, screenW, screenH);
        renderer->Render(drawList);
    }
}

}  // namespace eng
