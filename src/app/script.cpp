/*
 * Turns lines of JSON into a list of steps and plays them into the engine as pointer events, waits
 * and clock changes. Parsing checks the steps up front, so malformed ones stop the load instead of
 * the run. Feed then works on the step at next_ once per call, while phase_, stepStart_, at_ and
 * cooldown_ carry its progress to the next call. A step ends in NextStep, which resets phase and
 * start time, or in Fail, whose message makes done() true and stops further input.
 */
#include "app/script.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/ui.h"

namespace game {

namespace {

using json = nlohmann::json;

bool Shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

// Takes the nearest Canvas at or above the object. With none on the way up, lengths count as
// screen pixels already.
float CanvasScale(const eng::GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<eng::Canvas>()) return c->scale;
    return 1;
}

// Leaves r untouched on false. A rectangle under 2 pixels on either side counts as not laid out
// yet, so callers keep waiting for it.
bool LaidOut(const eng::GameObject& o, eng::Rect& r) {
    auto* rt = o.GetComponent<eng::RectTransform>();
    if (!rt || rt->screen.w() < 2 || rt->screen.h() < 2) return false;
    r = rt->screen;
    return true;
}

// Returns at least one part, so back() is valid even for an empty path: "A/B" gives A and B, "A/"
// gives A and an empty name.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') parts.push_back(cur), cur.clear();
        else cur += c;
    }
    parts.push_back(cur);
    return parts;
}

bool ParseDirection(const json& v, eng::Vec2& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "right") out = {1, 0};
        else if (s == "left") out = {-1, 0};
        else if (s == "up") out = {0, 1};
        else if (s == "down") out = {0, -1};
        else return false;
        return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>()};
        float len = out.Length();
        // Must come before the scaling: one over an infinite length is 0, which would turn the
        // direction into zeros or NaN.
        if (!std::isfinite(len)) return false;
        // Only shortens: [3, 4] has length 5 and becomes (0.6, 0.8), while [0.5, 0] stays a half
        // tilt.
        if (len > 1) out = out * (1 / len);
        return true;
    }
    return false;
}

// A missing key is a success that keeps the default in out, so a caller that requires the key
// checks for it first.
bool Seconds(const json& o, const char* key, double& out) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 1e6) return false;
    out = v.get<double>();
    return true;
}

}  // namespace

eng::Button* FindButtonByPath(eng::Engine& e, const std::string& path) {
    eng::Scene* s = e.scene();
    if (!s) return nullptr;
    const std::vector<std::string> parts = SplitPath(path);
    for (auto& o : s->objects()) {
        if (o->name != parts.back() || !Shown(o.get())) continue;
        auto* b = o->GetComponent<eng::Button>();
        eng::Rect r;
        if (!b || !b->interactable || !LaidOut(*o, r)) continue;
        const eng::GameObject* p = o->parent();
        // Climbs from the button's direct parent, matching names right to left. For "Menu/Play", i
        // starts at 1 and reaches 0 once the parent is called Menu; ancestors above that may have
        // any name.
        size_t i = parts.size() - 1;
        while (i > 0 && p && p->name == parts[i - 1]) --i, p = p->parent();
        if (i == 0) return b;
    }
    return nullptr;
}

std::unique_ptr<Script> Script::Load(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read the script " + path;
        return nullptr;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    auto s = Parse(ss.str(), error);
    if (!s) error = path + ": " + error;
    return s;
}

std::unique_ptr<Script> Script::Parse(const std::string& text, std::string& error) {
    auto script = std::make_unique<Script>();
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines count too, so n matches the line an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The false turns exceptions off: bad JSON comes back as a discarded value, tested below.
        json o = json::parse(line, nullptr, false);
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(n) + ": " + why;
            return nullptr;
        };
        if (o.is_discarded() || !o.is_object()) return bad("not a JSON object");
        if (o.contains("comment") && o.size() == 1) continue;
        ScriptStep st;
        st.line = n;
        if (!Seconds(o, "timeout", st.timeout)) return bad("\"timeout\" needs seconds");
        // The first key found in this chain decides the kind, so an object with both "tap" and
        // "hold" is a tap.
        if (o.contains("tap")) {
            if (!o["tap"].is_string() || o["tap"].get<std::string>().empty()) return bad("\"tap\" needs a button name");
            st.kind = ScriptStep::Kind::Tap;
            st.name = o["tap"].get<std::string>();
        } else if (o.contains("hold")) {
            st.kind = ScriptStep::Kind::Hold;
            if (!ParseDirection(o["hold"], st.dir)) return bad("\"hold\" needs right, left, up, down or [x, y]");
            if (!o.contains("seconds") || !Seconds(o, "seconds", st.seconds)) return bad("\"hold\" needs \"seconds\"");
        } else if (o.contains("wait")) {
            st.kind = ScriptStep::Kind::Wait;
            if (!Seconds(o, "wait", st.seconds)) return bad("\"wait\" needs seconds");
        } else if (o.contains("scene")) {
            if (!o["scene"].is_string()) return bad("\"scene\" needs a scene name");
            st.kind = ScriptStep::Kind::Scene;
            st.name = o["scene"].get<std::string>();
        } else if (o.contains("today")) {
            st.kind = ScriptStep::Kind::Today;
            if (!o["today"].is_string() || !eng::ParseDate(o["today"].get<std::string>(), st.date))
                return bad("\"today\" needs a date as YYYY-MM-DD");
        } else {
            return bad("no step: tap, hold, wait, scene or today");
        }
        script->steps_.push_back(st);
    }
    return script;
}

