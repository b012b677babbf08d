#include "app/start_stage.h"

#include "battle/battle_controller.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace game {

void StartStage::AfterFrame(eng::Engine& e) {
    if (stage_ < 0) return;
    eng::Scene* s = e.scene();
    if (!s) return;
    eng::GameObject* tank = s->Find("BattleController");
    BattleController* bc = tank ? tank->GetComponent<BattleController>() : nullptr;
    if (!bc) return;
    // A scene that loads at the end of a frame starts in the next one: wait for a frame it has run.
    if (s != seen_ || s->createdAt != seenAt_) {
        seen_ = s;
        seenAt_ = s->createdAt;
        return;
    }
    if (bc->level < stage_) bc->level = stage_;
    stage_ = -1;
}

}  // namespace game
