/*
 * Keeps one BattleReads in the game context and refills it when the asking component's scene
 * serial differs from the stored one. A value changed in the store during a scene is therefore not
 * seen until another scene asks.
 */
#include "battle/profile_reads.h"

#include "platform/context.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "shell/profile_keys.h"

namespace game {

const BattleReads& ReadsOf(const eng::Component& c) {
    auto& r = eng::GameContext::Current().Get<BattleReads>();
    const uint64_t serial = c.scene().serial();
    if (r.scene != serial) {
        const eng::ProfileStore& store = c.engine().profile;
        r.scene = serial;
        r.activeTank = store.GetInt(keys::activeTank);
        r.biom = store.GetInt(keys::biom);
        r.choosenLevel = ReadCount(store, keys::choosenLevel);  // a negative level plays as 0
    }
    return r;
}

}  // namespace game
