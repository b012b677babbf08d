// Level layout: background, borders, and the stage builders behind the moving gate.
#include "battle/battle_controller.h"
#include "platform/engine.h"

namespace game {

// Turns a level number into a stage and lays that stage out ahead of the tank along the x axis.
// KillEnemy raises the level once the last listed enemy is gone and calls BuildStage, which picks
// a builder. Builders place their objects from running cursors, enemyBornPosX and envyBornPosX,
// and finish with SetGates. That call moves the gate and restarts both cursors from it, so it must
// come after everything else in the stage. SetBgEnvi has to choose the biome's templates before
// anything is built from them.
StageKind StagePlan(int level) {
    switch (level) {
        case 3: case 8: case 13: return StageKind::Mines;
        case 5: case 10: return StageKind::Tower;
        case 6: case 11: return StageKind::Loot;
        case 15: return StageKind::Boss;
        case 16: return StageKind::Finish;
        default: return StageKind::Wave;
    }
}

void BattleController::BuildStage() {
    switch (StagePlan(level)) {
        case StageKind::Mines: SetMines(); break;
        case StageKind::Tower: SetBoss(false); break;
        case StageKind::Loot: SetLootBoxs(); break;
        case StageKind::Boss: SetBoss(true); break;
        // KillEnemy opens the finish pop-up for this stage instead of building it, so there is
        // nothing to lay out.
        case StageKind::Finish: break;
        case StageKind::Wave: SetEnviEnemys(); break;
    }
}

eng::GameObject* BattleController::Spawn(const eng::Template* t, eng::Vec3 pos) {
    if (!t) return nullptr;
    return scene().Instantiate(*t, pos);
}

// KillEnemy clears a stage when this list runs empty, so whatever must be beaten goes through here
// and not through Spawn alone. A null template adds nothing to the list.
void BattleController::AddEnemy(const eng::Template* t, eng::Vec3 pos) {
    if (eng::GameObject* e = Spawn(t, pos)) enemysList.emplace_back(e);
}

// The case numbers must match the child order under backGroundEnvisHolder; 4 is also the value
// TouchedBy tests for freezing mines. An unlisted value leaves the templates as they were.
void BattleController::SetBgEnvi() {
    switch (biom) {
        case 0: activeUpLimits = forestLimitsUp, activeDownLimits = forestLimitsDown, activeEnvi = forestEnvi; break;
        case 1: activeUpLimits = desertLimitsUp, activeDownLimits = desertimitsDown, activeEnvi = desertEnvi; break;
        case 2: activeUpLimits = jungleLimitsUp, activeDownLimits = jungleimitsDown, activeEnvi = jungleEnvi; break;
        case 3: activeUpLimits = deadlandLimitsUp, activeDownLimits = deadlandLimitsDown, activeEnvi = deadlandEnvi; break;
        case 4: activeUpLimits = snowLimitsUp, activeDownLimits = snowLimitsDown, activeEnvi = snowEnvi; break;
        case 5: activeUpLimits = lavaLimitsUp, activeDownLimits = lavaLimitsDown, activeEnvi = lavaEnvi; break;
        default: break;
    }
    if (backGroundEnvisHolder)
        if (eng::GameObject* bg = backGroundEnvisHolder->GetChild(biom)) bg->SetActive(true);
}

// The 22 pieces stand 52 apart, from x = -20 to -20 + 52 * 21 = 1072. The stage builders add no
// border, so the gates must stay within this stretch.
void BattleController::SetBGenviLimis() {
    for (int i = 0; i < 22; ++i) {
        float x = -20.0f + 52.0f * static_cast<float>(i);
        Spawn(activeDownLimits, {x, 0, 0});
        Spawn(activeUpLimits, {x, 0, 0});
    }
}

// Two enemies 20 apart, each with an obstacle in the other lane. The opening wave scatters them by any
// fraction, later waves by whole steps.
void BattleController::LayEnemyPairs(bool fractionalScatter) {
    auto& rnd = engine().random;
    for (int i = 0; i < 2; ++i) {
        // The cursor keeps the unscattered position, so the random offsets do not add up: past a
        // gate at 100 the enemies stand near 120 and 140.
        enemyBornPosX += 20;
        float dx1 = 0, dx2 = 0;
        if (fractionalScatter) {
            dx1 = rnd.F(-2, 2);
            dx2 = rnd.F(-2, 2);
        } else {
            dx1 = static_cast<float>(rnd.R(-2, 2));
            dx2 = static_cast<float>(rnd.R(-2, 2));
        }
        float lowY = rnd.F(-1.5f, -2.1f), upY = rnd.F(1.4f, 2.4f);
        eng::Vec3 low{enemyBornPosX + dx1, lowY, 0}, up{enemyBornPosX + dx2, upY, 0};
        int side = rnd.R(0, 2);
        // The integer draw leaves out its upper bound, as the index below needs; the whole-step
        // scatter above therefore runs from -2 to 1.
        int which = rnd.R(0, static_cast<int>(activeEnemyPrefabs.size()));
        const eng::Template* e = activeEnemyPrefabs.empty() ? nullptr : activeEnemyPrefabs[static_cast<size_t>(which)];
        AddEnemy(e, side == 0 ? low : up);
        Spawn(activeEnvi, side == 0 ? up : low);
    }
}

void BattleController::SetEnviEnemysInStart() {
    bossLevel = false;
    LayEnemyPairs(true);
    SetEnvi(2);
    SetGates(60);
}

// Measured from the last gate: a loose obstacle at 10, enemies around 20 and 40, SetEnvi's single
// object near 30, the new gate at 50.
void BattleController::SetEnviEnemys() {
    auto& rnd = engine().random;
    bossLevel = false;
    Spawn(activeEnvi, {enemyBornPosX + 10, rnd.F(-2, 2), 0});
    LayEnemyPairs(false);
    SetEnvi(1);
    SetGates(50);
}

void BattleController::SetMines() {
    auto& rnd = engine().random;
    bossLevel = false;
    enemyBornPosX += 10;
    // The passes are 10 apart and scatter by at most 4.1, so they cannot mix: the first ends 14.1
    // past the gate, the second starts at 15.9.
    for (int i = 0; i < 2; ++i) {
        float dx1 = rnd.F(-4.1f, 4.1f), dx2 = rnd.F(-4.1f, 4.1f);
        float lowY = rnd.F(-1.5f, -3.1f), upY = rnd.F(1.4f, 2.4f);
        eng::Vec3 low{enemyBornPosX + dx1, lowY, 0}, up{enemyBornPosX + dx2, upY, 0};
        bool lowFirst = rnd.R(0, 2) == 0;
        Spawn(mine, lowFirst ? low : up);
        Spawn(rnd.R(0, 2) == 0 ? mine : activeEnvi, lowFirst ? up : low);
        enemyBornPosX += 10;
    }
    int which = rnd.R(0, static_cast<int>(activeEnemyPrefabs.size()));
    // The only enemy of the stage, 30 past the last gate; its kill is what clears the stage.
    if (!activeEnemyPrefabs.empty()) AddEnemy(activeEnemyPrefabs[static_cast<size_t>(which)], {enemyBornPosX, -1, 1.55f});
    SetGates(40);
}

void BattleController::SetLootBoxs() {
    auto& rnd = engine().random;
    bossLevel = false;
    for (int i = 0; i < 4; ++i) {
        enemyBornPosX += 5;
        float lowY = rnd.F(-1.5f, -3.1f), upY = rnd.F(1.4f, 2.4f);
        eng::Vec3 low{enemyBornPosX, lowY, 0}, up{enemyBornPosX, upY, 0};
        bool lowFirst = rnd.R(0, 2) == 0;
        // Tested on each pass, so a tank below half health can get up to four heals, dropped where
        // it stands.
        if (hp < startHp / 2) Spawn(healPrefab, gameObject().position());
        Spawn(coinPrefab, lowFirst ? low : up);
        Spawn(rnd.R(0, 2) == 0 ? coinPrefab : activeEnvi, lowFirst ? up : low);
    }
    enemyBornPosX += 10;
    int which = rnd.R(0, static_cast<int>(activeEnemyPrefabs.size()));
    if (!activeEnemyPrefabs.empty()) AddEnemy(activeEnemyPrefabs[static_cast<size_t>(which)], {enemyBornPosX, -1, 1.55f});
    SetGates(40);
}

// Stage 15 passes true for the boss; 5 and 10 pass false for a random tower.
void BattleController::SetBoss(bool _finish) {
    auto& rnd = engine().random;
    bossLevel = true;
    Spawn(extraHealPrefab, {enemyBornPosX + 10, rnd.F(-2, 2), 0});
    enemyBornPosX += 20;
    if (_finish) {
        AddEnemy(activeBossPrefabs, {enemyBornPosX, 0, 0});
    } else {
        int which = rnd.R(0, static_cast<int>(activeTowerPrefabs.size()));
        if (!activeTowerPrefabs.empty()) AddEnemy(activeTowerPrefabs[static_cast<size_t>(which)], {enemyBornPosX, 0, 0});
    }
    Spawn(activeEnvi, {enemyBornPosX + 10, rnd.F(-2, 2), 0});
    SetGates(40);
}

void BattleController::SetEnvi(int _count) {
    if (_count <= 0) return;
    auto& rnd = engine().random;
    // Room for 16 spots: a larger count is cut to that, and the n > 0 test ends the second loop
    // once they are used up.
    eng::Vec3 spots[16];
    int n = 0;
    for (int i = 0; i < _count && n < 16; ++i) {
        envyBornPosX += 20;
        int dx = rnd.R(-2, 2);
        float y = rnd.F(-2, 2);
        spots[n++] = {envyBornPosX + static_cast<float>(dx), y, 0};
    }
    for (int i = 0; i < _count && n > 0; ++i) {
        int k = rnd.R(0, n);
        bool isMine = rnd.R(0, 14) == 0;
        Spawn(isMine ? mine : activeEnvi, spots[k]);
        // The last spot fills the hole, so none is used twice: with two spots and k = 0, spot 1
        // moves to 0 and n drops to 1.
        spots[k] = spots[--n];  // forget that spot
    }
}

// _posX is a distance from the current gate, not a position: from 60, a call with 50 removes the
// wall at 60 and puts the new one at 110.
void BattleController::SetGates(float _posX) {
    gatesPosX += _posX;
    if (gates) gates->SetPosition({gatesPosX, 0, 0});
    // The gate opened: the wall in front of it goes, a new one closes the next stage.
    for (auto& o : scene().objects())
        if (o->name == "Barrier(Clone)" && o->position().x < gatesPosX) scene().Destroy(o.get());
    Spawn(barrierPrefab, {gatesPosX, 0, 0});
    enemyBornPosX = gatesPosX;
    envyBornPosX = gatesPosX + 10;
    // On a cleared stage KillEnemy has just started the effect at the old gate; the delay lets it
    // play there before it moves on to the new one.
    Invoke("SetGatesOpenParticles", 5);
}

void BattleController::SetGatesOpenParticles() {
    if (gatesOpenParticles && gates) gatesOpenParticles->gameObject().SetPosition(gates->position());
}

}  // namespace game
