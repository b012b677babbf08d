#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/battle_controller.h"
#include "battle/battle_log.h"
#include "battle/enemy_tank.h"
#include "battle/pickup.h"
#include "app/bot_parts.h"
#include "app/script.h"
#include "battle/skills.h"
#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "menu/upgrade_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/profile_keys.h"
#include "shell/rewarded_ads.h"

namespace game {

namespace {

// The field's lanes, as the layout places things.
constexpr float kLaneTop = 2.3f, kLaneBottom = -3.0f;
constexpr float kHalfHull = 1.4f;  // half a player tank's length, and half a shell's
constexpr int kContinueGems = 5;
// Long enough for the stand-in video service to have answered, had it been able to without a viewer.
constexpr double kVideoPatience = 2.0;

bool Live(const eng::GameObject* o) { return o && o->activeInHierarchy() && !o->destroyed(); }
using bot_parts::Shown;
using bot_parts::TagIs;
using bot_parts::TappableRect;

bool LiveEnemy(const eng::GameObject* o) { return Live(o) && TagIs(o->tag, "Enemy"); }

bool Calls(const eng::Button* b, const char* method) {
    for (auto& c : b->onClick)
        if (c.method == method) return true;
    return false;
}

// The menu's way into the next battle.
bool LoadsBattle(const eng::Button* b) {
    for (auto& c : b->onClick) {
        if (c.method == "StartLevel" || c.method == "Play") return true;
        if (auto* s = std::get_if<std::string>(&c.arg); s && *s == "Battle") return true;
    }
    return false;
}

std::string_view PlacementOf(const eng::Button* b) {
    if (auto* ads = b->gameObject().GetComponent<RewardedAdsButton>()) return ads->myPlacementId;
    return {};
}

// The first shown button under `root` (itself included) that `pred` accepts.
template <class P>
eng::Button* FindButton(eng::GameObject* root, P&& pred) {
    if (!Shown(root)) return nullptr;
    if (auto* b = root->GetComponent<eng::Button>(); b && pred(b)) return b;
    for (auto* c : root->children())
        if (auto* b = FindButton(c, pred)) return b;
    return nullptr;
}

// Every interactable button under `root`, in tree order, through `each`.
template <class F>
void EachButton(eng::GameObject* root, F&& each) {
    if (!Shown(root)) return;
    if (auto* b = root->GetComponent<eng::Button>(); b && b->interactable) each(b);
    for (auto* c : root->children()) EachButton(c, each);
}

BattleController* FindBattle(eng::Scene& s) {
    if (eng::GameObject* o = s.Find("BattleController")) return o->GetComponent<BattleController>();
    return nullptr;
}

}  // namespace

Bot::Bot(uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 0xB07), classic_(seed), coop_(seed) {
    coop_.keysForPlayer2 = seed % 2 == 1;  // odd seeds: player two on the keyboard, so both paths get play
    // A battle's frames allocate nothing, the bot's look round them included.
    for (auto* v : {&pickups_, &mines_, &threats_}) v->reserve(256);
}

void Bot::Attach(eng::Engine& e) {
    e.beforeFrame = [this](eng::Engine& en) { Frame(en); };
}

void Bot::OnNewScene(eng::Engine& e) {
    // A load releases every pointer: the bot's hands are off the screen.
    if (BotBattle* b = Current(); b && claimReleased_) b->claim = "single";
    stickDown_ = tapDown_ = false;
    claimOnRelease_ = claimReleased_ = false;
    tapCooldown_ = 0;
    if (BotBattle* b = Current(); b && b->end < 0) {
        double gap = e.time - b->lastAdvance;
        if (gap > b->longestStall) b->longestStall = gap;
        b->end = e.time;  // left without a finish (the run may have started mid-battle)
    }
    CountMenuSpending(e);
    scene_ = e.scene();
    sceneAt_ = e.scene()->createdAt;
    bc_ = nullptr;
    inBattle_ = false;
    pickups_.clear();
    mines_.clear();
    threats_.clear();
    watch_.Clear();
    scanIn_ = 0;
    popupSince_ = -1;
    lastLevel_ = -1;
    battleFrames_ = 0;
    gemsTapped_ = false;
    finishPlan_ = -1;
    x2TappedAt_ = -1;
    menuSince_ = -1;
    inCoop_ = coop_.OnNewScene(e);
    if (BattleController* bc = FindBattle(*e.scene())) {
        bc_ = bc;
        inBattle_ = true;
        BotBattle b;
        b.start = b.lastAdvance = e.time;
        battles_.push_back(b);
        // Each battle gets its own way of weaving and its own firing distance.
        weavePhase_ = rng_.F(0, 6.2831853f);
        weavePeriod_ = rng_.F(1.8f, 3.2f);
        weaveAmp_ = rng_.F(0.6f, 1.2f);
        fireDistance_ = rng_.F(8, 10);
        progressAt_ = e.time;
        progressX_ = bc->gameObject().position().x;
        jogUntil_ = 0;
    }
}

void Bot::Frame(eng::Engine& e) {
    eng::Scene* s = e.scene();
    if (!s) return;
    if (classic_.Frame(e)) return;
    if (s != scene_ || s->createdAt != sceneAt_) OnNewScene(e);
    if (inCoop_) return coop_.Frame(e);
    // A tap is a press on one frame and a release on the next.
    if (tapDown_) {
        e.input.PointerUp(kTapPointer, tapPos_);
        tapDown_ = false;
        // A claim counts once the battle is left after it: a video's overlay may have taken the tap.
        claimReleased_ |= claimOnRelease_;
        claimOnRelease_ = false;
        tapCooldown_ = 2;
    } else if (tapCooldown_ > 0) {
        --tapCooldown_;
    }
    if (inBattle_) {
        if (BattleController* bc = bc_.get()) {
            bc->FillState(state_);
            PlayBattle(e, state_);
        }
    } else {
        PlayMenu(e);
    }
}

bool Bot::Tap(eng::Engine& e, eng::Button* b) {
    eng::Rect r;
    if (tapDown_ || tapCooldown_ > 0 || !TappableRect(b, r)) return false;
    tapPos_ = r.Center();
    e.input.PointerDown(kTapPointer, tapPos_);
    tapDown_ = true;
    ++taps_;
    return true;
}

void Bot::LiftStick(eng::Engine& e) {
    if (!stickDown_) return;
    e.input.PointerUp(kStickPointer, stickOrigin_);
    stickDown_ = false;
}

void Bot::HoldStick(eng::Engine& e, const BattleState& bc, eng::Vec2 v) {
    eng::VirtualJoystick* js = bc.tankJoystick;
    if (!js || !Shown(&js->gameObject())) return LiftStick(e);
    auto* rt = js->gameObject().GetComponent<eng::RectTransform>();
    if (!rt || rt->screen.w() < 2) return;
    if (stickDown_ && stickFrames_ > 1 && js->pointerId != kStickPointer) LiftStick(e);  // lost it: lift, retry
    if (!stickDown_) {
        if (tapDown_) return;  // one new touch a frame keeps the UI's order of events plain
        const eng::Rect& z = rt->screen;
        stickOrigin_ = {z.x0 + z.w() * 0.45f, z.y0 + z.h() * 0.55f};
        e.input.PointerDown(kStickPointer, stickOrigin_);
        stickDown_ = true;
        stickFrames_ = 0;
        return;
    }
    ++stickFrames_;
    const eng::Vec2 d = bot_parts::StickOffset(*js, v);
    e.input.PointerMove(kStickPointer, stickOrigin_ + d);
}

void Bot::Scan(eng::Scene& s) {
    // Tags only ever leave the kinds looked for (a shell that glances off, a pickup collected), and strikes
    // are made as roots with their controller, and no battle object is moved in the tree: what is none of
    // these when first seen never becomes one. The parts of tanks and effects, most of what is made, are
    // not asked for the controller.
    const auto& candidates = watch_.Look(s, [](const eng::GameObject& o) {
        const std::string_view tag = o.tag;
        return tag == "Coin" || tag == "Mine" || tag == "EnemyBullet" ||
               (!o.parent() && o.GetComponent<GaubizaController>());
    });
    // A kind is left with a switch or a destroy beside it (a pickup's collider goes off with its tag), or on
    // the making of a new object: with the same objects and no switch since, the last sort still holds.
    const uint64_t activity = eng::Activity();
    if (!watch_.changed() && activity == sortedAt_) return;
    sortedAt_ = activity;
    pickups_.clear();
    mines_.clear();
    threats_.clear();
    for (auto& r : candidates) {
        eng::GameObject* o = r.get();
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        const std::string_view tag = o->tag;  // lengths first: most tags differ there
        if (tag == "Coin") pickups_.push_back(&r);
        else if (tag == "Mine") mines_.push_back(&r);
        else if (tag == "EnemyBullet") threats_.push_back(&r);
        else if (!o->parent() && o->GetComponent<GaubizaController>()) threats_.push_back(&r);  // strikes are roots
    }
}

void Bot::PlayBattle(eng::Engine& e, const BattleState& bc) {
    BotBattle& rec = battles_.back();
    const double now = e.time;
    if (++battleFrames_ < 3) return;  // the battle sets itself up in its first frame
    if (lastLevel_ < 0) rec.firstLevel = lastLevel_ = bc.level;
    if (bc.level != lastLevel_) {
        double gap = now - rec.lastAdvance;
        if (gap > rec.longestStall) rec.longestStall = gap;
        rec.lastAdvance = now;
        lastLevel_ = bc.level;
    }
    rec.level = bc.level;

    // Each handle read once: nothing the bot does within its frame frees an object.
    eng::GameObject* const finishPopUp = bc.finishPopUp.get();
    eng::GameObject* const skillCanvas = bc.skillCanvas.get();
    eng::GameObject* const pausePopUp = bc.PausePopUp.get();
    eng::GameObject* const continuePopUp = bc.continuePopUp.get();
    eng::GameObject* popup = nullptr;
    if (Shown(finishPopUp)) popup = finishPopUp;
    else if (Shown(skillCanvas)) popup = skillCanvas;
    else if (Shown(pausePopUp)) popup = pausePopUp;
    else if (Shown(continuePopUp)) popup = continuePopUp;

    if (popup == finishPopUp && popup) {
        if (rec.end < 0) {
            rec.end = now;
            double gap = now - rec.lastAdvance;
            if (gap > rec.longestStall) rec.longestStall = gap;
        }
    }
    // A revival after the gems tap: the pop-up is gone and the tank is back.
    if (gemsTapped_ && !Shown(continuePopUp)) {
        if (bc.tag == "Player" && !Shown(finishPopUp)) ++rec.gemContinues;
        gemsTapped_ = false;
    }

    if (popup) {
        LiftStick(e);
        if (popupSince_ < 0) popupSince_ = e.realTime;
        if (e.realTime - popupSince_ < 0.4) return;  // a player reads the pop-up first
        if (popup == finishPopUp) {
            if (finishPlan_ < 0) finishPlan_ = rng_.R(0, 3) == 0 ? 1 : 0;
            eng::Button* claim = FindButton(popup, [](eng::Button* b) { return Calls(b, "ClaimReward"); });
            eng::Button* x2 = FindButton(popup, [](eng::Button* b) { return PlacementOf(b) == "ClaimX2"; });
            // The doubled claim needs a video; without a viewer none plays, and the bot claims once after
            // a while, as a player whose video did not start would.
            eng::Rect r;
            if (finishPlan_ == 1 && x2TappedAt_ < 0) {
                if (!TappableRect(x2, r)) {
                    finishPlan_ = 0;  // no video on offer: the single claim
                } else {
                    if (Tap(e, x2)) {
                        x2TappedAt_ = e.realTime;
                        ++rec.claimX2Tries;
                    }
                    return;
                }
            }
            if (x2TappedAt_ >= 0 && e.realTime - x2TappedAt_ < kVideoPatience) return;
            if (claim && Tap(e, claim)) claimOnRelease_ = true;
            return;
        }
        if (popup == skillCanvas) {
            // One of the skill cards on offer, by the bot's own draw.
            auto isCard = [](eng::Button* b) { return b->gameObject().GetComponent<SkillButton>() != nullptr; };
            int n = 0;
            EachButton(popup, [&](eng::Button* b) { n += isCard(b); });
            if (n == 0 || tapDown_ || tapCooldown_ > 0) return;
            int pick = rng_.R(0, n), i = 0;
            eng::Button* chosen = nullptr;
            EachButton(popup, [&](eng::Button* b) {
                if (isCard(b) && i++ == pick) chosen = b;
            });
            if (Tap(e, chosen)) ++rec.skills;
            return;
        }
        if (popup == pausePopUp) {
            Tap(e, FindButton(popup, [](eng::Button* b) { return Calls(b, "PauseGame"); }));
            return;
        }
        // Continue: for gems when the profile has them; else the countdown runs out.
        if (!gemsTapped_ && e.profile.GetInt(keys::gems) >= kContinueGems) {
            if (Tap(e, FindButton(popup, [](eng::Button* b) { return Calls(b, "UseGemsToContinue"); })))
                gemsTapped_ = true;
        }
        return;
    }
    popupSince_ = -1;
    if (bc.tag != "Player" || !Shown(bc.mainCanvas)) return LiftStick(e);

    Drive(e, bc);

    // Fire at whatever is in view; the ability too once it is ready.
    bool inView = false;
    for (auto& r : bc.enemyAttackList)
        if (LiveEnemy(r.get())) inView = true;
    if (!inView) return;
    if (Tap(e, bc.shootBtn)) ++rec.shots;
    else if (Tap(e, bc.abilityBtn)) ++rec.abilities;
}

// Of the lane positions across the field, the one nearest `goalY` that no shell will hit on the tank's way
// there, away from strikes marked on the ground and from mines between the tank and its goal on x.
float Bot::SafeLane(const BattleState& bc, eng::Vec3 p, float goalX, float goalY) const {
    if (bc.tankSpeed <= 0) return goalY;  // frozen: nowhere to go
    const float dir = goalX >= p.x ? 1.0f : -1.0f;
    const float reach = std::fabs(goalX - p.x) + 1.5f;
    constexpr int kSpots = 24;
    float bestY = goalY, bestCost = 1e9f;
    // What each lane is weighed against, read once rather than for every lane: a shell's crossing times and
    // heights along the hull, a strike's and a mine's place, each only if it can touch some lane at all.
    struct Threat {
        bool shell;
        float qy;
        float t[3], at[3];  // a shell's: the times it passes along the hull and its height then
    };
    static thread_local std::vector<Threat> threats;
    static thread_local std::vector<float> mines;  // the heights of those between the tank and its goal
    threats.clear();
    mines.clear();
    threats.reserve(threats_.capacity());  // as much room as the scan's lists: the lane check allocates nothing
    mines.reserve(mines_.capacity());
    for (const auto* r : threats_) {
        eng::GameObject* o = r->get();
        if (!Live(o)) continue;
        const eng::Vec3 q = o->position();
        if (TagIs(o->tag, "EnemyBullet")) {
            const eng::RigidBody2D* body = o->GetComponent<eng::RigidBody2D>();
            if (!body || std::fabs(body->velocity.x) < 0.5f) continue;  // spent
            // While it passes along the hull: from the near end to the far one.
            float t0 = (p.x + (body->velocity.x < 0 ? kHalfHull : -kHalfHull) - q.x) / body->velocity.x;
            float t1 = (p.x - (body->velocity.x < 0 ? kHalfHull : -kHalfHull) - q.x) / body->velocity.x;
            if (t1 < 0 || t0 > 1.5f) continue;
            t0 = std::max(t0, 0.0f);
            Threat th{true, q.y, {}, {}};
            for (int k = 0; k < 3; ++k) {
                th.t[k] = t0 + (t1 - t0) * 0.5f * static_cast<float>(k);
                th.at[k] = q.y + body->velocity.y * th.t[k];
            }
            threats.push_back(th);
        } else if (std::fabs(q.x - p.x) < 3.0f) {
            threats.push_back({false, q.y, {}, {}});
        }
    }
    for (const auto* r : mines_)
        if (eng::GameObject* m = r->get(); Live(m)) {
            const eng::Vec3 q = m->position();
            float ahead = (q.x - p.x) * dir;
            if (ahead < -1.8f || ahead > reach) continue;
            mines.push_back(q.y);
        }
    // Nothing to weigh: every lane costs only its distance from the goal, which costs nothing.
    if (threats.empty() && mines.empty()) return goalY;
    for (int i = 0; i <= kSpots + 1; ++i) {
        // The goal itself is a candidate, so a clear field changes nothing.
        float y = i > kSpots ? goalY : kLaneBottom + (kLaneTop - kLaneBottom) * static_cast<float>(i) / kSpots;
        float travel = std::fabs(y - p.y) / bc.tankSpeed;
        float cost = std::fabs(y - goalY) * 0.5f;
        for (const Threat& th : threats) {
            if (th.shell) {
                for (int k = 0; k < 3; ++k) {
                    const float t = th.t[k];
                    float there = travel <= t ? y : p.y + (y - p.y) * (t / travel);
                    if (std::fabs(th.at[k] - there) < 0.9f) {
                        cost += 20 - 8 * t;
                        break;
                    }
                }
            } else if (std::fabs(y - th.qy) < 1.7f) {
                cost += 12;
            }
        }
        for (float my : mines)
            if (std::fabs(y - my) < 1.3f) cost += 15;
        if (cost < bestCost) bestCost = cost, bestY = y;
    }
    return bestY;
}

void Bot::Drive(eng::Engine& e, const BattleState& bc) {
    const double now = e.time;
    eng::Vec3 p = bc.position;
    if (--scanIn_ <= 0) {
        Scan(*e.scene());
        scanIn_ = 3;
    }
    // The nearest enemy of this stage, or in view.
    eng::GameObject* target = nullptr;
    eng::Vec3 t{};  // the target's place, read once
    float best = 1e9f;
    auto consider = [&](eng::GameObject* o) {
        if (!LiveEnemy(o)) return;
        const eng::Vec3 q = o->position();
        float d = eng::Distance(q, p);
        if (d < best) best = d, target = o, t = q;
    };
    for (auto& r : bc.enemysList) consider(r.get());
    for (auto& r : bc.enemyAttackList) consider(r.get());

    float weave = weaveAmp_ * std::sin(static_cast<float>(now) * 6.2831853f / weavePeriod_ + weavePhase_);
    float goalX, goalY;
    if (target) {
        goalX = t.x - fireDistance_;
        goalY = t.y + weave;
    } else {
        goalX = p.x + 30;  // the wave is cleared: on through the gate
        goalY = weave * 0.5f;
    }
    // Loot on the way: the nearest pickup a little ahead, when it is no long detour from the fight.
    eng::GameObject* loot = nullptr;
    eng::Vec3 lootAt{};
    float lootD = target ? 7.0f : 14.0f;
    for (const auto* r : pickups_) {
        eng::GameObject* o = r->get();
        if (!Live(o) || !TagIs(o->tag, "Coin")) continue;
        if (auto* h = o->GetComponent<EnergyUpgradeHolder>()) {
            if (h->collected()) continue;
            bool heal = TagIs(h->type, "heal") || TagIs(h->type, "ExtraHeal");
            if (heal && bc.hp >= bc.startHp) continue;
        }
        eng::Vec3 q = o->position();
        if (q.x < p.x - 4 || q.x > bc.gatesPosX - 0.5f) continue;
        if (target && q.x > t.x - 2) continue;  // not into the enemy's lap
        float d = eng::Distance(q, p);
        if (d < lootD) lootD = d, loot = o, lootAt = q;
    }
    if (loot) {
        goalX = lootAt.x;
        goalY = lootAt.y;
    }
    // Pressed against something: try another lane for a moment.
    if (std::fabs(p.x - progressX_) > 1.0f) {
        progressX_ = p.x;
        progressAt_ = now;
    } else if (now - progressAt_ > 2.5 && std::fabs(goalX - p.x) > 3) {
        jogY_ = rng_.F(kLaneBottom, kLaneTop);
        jogUntil_ = now + 1.5;
        progressAt_ = now;
    }
    if (now < jogUntil_) goalY = jogY_;
    goalY = SafeLane(bc, p, goalX, eng::Clamp(goalY, kLaneBottom, kLaneTop));
    float dx = goalX - p.x, dy = goalY - p.y;
    float h = std::fabs(dx) < 0.4f ? 0 : eng::Clamp(dx / 2.5f, -1, 1);
    float v = std::fabs(dy) < 0.2f ? 0 : eng::Clamp(dy / 0.5f, -1, 1);
    HoldStick(e, bc, {h, v});
}

namespace {

enum MenuAction { kClaimKills, kClaimLevels, kDailyVideo, kSelect, kBuy, kUpgrade, kExchange, kTab, kPage, kWorkshop };

const eng::ProfileStore& Store(const eng::Engine& e) { return e.profile; }

long Signature(const eng::ProfileStore& st) {
    long sig = st.GetInt(keys::coins) * 7919L + st.GetInt(keys::gems) * 104729L + st.GetInt(keys::parts) * 31L +
               st.GetInt(keys::activeTank) * 1000003L;
    for (int t = 0; t < kRosterTanks; ++t) sig = sig * 3 + (st.HasKey(TankKey(t)) ? 1 + st.GetInt(TankKey(t)) : 0);
    return sig;
}

bool ShownSelf(const eng::GameObject* o) { return o && o->activeSelf(); }

bool Ready(const eng::GameObject* o) {
    if (!ShownSelf(o)) return false;
    const eng::Button* b = o->GetComponent<eng::Button>();
    return !b || b->interactable;
}

// The gems kept back for continues.
constexpr int kGemReserve = 10;
constexpr int kMaxMenuTaps = 80;
constexpr double kVideoWait = 8.0;  // the stand-in's video is five seconds long
// Coins past what the roster still needs go to the upgrade screen's shared stats, down to a reserve.
constexpr int kWorkshopFrom = 2000, kWorkshopReserve = 1000;

}  // namespace

void Bot::SettleLastAction(const eng::ProfileStore& st) {
    if (lastAction_ < 0) return;
    if (Signature(st) == lastSignature_ && lastAction_ != kDailyVideo) blocked_ |= 1u << lastAction_;
    else if (lastAction_ == kBuy) ++bought_, frontierLosses_ = farmDrop_ = 0;
    else if (lastAction_ == kUpgrade) ++upgraded_, frontierLosses_ = farmDrop_ = 0;
    else if (lastAction_ == kExchange) ++exchanged_;
    else if (lastAction_ == kSelect) ++selected_;
    else if (lastAction_ == kWorkshop) ++workshopUpgrades_;
    else ++claimed_;
    lastAction_ = -1;
}

void Bot::CountMenuSpending(const eng::Engine& e) {
    const eng::ProfileStore& st = Store(e);
    SettleLastAction(st);  // the tap before the scene changed
    Balances now{st.GetInt(keys::coins), st.GetInt(keys::gems), st.GetInt(keys::parts)};
    if (inMenu_) {
        menuDelta_.coins += now.coins - menuEntry_.coins;
        menuDelta_.gems += now.gems - menuEntry_.gems;
        menuDelta_.parts += now.parts - menuEntry_.parts;
    }
    const eng::Scene* s = e.scene();
    inMenu_ = s && (s->Find("MenuController") || s->Find("UpgradeController"));
    menuEntry_ = now;
    leavingWorkshop_ = false;
    menuTaps_ = 0;
    lastAction_ = -1;
    blocked_ = 0;
    videoUntil_ = -1;
}

bool Bot::TapNamed(eng::Engine& e, const std::string& path, int action) {
    if (!Tap(e, FindButtonByPath(e, path))) return false;
    ++menuTaps_;
    if (action != kTab && action != kPage) {
        lastAction_ = action;
        lastSignature_ = Signature(e.profile);
    }
    return true;
}

bool Bot::Spend(eng::Engine& e) {
    eng::GameObject* mo = e.scene()->Find("MenuController");
    MenuController* mc = mo ? mo->GetComponent<MenuController>() : nullptr;
    if (!mc || menuTaps_ >= kMaxMenuTaps) return false;
    LearnFromBattles();
    if (tapDown_ || tapCooldown_ > 0) return true;
    if (videoUntil_ >= 0) {
        if (e.realTime < videoUntil_ && Ready(mc->adsReadyBtn.get())) return true;  // the video plays
        videoUntil_ = -1;
    }
    const eng::ProfileStore& st = e.profile;
    SettleLastAction(st);
    auto allowed = [&](int a) { return !(blocked_ & (1u << a)); };
    const eng::GameObject* panels = mc->panelsHolder.get();
    auto tabShown = [&](int i) { return panels && ShownSelf(panels->GetChild(i)); };
    static const char* const kTabs[4] = {"Tabs/MAP", "Tabs/TANKS", "Tabs/MISSIONS", "Tabs/SHOP"};
    auto onTab = [&](int i) {
        if (tabShown(i)) return true;
        TapNamed(e, kTabs[i], kTab);
        return false;
    };

    // Missions and the daily video.
    struct Claim {
        int action;
        const eng::GameObject* button;
        const char* path;
    };
    const Claim claims[] = {{kClaimKills, mc->kill100ReadyBtn.get(), "Kills/ReadyBtn"},
                            {kClaimLevels, mc->finish10ReadyBtn.get(), "Levels/ReadyBtn"},
                            {kDailyVideo, mc->adsReadyBtn.get(), "Video/ReadyBtn"}};
    for (const Claim& c : claims) {
        if (!allowed(c.action) || !Ready(c.button)) continue;
        if (!onTab(2)) return true;
        if (TapNamed(e, c.path, c.action)) {
            if (c.action == kDailyVideo) {
                blocked_ |= 1u << kDailyVideo;  // once a visit: a refused video must not hold the bot
                videoUntil_ = e.realTime + kVideoWait;
            }
            return true;
        }
        blocked_ |= 1u << c.action;
    }

    // The tanks: the best one owned goes to battle, upgraded when there are coins; the next one is bought
    // when there are parts.
    int best = 0, next = -1;
    for (int t = 0; t < kRosterTanks; ++t) {
        if (st.HasKey(TankKey(t))) best = t;
        else if (next < 0 && t > 0) next = t;
    }
    const int coins = st.GetInt(keys::coins), gems = st.GetInt(keys::gems), parts = st.GetInt(keys::parts);
    const int bestLevel = st.GetInt(TankKey(best));
    auto showTank = [&](int t) {
        if (!onTab(1)) return false;
        if (mc->choosenTank == t) return true;
        int forward = (t - mc->choosenTank + kRosterTanks) % kRosterTanks;
        TapNamed(e, forward <= kRosterTanks / 2 ? "Box/Next" : "Box/Prev", kPage);
        return false;
    };
    struct Want {
        int action, tank;
        bool wanted;
        const char* button;
    };
    const Want wants[] = {
        {kBuy, next, next > 0 && parts >= TankPartsPrice(next), "Box/BuyBtn"},
        {kSelect, best, st.GetInt(keys::activeTank) != best, "Box/SelectBtn"},
        {kUpgrade, best, bestLevel < kTankMaxUpgrade && coins >= kTankUpgradeCost, "Box/UpgradeBtn"},
    };
    for (const Want& w : wants) {
        if (!w.wanted || !allowed(w.action)) continue;
        if (!showTank(w.tank)) return true;
        if (TapNamed(e, w.button, w.action)) return true;
        blocked_ |= 1u << w.action;
    }

    // Rich and nothing left to buy on the roster for now: the upgrade screen.
    if (allowed(kWorkshop) && coins >= std::max(kWorkshopFrom, workshopSkipBelow_) && bestLevel >= kTankMaxUpgrade &&
        (next < 0 || parts < TankPartsPrice(next))) {
        blocked_ |= 1u << kWorkshop;
        if (TapNamed(e, "MainCanvas/WorkshopBtn", kPage)) return true;
    }

    // Spare gems buy what the next purchase lacks: parts for the next tank first, then coins.
    const int spare = gems - kGemReserve;
    if (allowed(kExchange) && spare > 0) {
        const bool needParts = next > 0 && parts < TankPartsPrice(next);
        const bool needCoins = bestLevel < kTankMaxUpgrade && coins < kTankUpgradeCost;
        const Offer* pick = nullptr;
        for (const Offer& o : kMenuOffers) {
            bool fits = o.gems <= spare && ((needParts && o.parts > 0) || (!needParts && needCoins && o.coins > 0));
            if (fits && (!pick || o.gems > pick->gems)) pick = &o;
        }
        if (pick) {
            if (!onTab(3)) return true;
            const std::string path = std::string(pick->name) + "/Price";
            if (TapNamed(e, path, kExchange)) return true;
            // Its page is not the one shown: the category chips are named by their number.
            if (!FindButtonByPath(e, path) && TapNamed(e, pick->parts > 0 ? "Box/1" : "Box/0", kTab)) return true;
            blocked_ |= 1u << kExchange;
        }
    }
    // Back to the map for the play button, on the frontier or, past a wall, on the level below it.
    if (!onTab(0)) return true;
    const int frontier = st.GetInt(keys::progressLevel);
    const int want = frontierLosses_ >= 2 ? std::max(0, frontier - 1 - farmDrop_) : frontier;
    if (st.GetInt(keys::choosenLevel) != want && allowed(kPage)) {
        if (TapNamed(e, "Nodes/" + std::to_string(want), kPage)) return true;
        blocked_ |= 1u << kPage;  // no such node: play what is chosen
    }
    return false;
}

void Bot::LearnFromBattles() {
    const auto& log = BattleLog::Entries();
    for (; battlesSeen_ < log.size(); ++battlesSeen_) {
        const BattleRecord& b = log[battlesSeen_];
        const bool won = b.result == "won";
        if (frontierLosses_ >= 2) {
            // Farming below the wall: a few wins, then the frontier once more.
            if (won && ++farmWins_ >= 4) frontierLosses_ = 1, farmWins_ = 0;
            if (!won) ++farmDrop_;  // too hard as well: one level lower
            ++farmed_;
        } else if (won) {
            frontierLosses_ = 0;
        } else {
            ++frontierLosses_;
        }
    }
}

bool Bot::Done() const {
    // Back on the menu after the last one: its claim is paid and its record written.
    return battlesToPlay > 0 && !inBattle_ && static_cast<int>(battles_.size()) >= battlesToPlay;
}

bool Bot::PlayWorkshop(eng::Engine& e) {
    eng::GameObject* uo = e.scene()->Find("UpgradeController");
    UpgradeController* uc = uo ? uo->GetComponent<UpgradeController>() : nullptr;
    if (!uc) return false;
    if (tapDown_ || tapCooldown_ > 0) return true;
    const eng::ProfileStore& st = e.profile;
    SettleLastAction(st);
    if (!(blocked_ & (1u << kWorkshop)) && st.GetInt(keys::coins) - kWorkshopUpgradeCost >= kWorkshopReserve &&
        Ready(uc->upgradeBtn.get()) && menuTaps_ < kMaxMenuTaps) {
        if (TapNamed(e, "Box/UpgradeBtn", kWorkshop)) return true;
    }
    // Done here: back to the menu. A visit that bought nothing is not made again before the coins grow.
    if (leavingWorkshop_ || !TapNamed(e, "BackBtn", kTab)) return true;
    leavingWorkshop_ = true;
    if (workshopVisitUpgrades_ == workshopUpgrades_) workshopSkipBelow_ = st.GetInt(keys::coins) + 2 * kTankUpgradeCost;
    workshopVisitUpgrades_ = workshopUpgrades_;
    return true;
}

void Bot::PlayMenu(eng::Engine& e) {
    if (!playOn || Done()) return;
    if (spends && PlayWorkshop(e)) return;
    if (menuSince_ < 0) menuSince_ = e.realTime;
    if (e.realTime - menuSince_ < 0.5) return;
    if (spends && Spend(e)) return;
    for (auto& o : e.scene()->objects()) {
        if (o->parent() || !Shown(o.get())) continue;
        if (eng::Button* b = FindButton(o.get(), [](eng::Button* x) { return LoadsBattle(x); })) {
            Tap(e, b);
            return;
        }
    }
}

std::string Bot::ReportJson(const eng::Engine& e) const {
    std::string r = "{\"taps\": " + std::to_string(taps_);
    // What the menu visits changed in the balances (the one under way included), and what the bot did there.
    Balances d = menuDelta_;
    if (inMenu_) {
        d.coins += e.profile.GetInt(keys::coins) - menuEntry_.coins;
        d.gems += e.profile.GetInt(keys::gems) - menuEntry_.gems;
        d.parts += e.profile.GetInt(keys::parts) - menuEntry_.parts;
    }
    r += ", \"menuDelta\": {\"coins\": " + std::to_string(d.coins) + ", \"gems\": " + std::to_string(d.gems) +
         ", \"parts\": " + std::to_string(d.parts) + "}";
    r += ", \"bought\": " + std::to_string(bought_) + ", \"upgraded\": " + std::to_string(upgraded_) +
         ", \"exchanged\": " + std::to_string(exchanged_) + ", \"claimed\": " + std::to_string(claimed_) +
         ", \"selected\": " + std::to_string(selected_) + ", \"farmed\": " + std::to_string(farmed_) +
         ", \"workshopUpgrades\": " + std::to_string(workshopUpgrades_);
    r += ", \"battles\": [";
    char buf[512];
    for (size_t i = 0; i < battles_.size(); ++i) {
        const BotBattle& b = battles_[i];
        double stall = b.longestStall;
        if (b.end < 0 && e.time - b.lastAdvance > stall) stall = e.time - b.lastAdvance;
        std::snprintf(buf, sizeof buf,
                      "%s{\"start\": %.6g, \"lastAdvance\": %.6g, \"longestStall\": %.6g, \"end\": %.6g, "
                      "\"firstLevel\": %d, \"level\": %d, \"gemContinues\": %d, \"shots\": %d, \"abilities\": %d, "
                      "\"skills\": %d, \"claimX2Tries\": %d, \"claim\": \"%s\"}",
                      i ? ", " : "", b.start, b.lastAdvance, stall, b.end, b.firstLevel, b.level, b.gemContinues,
                      b.shots, b.abilities, b.skills, b.claimX2Tries, b.claim.c_str());
        r += buf;
    }
    return r + "], \"classicRuns\": " + classic_.RunsJson(e) + ", \"classicPurchases\": " +
           std::to_string(classic_.purchases) + ", \"coop\": " + coop_.ReportJson(e) + "}";
}

}  // namespace game
