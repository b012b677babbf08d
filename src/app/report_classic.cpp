/*
 * Reports the state of the classic scenes as a JSON object, or an empty string when none of them
 * is on screen. ClassicReport tries four controllers in turn, the main battle, the simple battle,
 * the garage and the level list, and the first one found decides the fields and the "mode" value.
 * Each controller is looked up by object name and component type together. Some values come from
 * static members of the controllers and not from the object found.
 */
#include "app/report_classic.h"

#include <cstdio>
#include <string>

#include "classic/first_player_controller.h"
#include "classic/garage_controller.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "classic/survival_controller.h"
#include "platform/engine.h"
#include "shell/data_controller.h"

namespace game {

namespace {

// Collects members in body and adds the braces in str(). Raw takes a value that is already JSON
// and does not escape the key, so keys must be plain literals without quotes or backslashes.
struct Json {
    std::string body;
    Json& Raw(const char* k, const std::string& v) {
        if (!body.empty()) body += ", ";
        body += "\"" + std::string(k) + "\": " + v;
        return *this;
    }
    Json& Int(const char* k, long long v) { return Raw(k, std::to_string(v)); }
    Json& Bool(const char* k, bool v) { return Raw(k, v ? "true" : "false"); }
    Json& Real(const char* k, double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        return Raw(k, buf);
    }
    // Quotes and backslashes are escaped, and control characters are dropped, so a text of two
    // lines comes out joined as one.
    Json& Str(const char* k, const std::string& v) {
        std::string q = "\"";
        for (char ch : v) {
            if (ch == '"' || ch == '\\') q += '\\';
            if (static_cast<unsigned char>(ch) >= 0x20) q += ch;
        }
        return Raw(k, q + "\"");
    }
    std::string str() const { return "{" + body + "}"; }
};

// Both the name and the component must match: an object with the right name but without T is
// passed over and the search goes on. Inactive objects are found too.
template <class T>
T* Find(const eng::Scene& s, const char* object) {
    for (auto& o : s.objects())
        if (o->name == object)
            if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
}

bool Shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

std::string ClassicReport(const eng::Engine& e) {
    const eng::Scene* s = e.scene();
    if (!s) return {};
    Json j;
    // This lookup and the next use the same object name, so the component type is what tells the
    // two battle modes apart.
    if (auto* mc = Find<MainBattleController>(*s, "BattleController")) {
        // May be null, in which case "survivalStage" is written as 0.
        const SurvivalController* sc = Find<SurvivalController>(*s, "SurvivalController");
        eng::Vec3 p = mc->gameObject().position();
        j.Str("mode", mc->survival ? "survival" : "run")
            .Int("tank", mc->activeTank)
            .Int("envi", LevelsController::envi)
            .Int("choosenLvl", LevelsController::choosenLvl)
            .Int("hearts", mc->hearts)
            .Int("hp", mc->hp)
            .Int("startHp", mc->startHp)
            .Int("dmg", mc->dmg)
            .Int("coins", DataController::coins)
            .Int("kills", MainBattleController::kills)
            .Int("survivalStage", sc ? sc->stage : 0)
            .Bool("finished", mc->finished)
            .Bool("won", mc->won)
            .Real("x", p.x)
            .Real("y", p.y)
            .Real("dist", mc->dist)
            .Int("enemyLevel", mc->enemyLevel)
            .Bool("moveBlocked", mc->moveBlocked)
            .Bool("shotUnderWay", mc->bulletSpriteRenderer && mc->bulletSpriteRenderer->enabled)
            .Int("shots", mc->gun ? mc->gun->shots : 0)
            .Bool("pause", Shown(mc->PausePopUp))
            .Bool("tutorial", Shown(mc->tutorialObjs))
            .Bool("finishShown", mc->finishShown())
            .Bool("x2Claimed", mc->x2Claimed);
        // The aim keys are present only while there is an aim object; a reader must not count on
        // them.
        if (mc->aim) j.Real("aimX", mc->aim->position().x).Real("aimY", mc->aim->position().y);
        return j.str();
    }
    // Uses the same key names as the battle above, so a reader can treat both alike. Tank and
    // survival stage are fixed at 0 here, and coins and kills come from this controller, not from
    // the static counters.
    if (auto* fc = Find<FirstPlayerController>(*s, "BattleController")) {
        eng::Vec3 p = fc->gameObject().position();
        j.Str("mode", "simple")
            .Int("tank", 0)
            .Int("envi", LevelsController::envi)
            .Int("choosenLvl", LevelsController::choosenLvl)
            .Int("hearts", fc->hearts)
            .Int("hp", fc->hp)
            .Int("startHp", fc->startHp)
            .Int("dmg", fc->dmg)
            .Int("coins", fc->coins)
            .Int("kills", fc->kills)
            .Int("survivalStage", 0)
            .Bool("finished", fc->finished)
            .Bool("won", fc->won)
            .Real("x", p.x)
            .Real("y", p.y)
            .Int("shots", fc->shots);
        return j.str();
    }
    if (auto* gc = Find<GarageController>(*s, "GarageController")) {
        j.Str("mode", "garage")
            .Int("tankShown", gc->activeTank)
            .Int("upgradeableTank", gc->upgradeableTank)
            .Int("progress", gc->UpgradeProgressCount)
            .Int("price", gc->upgradeCost)
            .Int("coins", gc->coins)
            .Int("dmg", gc->dmg)
            .Int("hp", gc->hp)
            .Int("ram", gc->taran)
            .Bool("locked", Shown(gc->lockImage))
            .Bool("completed", Shown(gc->completeImage))
            .Int("choosenTank", GarageController::choosenTank);
        return j.str();
    }
    if (auto* lc = Find<LevelsController>(*s, "LevelsController")) {
        j.Str("mode", "levels")
            .Int("stageShown", lc->activeLevelStage)
            .Str("starsText", lc->starsTxt ? lc->starsTxt->text : "")
            .Int("stars", lc->starsTotal)
            .Bool("ratePopUp", Shown(lc->RatePopUp))
            .Int("envi", LevelsController::envi)
            .Int("choosenLvl", LevelsController::choosenLvl);
        return j.str();
    }
    // None of the four controllers is in the scene; the caller takes the empty string as a sign to
    // leave the block out.
    return {};
}

}  // namespace game
