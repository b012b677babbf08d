// Every button of every scene is bound to a method its target really offers: a misspelt name would
// otherwise do nothing when the player taps.
#include <gtest/gtest.h>

#include "assets/art.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "scenes/game_scenes.h"

namespace {

// Each scene is loaded into its own engine over an in-memory store and run for one frame, then its
// objects are searched for Buttons. Each binding's target is asked through Methods() whether it
// has the named method and takes the argument's type, and errors the engine logged meanwhile fail
// the test as well.
TEST(SceneBindings, EveryButtonNamesAMethodOfItsTarget) {
    game::RegisterArt(false);
    game::RegisterAllScenes();
    for (const std::string& name : game::GameSceneNames()) {
        eng::ProfileStore store(":memory:");
        eng::StandInAdService ads;
        eng::Engine engine({}, store, ads);
        engine.log.echo = false;
        engine.LoadScene(name);
        ASSERT_NE(engine.scene(), nullptr) << name;
        engine.Frame(1.0 / 60);
        int buttons = 0;
        for (auto& o : engine.scene()->objects()) {
            auto* b = o->GetComponent<eng::Button>();
            if (!b) continue;
            ++buttons;
            for (auto& bind : b->onClick) {
                // Stops here on an unset target, since the checks below dereference it.
                ASSERT_TRUE(bind.target) << name << ": " << o->name << " is bound to a missing object";
                EXPECT_TRUE(bind.target->Methods().Has(bind.method))
                    << name << ": " << o->name << " calls " << bind.target->ClassName() << "." << bind.method;
                // Passes for an unknown name, so a misspelling is reported once, not also as a
                // wrong argument.
                EXPECT_TRUE(!bind.target->Methods().Has(bind.method) ||
                            bind.target->Methods().Takes(bind.method, bind.arg))
                    << name << ": " << o->name << " passes " << eng::ArgTypeName(bind.arg.index()) << " to "
                    << bind.target->ClassName() << "." << bind.method;
            }
        }
        EXPECT_GT(buttons, 0) << name << " has no buttons at all";
        for (const std::string& e : engine.log.Errors()) ADD_FAILURE() << name << ": " << e;
    }
}

}  // namespace
