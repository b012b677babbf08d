// The tank's side of the fight: damage, death, burning, freezing, healing, loot, energy and kill reports.
#include <algorithm>
#include <string>

#include "battle/battle_controller.h"
#include "battle/enemy_tank.h"
#include "platform/engine.h"
#include "shell/profile_keys.h"
#include "shell/tags.h"

namespace game {

namespace {

void ShowBar(eng::Image* fill, eng::Text* label, int hp, int startHp) {
    if (fill) fill->fillAmount = startHp > 0 ? static_cast<float>(hp) / static_cast<float>(startHp) : 0;
    if (label) label->text = std::to_string(hp);
}

void PlayAt(eng::ParticleEffect* p, eng::Vec3 at) {
    if (!p) return;
    p->gameObject().SetPosition(at);
    p->Play();
}

void Play(eng::AudioSource* a) {
    if (a) a->Play();
}

void FloatNumber(eng::Scene& s, const eng::Template* t, const eng::GameObject* at, int n) {
    if (!t || !at) return;
    eng::GameObject* o = s.Instantiate(*t, at->position());
    if (auto* ft = o->GetComponent<eng::FloatingText>()) {
        ft->SetText(std::to_string(n));
        ft->Play();
    }
}

// The behaviour under `o` (itself first) that offers `method`.
eng::Behaviour* FindOffering(eng::GameObject* o, const std::string& method) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (auto* b = dynamic_cast<eng::Behaviour*>(c.get()); b && b->Methods().Has(method)) return b;
    for (auto* ch : o->children())
        if (auto* b = FindOffering(ch, method)) return b;
    return nullptr;
}

}  // namespace

// ---- Damage and death ------------------------------------------------------------------------------

void BattleController::Hitted(int _dmg) {
    if (battleFinished) return;  // the finish is final: nothing hurts any more
    if (hp < startHp / 4 && burnParicles && !burnParicles->IsEmitting()) burnParicles->Play();  // low-health smoke
    if (gameObject().tag == "Dead") return;
    hp -= _dmg;
    SetDamageText(_dmg);
    if (hp > 0) {
        ShowBar(hpFill, hpTxt, hp, startHp);
        return;
    }
    hp = 0;
    ShowBar(hpFill, hpTxt, 0, startHp);
    if (mainCanvas) mainCanvas->SetActive(false);
    gameObject().tag = "Dead";
    if (rb) rb->velocity = {0, 0};
    StopAllRoutines();  // burn, freeze, reloads, abilities: all end where they stand
    if (tankDestroyParticles) {
        tankDestroyParticles->Play();
        Play(tankDestroyParticles->gameObject().GetComponent<eng::AudioSource>());
    }
    if (continueUsed) OpenfinishCanvas();
    else OpenContinueCanvas();
}

void BattleController::SetDamageText(int _damage) { FloatNumber(scene(), hitTxtParticlesPrefab, hitTxtPos, _damage); }

void BattleController::SetHealText(int _int) { FloatNumber(scene(), healTxtParticlesPrefab, healTxtPos, _int); }

// ---- Contacts --------------------------------------------------------------------------------------

namespace {

// Shells, mines, obstacles and flames: the same whether they reach the tank as triggers or as solids.
void TouchedBy(BattleController& bc, const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other) return;
    auto& rnd = bc.engine().random;
    const int ed = bc.enemyDmg;
    switch (TagOf(c.otherTag)) {
    case Tag::EnemyBullet:
        if (bc.lastBullet == other || bc.shieldOn) return;
        bc.Hitted(rnd.R(ed - ed / 2, Saturate(int64_t{ed} + ed / 2)));
        bc.lastBullet = other;
        break;
    case Tag::Mine: {
        eng::Vec3 p = other->position();
        PlayAt(bc.mineParticles, {p.x, p.y + 1, 0});
        Play(bc.enviDestroySound);
        bc.scene().Destroy(other);
        if (!bc.mineShield) {
            bc.Hitted(rnd.R(ed / 2 - ed / 4, ed / 2 + ed / 4));
            bc.StartBurn();
        }
        if (bc.biom == 4) bc.IceBloced();  // snow mines freeze, shield or not
        break;
    }
    case Tag::Envi:
        PlayAt(bc.enviDestroyParticles, other->position());
        Play(bc.enviDestroySound);
        bc.scene().Destroy(other);
        break;
    case Tag::DmgZone:
        bc.StartBurn();
        break;
    default:
        break;
    }
}

}  // namespace

void BattleController::OnTriggerEnter(const eng::Contact& c) { TouchedBy(*this, c); }

void BattleController::OnCollisionEnter(const eng::Contact& c) {
    if (TagOf(c.otherTag) != Tag::Enemy) {
        TouchedBy(*this, c);
        return;
    }
    // The ram.
    eng::GameObject* enemy = c.other.get();
    if (!enemy) return;
    auto& rnd = engine().random;
    PlayAt(taranParticles, {c.point.x, c.point.y, 0});
    Play(taranSound);
    if (!taranUpgraded) Hitted(rnd.R(enemyDmg / 2 - enemyDmg / 4, enemyDmg / 2 + enemyDmg / 4));
    if (auto* ec = enemy->GetComponent<EnemyTankController>())
        ec->Hitted(rnd.R(taranDmg - taranDmg / 2, taranDmg + taranDmg / 2));
}

