/*
 * Plays both tanks of the two-player level, each with a hand of its own: pointers, lane and
 * timers. OnNewScene has to run after each load; it looks for the level's controller, and without
 * one Frame does nothing. Each Frame first releases the taps of the frame before, closes the
 * level's record once there is a result, and then lets Play act for player one and player two in
 * turn. Play answers pop-ups first and otherwise calls Drive, which settles on a goal and sends it
 * out through Hold and Tap, or through Keys when player two uses the keyboard.
 */
#include "app/bot_coop.h"

#include <cmath>
#include <cstdio>

#include "app/bot_parts.h"

#include "coop/cooperative_controller.h"
#include "coop/cooperative_enemy.h"
#include "coop/cooperative_player.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/data_controller.h"

namespace game {

namespace {

constexpr float kLaneTop = 7.5f, kLaneBottom = -8.0f;
constexpr float kFireRange = 26;  // a shell crosses most of the screen

using bot_parts::Shown;
using bot_parts::TappableRect;

// The first shown button under `root` whose binding calls `method` (with `arg` when given).
eng::Button* FindButton(eng::GameObject* root, const char* method, int arg = 0, bool anyArg = true) {
    // Tested again at each level of the recursion, so a hidden branch is skipped with everything
    // below it.
    if (!Shown(root)) return nullptr;
    if (auto* b = root->GetComponent<eng::Button>())
        for (auto& c : b->onClick) {
            if (c.method != method) continue;
            // Null when the binding carries something other than an int; such a button matches
            // only if any argument will do.
            const int* v = std::get_if<int>(&c.arg);
            if (anyArg || (v && *v == arg)) return b;
        }
    for (auto* c : root->children())
        if (auto* b = FindButton(c, method, arg, anyArg)) return b;
    return nullptr;
}

// Parents come before their children. An object with the right name but no Button does not end the
// search; its children are still looked through.
eng::Button* FindNamed(eng::GameObject* root, const char* name) {
    if (!Shown(root)) return nullptr;
    if (root->name == name)
        if (auto* b = root->GetComponent<eng::Button>()) return b;
    for (auto* c : root->children())
        if (auto* b = FindNamed(c, name)) return b;
    return nullptr;
}

}  // namespace

// The seed is mixed with other constants than in ClassicBot, so that two bots given one seed need
// not draw alike, while the same seed still repeats this bot's choices.
CoopBot::CoopBot(uint64_t seed) : rng_(seed * 0xD1B54A32D192ED03ull + 0xC0) {}

// The state is cleared before the controller is looked for, so a scene without one also leaves the
// bot idle. True means the scene is a two-player level and a record was opened for it.
bool CoopBot::OnNewScene(eng::Engine& e) {
    cc_ = nullptr;
    for (Hand& h : hands_) h = Hand{};
    popupSince_ = -1;
    frames_ = 0;
    keyShootHeld_ = false;
    eng::GameObject* f = e.scene() ? e.scene()->Find("Finish") : nullptr;
    CooperativeController* cc = f ? f->GetComponent<CooperativeController>() : nullptr;
    if (!cc) return false;
    cc_ = cc;
    BotCoopLevel lvl;
    lvl.start = e.time;
    levels_.push_back(lvl);
    for (int i = 0; i < 2; ++i) {
        hands_[i].browseLeft = rng_.R(0, 6);
        // Player one keeps above the middle and player two below it, their lanes at least 3.5
        // apart. The order of the draws is part of what a seed replays.
        hands_[i].lane = i == 0 ? rng_.F(1.5f, 5.5f) : rng_.F(-6.5f, -2.0f);
        hands_[i].progressAt = e.time;
    }
    return true;
}

void CoopBot::Lift(eng::Engine& e, int i) {
    Hand& h = hands_[i];
    if (!h.stickDown) return;
    e.input.PointerUp(kStickPointer[i], h.origin);
    h.stickDown = false;
}

// A press on frame 10 is released on 11 by Frame, whose cooldown lets the next go down on 13.
// Callers count only on true, which means the press went down.
bool CoopBot::Tap(eng::Engine& e, int i, eng::Button* b) {
    Hand& h = hands_[i];
    eng::Rect r;
    if (h.tapDown || h.cooldown > 0 || !TappableRect(b, r)) return false;
    h.tapPos = r.Center();
    e.input.PointerDown(kTapPointer[i], h.tapPos);
    h.tapDown = true;
    return true;
}

// Turns a stick direction into four keys: an axis within 0.3 of zero leaves both of its keys up. A
// zero direction without a shot therefore lets go of everything.
void CoopBot::Keys(eng::Engine& e, eng::Vec2 v, bool shoot) {
    e.input.SetKey(eng::Key::Left, v.x < -0.3f);
    e.input.SetKey(eng::Key::Right, v.x > 0.3f);
    e.input.SetKey(eng::Key::Up, v.y > 0.3f);
    e.input.SetKey(eng::Key::Down, v.y < -0.3f);
    // A press is a change from up to down: release between shots.
    e.input.SetKey(eng::Key::Enter, shoot && !keyShootHeld_);
    // Must stay after the Enter line, since both need the same old value. With shoot kept true,
    // Enter goes down, up, down on successive frames.
    keyShootHeld_ = shoot && !keyShootHeld_;
}

void CoopBot::Hold(eng::Engine& e, CooperativePlayer& p, int i, eng::Vec2 v) {
    Hand& h = hands_[i];
    eng::VirtualJoystick* js = p.tankJoystick.get();
    if (!js || !Shown(&js->gameObject())) return Lift(e, i);
    auto* rt = js->gameObject().GetComponent<eng::RectTransform>();
    if (!rt || rt->screen.w() < 2) return;
    // The stick does not hold this pointer, so the press was lost and is made again below. The
    // first two calls after a press are let through to give the stick time to take it.
    if (h.stickDown && h.stickFrames > 1 && js->pointerId != kStickPointer[i]) Lift(e, i);
    if (!h.stickDown) {
        if (h.tapDown) return;
        const eng::Rect& z = rt->screen;
        h.origin = {z.x0 + z.w() * (i == 0 ? 0.3f : 0.4f), z.y0 + z.h() * 0.6f};
        e.input.PointerDown(kStickPointer[i], h.origin);
        h.stickDown = true;
        h.stickFrames = 0;
        // The press takes this whole call; moving starts with the next one, measured from the
        // origin.
        return;
    }
    ++h.stickFrames;
    const eng::Vec2 d = bot_parts::StickOffset(*js, v);
    e.input.PointerMove(kStickPointer[i], h.origin + d);
}

void CoopBot::Frame(eng::Engine& e) {
    CooperativeController* cc = cc_.get();
    if (!cc) return;
    // Both hands are released before either plays, and also during the opening frames in which
    // nothing else is done.
    for (int i = 0; i < 2; ++i) {
        Hand& h = hands_[i];
        if (h.tapDown) {
            e.input.PointerUp(kTapPointer[i], h.tapPos);
            h.tapDown = false;
            h.cooldown = 2;
        } else if (h.cooldown > 0) {
            --h.cooldown;
        }
    }
    if (++frames_ < 3) return;
    BotCoopLevel& lvl = levels_.back();
    // A negative end marks a level still running, so the result, coins and kills are taken once,
    // on the first frame that shows a result.
    if (cc->result != "playing" && lvl.end < 0) {
        lvl.end = e.time;
        lvl.result = cc->result;
        lvl.coins = DataController::coins;
        lvl.kills = CooperativeController::kills;
    }
    for (int i = 0; i < 2; ++i) Play(e, *cc, i);
}

void CoopBot::Play(eng::Engine& e, CooperativeController& cc, int i) {
    Hand& h = hands_[i];
    BotCoopLevel& lvl = levels_.back();
    CooperativePlayer* p = (i == 0 ? cc.pl1 : cc.pl2).get();
    if (!p) return;
    const bool keys = i == 1 && keysForPlayer2;
    eng::GameObject* popup = nullptr;
    // The last one shown in this order wins: the tank chooser over the pause, the pause over the
    // finish screen.
    for (eng::GameObject* o : {cc.finishScreen.get(), cc.PausePopUp.get(), cc.tankChooserPopUp.get()})
        if (Shown(o)) popup = o;
    if (popup) {
        Lift(e, i);
        if (keys) Keys(e, {}, false);
        // Both players share this clock, and it runs on real time, so the waits pass even if game
        // time stands still.
        if (popupSince_ < 0) popupSince_ = e.realTime;
        if (e.realTime - popupSince_ < 0.4) return;
        if (popup == cc.tankChooserPopUp.get()) {
            if (h.browseLeft > 0) {
                if (Tap(e, i, FindButton(popup, i == 0 ? "ChangeTankPl1" : "ChangeTankPl2", 1, false))) {
                    // Counted down only when the press went down; a tap refused by the cooldown is
                    // tried again on a later frame.
                    --h.browseLeft;
                    ++lvl.browses[i];
                }
                return;
            }
            // Player one presses start once both have looked.
            if (i == 0 && hands_[1].browseLeft == 0 && Tap(e, i, FindButton(popup, "SetTanks"))) {
                lvl.tanks[0] = cc.choosenTankPl1;
                lvl.tanks[1] = cc.choosenTankPl2;
            }
            return;
        }
        // One hand is enough for the remaining pop-ups; with two, the same button would be pressed
        // twice.
        if (i != 0) return;
        if (popup == cc.PausePopUp.get()) {
            Tap(e, i, FindButton(popup, "PauseGameOff"));
            return;
        }
        if (e.realTime - popupSince_ < 1.0) return;  // the players look at the result first
        Tap(e, i, FindNamed(popup, "AgainBtn"));
        return;
    }
    popupSince_ = -1;
    if (!p->chosen() || p->hearts <= 0) {
        Lift(e, i);
        return;
    }
    Drive(e, cc, *p, i);
}

// Builds a goal point in steps, each overriding the one before: the target or the open lane, the
// limit set by the partner, the mines, the escape lane. Only then is it turned into a stick
// direction, so the order decides what wins.
void CoopBot::Drive(eng::Engine& e, CooperativeController& cc, CooperativePlayer& p, int i) {
    Hand& h = hands_[i];
    const double now = e.time;
    const eng::Vec3 at = p.gameObject().position();
    CooperativePlayer* other = (i == 0 ? cc.pl2 : cc.pl1).get();
    const float otherX = other ? other->gameObject().position().x : at.x;
    // The nearest live enemy ahead, preferring those in this player's half of the field.
    eng::GameObject* target = nullptr;
    float best = 1e9f;
    for (auto& o : e.scene()->objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        auto* en = o->GetComponent<CooperativeEnemy>();
        if (!en || en->dead()) continue;
        eng::Vec3 q = o->position();
        float ahead = q.x - at.x;
        if (ahead < -2 || ahead > 40) continue;
        // The halves overlap between -1 and 1, where an enemy belongs to both players.
        bool mine = i == 0 ? q.y > -1 : q.y < 1;
        // An enemy 20 ahead in the own half (cost 20) beats one 8 ahead in the other (cost 23),
        // but not one 4 ahead there (cost 19).
        float cost = ahead + (mine ? 0 : 15);
        if (cost < best) best = cost, target = o.get();
    }
    // Shells leave the muzzle, above the hull's middle: the hull lines up below the target.
    const float muzzle = p.shootPos ? p.shootPos->position().y - at.y : 0;
    float goalX = at.x + 20, goalY = h.lane;
    if (target) {
        eng::Vec3 q = target->position();
        // Keeps 15 units short of the enemy. With the tank at 30 and the enemy at 40 the goal is
        // 25, so the tank backs away.
        goalX = q.x - 15;
        goalY = eng::Clamp(q.y - muzzle, kLaneBottom, kLaneTop);
    }
    goalX = std::fmin(goalX, otherX + 12);  // never leave the other tank behind the screen's edge
    // Mines just ahead in this lane: slip past them.
    for (auto& o : e.scene()->objects()) {
        if (o->tag != "Mine" || !o->activeInHierarchy()) continue;
        eng::Vec3 m = o->position();
        float ahead = m.x - at.x;
        // Mines slightly behind still count, as the tank may not have cleared them yet.
        if (ahead < -2.5f || ahead > 7) continue;
        // The 2.6 exceeds the 2.2 tested, so the new height is clear of this mine, on the side the
        // goal was already on: a mine at 0.5 moves a goal of 1 to 3.1. Later mines are judged
        // against the moved goal.
        if (std::fabs(m.y - goalY) < 2.2f) goalY = m.y + (goalY >= m.y ? 2.6f : -2.6f);
    }
    // Pressed against something: another lane for a moment.
    if (std::fabs(at.x - h.progressX) > 1.0f) {
        h.progressX = at.x;
        // Moving more than 1 unit restarts the clock. A tank within 3 of its goal may stand still
        // without being taken for stuck.
        h.progressAt = now;
    } else if (now - h.progressAt > 2.5 && std::fabs(goalX - at.x) > 3) {
        h.jogY = rng_.F(kLaneBottom, kLaneTop);
        h.jogUntil = now + 1.5;
        // Restarting the clock here leaves at least a second of normal driving between the end of
        // one escape and the next.
        h.progressAt = now;
    }
    if (now < h.jogUntil) goalY = h.jogY;
    // Clamped again because a mine can push the goal off the field: one at 7 may ask for 9.6,
    // which becomes 7.5.
    goalY = eng::Clamp(goalY, kLaneBottom, kLaneTop);
    const float dx = goalX - at.x, dy = goalY - at.y;
    // Full push from 3 units away lengthwise and 1 across, less when nearer: a dx of 1.5 gives
    // 0.5. The small dead zones keep the tank from trembling around its goal.
    eng::Vec2 v{std::fabs(dx) < 0.5f ? 0 : eng::Clamp(dx / 3, -1, 1),
                std::fabs(dy) < 0.3f ? 0 : eng::Clamp(dy / 1.0f, -1, 1)};
    bool fire = false;
    if (target && !p.shootBlocked) {
        eng::Vec3 q = target->position();
        // Targets are followed from up to 40 units away but fired at only within kFireRange,
        // ahead, and within 1.2 of the muzzle's height rather than the hull's.
        fire = q.x > at.x && q.x - at.x < kFireRange && std::fabs(q.y - at.y - muzzle) < 1.2f;
    }
    BotCoopLevel& lvl = levels_.back();
    if (i == 1 && keysForPlayer2) {
        Keys(e, v, fire);
        if (fire) ++lvl.shots[i];
        return;
    }
    Hold(e, p, i, v);
    if (fire && Tap(e, i, p.shootBtn.get())) ++lvl.shots[i];
}

// A level without a result prints its end as negative, and its time runs up to now.
std::string CoopBot::ReportJson(const eng::Engine& e) const {
    std::string r = "[";
    char buf[512];
    for (size_t k = 0; k < levels_.size(); ++k) {
        const BotCoopLevel& l = levels_[k];
        std::snprintf(buf, sizeof buf,
                      "%s{\"start\": %.6g, \"end\": %.6g, \"time\": %.6g, \"result\": \"%s\", \"tanks\": [%d, %d], "
                      "\"shots\": [%d, %d], \"browses\": [%d, %d], \"coins\": %d, \"kills\": %d}",
                      k ? ", " : "", l.start, l.end, (l.end < 0 ? e.time : l.end) - l.start, l.result.c_str(),
                      l.tanks[0], l.tanks[1], l.shots[0], l.shots[1], l.browses[0], l.browses[1], l.coins, l.kills);
        r += buf;
    }
    return r + "]";
}

}  // namespace game
