/*
 * Writes a run's input to a file of JSON lines and plays such a file back. PrepareDriver sets up
 * the InputDriver from the options, Start fixes the date and screen size, and then BeforeFrame and
 * AfterFrame bracket each frame. Recording stores the differences between the input left by the
 * last frame and the input before the next; replay applies those differences at the same frame
 * numbers to its own copy of the state. HeaderLine and EventLine write what ReadHeader and
 * ReadEvent read, so a change to one side needs the same change on the other.
 */
#include "app/replay.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.h"
#include "app/script.h"
#include "platform/engine.h"

namespace game {

namespace {

using json = nlohmann::ordered_json;
using Kind = eng::InputEvent::Kind;

constexpr double kHeadlessDt = 1.0 / 60.0;

// A key's position here is its eng::Key value: EventLine indexes with it and ReadEvent gets it
// back through IndexOf. The assert below checks the count but not the order, so a key added in the
// middle of the enum needs its name in the same place. The names are part of the file format.
const char* const kKeyNames[] = {"W", "A",      "S",     "D", "Up", "Down", "Left", "Right", "Space",
                                 "E", "Escape", "Enter", "I", "J",  "K",    "L",    "P",    "F3",    "F",
                                 "RightCtrl"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(eng::Key::Count), "a name for every key");
const char* const kPadButtons[] = {"a", "b", "start"};

int IndexOf(const char* const* names, size_t n, const std::string& s) {
    for (size_t i = 0; i < n; ++i)
        if (s == names[i]) return static_cast<int>(i);
    return -1;
}

json Pair(double a, double b) { return json::array({a, b}); }

// Writes a and b only once both are known to be numbers, so a refused pair leaves the caller's
// values alone.
bool ReadPair(const json& v, double& a, double& b) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    a = v[0].get<double>();
    b = v[1].get<double>();
    return true;
}

bool ReadHeader(const json& o, ReplayHeader& h, std::string& error) {
    h.format = o.value("replay", 0);
    h.version = o.value("version", std::string());
    // The comma expression sets the error and then yields false. A seed must be a non-negative
    // integer: -1 or 1.5 is refused. The value() calls here throw when a key is present with the
    // wrong type, and LoadReplay turns that into an error.
    if (!o.contains("seed") || !o["seed"].is_number_unsigned()) return error = "the header has no seed", false;
    h.seed = o["seed"].get<uint64_t>();
    double w = 0, hh = 0;
    if (!o.contains("screen") || !ReadPair(o["screen"], w, hh) || w < 64 || hh < 64 || w > 16384 || hh > 16384)
        return error = "the header has no screen", false;
    h.screenW = static_cast<int>(w), h.screenH = static_cast<int>(hh);
    h.scene = o.value("scene", std::string());
    h.today = o.value("today", std::string());
    eng::Date d;
    if (!h.today.empty() && !eng::ParseDate(h.today, d)) return error = "the header's date is not YYYY-MM-DD", false;
    h.bot = o.value("bot", false);
    h.botSpends = o.value("botSpends", true);
    h.battles = o.value("battles", 0);
    if (h.battles < 0) return error = "the header's battles is negative", false;
    h.headless = o.value("headless", true);
    if (o.contains("profile")) {
        if (!o["profile"].is_object()) return error = "the header's profile is not an object", false;
        for (auto& [k, v] : o["profile"].items()) {
            // Starts as an integer entry and is switched to text when the value is a string.
            // 2147483648 is an integer but fits neither branch, so it is refused by name instead
            // of being cut to 32 bits.
            eng::ProfileStore::Entry en{k, true, 0, {}};
            if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
                en.i = static_cast<int32_t>(v.get<int64_t>());
            else if (v.is_string()) en.isInt = false, en.s = v.get<std::string>();
            else return error = "the profile key \"" + k + "\" is neither a 32-bit integer nor a text", false;
            h.profile.push_back(en);
        }
    }
    return true;
}

// One line of input into `f`; false on a line that is not one.
bool ReadEvent(const json& o, ReplayFrame& f) {
    double a = 0, b = 0;
    if (o.contains("touch")) {
        const std::string t = o["touch"].is_string() ? o["touch"].get<std::string>() : "";
        // Any word other than "down" and "move" gives Up here; the test that follows refuses those
        // that are not "up".
        Kind k = t == "down" ? Kind::Down : t == "move" ? Kind::Move : Kind::Up;
        if ((t != "down" && t != "move" && t != "up") || !o.contains("id") || !o["id"].is_number_integer() ||
            !o.contains("at") || !ReadPair(o["at"], a, b))
            return false;
        f.events.push_back({k, o["id"].get<long>(), 0, {static_cast<float>(a), static_cast<float>(b)}, t == "down"});
    } else if (o.contains("key")) {
        // A key that is not a string and a name that is not in the table both end as -1 and share
        // one refusal.
        int k = o["key"].is_string() ? IndexOf(kKeyNames, std::size(kKeyNames), o["key"].get<std::string>()) : -1;
        if (k < 0 || !o.contains("down") || !o["down"].is_boolean()) return false;
        f.events.push_back({Kind::Key, k, 0, {}, o["down"].get<bool>()});
    } else if (o.contains("pad")) {
        if (!o["pad"].is_number_integer()) return false;
        long pad = o["pad"].get<long>();
        if (pad < 0 || pad > 1) return false;
        if (o.contains("stick")) {
            if (!ReadPair(o["stick"], a, b)) return false;
            f.events.push_back({Kind::Stick, pad, 0, {static_cast<float>(a), static_cast<float>(b)}, false});
        } else {
            int btn = o.contains("button") && o["button"].is_string()
                          ? IndexOf(kPadButtons, std::size(kPadButtons), o["button"].get<std::string>())
                          : -1;
            if (btn < 0 || !o.contains("down") || !o["down"].is_boolean()) return false;
            f.events.push_back({Kind::PadButton, pad, btn, {}, o["down"].get<bool>()});
        }
    } else if (o.contains("focus")) {
        const std::string v = o["focus"].is_string() ? o["focus"].get<std::string>() : "";
        if (v != "lost" && v != "back") return false;
        f.events.push_back({Kind::Focus, 0, 0, {}, v == "lost"});
    } else if (o.contains("dt")) {
        // 0 is refused because BeforeFrame takes a dt of 0 as "none recorded". A step of more than
        // one second is refused too.
        if (!o["dt"].is_number() || !(o["dt"].get<double>() > 0) || o["dt"].get<double>() > 1) return false;
        f.dt = o["dt"].get<double>();
    } else if (o.contains("screen")) {
        if (!ReadPair(o["screen"], a, b) || a < 64 || b < 64 || a > 16384 || b > 16384) return false;
        f.screenW = static_cast<int>(a), f.screenH = static_cast<int>(b);
    } else if (o.contains("today")) {
        eng::Date d;
        if (!o["today"].is_string() || !eng::ParseDate(o["today"].get<std::string>(), d)) return false;
        f.today = o["today"].get<std::string>();
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The counterpart of ReadHeader. ordered_json keeps the keys in the order they are set, so
// "replay" stands first in the line.
std::string HeaderLine(const ReplayHeader& h) {
    json o;
    o["replay"] = h.format;
    o["version"] = h.version;
    o["seed"] = h.seed;
    o["screen"] = json::array({h.screenW, h.screenH});
    o["scene"] = h.scene;
    o["today"] = h.today;
    o["bot"] = h.bot;
    o["botSpends"] = h.botSpends;
    o["battles"] = h.battles;
    o["headless"] = h.headless;
    json p = json::object();
    for (const auto& en : h.profile) {
        if (en.isInt) p[en.key] = en.i;
        else p[en.key] = en.s;
    }
    o["profile"] = p;
    return o.dump();
}

// One event, one line; several events of a frame repeat the same "f", and the loader gathers them
// again in file order. The kind is shown by which key is present, the order in which ReadEvent
// tests them.
std::string EventLine(uint64_t frame, const eng::InputEvent& e) {
    json o;
    o["f"] = frame;
    switch (e.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
            o["touch"] = e.kind == Kind::Down ? "down" : e.kind == Kind::Move ? "move" : "up";
            o["id"] = e.id;
            o["at"] = Pair(e.v.x, e.v.y);
            break;
        case Kind::Key:
            // Indexed without a check: a key event must carry an id within eng::Key, just as a pad
            // event must carry a button within kPadButtons.
            o["key"] = kKeyNames[e.id];
            o["down"] = e.on;
            break;
        case Kind::PadButton:
            o["pad"] = e.id;
            o["button"] = kPadButtons[e.button];
            o["down"] = e.on;
            break;
        case Kind::Stick:
            o["pad"] = e.id;
            o["stick"] = Pair(e.v.x, e.v.y);
            break;
        case Kind::Focus:
            o["focus"] = e.on ? "lost" : "back";
            break;
    }
    return o.dump();
}

static ReplayLoad LoadReplayLines(const std::string& path, Replay& out, std::string& error);

// The parse of a line does not throw, but the typed reads after it do on a value of the wrong
// kind. Catching them in this wrapper spares the reader a type check for every optional field.
ReplayLoad LoadReplay(const std::string& path, Replay& out, std::string& error) {
    // A replay comes with a bug report: whatever a line holds, it is refused, never a crash.
    try {
        return LoadReplayLines(path, out, error);
    } catch (const nlohmann::json::exception& ex) {
        error = path + ": a value of the wrong kind (" + ex.what() + ")";
        return ReplayLoad::Unreadable;
    }
}

static ReplayLoad LoadReplayLines(const std::string& path, Replay& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read the replay " + path;
        return ReplayLoad::Unreadable;
    }
    std::string line;
    bool header = false;
    // n also counts blank lines, so the number in an error matches what an editor shows.
    for (int n = 1; std::getline(f, line); ++n) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The false turns exceptions off: a broken line comes back as a discarded value and can be
        // reported with its line number.
        json o = json::parse(line, nullptr, false);
        auto bad = [&](const std::string& why) {
            error = path + " line " + std::to_string(n) + ": " + why;
            return ReplayLoad::Unreadable;
        };
        if (o.is_discarded() || !o.is_object()) return bad("not a JSON object");
        if (!header) {
            if (!o.contains("replay") || !o["replay"].is_number_integer()) return bad("not a replay (no header)");
            // The version must match exactly, and a mismatch has its own result, apart from a
            // damaged file.
            if (o["replay"].get<int>() != 1 || o.value("version", std::string()) != TANKS_VERSION) {
                error = path + " was recorded by tanks " + o.value("version", std::string("?")) + "; this is tanks " +
                        TANKS_VERSION + ", which cannot play it";
                return ReplayLoad::OtherVersion;
            }
            std::string why;
            if (!ReadHeader(o, out.header, why)) return bad(why);
            header = true;
            continue;
        }
        if (o.contains("end")) {
            if (!o["end"].is_number_unsigned()) return bad("\"end\" needs a frame count");
            // A count, not the last frame's number: with end 42, Finished turns true once
            // frameCount reaches 42, so frame 41 is still played. Lines after this one are not
            // read.
            out.end = o["end"].get<uint64_t>();
            out.ended = true;
            break;
        }
        if (!o.contains("f") || !o["f"].is_number_unsigned()) return bad("no frame number \"f\"");
        uint64_t fr = o["f"].get<uint64_t>();
        // An equal number is fine, as a frame can have many lines; only a step back is refused.
        // frames[fr] below creates the entry on a frame's first line and adds to it after that.
        if (!out.frames.empty() && fr < out.frames.rbegin()->first) return bad("frames out of order");
        if (!ReadEvent(o, out.frames[fr])) return bad("not an input event");
    }
    if (!header) {
        error = path + ": not a replay (empty)";
        return ReplayLoad::Unreadable;
    }
    // A recording cut short plays what it holds.
    if (!out.ended) out.end = out.frames.empty() ? 0 : out.frames.rbegin()->first + 1;
    return ReplayLoad::Ok;
}

// Defined here, where script.h has made Script a complete type, which a unique_ptr needs in order
// to delete it.
InputDriver::InputDriver() = default;
InputDriver::~InputDriver() = default;

// Empties the file at once but writes nothing yet: the header is kept until Start, which knows the
// real screen size, mode and date.
bool InputDriver::StartRecording(const std::string& path, const ReplayHeader& h, std::string& error) {
    record_.open(path, std::ios::binary | std::ios::trunc);
    if (!record_) {
        error = "cannot write the recording to " + path;
        return false;
    }
    header_ = h;
    recording_ = true;
    return true;
}

void InputDriver::UseReplay(std::unique_ptr<Replay> r) { replay_ = std::move(r); }
void InputDriver::UseScript(std::unique_ptr<Script> s) { script_ = std::move(s); }

// Call this after the recording, replay or script has been set and before the first BeforeFrame. A
// given date wins; otherwise a recording pins the clock to today.
void InputDriver::Start(eng::Engine& e, const std::string& today) {
    eng::Date d;
    if (!today.empty() && eng::ParseDate(today, d)) e.clock.SetFixedDate(d);
    // A run that passes midnight plays again on the day it began.
    else if (recording_) e.clock.SetFixedDate(e.clock.Today());
    if (replay_) {
        // Must come before the recording block, which copies the engine's screen size into its
        // header.
        e.screenW = replay_->header.screenW;
        e.screenH = replay_->header.screenH;
    }
    if (recording_) {
        header_.screenW = recordW_ = e.screenW;
        header_.screenH = recordH_ = e.screenH;
        header_.headless = e.headless;
        header_.today = eng::FormatDate(e.clock.Today());
        record_ << HeaderLine(header_) << '\n';
        // Flushed at once so that a run that dies early still leaves a file with a valid header.
        record_.flush();
    }
    today_ = eng::FormatDate(e.clock.Today());
    // The baseline for the first frame: a recording compares against it, and a replay builds on
    // it.
    last_ = e.input;
}

// Runs ahead of the frame numbered frameCount. A replay replaces the input, screen size and step;
// otherwise a script adds its input and a recording writes down what changed.
void InputDriver::BeforeFrame(eng::Engine& e, double& dt) {
    const uint64_t f = e.frameCount;
    if (replay_) {
        e.input = last_;  // whatever the window saw went to the scratch state
        auto it = replay_->frames.find(f);
        if (it != replay_->frames.end()) {
            const ReplayFrame& fr = it->second;
            // A recorded size holds until the next one, so it is remembered and set again below on
            // each frame, over whatever the window reported.
            if (fr.screenW > 0) replayW_ = fr.screenW, replayH_ = fr.screenH;
            if (!fr.today.empty()) {
                eng::Date d;
                if (eng::ParseDate(fr.today, d)) e.clock.SetFixedDate(d);
            }
            for (const eng::InputEvent& ev : fr.events) eng::ApplyInput(e.input, ev);
        }
        if (replayW_ > 0) e.screenW = replayW_, e.screenH = replayH_;
        // The recorded step comes first, then the fixed step if the run was headless, and last the
        // caller's own. A headless recording has no dt lines, as the header alone settles its
        // step.
        dt = it != replay_->frames.end() && it->second.dt > 0 ? it->second.dt
             : replay_->header.headless                       ? kHeadlessDt
                                                              : dt;
        return;
    }
    // Fed before the comparison below, so scripted input is recorded just like a player's.
    if (script_) script_->Feed(e);
    if (!recording_) return;
    if (!e.headless && dt != kHeadlessDt) {
        json o;
        o["f"] = f;
        o["dt"] = dt;
        record_ << o.dump() << '\n';
    }
    if (e.screenW != recordW_ || e.screenH != recordH_) {
        recordW_ = e.screenW, recordH_ = e.screenH;
        json o;
        o["f"] = f;
        o["screen"] = json::array({recordW_, recordH_});
        record_ << o.dump() << '\n';
    }
    if (std::string t = eng::FormatDate(e.clock.Today()); t != today_) {
        today_ = t;
        json o;
        o["f"] = f;
        o["today"] = t;
        record_ << o.dump() << '\n';
    }
    // last_ dates from the end of the previous frame, so what that frame itself did to the input
    // state is not taken for new input. A finger that rests still gives no line.
    for (const eng::InputEvent& ev : eng::DiffInput(last_, e.input)) record_ << EventLine(f, ev) << '\n';
}

// Must follow each frame: the next BeforeFrame compares with this copy when recording and restores
// it when replaying, which drops what the window wrote in between.
void InputDriver::AfterFrame(eng::Engine& e) { last_ = e.input; }

bool InputDriver::Finished(const eng::Engine& e) const {
    // A replay decides alone, whatever a script says. With neither, this stays false and the run
    // has to end some other way.
    if (replay_) return e.frameCount >= replay_->end;
    return script_ && script_->done();
}

int InputDriver::Finish(const eng::Engine& e) {
    if (recording_) {
        json o;
        o["end"] = e.frameCount;
        record_ << o.dump() << '\n';
        record_.flush();
        // A stream stays failed after a bad write, so this one test also catches errors from
        // earlier in the run. It only warns; the exit status depends on the script.
        if (!record_) std::fprintf(stderr, "tanks: the recording could not be written in full\n");
    }
    if (script_ && script_->failed()) {
        std::fprintf(stderr, "tanks: %s\n", script_->failure().c_str());
        return 1;
    }
    return 0;
}

int PeekReplay(const Options& opt, std::string& profilePath) {
    // PrepareDriver refuses a replay on a profile that holds entries, so without --profile the
    // player's own file is left out of it.
    if (!opt.replayPath.empty() && opt.profilePath.empty()) profilePath = ":memory:";
    // -1 means carry on, as in PrepareDriver, where other results are exit statuses.
    return -1;
}

// Works on run, a copy of the options it may change, while opt keeps what was typed. The replay
// comes first because it rewrites run and first, and the recording's header is filled from both.
// Returns -1 to go on or 2 after printing an error.
int PrepareDriver(const Options& opt, Options& run, std::string& first, eng::ProfileStore& store, InputDriver& driver) {
    std::string error;
    if (!opt.replayPath.empty()) {
        auto r = std::make_unique<Replay>();
        ReplayLoad st = LoadReplay(opt.replayPath, *r, error);
        if (st != ReplayLoad::Ok) {
            std::fprintf(stderr, "tanks: %s\n", error.c_str());
            return 2;
        }
        const ReplayHeader& h = r->header;
        // Checked before the store is written, so a replay that cannot start leaves the profile as
        // it was.
        if (!eng::Engine::HasScene(h.scene)) {
            std::fprintf(stderr, "tanks: the replay starts in an unknown scene \"%s\"\n", h.scene.c_str());
            return 2;
        }
        // The profile the run started from, on a profile that holds nothing yet: never over a player's own.
        if (!store.List().empty()) {
            std::fprintf(stderr, "tanks: %s already holds a profile; a replay plays on an empty one\n",
                         store.path().c_str());
            return 2;
        }
        for (const auto& en : h.profile) {
            if (en.isInt) store.SetInt(en.key, en.i);
            else store.SetString(en.key, en.s);
        }
        run.seed = h.seed;
        run.seedGiven = true;
        run.screenW = h.screenW, run.screenH = h.screenH;
        run.bot = h.bot;
        // The header says whether the bot spends and the option says that it does not, so the
        // value flips here and flips back when a header is written.
        run.noSpend = !h.botSpends;
        run.battles = h.battles;
        run.today = h.today;
        first = h.scene;
        driver.UseReplay(std::move(r));
    }
    if (!opt.scriptPath.empty()) {
        auto s = Script::Load(opt.scriptPath, error);
        if (!s) {
            std::fprintf(stderr, "tanks: %s\n", error.c_str());
            return 2;
        }
        driver.UseScript(std::move(s));
    }
    if (!opt.recordPath.empty()) {
        // The seed must be known to be kept.
        if (!run.seedGiven) {
            // Headless runs without a seed are recorded with 1, so they repeat; windowed ones take
            // the clock's tick count.
            run.seed =
                run.headless ? 1 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            run.seedGiven = true;
        }
        ReplayHeader h;
        h.version = TANKS_VERSION;
        h.seed = run.seed;
        h.scene = first;
        h.bot = run.bot;
        h.botSpends = !run.noSpend;
        h.battles = run.battles;
        // Taken before play begins: the replay needs the profile the run started from, not the one
        // it ends with.
        h.profile = store.List();
        if (!driver.StartRecording(opt.recordPath, h, error)) {
            std::fprintf(stderr, "tanks: %s\n", error.c_str());
            return 2;
        }
    }
    return -1;
}

}  // namespace game
