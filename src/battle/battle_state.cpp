#include "battle/battle_state.h"

#include "battle/battle_controller.h"
#include "platform/scene.h"

namespace game {

BattleState BattleController::State() const {
    BattleState s;
    FillState(s);
    return s;
}

// A handle is copied only when it names another object than the one kept: same frame after frame, the
// handles' counts are not touched for nothing. Two handles to nothing are alike however they got there.
// Inlined: called a dozen times a frame, the call itself would cost about as much as the compare.
template <class T>
[[gnu::always_inline]] static inline void Keep(eng::Ref<T>& kept, const eng::Ref<T>& now) {
    if (!(kept == now)) kept = now;
}

void BattleController::FillState(BattleState& s) const {
    s.activeTank = activeTank, s.biom = biom, s.choosenLevel = choosenLevel, s.level = level;
    s.hp = hp, s.startHp = startHp;
    s.coins = coins, s.gems = gems, s.parts = parts;
    s.enemyKilledCount = enemyKilledCount, s.abilityUses = abilityUses;
    s.enemyDmg = enemyDmg, s.taranDmg = taranDmg;
    s.taranUpgraded = taranUpgraded, s.bossLevel = bossLevel;
    s.tankSpeed = tankSpeed, s.gatesPosX = gatesPosX, s.fireRate = fireRate;
    s.battleLogIndex = battleLogIndex;
    s.startedAt = scene().createdAt;
    s.skillsChosen = skillsChosen;
    s.tag = gameObject().tag;
    s.position = gameObject().position();
    s.enemysList = enemysList, s.enemyAttackList = enemyAttackList;
    s.run = {playerDmg, bulletBurbChance, rikoshetChance, electricBullet, fireBullet, drop};
    Keep(s.cameraMain, cameraMain), Keep(s.mainCanvas, mainCanvas);
    Keep(s.tutorialMove, tutorialMove), Keep(s.tutorialAbility, tutorialAbility);
    Keep(s.continuePopUp, continuePopUp), Keep(s.finishPopUp, finishPopUp), Keep(s.PausePopUp, PausePopUp);
    Keep(s.skillCanvas, skillCanvas);
    Keep(s.engineSound, engineSound), Keep(s.music, music);
    Keep(s.shootBtn, shootBtn), Keep(s.abilityBtn, abilityBtn);
    Keep(s.tankJoystick, tankJoystick);
}

}  // namespace game
