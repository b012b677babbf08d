/*
 * Composes UI elements from a few small builders. El and Fill place an object, Img and AddText
 * give it something to draw, and the larger widgets are built from these. Builders return the part
 * a caller is likely to need later: the object itself, or the Text or Image whose value changes.
 * Buttons are made without a handler and get one through Bind. Pulse and Punch attach animation
 * clips, while Bob moves its element from its own Update.
 */
#include "menu/widgets.h"

#include <algorithm>
#include <cmath>

#include "assets/art.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace game::ui {

using eng::Sprites;
using eng::UIBuild;

GameObject* El(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               Vec2 pivot) {
    return UIBuild::Element(s, parent, name, anchor, pos, size, pivot);
}

GameObject* Fill(eng::Scene& s, GameObject* parent, const std::string& name, float inset) {
    GameObject* o = UIBuild::Stretch(s, parent, name);
    // On a stretched element the size is relative to the parent: an inset of 5 gives -10, which is
    // 5 off each side.
    o->GetComponent<eng::RectTransform>()->SetSizeDelta({-2 * inset, -2 * inset});
    return o;
}

// An empty sprite name skips the lookup and uses kNoSprite. Only Button and RoundButton ask for
// raycast, so the other pictures built here do not take presses.
eng::Image* Img(GameObject* o, const std::string& sprite, Color color, bool raycast) {
    return UIBuild::AddImage(o, sprite.empty() ? eng::kNoSprite : Sprites::Get(sprite), color, raycast);
}

GameObject* Panel(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Color color, const std::string& sprite) {
    GameObject* o = El(s, parent, name, anchor, pos, size);
    Img(o, sprite, color)->sliced = true;
    return o;
}

GameObject* Icon(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const std::string& sprite, Color color) {
    GameObject* o = El(s, parent, name, anchor, pos, size);
    Img(o, sprite, color)->preserveAspect = true;
    return o;
}

eng::Text* Label(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const std::string& text, float fontSize, Color color, eng::TextAlign align) {
    GameObject* o = El(s, parent, name, anchor, pos, size);
    return UIBuild::AddText(o, text, fontSize, color, align);
}

GameObject* Button(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   Color color, const std::string& caption, float fontSize, const std::string& sprite) {
    GameObject* o = El(s, parent, name, anchor, pos, size);
    auto* im = Img(o, sprite, color, true);
    im->sliced = true;
    o->AddComponent<eng::Button>();
    // Without a caption no child is made, which leaves the face free for the caller's own content.
    if (!caption.empty()) {
        GameObject* t = Fill(s, o, "Caption");
        t->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 4});  // over the button's lip
        UIBuild::AddText(t, caption, fontSize, Color::White());
    }
    return o;
}

GameObject* RoundButton(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                        Color color, const std::string& icon) {
    GameObject* o = El(s, parent, name, anchor, pos, {size, size});
    Img(o, "menu_node", color, true);
    o->AddComponent<eng::Button>();
    // For a size of 100 the icon is 50 across and sits 4 above the centre.
    Icon(s, o, "Icon", {0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.5f, size * 0.5f}, icon);
    return o;
}

// The object must already carry an eng::Button, as those from Button and RoundButton do; this is
// not checked. Handlers are appended, so a second Bind adds to the first.
void Bind(GameObject* button, eng::Behaviour* target, const std::string& method, eng::Arg arg) {
    button->GetComponent<eng::Button>()->onClick.push_back({target, method, std::move(arg)});
}

eng::Text* Pill(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float width,
                const std::string& icon, GameObject** iconOut) {
    GameObject* pill = Panel(s, parent, name, anchor, pos, {width, 68}, Color::Rgb(0x0a1224, 0.78f), "ui_bar");
    GameObject* ic = Icon(s, pill, "Icon", {0, 0.5f}, {8, 0}, {84, 84}, icon);
    if (iconOut) *iconOut = ic;
    // The text box is kept clear of the icon: in a pill 300 wide the icon ends at 50 and the box
    // runs from 72 to 272. The width has to be well over 100 to leave room for an amount.
    return Label(s, pill, "Amount", {0.5f, 0.5f}, {22, 2}, {width - 100, 60}, "0", 40, Color::White());
}

eng::Image* Bar(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                Color fill) {
    GameObject* track = Panel(s, parent, name, anchor, pos, size, Color::Rgb(0x070d18, 0.85f), "ui_bar");
    GameObject* f = Fill(s, track, "Fill", 5);
    auto* im = Img(f, "ui_bar", fill);
    im->fillMethod = eng::FillMethod::Horizontal;
    // Starts empty; the caller sets fillAmount on the returned image.
    im->fillAmount = 0;
    return im;
}

