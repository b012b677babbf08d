// The "Menu" scene until the real menu arrives: the profile's balances, the level to be played, the tank in
// use and a Play button that fades into the next battle.
#include "scenes/menu_standin.h"

#include <string>

#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "scenes/sounds.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"
#include "shell/transition.h"

namespace game {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Sprites;
using eng::UIBuild;
using eng::Vec2;

constexpr float kFadeStep = 0.04f;

// The builder fills these pointers before `Start` uses them, and they are not checked for null, so
// a new field needs its line in `BuildMenuStandIn`. The components belong to their scene objects;
// this class only points at them.
class MenuStandIn : public eng::Behaviour {
    ENG_BEHAVIOUR(MenuStandIn)
public:
    eng::Text *coinsTxt = nullptr, *gemsTxt = nullptr, *partsTxt = nullptr, *levelTxt = nullptr;
    eng::Image* tankImage = nullptr;
    eng::AudioSource *music = nullptr, *clickSound = nullptr;
    eng::Image* transitionImage = nullptr;

    // Reads the profile once. A balance that changes while the scene is open isn't picked up here.
    void Start() override {
        auto& store = engine().profile;
        coinsTxt->text = std::to_string(store.GetInt(keys::coins));
        gemsTxt->text = std::to_string(store.GetInt(keys::gems));
        partsTxt->text = std::to_string(store.GetInt(keys::parts));
        // Progress is stored counting from zero, so a stored 0 is shown as "Level 1".
        levelTxt->text = "Level " + std::to_string(store.GetInt(keys::progressLevel) + 1);
        tankImage->sprite = Sprites::Get("tank_icon_" + std::to_string(ReadIndex(store, keys::activeTank, 12)));
        // The source was created with volume 0, so it starts silent and `FadeIn` brings it up.
        music->Play();
        StartRoutine(FadeIn(music, kMenuMusic, engine().log));
    }

    // Plays the newest open level of the campaign, as the map would choose it.
    void Play() {
        // A second press during the fade would start another fade and another scene change. The
        // flag is never cleared, as the scene is on its way out.
        if (leaving_) return;
        leaving_ = true;
        clickSound->Play();
        auto& store = engine().profile;
        // Saved before the fade starts so that the battle finds it, and without the + 1 that is
        // used for display.
        store.SetInt(keys::choosenLevel, store.GetInt(keys::progressLevel));
        // Ends a fade-in that may still be running, which would otherwise pull the volume against
        // `FadeOut`. It has to come before the two new routines, or it would stop them as well.
        StopAllRoutines();
        StartRoutine(FadeOut(music, kMenuMusic, engine().log));
        StartRoutine(FadeToScene(&engine(), transitionImage, kFadeStep, true, "Battle"));
    }

private:
    bool leaving_ = false;
};

// Maps the name "Play" to the member function so that a button can call it by string. The table is
// built on the first call and reused; a renamed method must also be changed in the button's
// `onClick` entry.
const eng::MethodTable& MenuStandIn::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Play", &MenuStandIn::Play);
        return m;
    }();
    return t;
}

// Adds a new source on each call, so one object can carry several sounds, as "Audio" does with the
// music and the click.
eng::AudioSource* AddSound(GameObject* o, const char* clip, float volume, bool loop) {
    auto* a = o->AddComponent<eng::AudioSource>();
    a->clip = FindSound(clip);
    a->volume = volume;
    a->loop = loop;
    return a;
}

// A balance pill: icon and number on a dark bar.
eng::Text* Balance(eng::Scene& s, GameObject* parent, const char* name, float x, const char* icon) {
    // Anchored to the top right corner, so a more negative `x` is further left. The callers step
    // by 310, which leaves 30 between pills 280 wide.
    GameObject* pill = UIBuild::Element(s, parent, name, {1, 1}, {x, -70}, {280, 84});
    auto* im = UIBuild::AddImage(pill, Sprites::Get("ui_bar"), Color::Rgb(0x0c1218, 0.8f));
    im->sliced = true;
    GameObject* ic = UIBuild::Element(s, pill, "Icon", {0, 0.5f}, {46, 0}, {84, 84});
    UIBuild::AddImage(ic, Sprites::Get(icon))->preserveAspect = true;
    // The last argument puts the pivot at the left edge, so the number starts at x = 100, clear of
    // the icon, and grows to the right.
    GameObject* t = UIBuild::Element(s, pill, "Value", {0, 0.5f}, {100, 0}, {170, 70}, {0, 0.5f});
    return UIBuild::AddText(t, "0", 50, Color::White(), eng::TextAlign::Left);
}

