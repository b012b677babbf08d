#pragma once
// The level map: one LevelController per node (named by its level number, children 0 passed look, 1 current
// look, 2 locked look), and the scroller that eases the map to the chosen node and lets a finger drag it.
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace game {

class MenuController;
class MapScroller;

class LevelController : public eng::Behaviour {
    ENG_BEHAVIOUR(LevelController)
public:
    int progressLevel = 0;
    int level = 0;  // from the node's name at start
    int biom = 0;
    eng::Ref<MenuController> menuController;
    // Scene extras: the trail dots leading to this node (lit once it is open) and the scroller, whose drag
    // must not count as a tap.
    std::vector<eng::Image*> trail;
    eng::Color trailOpen{1, 1, 1, 1}, trailLocked{1, 1, 1, 0.35f};
    eng::Ref<MapScroller> scroller;

    void Start() override;
    void OnPointerClick() override;
    bool locked() const { return level > progressLevel; }

private:
    void Choose();
};

class MapScroller : public eng::Behaviour {
    ENG_BEHAVIOUR(MapScroller)
public:
    eng::Ref<MenuController> menu;
    eng::Ref<eng::GameObject> zone;        // where a drag may begin (between the bars)
    std::vector<eng::GameObject*> exclude;  // buttons over the map that keep their presses
    float minX = 0, maxX = 0;               // the map's anchored x stays within these
    float ease = 9;                         // how fast it glides to its target, per second

    void Update() override;
    // Glides the map's anchored x to `x` (the first call, at the scene's start, jumps).
    void ScrollTo(float x);
    float target() const { return target_; }
    // True from the moment a press has moved far enough to be a drag until its release: the node under
    // the finger then ignores the tap.
    bool dragged() const { return dragged_; }

private:
    eng::RectTransform* Rt() const { return gameObject().GetComponent<eng::RectTransform>(); }
    float Clamped(float x) const { return minX >= maxX ? x : (x < minX ? minX : (x > maxX ? maxX : x)); }
    float target_ = 0;
    bool haveTarget_ = false;
    bool started_ = false;
    long pointer_ = -1;
    float pressX_ = 0, startX_ = 0, lastX_ = 0, velocity_ = 0;
    bool dragged_ = false;
};

}  // namespace game
