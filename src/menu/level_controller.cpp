/*
 * Drives the level map: nodes that show their state and store the player's choice, and a scroller
 * that drags and glides the map. At start each node compares its number with the saved progress,
 * and the one that equals it chooses itself. A tap on an open node stores its level and biom and
 * tells the menu where the node lies. The scroller follows one finger at a time, and its dragged
 * flag makes the nodes ignore the click that ends a drag.
 */
#include "menu/level_controller.h"

#include <cmath>
#include <cstdlib>

#include "menu/menu_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

namespace {
constexpr float kDragStartPx = 14;   // a finger that moves less than this is still tapping
constexpr float kFlingTime = 0.22f;  // seconds of the release speed the map keeps gliding

float LocalX(const eng::GameObject& o) {
    if (auto* rt = o.GetComponent<eng::RectTransform>()) return rt->anchoredPosition().x;
    return o.localPosition().x;
}

// Finds the nearest canvas at or above the object. A missing canvas or a scale of zero or less
// gives 1, so the result can be divided by.
float CanvasScale(const eng::GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<eng::Canvas>()) return c->scale > 0 ? c->scale : 1;
    return 1;
}
}  // namespace

// ---- LevelController ---------------------------------------------------------------------------------

const eng::MethodTable& LevelController::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void LevelController::Start() {
    auto& store = engine().profile;
    progressLevel = ReadCount(store, keys::progressLevel);
    // A name that does not start with a number gives level 0.
    level = std::atoi(gameObject().name.c_str());
    eng::GameObject& node = gameObject();
    for (eng::Image* dot : trail)
        if (dot) dot->color = locked() ? trailLocked : trailOpen;
    // With progress 5, node 7 shows its locked look, node 3 its passed look, and node 5 goes on to
    // choose itself.
    if (level > progressLevel) {
        if (auto* c = node.GetChild(2)) c->SetActive(true);
        if (auto* c = node.GetChild(0)) c->SetActive(false);
        return;
    }
    if (level < progressLevel) {
        if (auto* c = node.GetChild(0)) c->SetActive(true);
        return;
    }
    // The frontier: chosen on every visit, whatever was picked before the last battle.
    if (auto* c = node.GetChild(1)) c->SetActive(true);
    if (auto* c = node.GetChild(0)) c->SetActive(false);
    if (menuController) menuController->SetChoosenLevel(LocalX(node), &node);
    store.SetInt(keys::biom, biom);
    store.SetInt(keys::choosenLevel, level);
}

void LevelController::OnPointerClick() {
    if (scroller && scroller->dragged()) return;
    if (menuController && !menuController->MapInputOpen()) return;
    if (locked()) return;
    Choose();
}

void LevelController::Choose() {
    auto& store = engine().profile;
    store.SetInt(keys::choosenLevel, level);
    store.SetInt(keys::biom, biom);
    if (menuController) menuController->SetChoosenLevel(LocalX(gameObject()), &gameObject());
}

// ---- MapScroller -------------------------------------------------------------------------------------

const eng::MethodTable& MapScroller::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void MapScroller::ScrollTo(float x) {
    target_ = Clamped(x);
    haveTarget_ = true;
    // Before the first Update the map jumps to its place; later calls just set the target and
    // Update glides there.
    if (!started_)
        if (auto* rt = Rt()) rt->SetAnchoredX(target_);
}

void MapScroller::Update() {
    started_ = true;
    eng::RectTransform* rt = Rt();
    if (!rt) return;
    const eng::InputState& in = engine().input;
    // Unscaled time keeps the map moving at the same pace when game time is slowed or stopped.
    const float dt = engine().unscaledDeltaTime;
    const float scale = CanvasScale(&gameObject());

    if (pointer_ < 0) {
        // Cleared one Update after the release, not during it, so a click arriving with the
        // release still sees the drag.
        dragged_ = false;
        for (const eng::Pointer& p : in.pointers) {
            if (!p.pressed || (menu && !menu->MapInputOpen())) continue;
            if (zone) {
                auto* zr = zone->GetComponent<eng::RectTransform>();
                if (!zone->activeInHierarchy() || !zr || !zr->screen.Contains(p.pos)) continue;
            }
            bool onButton = false;
            for (eng::GameObject* ex : exclude) {
                auto* er = ex ? ex->GetComponent<eng::RectTransform>() : nullptr;
                if (er && ex->activeInHierarchy() && er->screen.Contains(p.pos)) onButton = true;
            }
            if (onButton) continue;
            pointer_ = p.id;
            pressX_ = p.pos.x;
            // The drag is measured from where the map stood at the press, so rounding does not
            // build up from frame to frame.
            startX_ = lastX_ = rt->anchoredPosition().x;
            velocity_ = 0;
            break;
        }
    }
    if (pointer_ >= 0) {
        const eng::Pointer* held = nullptr;
        for (const eng::Pointer& p : in.pointers)
            if (p.id == pointer_) held = &p;
        // A finger that has vanished from the list counts as released.
        if (held && !held->released) {
            float dx = held->pos.x - pressX_;
            // Once set, this holds even if the finger returns to where it pressed.
            if (std::fabs(dx) > kDragStartPx) dragged_ = true;
            if (dragged_) {
                // Pixels become canvas units: a 60 pixel drag at scale 2 moves the map by 30.
                float x = Clamped(startX_ + dx / scale);
                // Smooths the speed over frames: from rest, 10 units in 0.02 seconds is 500, of
                // which 200 is taken.
                if (dt > 0) velocity_ = velocity_ * 0.6f + (x - lastX_) / dt * 0.4f;
                lastX_ = x;
                rt->SetAnchoredX(x);
                target_ = x;
                haveTarget_ = true;
            }
            // A held finger skips the glide below, so a press stops a moving map; after a mere tap
            // it goes on to its old target.
            return;
        }
        pointer_ = -1;
        // A release speed of 500 adds 110 units, within the map's limits.
        if (dragged_) target_ = Clamped(rt->anchoredPosition().x + velocity_ * kFlingTime);
    }
    if (!haveTarget_) return;
    float x = rt->anchoredPosition().x;
    // The exponential makes the glide independent of frame rate: two half steps leave the same
    // distance as one whole step. With ease 9 and dt 1/60 about 14 percent of the way is covered.
    float k = 1 - std::exp(-ease * dt);
    x += (target_ - x) * k;
    // Easing alone would only creep closer, so the last half unit is snapped.
    if (std::fabs(target_ - x) < 0.5f) x = target_;
    rt->SetAnchoredX(x);
}

}  // namespace game
