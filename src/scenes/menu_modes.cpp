/*
 * Builds the column of round mode buttons from a small table, wiring each to the menu controller's
 * scene change with its scene's name as the argument.
 */
#include "scenes/menu_modes.h"

#include <string>

#include "menu/menu_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"

namespace game {

using namespace ui;

void AddModeButtons(eng::Scene& s, eng::GameObject* parent, MenuController* mc) {
    struct Mode {
        const char* name;
        const char* caption;
        const char* icon;
        const char* scene;
        eng::Color color;
    };
    const Mode modes[2] = {{"ClassicBtn", "CLASSIC", "icon_flag", "Garage", kOrange},
                           {"CoopBtn", "2 PLAYERS", "icon_tab_tanks", "Cooperative", kBlue}};
    float y = -250;
    for (const Mode& m : modes) {
        // Skipping before `y` moves leaves no hole in the column. The check runs while the menu is
        // built, so the cooperative scene must be registered by then.
        if (std::string(m.scene) == "Cooperative" && !eng::Engine::HasScene(m.scene)) continue;
        eng::GameObject* b = RoundButton(s, parent, m.name, {0, 1}, {92, y}, 124, m.color, m.icon);
        Bind(b, mc, "SceneTransitionPerform", std::string(m.scene));
        Label(s, b, "Caption", {0.5f, 0}, {0, -22}, {200, 40}, m.caption, 30, kGoldText);
        y -= 190;
    }
}

}  // namespace game