// ---- Burning and freezing --------------------------------------------------------------------------

void BattleController::StartBurn() {
    if (isBurning || fireShield || battleFinished) return;
    isBurning = true;
    StartRoutine(BurnCorutine());
}

eng::Routine BattleController::BurnCorutine() {
    if (burnParicles) burnParicles->Play();
    for (int tick = 0; tick < 6; ++tick) {
        co_await eng::Wait(1);
        int ed = enemyDmg;
        Hitted(engine().random.R(ed / 4 - ed / 8, ed / 4 + ed / 8));
    }
    if (burnParicles) burnParicles->Stop();
    isBurning = false;
}

void BattleController::IceBloced() {
    if (battleFinished || (iceBlock && iceBlock->activeSelf())) return;
    StartRoutine(Freze());
}

eng::Routine BattleController::Freze() {
    tankSpeed = 0;
    if (iceBlock) {
        iceBlock->SetActive(true);
        if (auto* frost = iceBlock->GetComponentInChildren<eng::ParticleEffect>()) frost->Play();
    }
    for (int i = 0; i < 3; ++i) co_await eng::Wait(1);
    tankSpeed = savedSpeed;  // the normal speed: a stage cleared meanwhile left it alone
    if (iceBlock) iceBlock->SetActive(false);
}

// ---- Healing ---------------------------------------------------------------------------------------

void BattleController::Heal(int _amount) {
    if (gameObject().tag == "Dead") return;  // a wreck is not mended (a kill after the death heals nothing)
    if (!isBurning && burnParicles) burnParicles->Stop();
    hp = std::min(startHp, hp + _amount);
    Play(healSound);
    ShowBar(hpFill, hpTxt, hp, startHp);
    SetHealText(_amount);
}

void BattleController::HealDrop() {
    int s = startHp;
    Heal(engine().random.R(s / 20 - 2, s / 20 + 2));
}

void BattleController::ExtraHeal() {
    if (gameObject().tag == "Dead") return;
    int floor = startHp - startHp / 4;
    if (hp < floor) hp = floor;
    Heal(4);
}

// ---- Loot and energy -------------------------------------------------------------------------------

void BattleController::AddCoins() { coins += 1; }
void BattleController::AddGems() { gems += 1; }
void BattleController::AddParts() { parts += 2; }

void BattleController::AddEnergy() {
    energyCount += 0.23f;
    if (energyFill) energyFill->fillAmount = std::min(energyCount, 1.0f);
    if (energyCount >= 1.0f && level <= 14) {
        OpenSkillChoice();
        energyCount -= 1.0f;
        if (energyFill) energyFill->fillAmount = energyCount;
    }
}

void BattleController::OpenSkillChoice() {
    // The skill controller sits in the pop-up; it pauses the game and offers three skills. A pop-up with
    // nothing in it to choose would never close: without the controller the energy only accumulates.
    eng::Behaviour* skills = FindOffering(skillCanvas, "OpenSkillPopUp");
    if (!skills) return;
    if (skillCanvas) skillCanvas->SetActive(true);
    skills->CallByName("OpenSkillPopUp");
}

// ---- Kills and stages ------------------------------------------------------------------------------

void BattleController::KillEnemy(eng::GameObject* _enemy) {
    enemyKilledCount += 1;
    if (vampireMode) {
        int s = startHp;
        Heal(engine().random.R(s / 25 - 2, s / 25 + 2));
    }
    // Out of the view list, but a wreck stays the target until the targeting finds better or it goes.
    for (size_t i = 0; i < enemyAttackList.size(); ++i)
        if (_enemy && enemyAttackList[i] == _enemy) {
            enemyAttackList.erase(enemyAttackList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    bool listed = false;
    for (size_t i = 0; i < enemysList.size(); ++i)
        if (_enemy && enemysList[i] == _enemy) {
            enemysList.erase(enemysList.begin() + static_cast<std::ptrdiff_t>(i));
            listed = true;
            break;
        }
    if (!listed) return;
    // An enemy removed without a report can never report: it must not hold the gate shut.
    enemysList.erase(std::remove_if(enemysList.begin(), enemysList.end(), [](const auto& e) { return !e; }),
                     enemysList.end());
    if (!enemysList.empty()) return;
    if (battleFinished || level >= 16) return;  // the battle is won already: no stage past the last

    // The stage is cleared.
    if (gatesOpenParticles) {
        gatesOpenParticles->Play();
        Play(gatesOpenParticles->gameObject().GetComponent<eng::AudioSource>());
    }
    // Dash on to the next enemy. A frozen tank stays put, and neither a freeze nor a dash already running
    // may become the speed to return to.
    if (!(iceBlock && iceBlock->activeSelf())) {
        if (!speedBoosted) savedSpeed = tankSpeed;
        tankSpeed = 20;
        speedBoosted = true;
    }
    if (moveNextArrow) moveNextArrow->SetActive(true);
    level += 1;
    if (progressFill) progressFill->fillAmount = static_cast<float>(level) / 15.0f;
    if (StagePlan(level) == StageKind::Finish) OpenfinishCanvas();
    else BuildStage();
}

}  // namespace game
