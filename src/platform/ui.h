#pragma once
// Screen-space UI: canvases of anchored rectangles that scale to any aspect ratio and keep clear of the
// safe-area insets; images, buttons, text and the on-screen drive stick.
#include <functional>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/object.h"

namespace eng {

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, top-left origin
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    Vec2 Center() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
};

class Canvas : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Canvas;
    Canvas() { laysOut_ = true; }
    int sortOrder = 0;
    Vec2 reference{1920, 1080};
    float match = 0.5f;     // 0 scales with the width, 1 with the height, between: the log blend
    bool safeArea = true;   // lay out inside the safe-area insets
    float scale = 1;        // canvas units to pixels, as of the last layout
    Rect area;              // where the canvas lays out, as of the last layout
};

// Placement of a UI element inside its parent's rectangle, in canvas units with y up (as anchors read).
// Written through the setters, so the layout knows when it must run again.
class RectTransform : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::RectTransform;
    RectTransform() { laysOut_ = true; }
    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& pivot() const { return pivot_; }
    const Vec2& anchoredPosition() const { return anchoredPosition_; }
    const Vec2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v) { Write(anchorMin_, v); }
    void SetAnchorMax(Vec2 v) { Write(anchorMax_, v); }
    void SetAnchors(Vec2 min, Vec2 max) { Write(anchorMin_, min), Write(anchorMax_, max); }
    void SetPivot(Vec2 v) { Write(pivot_, v); }
    void SetAnchoredPosition(Vec2 v) { Write(anchoredPosition_, v); }
    void SetAnchoredX(float x) { Write(anchoredPosition_, {x, anchoredPosition_.y}); }
    void SetSizeDelta(Vec2 v) { Write(sizeDelta_, v); }
    Rect screen;  // result of the last layout

private:
    void Write(Vec2& field, Vec2 v);
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

class Image : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Image;
    SpriteId sprite = kNoSprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    float fillFrom = 0;  // Horizontal: the image shows from fillFrom to fillAmount
    bool raycastTarget = true;  // catches pointer input
    bool sliced = false;
    bool preserveAspect = false;
};

class Text : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Text;
    std::string text;
    float fontSize = 40;  // canvas units
    Color color;
    TextAlign align = TextAlign::Center;
    bool outline = true;
};

class Behaviour;

// A click handler bound by method name, with the argument a scene passes.
struct ClickBinding {
    Ref<Behaviour> target;
    std::string method;
    Arg arg;
};

class Button : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Button;
    // Menu buttons act on release inside them, so a drag over them presses nothing; action buttons (fire,
    // abilities) act as the finger lands, with no lift and no wait.
    enum class Act : uint8_t { OnRelease, OnPress };
    Act act = Act::OnRelease;
    bool interactable = true;
    std::vector<ClickBinding> onClick;
    std::vector<std::function<void()>> listeners;  // code-added handlers (the rewarded-video button)
    Key key = Key::Count;  // a desktop key that taps the button, Count for none
    Key key2 = Key::Count;  // a second key that taps it too
    int ownerHalf = -1;     // 0 or 1: only touches that came down in that half of the screen press it
    int padButton = -1;    // 0 A, 1 B, 2 Start of gamepad `pad`
    int pad = 0;
    bool pressed = false;  // held down by a pointer: drawn darker and pushed in
    int clicks = 0;        // for tests
    void Click();          // runs the handlers if interactable
};

// The floating drive stick: it centres where the thumb lands in its zone (this element's rectangle) and
// measures from that point, with a dead zone and analog output in [-1, 1] on both axes. On desktop also
// fed by keys and a gamepad's left stick.
class VirtualJoystick : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::VirtualJoystick;
    float radius = 130;       // canvas units of full deflection
    float deadZone = 0.15f;
    int keySet = 0;           // 0: WASD and arrows, 1: IJKL, 2: WASD only, 3: arrows only, -1: none
    int pad = 0;              // gamepad index, -1: none
    bool padRight = false;    // fed by that pad's right stick instead of its left
    int ownerHalf = -1;       // 0 or 1: only touches that came down in that half of the screen take it
    GameObject* base = nullptr;  // shown where the thumb lands
    GameObject* knob = nullptr;
    Vec2 restCenter{};        // canvas position of the base at rest (relative to the zone's centre)

    float Horizontal() const { return value.x; }
    float Vertical() const { return value.y; }
    Vec2 value{};
    // The bot or a test holds the stick here; cleared with ClearForced.
    void Force(Vec2 v) {
        forced = true;
        forcedValue = v;
    }
    void ClearForced() { forced = false; }

    // Internal state of the pointer that holds the stick.
    long pointerId = -1;
    Vec2 origin{};  // screen pixels
    bool forced = false;
    Vec2 forcedValue{};
};

class Scene;
class Engine;

// Lays out every canvas, routes pointers to the topmost input-catching element, taps buttons, feeds sticks.
void ProcessUI(Scene& scene, Engine& engine);
// Appends the UI of every canvas to the draw list, back to front.
void DrawUI(Scene& scene, Engine& engine, DrawList& out);
// Lays out without input (tests that read rectangles).
void LayoutUI(Scene& scene, Engine& engine);
// The scene is about to free the objects marked destroyed: the last layout lets go of them.
void ForgetFreedUI(const Scene& scene, Engine& engine);

// Builders that keep the scene code short.
struct UIBuild {
    static GameObject* Canvas(Scene& s, const std::string& name, int sortOrder);
    // An element anchored at `anchor` (0..1 of the parent, y up), at `pos` from it, of `size` canvas units.
    static GameObject* Element(Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                               Vec2 size, Vec2 pivot = {0.5f, 0.5f});
    static GameObject* Stretch(Scene& s, GameObject* parent, const std::string& name);  // fills the parent
    static Image* AddImage(GameObject* o, SpriteId sprite, Color color = {}, bool raycast = false);
    static Text* AddText(GameObject* o, const std::string& text, float size, Color color = {},
                         TextAlign align = TextAlign::Center);
};

}  // namespace eng
