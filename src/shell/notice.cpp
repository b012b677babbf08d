#include "shell/notice.h"

#include "battle/companions.h"
#include "platform/context.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

namespace {
// Kept by the game context; one set before the engine starts is carried into it with the start-up content.
struct PendingNotice {
    std::string text;
};
std::string& Pending() { return eng::GameContext::Current().Get<PendingNotice>().text; }
}  // namespace

void SetNotice(const std::string& text) { Pending() = text; }

void ShowPendingNotice(eng::Scene& scene) {
    if (Pending().empty()) return;
    using eng::UIBuild;
    eng::GameObject* canvas = UIBuild::Canvas(scene, "Notice", 100);
    eng::GameObject* panel = UIBuild::Element(scene, canvas, "Banner", {0.5f, 1}, {0, -170}, {1500, 90});
    auto* im = UIBuild::AddImage(panel, eng::Sprites::Find("ui_panel"), eng::Color::Rgb(0x401818, 0.92f));
    im->sliced = true;
    eng::GameObject* t = UIBuild::Stretch(scene, panel, "Text");
    UIBuild::AddText(t, Pending(), 30, eng::Color::White());
    canvas->AddComponent<DestroySelf>()->destoyDelay = 8;
    Pending().clear();
}

}  // namespace game
