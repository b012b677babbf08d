#pragma once
// The engine: runs one scene at a time, frame by frame, with the services the game asks for. The same engine
// runs in a window or headless (fixed frame time, no devices).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/context.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace eng {

class ProfileStore;

struct EngineConfig {
    int screenW = 1920, screenH = 1080;
    bool headless = true;
    float fixedDt = 0.02f;
    uint64_t seed = 1;
};

// Insets of the screen that the HUD keeps clear of (notches, rounded corners), in pixels.
struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine(EngineConfig cfg, ProfileStore& profile, AdService& ads);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Scenes known by name, in the current game context; the game's builders register at start-up.
    static void RegisterScene(const std::string& name, SceneBuilder build);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();

    // Loads a scene at the end of the current frame (at once when no frame runs). The time scale is set back
    // to 1 when the scene loads: a scene never starts frozen.
    void LoadScene(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    std::string pendingScene() const { return pendingScene_; }

    // One frame of `dt` real seconds, in the order of the frame (input already in `input`).
    void Frame(double dt);

    // Time.
    float timeScale = 1;
    double time = 0;          // scaled game time since start
    double realTime = 0;      // unscaled
    float deltaTime = 0;      // scaled time of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;

    // Screen.
    int screenW, screenH;
    SafeArea safeArea;
    bool headless;

    // Devices and services.
    InputState input;
    ProfileStore& profile;
    AdService& ads;
    Random random;  // the gameplay stream: only what can change a battle draws from it
    Random looks;   // the cosmetic stream (particles, which of a prop's looks shows): seeded apart
    bool playEffects = true;  // off: particles neither emit nor move
    Clock clock;
    Log log;
    IRenderer* renderer = nullptr;   // not owned; null headless
    IAudioDevice* audio = nullptr;   // not owned; the null device headless
    std::function<void(Engine&)> beforeFrame;  // the bot or a test feeds input here
    DrawList drawList;

    GameContext& context() { return context_; }

private:
    void DoLoad(const std::string& name);
    GameContext context_;  // declared before the scene, so it outlives it: the teardown still reads it
    EngineConfig cfg_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    bool inFrame_ = false;
    double fixedAccum_ = 0;
    std::unique_ptr<IAudioDevice> nullAudio_;
};

}  // namespace eng
