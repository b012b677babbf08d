/*
 * Picks the look of level objects once, in Awake, by switching on a child or setting a sprite, and
 * leaves the object as it is when there is nothing to pick from. The camera goes on working in
 * FixedUpdate, and the aim marker acts when it leaves the view. Looks are drawn from
 * engine().looks but the coin child from engine().random, so a cosmetic draw does not use up a
 * gameplay one.
 */
#include "battle/companions.h"

#include "battle/profile_reads.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace game {

#define NO_METHODS(Class)                          \
    const eng::MethodTable& Class::MethodsOf() {   \
        static const eng::MethodTable t;           \
        return t;                                  \
    }
NO_METHODS(EnviChildActivator)
NO_METHODS(SpriteRandomizer)
NO_METHODS(MineController)
NO_METHODS(CoinsHolder)
NO_METHODS(CameraController)
NO_METHODS(AimController)
#undef NO_METHODS

void EnviChildActivator::Awake() {
    int n = gameObject().childCount();
    if (n <= 0) return;
    if (auto* c = gameObject().GetChild(engine().looks.R(0, n))) c->SetActive(true);  // a look only
}

void SpriteRandomizer::Awake() {
    if (sprites.empty()) return;
    if (auto* r = gameObject().GetComponent<eng::SpriteRenderer>())
        r->sprite = sprites[static_cast<size_t>(engine().looks.R(0, static_cast<int>(sprites.size())))];
}

void MineController::Awake() {
    if (sprites.empty()) return;
    int32_t b = ReadsOf(*this).biom;
    // A biome outside the list falls back to the first sprite.
    size_t i = b >= 0 && static_cast<size_t>(b) < sprites.size() ? static_cast<size_t>(b) : 0;
    if (auto* r = gameObject().GetComponent<eng::SpriteRenderer>()) r->sprite = sprites[i];
}

void CoinsHolder::Awake() {
    if (auto* c = gameObject().GetChild(engine().random.R(0, 3))) c->SetActive(true);
}

void CameraController::Awake() {
    auto& e = engine();
    // Height over width decides the zoom: 1920x1080 gives 5.6 and size 12, 1024x768 gives 7.5 and
    // size 15.
    if (auto* cam = gameObject().GetComponent<eng::Camera>())
        cam->orthographicSize = 10.0f * (static_cast<float>(e.screenH) / static_cast<float>(e.screenW)) > 6 ? 15 : 12;
}

void CameraController::FixedUpdate() {
    eng::GameObject* t = target.get();
    if (!t) return;
    eng::Vec3 goal{t->position().x + 15, 0, -10};
    gameObject().SetPosition(eng::Slerp(gameObject().position(), goal, 4 * engine().fixedDeltaTime));
}

void AimController::Awake() { mainController = gameObject().parent(); }

void AimController::OnBecameInvisible() {
    if (eng::GameObject* m = mainController.get()) gameObject().SetPosition({m->position().x + 20, 0, 0});
}

}  // namespace game
