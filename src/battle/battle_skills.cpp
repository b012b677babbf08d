// The level-up skills' effects on the tank: each changes the battle's fields for the rest of the battle.
#include <string>

#include "battle/battle_controller.h"
#include "platform/engine.h"

namespace game {

namespace {

// Ties the string a skill is picked by to the method that carries out its effect, so a new skill
// needs one row in the table and no new branch in ApplySkill.
struct SkillEntry {
    const char* name;
    void (BattleController::*apply)();
};

// Names are matched exactly, case included, and need not equal the method's: "ElectricBullet" runs
// Skill_Electric_Bullet. Each name appears once, so the order of rows has no effect.
const SkillEntry kSkills[] = {
    {"Shoot_Rate", &BattleController::Skill_Shoot_Rate},
    {"Bullet_3", &BattleController::Skill_Bullet_3},
    {"Speed", &BattleController::Skill_Speed},
    {"Drop", &BattleController::Skill_Drop},
    {"Vampire", &BattleController::Skill_Vampire},
    {"Ability_speed", &BattleController::Skill_Ability_speed},
    {"Crit", &BattleController::Skill_Crit},
    {"Rikoshet", &BattleController::Skill_Rikoshet},
    {"MaxHp", &BattleController::Skill_MaxHp},
    {"MineShield", &BattleController::Skill_MineShield},
    {"FlameShield", &BattleController::Skill_FlameShield},
    {"Heal_20", &BattleController::Skill_Heal_20},
    {"AddBullet", &BattleController::Skill_AddBullet},
    {"Shield", &BattleController::Skill_Shield},
    {"BurnBullet", &BattleController::Skill_BurnBullet},
    {"Taran", &BattleController::Skill_Taran},
    {"ElectricBullet", &BattleController::Skill_Electric_Bullet},
    {"FireBullet", &BattleController::Skill_Fire_Bullet},
    {"Heal_30", &BattleController::Skill_Heal_30},
};

}  // namespace

// Returns false and changes nothing when the name is not in the table. It does not add the pick to
// skillsChosen.
bool BattleController::ApplySkill(const std::string& _skillName) {
    for (const SkillEntry& s : kSkills)
        if (_skillName == s.name) {
            (this->*s.apply)();
            return true;
        }
    return false;
}

void BattleController::SkillUp() {
    if (clickSound) clickSound->Play();
    if (runeParticles) runeParticles->Play();
    if (runeSound) runeSound->Play();
}

void BattleController::Skill_Shoot_Rate() {
    fireRate -= 0.4f;
    // The revival puts the normal reload back: it is the faster one from now on.
    float normal = normalFireRate >= 0 ? normalFireRate
                   : TestMode          ? 0.1f
                                       : StatsOf(activeTank >= 0 && activeTank < kTankCount ? activeTank : 0).fireRate;
    // Works from the stored normal, or from the tank's own reload while that is still negative:
    // tank 0 goes from 1.4 to 1.0, then 0.6 on a second pick.
    normalFireRate = normal - 0.4f;
}

void BattleController::Skill_Bullet_3() { bullet_3 = true; }

void BattleController::Skill_Speed() {
    // Frozen, the tank stands at 0 and the thaw restores savedSpeed: raise that, not the standstill.
    if (iceBlock && iceBlock->activeSelf()) {
        savedSpeed += 5;
        return;
    }
    tankSpeed += 5;
    // AddEnemyToAttackList sets tankSpeed back to savedSpeed, so without this copy the bonus would
    // be lost as soon as the next enemy is listed.
    savedSpeed = tankSpeed;
}

void BattleController::Skill_Drop() { drop = true; }
void BattleController::Skill_Vampire() { vampireMode = true; }
void BattleController::Skill_Ability_speed() { abilityFireRate -= 3; }
// Integer division: 15 damage gains 1, and damage under 10 gains nothing. Repeated picks compound.
void BattleController::Skill_Crit() { playerDmg += playerDmg / 10; }

void BattleController::Skill_Rikoshet() {
    // Set, not added, so a second pick changes nothing. Enemy shells compare a roll from 0 to 100
    // with this value when they wake.
    rikoshetChance = 30;
    normalRikoshetChance = 30;
}

void BattleController::Skill_MaxHp() {
    // The maximum grows first, so the heal is a fifth of the new one: 150 becomes 180 and Heal
    // gets 36.
    startHp += startHp / 5;
    Heal(startHp / 5);
}

void BattleController::Skill_MineShield() { mineShield = true; }
void BattleController::Skill_FlameShield() { fireShield = true; }
void BattleController::Skill_Heal_20() { Heal(startHp / 5); }

void BattleController::Skill_AddBullet() {
    addBullet = true;
    playerDmg -= playerDmg / 4;  // two shells a shot, each a little weaker
}

void BattleController::Skill_Shield() { StartRoutine(ShieldSkillCorutine()); }
// Adds to the chance, unlike the ricochet skill: the starting 5 becomes 55.
void BattleController::Skill_BurnBullet() { bulletBurbChance += 50; }

void BattleController::Skill_Taran() {
    taranUpgraded = true;
    taranDmg += taranDmg / 5;
}

void BattleController::Skill_Electric_Bullet() { electricBullet = true; }
void BattleController::Skill_Fire_Bullet() { fireBullet = true; }
void BattleController::Skill_Heal_30() { Heal(startHp / 3); }

// Runs until the tank is dead. The wait is at least 10 seconds and the shield lasts 6, so one
// round's shield is down before the next is due.
eng::Routine BattleController::ShieldSkillCorutine() {
    for (;;) {
        if (gameObject().tag == "Dead") co_return;
        co_await eng::Wait(static_cast<float>(engine().random.R(10, 20)));
        SkillShield();
    }
}

void BattleController::SkillShield() {
    if (shieldOn) return;  // the ability's shield, or the last one, is still up: it keeps its own time
    if (shield) shield->SetActive(true);
    // Shared with the ability's shield. It must be set before the routine that clears it starts,
    // or a second call could overlap the first.
    shieldOn = true;
    StartRoutine(shieldOnCorutineSkill());
}

eng::Routine BattleController::shieldOnCorutineSkill() {
    co_await eng::Wait(6);
    if (shield) shield->SetActive(false);
    shieldOn = false;
}

}  // namespace game
