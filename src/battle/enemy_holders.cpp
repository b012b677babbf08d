/*
 * Switches on the prepared children that take part in the fight, once, in Start. The tank holder
 * draws them from engine().random, while the tower holder reads a stage index that all towers
 * share through a static pointer. A holder without children does nothing.
 */
#include "battle/enemy_holders.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace game {

const eng::MethodTable& EnemyTankHolder::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

const eng::MethodTable& EnemyTowerHolder::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void EnemyTankHolder::Start() {
    eng::GameObject& g = gameObject();
    const int n = g.childCount();
    if (n <= 0) return;
    auto& rnd = engine().random;
    const int a = rnd.R(0, n);
    if (!cooperative) {
        g.GetChild(a)->SetActive(true);
        return;
    }
    const int b = rnd.R(0, n), c = rnd.R(0, n);
    // Equal draws place the same variant again: the later place stands and fewer units are shown.
    auto place = [&g](int i, float y) {
        eng::GameObject* ch = g.GetChild(i);
        ch->SetActive(true);
        ch->SetLocalPosition({0, y, 0});
    };
    // The upper bound is excluded, so the top unit stands at 5, 6 or 7.
    place(a, static_cast<float>(rnd.R(5, 8)));
    place(b, 0);
    place(c, -5);
}

void EnemyTowerHolder::Start() {
    eng::GameObject& g = gameObject();
    const int n = g.childCount();
    if (n <= 0) return;
    int i = stage ? *stage : 0;
    // A stage beyond the children shows the first tower.
    if (i < 0 || i >= n) i = 0;
    g.GetChild(i)->SetActive(true);
}

}  // namespace game
