#include "shell/notice.h"

#include "battle/companions.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

namespace {
std::string& Pending() {
    static std::string s;
    return s;
}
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

void NoticeSaveTrouble(const eng::ProfileStore& store, eng::Scene& scene) {
    static std::string told;
    const std::string& now = store.saveProblem();
    if (now == told) return;
    told = now;
    if (now.empty()) return;
    SetNotice("Progress cannot be saved now: " + now + ".");
    ShowPendingNotice(scene);
}

}  // namespace game
