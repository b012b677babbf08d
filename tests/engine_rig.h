#pragma once
// What every test's engine runs on: an in-memory profile, the stand-in ad service, no window, and frames
// of a fixed 1/60 s. The engine-layer, menu and battle fixtures all build on it.
#include <memory>

#include "platform/engine.h"
#include "platform/profile_store.h"

namespace testrig {

struct EngineRig {
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;

    // A headless engine on this profile, its log kept out of the test output.
    std::unique_ptr<eng::Engine> MakeEngine(const eng::EngineConfig& cfg) {
        auto e = std::make_unique<eng::Engine>(cfg, store, ads);
        e->log.echo = false;
        return e;
    }
    static void Frames(eng::Engine& e, int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.0 / 60.0);
    }
};

}  // namespace testrig
