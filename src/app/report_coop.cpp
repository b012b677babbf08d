/*
 * Builds one line of JSON from the live scene without changing it. CoopReport looks up the
 * controller on the object named "Finish", walks the scene's objects once to count enemies and
 * bullets, then joins those counts with the controller's fields and some static totals. Obj
 * collects the text, and a finished inner object goes into the outer one as a raw value.
 */
#include "app/report_coop.h"

#include <cmath>
#include <cstdio>

#include "coop/cooperative_controller.h"
#include "coop/cooperative_enemy.h"
#include "coop/cooperative_player.h"
#include "platform/engine.h"
#include "shell/data_controller.h"

namespace game {

namespace {

std::string Num(double v) {
    // JSON has no NaN or infinity, and printing one would make the whole report unparsable.
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // Six significant digits: 12.3456789 becomes 12.3457, and 1234567 becomes 1.23457e+06, which
    // is still valid JSON.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The body is kept without its braces, so an empty body means no comma is due yet; str() adds the
// braces. Add writes its value unquoted and unescaped, so callers must pass valid JSON. Each adder
// returns the object itself for chaining.
struct Obj {
    std::string body;
    Obj& Add(const char* k, const std::string& raw) {
        if (!body.empty()) body += ", ";
        body += std::string("\"") + k + "\": " + raw;
        return *this;
    }
    Obj& Int(const char* k, long long v) { return Add(k, std::to_string(v)); }
    Obj& Real(const char* k, double v) { return Add(k, Num(v)); }
    Obj& Bool(const char* k, bool v) { return Add(k, v ? "true" : "false"); }
    Obj& Str(const char* k, const std::string& v) { return Add(k, "\"" + v + "\""); }  // plain words only
    std::string str() const { return "{" + body + "}"; }
};

bool Shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

std::string Player(const CooperativePlayer* p) {
    Obj o;
    // The bare word null is a JSON value, so the player's key stays in the report.
    if (!p) return "null";
    eng::Vec3 at = p->gameObject().position();
    o.Int("tank", p->activeTank)
        .Bool("chosen", p->chosen())
        .Int("hearts", p->hearts)
        .Int("hp", p->hp)
        .Int("startHp", p->startHp)
        .Int("dmg", p->dmg)
        .Real("x", at.x)
        .Real("y", at.y)
        .Bool("moveBlocked", p->moveBlocked)
        .Bool("shootBlocked", p->shootBlocked)
        .Bool("facingLeft", p->facingLeft())
        .Int("shots", p->shots);
    return o.str();
}

}  // namespace

std::string CoopReport(const eng::Engine& e) {
    const eng::Scene* s = e.scene();
    const eng::GameObject* f = s ? s->Find("Finish") : nullptr;
    const CooperativeController* cc = f ? f->GetComponent<CooperativeController>() : nullptr;
    // Gives an empty string, not "{}". Past this point s is not null, since the controller was
    // found through it.
    if (!cc) return {};
    Obj chooser;
    chooser.Bool("open", cc->choosing())
        .Int("activeTankPl1", cc->activeTankPl1)
        .Int("activeTankPl2", cc->activeTankPl2)
        .Int("choosenTankPl1", cc->choosenTankPl1)
        .Int("choosenTankPl2", cc->choosenTankPl2)
        .Bool("lockPl1", Shown(cc->lockPl1.get()))
        .Bool("lockPl2", Shown(cc->lockPl2.get()));
    int enemies = 0, towers = 0, burning = 0, enemyBullets = 0, playerBullets = 0;
    for (auto& o : s->objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        if (auto* en = o->GetComponent<CooperativeEnemy>()) {
            // Skips the rest of the loop body too, so bullet components on a dead enemy's own
            // object are not counted.
            if (en->dead()) continue;
            ++enemies;
            towers += en->tower;
            if (auto* fire = en->fireParticles.get(); fire && fire->IsEmitting()) ++burning;
        }
        if (auto* b = o->GetComponent<CooperativeModeEnemyBullet>(); b && !b->spent()) ++enemyBullets;
        if (auto* b = o->GetComponent<CooperativeModeBullet>(); b && !b->spent()) ++playerBullets;
    }
    Obj o;
    o.Add("chooser", chooser.str())
        .Add("pl1", Player(cc->pl1.get()))
        .Add("pl2", Player(cc->pl2.get()))
        .Int("coins", DataController::coins)
        .Int("kills", CooperativeController::kills)
        .Int("liveEnemies", enemies)
        .Int("liveTowers", towers)
        .Int("burning", burning)
        .Int("enemyBullets", enemyBullets)
        .Int("playerBullets", playerBullets)
        .Bool("gameIsOver", CooperativeController::gameIsOver)
        .Str("result", cc->result)
        .Int("coinCredits", cc->coinCredits)
        .Int("envi", cc->enviIndex)
        .Bool("paused", cc->paused())
        .Bool("finishScreen", Shown(cc->finishScreen.get()));
    // Without a main camera both keys are left out rather than written as null; musicVolume below
    // follows the same rule.
    if (eng::Camera* cam = s->mainCamera()) {
        eng::Vec3 c = cam->gameObject().position();
        o.Real("cameraX", c.x).Real("cameraSize", cam->orthographicSize);
    }
    if (cc->music) o.Real("musicVolume", cc->music->volume);
    return o.str();
}

}  // namespace game
