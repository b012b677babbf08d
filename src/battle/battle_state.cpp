#include "battle/battle_state.h"

#include "battle/battle_controller.h"
#include "platform/scene.h"

namespace game {

BattleState BattleController::State() const {
    BattleState s;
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
    s.cameraMain = cameraMain, s.mainCanvas = mainCanvas;
    s.tutorialMove = tutorialMove, s.tutorialAbility = tutorialAbility;
    s.continuePopUp = continuePopUp, s.finishPopUp = finishPopUp, s.PausePopUp = PausePopUp;
    s.skillCanvas = skillCanvas;
    s.engineSound = engineSound, s.music = music;
    s.shootBtn = shootBtn, s.abilityBtn = abilityBtn;
    s.tankJoystick = tankJoystick;
    return s;
}

}  // namespace game