// Finds the box around hull and turret together, then scales that box to the asked width, so a
// long barrel makes the hull smaller rather than sticking out. Height follows from the
// proportions.
GameObject* TankPicture(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float width,
                        int t) {
    const std::string n = std::to_string(t);
    const auto& body = Sprites::Info(Sprites::Get("tank_body_" + n)).def;
    const auto& turret = Sprites::Info(Sprites::Get("tank_turret_" + n)).def;
    TankArtLayout lay = GetTankArtLayout(t);
    // Sprite pixels, y up, from the hull's centre.
    float bw = static_cast<float>(body.w), bh = static_cast<float>(body.h);
    float tw = static_cast<float>(turret.w), th = static_cast<float>(turret.h);
    // The mount point is turned into the hull's pixels, and the turret's size is counted at that
    // same scale.
    Vec2 m = lay.turretMount * body.pixelsPerUnit;
    // Example: a 100x60 hull and a 40x80 turret with pivot (0.5, 0.25) mounted at (0, 10) span x
    // -50..50 and y -30..70. At width 200, k is 2 and the root is 200x200.
    float x0 = std::min(-bw / 2, m.x - turret.pivot.x * tw), x1 = std::max(bw / 2, m.x + (1 - turret.pivot.x) * tw);
    float y0 = std::min(-bh / 2, m.y - turret.pivot.y * th), y1 = std::max(bh / 2, m.y + (1 - turret.pivot.y) * th);
    float k = width / (x1 - x0);
    // The box's centre as seen from the hull's. Subtracting it centres the whole picture on the
    // root: in the example c is (0, 20), so the hull sits at y -40 and the mount at y -20.
    Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    GameObject* root = El(s, parent, name, anchor, pos, {(x1 - x0) * k, (y1 - y0) * k});
    GameObject* hull = El(s, root, "Body", {0.5f, 0.5f}, {-c.x * k, -c.y * k}, {bw * k, bh * k});
    Img(hull, "tank_body_" + n);
    // Takes the sprite's own pivot, so the position given is the mount point and not the turret's
    // middle.
    GameObject* top =
        El(s, root, "Turret", {0.5f, 0.5f}, {(m.x - c.x) * k, (m.y - c.y) * k}, {tw * k, th * k}, turret.pivot);
    Img(top, "tank_turret_" + n);
    return root;
}

void Pulse(GameObject* o, float period, float amount) {
    auto* a = o->AddComponent<eng::Animator>();
    eng::AnimClip clip;
    clip.loop = true;
    // The first and last keys are equal, so the loop closes without a jump.
    clip.keys = {{0, {}, 0, {1, 1}}, {period * 0.5f, {}, 0, {amount, amount}}, {period, {}, 0, {1, 1}}};
    a->clips["animation=1"] = clip;
    // Matches the clip's key "animation=1", so the pulse starts without further calls.
    a->SetInteger("animation", 1);
}

eng::Animator* Punch(GameObject* o, float amount) {
    auto* a = o->AddComponent<eng::Animator>();
    eng::AnimClip clip;
    // Peaks after 0.08 s and is back at normal size by 0.3 s. Nothing plays until "go" is set on
    // the returned animator.
    clip.keys = {{0, {}, 0, {1, 1}}, {0.08f, {}, 0, {amount, amount}}, {0.3f, {}, 0, {1, 1}}};
    a->clips["trigger:go"] = clip;
    return a;
}

const eng::MethodTable& Bob::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

// The resting place is taken once, here. Update sets the position from it each frame, so moving
// the element later has no lasting effect.
void Bob::Start() {
    if (auto* rt = gameObject().GetComponent<eng::RectTransform>()) rest_ = rt->anchoredPosition();
}

void Bob::Update() {
    auto* rt = gameObject().GetComponent<eng::RectTransform>();
    // A period of zero or less holds the element still and keeps the division below valid.
    if (!rt || period <= 0) return;
    // Unscaled time keeps the motion going when game time is slowed or stopped; wrapping at the
    // period keeps t_ small.
    t_ = std::fmod(t_ + engine().unscaledDeltaTime, period);
    // Runs smoothly from 0 to 1 and back in one period. With the defaults the offset is 0 at the
    // start, 8 at 0.225 s and 16 at 0.45 s.
    float k = 0.5f - 0.5f * std::cos(t_ / period * 6.2831853f);
    rt->SetAnchoredPosition(rest_ + amplitude * k);
}

}  // namespace game::ui
