#include "shell/notice.h"

#include "platform/context.h"
#include "platform/object.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

namespace {
// Kept by the game context; one set before the engine starts is carried into it with the start-up content.
struct PendingNotice {
    std::string text;
};
std::string& Pending() { return eng::GameContext::Current().Get<PendingNotice>().text; }
// Takes the banner away once its time is up, counted from the frame it first runs in.
class DestroySelf : public eng::Behaviour {
    ENG_BEHAVIOUR(DestroySelf)
public:
    float delay = 1;
    void Awake() override { scene().Destroy(&gameObject(), delay); }
};
const eng::MethodTable& DestroySelf::MethodsOf() {
    static const eng::MethodTable t;
    return t;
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
    canvas->AddComponent<DestroySelf>()->delay = 8;
    Pending().clear();
}

void NoticeSaveTrouble(const eng::ProfileStore& store, eng::Scene& scene) {
    // What the player was last told, kept by the game context like the pending notice.
    struct SaveTroubleTold {
        std::string text;
    };
    std::string& told = eng::GameContext::Current().Get<SaveTroubleTold>().text;
    const std::string& now = store.saveProblem();
    if (now == told) return;
    told = now;
    if (now.empty()) return;
    SetNotice("Progress cannot be saved now: " + now + ".");
    ShowPendingNotice(scene);
}

}  // namespace game
