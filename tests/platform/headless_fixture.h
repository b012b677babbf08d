#pragma once
// A headless engine with an in-memory profile, and a behaviour whose hooks a test fills in: the small fixture
// the engine-layer tests share.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_rig.h"
#include "platform/engine.h"

namespace enginetest {

struct Event {
    std::string who, what;
    uint64_t frame;
};

// Notes what happens to it (into a list that outlives it) and runs the hooks a test sets.
class Probe : public eng::Behaviour {
    ENG_BEHAVIOUR(Probe)
public:
    using Hook = std::function<void(Probe&)>;
    Hook awake, start, update, visible, invisible;
    std::function<void(Probe&, const eng::Contact&)> contact;
    std::vector<Event>* events = nullptr;
    std::string label = "probe";
    bool noteUpdates = false;

    void Awake() override { Run("Awake", awake); }
    void Start() override { Run("Start", start); }
    void Update() override {
        if (noteUpdates) Note("Update");
        if (update) update(*this);
    }
    void OnBecameVisible() override { Run("Visible", visible); }
    void OnBecameInvisible() override { Run("Invisible", invisible); }
    void OnCollisionEnter(const eng::Contact& c) override {
        Note("Collision");
        if (contact) contact(*this, c);
    }
    void OnTriggerEnter(const eng::Contact& c) override {
        Note("Trigger");
        if (contact) contact(*this, c);
    }
    void OnPointerClick() override { Note("PointerClick"); }

    // Reachable by name.
    void Ping() { Note("Ping"); }
    void TakeInt(int v) { Note("Int " + std::to_string(v)); }
    void TakeFloat(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "Float %g", static_cast<double>(v));
        Note(b);
    }
    void TakeBool(bool v) { Note(v ? "Bool true" : "Bool false"); }
    void TakeString(const std::string& v) { Note("String " + v); }
    void Go(const std::string& sceneName) { engine().LoadScene(sceneName); }

    void Note(const std::string& what) {
        if (events) events->push_back({label, what, engine().frameCount});
    }

private:
    void Run(const char* what, const Hook& h) {
        Note(what);
        if (h) h(*this);
    }
};

inline const eng::MethodTable& Probe::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Ping", &Probe::Ping);
        m.Add("TakeInt", &Probe::TakeInt);
        m.Add("TakeFloat", &Probe::TakeFloat);
        m.Add("TakeBool", &Probe::TakeBool);
        m.Add("TakeString", &Probe::TakeString);
        m.Add("Go", &Probe::Go);
        return m;
    }();
    return t;
}

inline Probe* AddProbe(eng::GameObject* o, std::vector<Event>* events, const std::string& label = "probe") {
    auto* p = o->AddComponent<Probe>();
    p->events = events;
    p->label = label;
    return p;
}

// Frames at which `who` noted `what`.
inline std::vector<uint64_t> FramesOf(const std::vector<Event>& ev, const std::string& who, const std::string& what) {
    std::vector<uint64_t> r;
    for (auto& e : ev)
        if (e.who == who && e.what == what) r.push_back(e.frame);
    return r;
}

// "who.what" of every event of one frame, in order.
inline std::vector<std::string> EventsAt(const std::vector<Event>& ev, uint64_t frame) {
    std::vector<std::string> r;
    for (auto& e : ev)
        if (e.frame == frame) r.push_back(e.who + "." + e.what);
    return r;
}

struct Headless : testrig::EngineRig {
    explicit Headless(const eng::EngineConfig& cfg = {}) : owned(MakeEngine(cfg)), engine(*owned) {}
    // Registers a one-off scene and loads it (at once: no frame runs).
    void Load(const std::string& name, eng::Engine::SceneBuilder build) {
        eng::Engine::RegisterScene(name, std::move(build));
        engine.LoadScene(name);
    }
    // Frames of 1/60 s; a frame's input edges are cleared after it, as the window loop does before polling.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60);
            engine.input.BeginFrame();
        }
    }
    eng::Scene& scene() { return *engine.scene(); }

    std::unique_ptr<eng::Engine> owned;
    eng::Engine& engine;
};

}  // namespace enginetest
