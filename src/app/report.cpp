/*
 * Builds a snapshot of the running game as one JSON object, joining strings by hand with no JSON
 * library. BuildReport looks through the current scene for a battle controller and a menu
 * controller and writes a block for what it finds. The battle, menu, classic, coop, bot and stats
 * keys are left out when they have no source, so a reader has to test for them. The small helpers
 * at the top turn text, numbers and lists into JSON text, and Obj joins those into objects that
 * can be nested as raw values of other objects.
 */
#include "app/report.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "app/report_classic.h"
#include "app/report_coop.h"
#include "battle/battle_controller.h"
#include "battle/battle_log.h"
#include "battle/enemy_tank.h"
#include "menu/menu_controller.h"
#include "menu/shop_controller.h"
#include "platform/ui.h"
#include "platform/engine.h"

namespace game {

namespace {

std::string Quote(const std::string& s) {
    std::string r = "\"";
    for (char ch : s) {
        // Where char is signed, a UTF-8 byte is negative and would pass the test for control
        // characters below; the cast keeps it at 128 or more.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') r += '\\', r += ch;
        else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            r += buf;
        } else r += ch;
    }
    return r + "\"";
}

// Six significant digits, so 1234567 comes out as 1.23457e+06, which is still a valid JSON number.
// JSON has no NaN or infinity, hence null for those.
std::string Num(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Pair(double a, double b) {
    std::string r = "[";
    r += Num(a);
    r += ", ";
    r += Num(b);
    r += "]";
    return r;
}

// An object under construction: body holds the members without the braces, and str() adds them, so
// it can be called at any point without ending the object. The adders return *this for chaining.
// Keys are not checked for duplicates; give each one once.
struct Obj {
    std::string body;
    // The value goes in as it stands, so it must already be JSON: a nested str(), a list, or text
    // that has been through Quote or Num.
    Obj& Add(const std::string& k, const std::string& rawValue) {
        if (!body.empty()) body += ", ";
        body += Quote(k) + ": " + rawValue;
        return *this;
    }
    Obj& Int(const std::string& k, long long v) { return Add(k, std::to_string(v)); }
    Obj& Real(const std::string& k, double v) { return Add(k, Num(v)); }
    Obj& Bool(const std::string& k, bool v) { return Add(k, v ? "true" : "false"); }
    Obj& Str(const std::string& k, const std::string& v) { return Add(k, Quote(v)); }
    std::string str() const { return "{" + body + "}"; }
};

// A null object counts as not shown, so callers can pass a reference that was never set. An active
// object under an inactive parent is not shown either.
bool Shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

std::string BattleEntry(const BattleRecord& r) {
    Obj o;
    o.Int("choosenLevel", r.choosenLevel)
        .Int("tank", r.tank)
        .Int("biom", r.biom)
        .Str("result", r.result)
        .Int("level", r.level)
        .Int("coins", r.coins)
        .Int("gems", r.gems)
        .Int("parts", r.parts)
        .Int("kills", r.kills)
        .Int("abilityUses", r.abilityUses)
        .Real("time", r.gameTime)
        .Str("claim", r.claim);
    std::string skills = "[";
    for (size_t i = 0; i < r.skillsChosen.size(); ++i) skills += (i ? ", " : "") + Quote(r.skillsChosen[i]);
    o.Add("skillsChosen", skills + "]");
    return o.str();
}

// Every battle of the run in order: those that ended, then the one on screen if it is still going.
std::string Battles(const eng::Engine& e, const BattleState* onScreen) {
    std::string r = "[";
    auto add = [&r](const std::string& entry) {
        // The string starts as "[", so a size over 1 means an entry is already there and a comma
        // is due.
        if (r.size() > 1) r += ", ";
        r += entry;
    };
    for (const BattleRecord& b : BattleLog::Entries()) add(BattleEntry(b));
    // A negative index means this battle has no entry in the log yet. Without the test, a finished
    // battle still on screen would be listed twice.
    if (onScreen && onScreen->battleLogIndex < 0) {
        BattleRecord b;
        b.choosenLevel = onScreen->choosenLevel;
        b.tank = onScreen->activeTank;
        b.biom = onScreen->biom;
        b.result = "running";
        b.level = onScreen->level;
        b.coins = onScreen->coins, b.gems = onScreen->gems, b.parts = onScreen->parts;
        b.kills = onScreen->enemyKilledCount;
        b.abilityUses = onScreen->abilityUses;
        b.skillsChosen.assign(onScreen->skillsChosen.begin(), onScreen->skillsChosen.end());
        // The running battle has no final time, so it is worked out from the engine clock: started
        // at 20 with the clock at 95 gives 75.
        b.gameTime = e.time - onScreen->startedAt;
        add(BattleEntry(b));
    }
    return r + "]";
}

std::string TextOf(const eng::Text* t) { return t ? t->text : std::string(); }

std::string StrList(const std::vector<std::string>& v) {
    std::string r = "[";
    for (size_t i = 0; i < v.size(); ++i) r += (i ? ", " : "") + Quote(v[i]);
    return r + "]";
}

// Returns the first match in the scene's object order, inactive objects included, or null when
// there is none.
template <class T>
T* FindComponent(const eng::Scene& s) {
    for (auto& o : s.objects())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
}

// The buttons a player could tap now, as a script names them ("Parent/Name").
std::string Buttons(const eng::Scene& s) {
    std::vector<std::string> names;
    for (auto& o : s.objects()) {
        auto* b = o->GetComponent<eng::Button>();
        if (!b || !b->interactable || !o->activeInHierarchy()) continue;
        auto* rt = o->GetComponent<eng::RectTransform>();
        // A button with no rectangle, or one under 2 units wide or high on screen, is left out as
        // too small to tap.
        if (!rt || rt->screen.w() < 2 || rt->screen.h() < 2) continue;
        names.push_back(o->parent() ? o->parent()->name + "/" + o->name : o->name);
    }
    return StrList(names);
}

// Ready needs the ready object switched on and, if it carries a Button, that button interactable;
// without a Button the switch alone decides. Null objects give false, and a null fill image leaves
// the "fill" key out.
std::string Mission(const char* name, const std::string& progress, const eng::GameObject* ready,
                    const eng::GameObject* done, const eng::Image* fill) {
    Obj m;
    // Whatever tab is shown: the mission's own state, not whether its panel is on screen.
    const eng::Button* b = ready ? ready->GetComponent<eng::Button>() : nullptr;
    m.Str("name", name)
        .Str("progress", progress)
        .Bool("ready", ready && ready->activeSelf() && (!b || b->interactable))
        .Bool("done", done && done->activeSelf());
    if (fill) m.Real("fill", fill->fillAmount);
    return m.str();
}

std::string MenuBlock(const MenuController& mc, const ShopController* shop) {
    Obj m;
    Obj bal;
    bal.Str("coins", TextOf(mc.coinsTxt.get())).Str("gems", TextOf(mc.gemsTxt.get())).Str("parts", TextOf(mc.partsTxt.get()));
    m.Add("balances", bal.str());
    m.Str("level", TextOf(mc.levelTxt.get()));
    std::string missions = "[";
    missions += Mission("kill100", TextOf(mc.kill100Txt.get()), mc.kill100ReadyBtn.get(), mc.kill100WatchedObj.get(),
                        mc.kill100RewardFill.get());
    missions += ", " + Mission("finish10", TextOf(mc.finish10Txt.get()), mc.finish10ReadyBtn.get(),
                               mc.finish10WatchedObj.get(), mc.finish10RewardFill.get());
    // This mission has no progress text to read, so the field is an empty string and the three
    // entries keep the same keys.
    missions += ", " + Mission("gemsVideo", "", mc.adsReadyBtn.get(), mc.adsWatchedObj.get(), mc.adsRewardFill.get());
    m.Add("missions", missions + "]");
    m.Bool("badge", Shown(mc.missionReadyNotify.get()));
    // The tab is the index of the first shown child of the panels holder. With no holder, or no
    // child shown, it stays -1 with an empty name.
    int tab = -1;
    std::string tabName;
    if (const eng::GameObject* panels = mc.panelsHolder.get())
        for (int i = 0; i < panels->childCount(); ++i)
            if (Shown(panels->GetChild(i))) {
                tab = i;
                tabName = panels->GetChild(i)->name;
                break;
            }
    m.Int("tab", tab).Str("tabName", tabName);
    m.Int("tankShown", mc.choosenTank);
    Obj pop;
    pop.Bool("rate", Shown(mc.RatePopUp.get()));
    // Without a shop controller in the scene, both "shopBalances" and the popup's "shop" key are
    // missing rather than empty or false.
    if (shop) {
        pop.Bool("shop", Shown(shop->ShopCanvas.get()));
        Obj sb;
        sb.Str("coins", TextOf(shop->coinsTxt.get()))
            .Str("gems", TextOf(shop->gemsTxt.get()))
            .Str("parts", TextOf(shop->partsTxt.get()))
            .Str("energy", TextOf(shop->energyTxt.get()));
        m.Add("shopBalances", sb.str());
    }
    m.Add("popups", pop.str());
    return m.str();
}

std::string Enemies(const eng::Engine& e, const BattleState& bc) {
    std::string r = "[";
    for (const auto& ref : bc.enemysList) {
        const eng::GameObject* o = ref.get();
        // The list may hold references whose object is null. They are skipped here but still
        // counted in the battle block's "enemies", so that number can be larger than this list.
        if (!o) continue;
        const EnemyTankController* t = o->GetComponent<EnemyTankController>();
        Obj en;
        std::string kind = o->name;
        // Cuts from the clone mark to the end of the name, so "Tank(Clone)" is reported as "Tank".
        if (auto at = kind.find("(Clone)"); at != std::string::npos) kind.erase(at);
        en.Str("kind", kind);
        // An object without the enemy component still gets its kind and position, but none of the
        // fields in this block.
        if (t) {
            en.Int("hp", t->hp).Int("startHp", t->startHp).Bool("burning", t->isBurning).Bool("boss", t->boss);
            // Nothing in a battle stops one unit alone: it stands still when the battle does or it is off.
            en.Bool("frozen", e.timeScale == 0 || !t->enabled || !o->activeInHierarchy());
        }
        eng::Vec3 p = o->position();
        en.Add("position", Pair(p.x, p.y));
        if (r.size() > 1) r += ", ";
        r += en.str();
    }
    return r + "]";
}

}  // namespace

std::string BuildReport(const eng::Engine& e, const std::string& bot) {
    Obj root;
    const eng::Scene* s = e.scene();
    root.Str("scene", s ? s->name() : "");
    root.Real("time", e.time);
    root.Real("timeScale", e.timeScale);
    // A map, so the tags come out in name order and two reports of the same scene can be compared
    // as text.
    std::map<std::string, int> tags;
    if (s)
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->tag != "Untagged") ++tags[o->tag];
    Obj t;
    for (auto& [k, v] : tags) t.Int(k, v);
    root.Add("tags", t.str());
    const eng::GameObject* go = s ? s->Find("BattleController") : nullptr;
    // Runs when Find gave nothing. The loop has no break, so if several objects bear the name, the
    // last one is used.
    if (!go && s)
        for (auto& o : s->objects())
            if (o->name == "BattleController") go = o.get();
    const BattleController* controller = go ? go->GetComponent<BattleController>() : nullptr;
    // Holds the battle state for the rest of the function. bc points into it, so it must stay in
    // scope until the battle and enemies blocks are written; bc is null when there is no
    // controller.
    std::optional<BattleState> state;
    if (controller) state = controller->State();
    const BattleState* bc = state ? &*state : nullptr;
    // Written with or without a battle on screen: with bc null, the list still has the battles
    // already logged.
    root.Add("battles", Battles(e, bc));
    if (bc) {
        Obj b;
        b.Int("activeTank", bc->activeTank)
            .Int("biom", bc->biom)
            .Int("hp", bc->hp)
            .Int("startHp", bc->startHp)
            .Int("level", bc->level)
            .Int("coins", bc->coins)
            .Int("gems", bc->gems)
            .Int("parts", bc->parts)
            .Int("enemyKilledCount", bc->enemyKilledCount)
            .Real("tankSpeed", bc->tankSpeed)
            .Real("gatesPosX", bc->gatesPosX)
            .Int("enemyDmg", bc->enemyDmg)
            .Int("taranDmg", bc->taranDmg)
            .Bool("taranUpgraded", bc->taranUpgraded)
            .Real("fireRate", bc->fireRate)
            .Bool("bossLevel", bc->bossLevel)
            .Int("enemies", static_cast<long long>(bc->enemysList.size()))
            .Str("tag", std::string(bc->tag));
        b.Add("position", Pair(bc->position.x, bc->position.y));
        if (bc->cameraMain) {
            eng::Vec3 c = bc->cameraMain->position();
            b.Add("camera", Pair(c.x, c.y));
            if (auto* cam = bc->cameraMain->GetComponent<eng::Camera>()) b.Real("cameraSize", cam->orthographicSize);
        }
        if (bc->engineSound) b.Real("enginePitch", bc->engineSound->pitch);
        if (bc->music) b.Real("musicVolume", bc->music->volume);
        b.Bool("tutorialMove", Shown(bc->tutorialMove)).Bool("tutorialAbility", Shown(bc->tutorialAbility));
        Obj st;
        st.Int("playerDmg", bc->run.playerDmg)
            .Int("bulletBurbChance", bc->run.bulletBurbChance)
            .Int("rikoshetChance", bc->run.rikoshetChance)
            .Bool("electricBullet", bc->run.electricBullet)
            .Bool("fireBullet", bc->run.fireBullet)
            .Bool("drop", bc->run.drop);
        b.Add("statics", st.str());
        Obj pop;
        pop.Bool("continue", Shown(bc->continuePopUp))
            .Bool("finish", Shown(bc->finishPopUp))
            .Bool("pause", Shown(bc->PausePopUp))
            .Bool("skill", Shown(bc->skillCanvas));
        b.Add("popups", pop.str());
        root.Add("battle", b.str());
        // The battle block's "enemies" is the count already: the list sits beside it.
        root.Add("enemies", Enemies(e, *bc));
    }
    if (s) {
        root.Add("buttons", Buttons(*s));
        if (const MenuController* mc = FindComponent<MenuController>(*s))
            root.Add("menu", MenuBlock(*mc, FindComponent<ShopController>(*s)));
    }
    // An empty string means there is nothing to report, and the key is dropped; adding it would
    // leave a key with no value and break the JSON.
    if (std::string cl = ClassicReport(e); !cl.empty()) root.Add("classic", cl);
    if (std::string coop = CoopReport(e); !coop.empty()) root.Add("coop", coop);
    // Goes in raw, so the caller must pass complete JSON, not plain text.
    if (!bot.empty()) root.Add("bot", bot);
    if (const eng::RenderStats* st = e.renderer ? e.renderer->stats() : nullptr) {  // windowed runs only
        Obj r;
        r.Int("frames", st->frames).Real("frameMs", st->frameMs).Real("frameMsMax", st->frameMsMax);
        r.Int("drawCalls", st->drawCalls).Int("quads", st->quads).Real("painted", st->painted);
        root.Add("stats", r.str());
    }
    return root.str();
}

}  // namespace game
