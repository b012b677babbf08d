/*
 * Plays the classic scenes by feeding pointer events to the engine's input, a little each frame.
 * Frame knows a scene by its name, has NewScene reset the per-scene state when another has loaded,
 * ends the tap begun on the frame before and then hands over to Garage, Levels or Run. Those read
 * the scene afresh and act through Tap, which presses a button and leaves the release to the next
 * Frame, and Hold, which keeps a thumb on a stick. Run also keeps the record of the run being
 * played, and its count of finished runs steers what Levels picks next.
 */
#include "app/bot_classic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/bot_parts.h"

#include "classic/first_player_controller.h"
#include "classic/garage_controller.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "classic/survival_controller.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/data_controller.h"
#include "shell/profile_keys.h"

namespace game {

namespace {

using bot_parts::Shown;

// Takes the first object that has both the name and a T; one with the name alone is passed over.
// Visibility is not checked, so callers test Shown themselves where it matters.
template <class T>
T* FindOn(eng::Scene& s, const char* object) {
    for (auto& o : s.objects())
        if (o->name == object)
            if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
}

// Hidden objects are skipped, so when several share a name the first shown one with a Button is
// taken. A null result may go straight to Tap, which refuses it.
eng::Button* ButtonNamed(eng::Scene& s, const char* name) {
    for (auto& o : s.objects())
        if (o->name == name && Shown(o.get()))
            if (auto* b = o->GetComponent<eng::Button>()) return b;
    return nullptr;
}

}  // namespace

// True means the scene is a classic one, even on frames where nothing is pressed.
bool ClassicBot::Frame(eng::Engine& e) {
    eng::Scene* s = e.scene();
    if (!s) return false;
    // A scene keeps its name: the campaign's battle frames are told apart once, not by five names each frame.
    if (s == notMine_ && s->createdAt == notMineAt_) return false;
    const std::string& n = s->name();
    if (n != "Garage" && n != "Levels" && n != "Classic" && n != "Survival" && n != "FirstPlayer") {
        notMine_ = s;
        notMineAt_ = s->createdAt;
        return false;
    }
    // The load time is compared along with the pointer because a new scene can be allocated at the
    // address of an old one.
    if (s != scene_ || s->createdAt != sceneAt_) NewScene(e);
    ++frames_;
    // The release comes a frame after the press and before the scene's play, so the UI sees a full
    // press. A tap pressed on frame 10 is released on 11, and the cooldown lets the next go down
    // on 14.
    if (tapDown_) {
        e.input.PointerUp(kTapPointer, tapPos_);
        tapDown_ = false;
        cooldown_ = 3;
    } else if (cooldown_ > 0) {
        --cooldown_;
    }
    if (n == "Garage") Garage(e);
    else if (n == "Levels") Levels(e);
    else Run(e);
    return true;
}

void ClassicBot::NewScene(eng::Engine& e) {
    // A load lets go of every pointer.
    drive_.down = aim_.down = tapDown_ = false;
    cooldown_ = 0;
    scene_ = e.scene();
    sceneAt_ = e.scene()->createdAt;
    since_ = e.time;
    frames_ = 0;
    paused_ = false;
    // Drawn for every classic scene although only Levels reads it. Moving or skipping the draw
    // shifts all later ones, and a seed would no longer replay the same choices.
    browse_ = rng_.R(0, 4);
}

// True says only that the press went down. While a tap is held or cooling down every request is
// refused, so callers simply ask again on later frames.
bool ClassicBot::Tap(eng::Engine& e, eng::Button* b) {
    if (!b || !b->interactable || tapDown_ || cooldown_ > 0) return false;
    auto* rt = b->gameObject().GetComponent<eng::RectTransform>();
    if (!rt || rt->screen.w() < 2) return false;
    tapPos_ = rt->screen.Center();
    e.input.PointerDown(kTapPointer, tapPos_);
    tapDown_ = true;
    return true;
}

bool ClassicBot::TapNamed(eng::Engine& e, const char* name) { return Tap(e, ButtonNamed(*e.scene(), name)); }

// The down flag makes repeated calls harmless, so Run can call this on every frame after the
// finish.
void ClassicBot::Lift(eng::Engine& e, Thumb& t) {
    if (!t.down) return;
    e.input.PointerUp(t.id, t.origin);
    t.down = false;
}

// Steers by an offset from the point where the thumb went down. The first call only presses; the
// direction takes effect from the next one. A zero direction keeps the thumb on the stick.
void ClassicBot::Hold(eng::Engine& e, Thumb& t, eng::VirtualJoystick* js, eng::Vec2 v) {
    if (!js || !Shown(&js->gameObject())) return Lift(e, t);
    auto* rt = js->gameObject().GetComponent<eng::RectTransform>();
    if (!rt || rt->screen.w() < 2) return;
    // The stick belongs to another pointer or to none, so the press was lost: lift and press again
    // in this same call. The first two calls after a press skip the test, giving the stick time to
    // take the pointer.
    if (t.down && t.frames > 1 && js->pointerId != t.id) Lift(e, t);
    if (!t.down) {
        const eng::Rect& z = rt->screen;
        t.origin = {z.x0 + z.w() * 0.45f, z.y0 + z.h() * 0.55f};
        e.input.PointerDown(t.id, t.origin);
        t.down = true;
        t.frames = 0;
        return;
    }
    ++t.frames;
    const eng::Vec2 d = bot_parts::StickOffset(*js, v);
    e.input.PointerMove(t.id, t.origin + d);
}

void ClassicBot::Garage(eng::Engine& e) {
    auto* gc = FindOn<GarageController>(*e.scene(), "GarageController");
    if (!gc || gc->leaving() || e.time - since_ < 0.6) return;
    // Buy while the coins reach the price, then play.
    if (gc->upgradeableTank < kGarageTanks && gc->coins >= gc->upgradeCost && gc->activeTank == gc->upgradeableTank) {
        if (TapNamed(e, "UpgradeBtn")) ++purchases;
        // Returns even when the tap was refused, so Play is not reached while an upgrade can still
        // be paid for.
        return;
    }
    // Buying needs the upgradeable tank on display, so browse to it first, whether or not the
    // coins suffice. Once upgradeableTank reaches kGarageTanks neither branch applies and the bot
    // goes straight to Play.
    if (gc->activeTank != gc->upgradeableTank && gc->upgradeableTank < kGarageTanks) {
        TapNamed(e, "NextBtn");
        return;
    }
    TapNamed(e, "PlayBtn");
}

void ClassicBot::Levels(eng::Engine& e) {
    eng::Scene& s = *e.scene();
    auto* lc = FindOn<LevelsController>(s, "LevelsController");
    if (!lc || lc->leaving() || e.time - since_ < 0.6) return;
    // The rating pop-up is answered first; until it has gone, no stage or level is touched.
    if (Shown(lc->RatePopUp.get())) {
        TapNamed(e, rng_.R(0, 2) ? "CloseBtn" : "Rate5");
        return;
    }
    // Browse to a stage whose first level is open (a few stages on from the one shown, at random).
    if (browse_ >= 0) {
        // Searches backwards, wrapping, from the drawn stage to the first open one. With 5 stages,
        // stage 1 shown and a draw of 3 it tries 4, 3, 2, 1, 0. Adding kStages keeps the dividend
        // positive for the remainder.
        int target = -1;
        for (int k = 0; k < LevelsController::kStages && target < 0; ++k) {
            int st = (lc->activeLevelStage + browse_ + LevelsController::kStages - k) % LevelsController::kStages;
            if (LevelsController::LevelOpen(e.profile, st * LevelsController::kLevelsPerStage + 1)) target = st;
        }
        // A negative value marks the choice as made, so the target stays fixed while the next
        // frames browse towards it.
        browse_ = -1;
        browseTo_ = target < 0 ? 0 : target;
    }
    if (lc->activeLevelStage != browseTo_) {
        TapNamed(e, "NextBtn");
        return;
    }
    // The second run of every four is survival, every seventh the quick run; the others the highest open level.
    const int pick = runsDone_ % 7 == 6 ? 2 : (runsDone_ % 4 == 1 ? 1 : 0);
    // With runsDone_ at 0 a level is played, at 1 and 5 survival, at 6 the quick run. At 13 both
    // rules match, and the quick run wins because it is tested first.
    if (pick == 1) {
        TapNamed(e, "SurvivalBtn");
        return;
    }
    if (pick == 2) {
        TapNamed(e, "QuickRunBtn");
        return;
    }
    // The last interactable button in the list wins. If there is none, Tap gets null and does
    // nothing.
    eng::Button* best = nullptr;
    for (auto& b : lc->levelButtons)
        if (b && b->interactable) best = b.get();
    Tap(e, best);
}

void ClassicBot::Run(eng::Engine& e) {
    eng::Scene& s = *e.scene();
    eng::GameObject* tank = s.Find("BattleController");
    if (!tank) return;
    auto* mc = tank->GetComponent<MainBattleController>();
    auto* fp = tank->GetComponent<FirstPlayerController>();
    if (!mc && !fp) return;
    // The record is opened on the third frame of the scene; the two before it return just below,
    // ahead of any use of runs_.back().
    if (frames_ == 3) {
        BotClassicRun r;
        r.mode = mc ? (mc->survival ? "survival" : "run") : "simple";
        r.level = LevelsController::choosenLvl;
        r.stage = LevelsController::envi;
        r.start = e.time;
        runs_.push_back(r);
    }
    if (frames_ < 3 || runs_.empty()) return;
    BotClassicRun& rec = runs_.back();
    const bool finished = mc ? mc->finished : fp->finished;
    rec.hearts = mc ? mc->hearts : fp->hearts;
    rec.coins = mc ? DataController::coins : fp->coins;
    rec.kills = mc ? MainBattleController::kills : fp->kills;
    // The clock stops with the result, while hearts, coins and x2 go on being refreshed, so a
    // doubling claimed after the finish still reaches the record.
    if (rec.result == "running") rec.time = e.time - rec.start;
    rec.x2 = mc && mc->x2Claimed;
    if (auto* sc = FindOn<SurvivalController>(s, "SurvivalController")) rec.survivalStage = sc->stage;
    if (finished) {
        // This block runs on every frame after the finish; the test on the result makes the run
        // count once.
        if (rec.result == "running") {
            rec.result = (mc ? mc->won : fp->won) ? "win" : "loss";
            ++runsDone_;
        }
        Lift(e, drive_);
        Lift(e, aim_);
        if (e.time - since_ < 1.5) return;
        if (mc && mc->finishX2Btn && Shown(mc->finishX2Btn.get()) && !mc->x2Claimed && rng_.R(0, 2) == 0) {
            TapNamed(e, "ClaimX2Btn");
            return;
        }
        // The run just ended is already counted, so the garage follows runs 3, 6, 9 and the stage
        // select the others.
        TapNamed(e, runsDone_ % 3 == 0 ? "GarageBtn" : "StagesBtn");
        return;
    }
    if (mc && Shown(mc->tutorialObjs.get())) {
        TapNamed(e, "OkBtn");
        return;
    }
    if (mc && Shown(mc->PausePopUp.get())) {
        // paused_ tells the bot's own pause, made to give up, from one that came about otherwise,
        // which is resumed.
        TapNamed(e, paused_ ? "GiveUpBtn" : "ResumeBtn");
        return;
    }
    if (mc && mc->survival && rec.time > kSurvivalPatience && !paused_) {
        // Set only when the press went down, so a refused tap is tried again. Once set, it also
        // keeps the bot from tapping pause a second time before the pop-up shows.
        if (TapNamed(e, "PauseBtn")) paused_ = true;
        return;
    }
    if (auto* sc = FindOn<SurvivalController>(s, "SurvivalController"); sc && sc->changing()) {
        Lift(e, drive_);
        Lift(e, aim_);
        return;
    }
    // Look ahead: the nearest enemy in front, the nearest mine in the lane.
    const eng::Vec3 p = tank->position();
    eng::GameObject* foe = nullptr;
    eng::GameObject* mine = nullptr;
    // These start as the look-ahead limits and shrink to the nearest find: enemies count from 1 to
    // 15 units ahead, mines up to 7 and only within 1.3 of the tank's height.
    float foeD = 15, mineD = 7;
    for (auto& o : s.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        const eng::Vec3 q = o->position();
        const float dx = q.x - p.x;
        if (o->tag == "Enemy" && dx > 1 && dx < foeD) foe = o.get(), foeD = dx;
        if (o->tag == "Mine" && dx > 0 && dx < mineD && std::fabs(q.y - p.y) < 1.3f) mine = o.get(), mineD = dx;
    }
    float vy = 0;
    // A mine outranks an enemy. With the mine at height 2 and the tank at 1.5 the stick goes fully
    // down; at equal heights it goes up.
    if (mine) vy = mine->position().y > p.y ? -1.0f : 1.0f;
    else if (foe && foeD < 5) vy = foe->position().y > p.y ? -0.8f : 0.8f;  // pass beside it, ram it on the way
    else vy = std::sin(static_cast<float>(e.time) * 0.9f) * 0.5f;
    // Without a sight the quick run's gun fires straight ahead: line up with the enemy first.
    if (fp && foe && !mine && foeD > 4) vy = std::clamp((foe->position().y - p.y) * 0.8f, -1.0f, 1.0f);
    const float vx = foe && foeD < 6 ? 0.35f : 1.0f;
    Hold(e, drive_, mc ? mc->tankJoystick.get() : fp->tankJoystick.get(), {vx, vy});
    if (fp) {
        if (foe && fp->tankJoystick && std::fabs(foe->position().y - p.y) < 0.7f) TapNamed(e, "ShootBtn");
        // From here on fp is null, so mc is not: the test at the top let at least one of them
        // through.
        return;
    }
    // The other thumb brings the sight onto the enemy ahead.
    eng::Vec2 steer{};
    if (mc->aim && mc->aim->activeSelf()) {
        const eng::Vec3 a = mc->aim->position();
        const eng::Vec3 goal = foe ? foe->position() : eng::Vec3{p.x + 8, p.y, 0};
        // The push shrinks as the sight closes in and is full from 2 units away: a goal 1 to the
        // right and 3 above gives (0.5, 1). Within 0.3 on both axes the stick is centred, which
        // stops the sight from jittering.
        steer = {std::clamp((goal.x - a.x) * 0.5f, -1.0f, 1.0f), std::clamp((goal.y - a.y) * 0.5f, -1.0f, 1.0f)};
        if (std::fabs(goal.x - a.x) < 0.3f && std::fabs(goal.y - a.y) < 0.3f) steer = {};
    }
    Hold(e, aim_, mc->aimJoystick.get(), steer);
    if (foe && mc->aim && mc->aim->activeSelf()) {
        const eng::Vec3 a = mc->aim->position(), f = foe->position();
        // Wider than the 0.3 at which steering stops, so shots begin before the sight has settled.
        if (std::fabs(a.x - f.x) < 1.5f && std::fabs(a.y - f.y) < 1.2f) {
            if (mc->bulletFireBtn && mc->bulletFireBtn->interactable && rng_.R(0, 40) == 0) TapNamed(e, "FireShootBtn");
            else TapNamed(e, "ShootBtn");
        }
    }
}

// A run still going is listed too, as "running". The mode and result are fixed words set by this
// code, so they need no JSON escaping; a new field must still fit the buffer, as snprintf cuts off
// the rest.
std::string ClassicBot::RunsJson(const eng::Engine&) const {
    std::string r = "[";
    char buf[384];
    for (size_t i = 0; i < runs_.size(); ++i) {
        const BotClassicRun& c = runs_[i];
        std::snprintf(buf, sizeof buf,
                      "%s{\"mode\": \"%s\", \"level\": %d, \"stage\": %d, \"result\": \"%s\", \"hearts\": %d, "
                      "\"coins\": %d, \"kills\": %d, \"survivalStage\": %d, \"x2\": %s, \"time\": %.6g}",
                      i ? ", " : "", c.mode.c_str(), c.level, c.stage, c.result.c_str(), c.hearts, c.coins, c.kills,
                      c.survivalStage, c.x2 ? "true" : "false", c.time);
        r += buf;
    }
    return r + "]";
}

}  // namespace game