// Creation order is also drawing order within the canvas: the background and ground come first so
// that the rest lies over them.
void BuildMenuStandIn(eng::Scene& s) {
    GameObject* cam = s.Create("Main Camera");
    cam->AddComponent<eng::Camera>()->background = Color::Rgb(0x1b2a3a);
    auto* mc = s.Create("MenuController")->AddComponent<MenuStandIn>();
    GameObject* audio = s.Create("Audio");
    mc->music = AddSound(audio, "music_menu", 0, true);
    mc->clickSound = AddSound(audio, "click", 1, false);

    GameObject* c = UIBuild::Canvas(s, "MenuCanvas", 10);
    GameObject* bg = UIBuild::Stretch(s, c, "Background");
    UIBuild::AddImage(bg, eng::kNoSprite, Color::Rgb(0x22364a));
    GameObject* ground = UIBuild::Element(s, c, "Ground", {0.5f, 0}, {0, 0}, {4000, 330}, {0.5f, 0});
    UIBuild::AddImage(ground, eng::kNoSprite, Color::Rgb(0x2e4a34));
    // Balances, top right.
    mc->partsTxt = Balance(s, c, "Parts", -200, "icon_part");
    mc->gemsTxt = Balance(s, c, "Gems", -510, "icon_gem");
    mc->coinsTxt = Balance(s, c, "Coins", -820, "icon_coin");
    // The sound switch, top left.
    GameObject* snd = UIBuild::Element(s, c, "SoundBtn", {0, 1}, {90, -70}, {110, 110});
    UIBuild::AddImage(snd, Sprites::Get("ui_circle"), Color::Rgb(0x0c1218, 0.6f), true);
    snd->AddComponent<eng::Button>();
    auto* sb = snd->AddComponent<SoundBtnController>();
    // Both pictures sit in the same place, and the sound button component is handed the two of
    // them to switch between.
    GameObject* on = UIBuild::Element(s, snd, "On", {0.5f, 0.5f}, {0, 0}, {64, 64});
    UIBuild::AddImage(on, Sprites::Get("icon_sound_on"));
    GameObject* off = UIBuild::Element(s, snd, "Off", {0.5f, 0.5f}, {0, 0}, {64, 64});
    UIBuild::AddImage(off, Sprites::Get("icon_sound_off"));
    sb->onImage = on;
    sb->ofImage = off;
    // The level to be played and the tank in use.
    GameObject* lvl = UIBuild::Element(s, c, "Level", {0.5f, 1}, {0, -200}, {900, 110});
    // The text is a placeholder, as are the zeros in the balances and the empty tank picture
    // below: `Start` overwrites them from the profile.
    mc->levelTxt = UIBuild::AddText(lvl, "Level 1", 88, Color::Rgb(0xffd75a));
    GameObject* tank = UIBuild::Element(s, c, "Tank", {0.5f, 0.5f}, {0, 60}, {560, 350});
    mc->tankImage = UIBuild::AddImage(tank, eng::kNoSprite);
    mc->tankImage->preserveAspect = true;
    // Play.
    GameObject* play = UIBuild::Element(s, c, "PlayBtn", {0.5f, 0}, {0, 150}, {560, 180});
    auto* pim = UIBuild::AddImage(play, Sprites::Get("ui_button"), Color::Rgb(0x43b84a), true);
    pim->sliced = true;
    auto* pb = play->AddComponent<eng::Button>();
    // Target, method name and an empty argument list. The name must match the entry in
    // `MethodsOf`.
    pb->onClick.push_back({mc, "Play", {}});
    pb->key = eng::Key::Enter;
    GameObject* pt = UIBuild::Element(s, play, "Text", {0.5f, 0.5f}, {0, 8}, {520, 120});
    UIBuild::AddText(pt, "Play", 84, Color::White());

    // The fade to the battle, over everything.
    GameObject* top = UIBuild::Canvas(s, "FadeCanvas", 100);
    GameObject* black = UIBuild::Stretch(s, top, "Fade");
    mc->transitionImage = UIBuild::AddImage(black, eng::kNoSprite, Color::Black(0));
}

}  // namespace

// Uses the same scene name as `RegisterMenuScene`, so code that loads "Menu" needn't know which of
// the two was registered.
void RegisterMenuStandInScene() { eng::Engine::RegisterScene("Menu", BuildMenuStandIn); }

}  // namespace game
