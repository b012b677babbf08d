#pragma once
// The start every menu-like screen shares: a camera over the dark backdrop, the controller on an object of
// its own name with the click sound beside it, and an audio object whose last source is the looping music,
// silent until the controller fades it in.
#include <string>
#include <utility>

#include "assets/sounds.h"
#include "menu/widgets.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace game {

// `sounds(controller, audio)` adds the screen's own sources before the music.
template <class Controller, class Sounds>
Controller* BuildScreenBase(eng::Scene& s, const char* name, const char* music, Sounds&& sounds) {
    eng::GameObject* camObj = s.Create("Main Camera");
    camObj->AddComponent<eng::Camera>()->background = eng::Color::Rgb(0x0e1830);
    eng::GameObject* obj = s.Create(name);
    auto* c = obj->AddComponent<Controller>();
    AddSound(obj, "click", 0.8f);  // clickSound: the source on the screen's own object
    eng::GameObject* audio = s.Create("Audio");
    std::forward<Sounds>(sounds)(*c, audio);
    c->music = AddSound(audio, music, 0);
    c->music->loop = true;
    c->music->Play();
    return c;
}

// The header of a screen: a shade along the top, the back button (Escape too) and the title beside it.
inline void BuildScreenHeader(eng::Scene& s, eng::GameObject* canvas, eng::Behaviour* controller,
                              const char* backMethod, const char* backTo, const char* title, float titleWidth) {
    ui::Img(ui::El(s, canvas, "TopShade", {0.5f, 1}, {0, 0}, {4000, 190}, {0.5f, 1}), "ui_gradient",
            eng::Color::Rgb(0x050a14, 0.8f));
    eng::GameObject* back = ui::RoundButton(s, canvas, "BackBtn", {0, 1}, {80, -72}, 100, ui::kCardLight, "icon_back");
    ui::Bind(back, controller, backMethod, std::string(backTo));
    back->GetComponent<eng::Button>()->key = eng::Key::Escape;
    ui::Label(s, canvas, "Title", {0, 1}, {150, -72}, {titleWidth, 70}, title, 60, ui::kGoldText,
              eng::TextAlign::Left)
        ->gameObject()
        .GetComponent<eng::RectTransform>()
        ->SetPivot({0, 0.5f});
}

// The black that the screen fades through on its way in and out, over everything else on it.
inline eng::Image* BuildFadeCanvas(eng::Scene& s, const char* name = "Transition", int order = 100) {
    eng::GameObject* fade = eng::UIBuild::Canvas(s, name, order);
    return ui::Img(ui::Fill(s, fade, "Black"), "", eng::Color::Black(0));
}

}  // namespace game