// Reads steps_[next_], so it needs a step under way; Feed makes sure of that by returning early
// when done.
void Script::Fail(eng::Engine& e, const std::string& why) {
    failure_ = "script line " + std::to_string(steps_[next_].line) + ": " + why;
    e.log.Line(failure_);
}

// The next step's clock starts here, so the cooldown frames after a tap or hold count toward its
// wait or timeout.
void Script::NextStep(eng::Engine& e) {
    ++next_;
    phase_ = 0;
    stepStart_ = e.realTime;
}

void Script::Feed(eng::Engine& e) {
    if (done()) return;
    if (cooldown_ > 0) {  // a frame or two between steps, so the UI sees each release on its own
        --cooldown_;
        return;
    }
    if (stepStart_ < 0) stepStart_ = e.realTime;
    const ScriptStep& st = steps_[next_];
    const double waited = e.realTime - stepStart_;
    switch (st.kind) {
        case ScriptStep::Kind::Tap:
            if (phase_ == 0) {
                eng::Button* b = FindButtonByPath(e, st.name);
                // The search repeats on each call until the button shows up or the timeout passes.
                if (!b) {
                    if (waited > st.timeout) Fail(e, "no button \"" + st.name + "\" to tap");
                    return;
                }
                eng::Rect r;
                LaidOut(b->gameObject(), r);
                at_ = r.Center();
                e.input.PointerDown(kPointer, at_);
                phase_ = 1;
            } else {
                // Released on a later call than the press, at the stored point, so it works even
                // if the button has moved or gone.
                e.input.PointerUp(kPointer, at_);
                cooldown_ = 2;
                NextStep(e);
            }
            return;
        case ScriptStep::Kind::Hold: {
            if (phase_ == 0) {
                eng::VirtualJoystick* js = nullptr;
                if (eng::Scene* s = e.scene())
                    for (auto& o : s->objects())
                        if (auto* j = o->GetComponent<eng::VirtualJoystick>(); j && Shown(o.get())) {
                            js = j;
                            break;
                        }
                eng::Rect z;
                if (!js || !LaidOut(js->gameObject(), z)) {
                    if (waited > st.timeout) Fail(e, "no drive stick to hold");
                    return;
                }
                at_ = {z.x0 + z.w() * 0.45f, z.y0 + z.h() * 0.55f};
                e.input.PointerDown(kPointer, at_);
                // The stick reads (distance past its dead zone) / (rest of its radius): place the thumb to match.
                float len = st.dir.Length();
                eng::Vec2 d{};
                // A zero direction has nothing to divide by; the thumb then stays at the press
                // point.
                if (len > 0.001f) {
                    // With a dead zone of 0.2 and len 0.5, reach is 0.6, which the stick reads as
                    // (0.6 - 0.2) / 0.8 = 0.5.
                    float reach = js->deadZone + len * (1 - js->deadZone);
                    float rpx = js->radius * CanvasScale(&js->gameObject());
                    // y is negated because script directions point up while screen y grows
                    // downward.
                    d = {st.dir.x / len * reach * rpx, -st.dir.y / len * reach * rpx};
                }
                at_ = at_ + d;
                // Restarts the clock so time spent looking for the stick is not taken from the
                // hold.
                stepStart_ = e.realTime;
                phase_ = 1;
            } else if (phase_ == 1) {
                e.input.PointerMove(kPointer, at_);
                phase_ = 2;
            } else if (waited >= st.seconds) {
                e.input.PointerUp(kPointer, at_);
                cooldown_ = 2;
                NextStep(e);
            }
            return;
        }
        case ScriptStep::Kind::Wait:
            // The small tolerance keeps rounding in the clock difference from costing an extra
            // frame.
            if (waited + 1e-9 >= st.seconds) NextStep(e);
            return;
        case ScriptStep::Kind::Scene:
            // The pending check keeps the step waiting while a load is queued, even if the current
            // scene already has the right name.
            if (e.scene() && e.scene()->name() == st.name && e.pendingScene().empty()) NextStep(e);
            else if (waited > st.timeout) Fail(e, "scene \"" + st.name + "\" did not come");
            return;
        case ScriptStep::Kind::Today:
            e.clock.SetFixedDate(st.date);
            NextStep(e);
            return;
    }
}

}  // namespace game
