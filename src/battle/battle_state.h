#pragma once
// A read-only look at the battle on screen, for the bot and the run's report: what they may know of it
// without reaching into the controller. Filled by BattleController::State(); valid within the frame.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace game {

struct BattleState {
    int activeTank = 0, biom = 0, choosenLevel = 0, level = 0;
    int hp = 0, startHp = 0;
    int coins = 0, gems = 0, parts = 0;
    int enemyKilledCount = 0, abilityUses = 0;
    int enemyDmg = 0, taranDmg = 0;
    bool taranUpgraded = false, bossLevel = false;
    float tankSpeed = 0, gatesPosX = 0, fireRate = 0;
    int battleLogIndex = -1;  // its entry in the battle log once it ended
    double startedAt = 0;     // game time the battle's scene loaded
    std::span<const std::string> skillsChosen;
    std::string_view tag;  // the tank's: "Player" while it fights, "Dead" once destroyed
    eng::Vec3 position{};
    std::span<const eng::Ref<eng::GameObject>> enemysList, enemyAttackList;

    // The bonuses of the run so far, shared by every battle.
    struct Run {
        int playerDmg = 0, bulletBurbChance = 0, rikoshetChance = 0;
        bool electricBullet = false, fireBullet = false, drop = false;
    } run;

    // What the player sees and touches.
    eng::Ref<eng::GameObject> cameraMain, mainCanvas, tutorialMove, tutorialAbility;
    eng::Ref<eng::GameObject> continuePopUp, finishPopUp, PausePopUp, skillCanvas;
    eng::Ref<eng::AudioSource> engineSound, music;
    eng::Ref<eng::Button> shootBtn, abilityBtn;
    eng::Ref<eng::VirtualJoystick> tankJoystick;
};

}  // namespace game
