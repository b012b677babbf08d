#pragma once
// Building blocks of the menu and upgrade screens: panels, buttons, labels, balance pills, tank pictures
// and small motions, so the scene builders read as layouts.
#include <string>

#include "platform/effects.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game::ui {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

// The palette of the meta screens.
inline constexpr Color kNavy = Color::Rgb(0x101a2e);
inline constexpr Color kCard = Color::Rgb(0x22344f);
inline constexpr Color kCardLight = Color::Rgb(0x2e4668);
inline constexpr Color kGold = Color::Rgb(0xffc83a);
inline constexpr Color kGoldText = Color::Rgb(0xffe27a);
inline constexpr Color kGreen = Color::Rgb(0x48c44c);
inline constexpr Color kOrange = Color::Rgb(0xff9a2a);
inline constexpr Color kBlue = Color::Rgb(0x3a9cff);
inline constexpr Color kRed = Color::Rgb(0xe8402a);
inline constexpr Color kGrey = Color::Rgb(0x7a8498);
inline constexpr Color kMuted = Color::Rgb(0xa9b8d0);

// An element anchored at `anchor` of its parent (0..1, y up), at `pos` from it, of `size` canvas units.
GameObject* El(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               Vec2 pivot = {0.5f, 0.5f});
// An element filling its parent, less `inset` on every side.
GameObject* Fill(eng::Scene& s, GameObject* parent, const std::string& name, float inset = 0);
eng::Image* Img(GameObject* o, const std::string& sprite, Color color = Color::White(), bool raycast = false);
// A nine-sliced panel.
GameObject* Panel(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Color color, const std::string& sprite = "ui_panel");
// A picture kept at its own proportions.
GameObject* Icon(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const std::string& sprite, Color color = Color::White());
eng::Text* Label(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const std::string& text, float fontSize, Color color = Color::White(),
                 eng::TextAlign align = eng::TextAlign::Center);
// A raised button (nine-sliced) with a caption; bound with Bind.
GameObject* Button(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   Color color, const std::string& caption = "", float fontSize = 44,
                   const std::string& sprite = "ui_button");
// A round button with a pictogram.
GameObject* RoundButton(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                        Color color, const std::string& icon);
void Bind(GameObject* button, eng::Behaviour* target, const std::string& method, eng::Arg arg = {});
// A balance: a dark pill with the currency's icon at its left end and the amount.
eng::Text* Pill(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float width,
                const std::string& icon, GameObject** iconOut = nullptr);
// A progress bar: a dark track and a horizontal fill.
eng::Image* Bar(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                Color fill);
// Campaign tank t as hull and turret, `width` canvas units across, its centre at `pos`.
GameObject* TankPicture(eng::Scene& s, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float width,
                        int t);

// A looping swell of the scale (pulse) and a one-off punch on the trigger "go".
void Pulse(GameObject* o, float period, float amount);
eng::Animator* Punch(GameObject* o, float amount = 1.18f);

// Moves a UI element up and down about where it was placed: tutorial hands, markers.
class Bob : public eng::Behaviour {
    ENG_BEHAVIOUR(Bob)
public:
    Vec2 amplitude{0, 16};
    float period = 0.9f;
    void Start() override;
    void Update() override;

private:
    Vec2 rest_{};
    float t_ = 0;
};

}  // namespace game::ui
