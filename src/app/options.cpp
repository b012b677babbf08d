/*
 * Turns the words of the command line into an Options value, or into a one-line error.
 * ParseOptions walks the words once, and small parsers for numbers, seconds and screen sizes check
 * a value before it is stored, so a bad one ends the parse at once. Rules about pairs of options
 * wait until the walk is over, which makes the order of the words irrelevant to them. Where an
 * option is given twice, the later value replaces the earlier one.
 */
#include "app/options.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "platform/services.h"
#include "shell/ad_settings.h"

namespace game {

// One literal joined from adjacent pieces, so the pointer stays valid for the whole program and is
// not to be freed. The ranges in the text, such as 0 to 14 for --stage, repeat checks made in
// ParseOptions: change both together.
const char* UsageText() {
    return "usage: tanks [--scene NAME] [--profile PATH] [--seed N] [--screen WxH]\n"
           "             [--headless] [--bot] [--seconds S] [--report PATH|-] [--screenshot PATH]\n"
           "             [--ad-transition-id ID] [--ad-rewarded-id ID] [--stats]\n"
           "             [--record PATH] [--replay PATH] [--script PATH] [--today YYYY-MM-DD]\n"
           "             [--battles N] [--no-spend] [--stage N]\n"
           "       tanks profile list | get KEY | set KEY INT | set-string KEY TEXT | delete-all   [--profile PATH]\n"
           "       tanks --help | --version\n"
           "\n"
           "  --scene NAME       start in this scene (default: the game's first scene)\n"
           "  --profile PATH     the profile file (default: $XDG_DATA_HOME/tank-battle/profile.db)\n"
           "  --seed N           seed of the game's random numbers\n"
           "  --screen WxH       window or headless screen size in pixels\n"
           "  --headless         no window and no sound; fixed steps of 1/60 s\n"
           "  --bot              a bot plays: battle after battle, until --seconds run out\n"
           "  --seconds S        run S seconds of game time, then exit\n"
           "  --report PATH|-    at exit, write the scene's state as JSON (\"-\": standard output)\n"
           "  --screenshot PATH  after --seconds, save the frame as a PNG and exit\n"
           "  --stats            show frame time, draw calls, quads and painted area (F3 toggles)\n"
           "  --ad-transition-id ID  advertising game identifier of the scene fades, seven digits\n"
           "                     (default: $TANKS_AD_TRANSITION_ID, else the built-in one)\n"
           "  --ad-rewarded-id ID    advertising game identifier of the rewarded videos, seven digits\n"
           "                     (default: $TANKS_AD_REWARDED_ID, else the built-in one)\n"
           "  --record PATH      write every input of the run to PATH, to play it again (docs/replay.md)\n"
           "  --replay PATH      play a recorded run again: its seed, screen, scene, profile and input\n"
           "  --script PATH      drive the game by button names from a script (docs/replay.md)\n"
           "  --today YYYY-MM-DD the date the daily rewards and missions see\n"
           "  --battles N        with --bot: end the run once N battles have ended\n"
           "  --no-spend         with --bot: claim, buy and exchange nothing on the menu (the tank stays)\n"
           "  --stage N          the first campaign battle goes on as if N of its stages (0 to 14) were\n"
           "                     cleared: 14 brings the boss after the opening wave\n";
}

// Plain decimal digits only: no blanks, signs or hex, and nothing past the end of the type.
static bool ParseU64(const std::string& s, uint64_t& out) {
    const char* end = s.data() + s.size();
    // from_chars stops at the first character it cannot use and reports overflow in ec. So "12x"
    // fails because p is short of the end, and 18446744073709551616 fails through ec instead of
    // wrapping to 0. After a failure like "12x", out may already hold 12, so callers must look at
    // the result first.
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && s[0] >= '0' && s[0] <= '9' && ec == std::errc() && p == end;
}

// A decimal number ("2", "0.5", "1e2"): no blanks, signs, hex or "inf".
static bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    // strtod alone would also take hex and words such as "inf" or "nan"; this set of characters
    // leaves them out. Malformed mixes like "1.2.3" still get through here and are caught by the
    // end test below.
    if (s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    // strtod reports a number out of range through errno but does not clear it on success, so an
    // old value would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // For "1.2.3" strtod stops at the second dot, so *end is not the terminator. Writing !(v >= 0)
    // instead of v < 0 would refuse a NaN too. The limit of 1e7 itself is still accepted.
    if (errno != 0 || *end != '\0' || !(v >= 0) || v > 1e7) return false;
    out = v;
    return true;
}

// Landscape from 4:3 to 5:2: outside that the menu's buttons no longer fit (a 4096x64 strip could never
// start a battle).
static bool ParseScreen(const std::string& s, int& w, int& h, std::string& why) {
    auto x = s.find('x');
    uint64_t a = 0, b = 0;
    // The split is at the first x, so "1280x720x2" leaves "720x2" for the height, which ParseU64
    // refuses. The bounds of 64 and 16384 also keep the products below far from overflow and make
    // the casts to int exact.
    if (x == std::string::npos || !ParseU64(s.substr(0, x), a) || !ParseU64(s.substr(x + 1), b) || a < 64 ||
        b < 64 || a > 16384 || b > 16384) {
        why = "--screen needs WIDTHxHEIGHT in pixels (64 to 16384), not \"" + s + "\"";
        return false;
    }
    // Ratios compared by cross-multiplying, with no rounding at the edges. 1024x768 gives 3072
    // against 3072 and passes as exactly 4:3; 1280x720 gives 3840 against 2880 and 2560 against
    // 3600 and passes; 720x1280 gives 2160 against 5120 and is refused.
    if (a * 3 < b * 4 || a * 2 > b * 5) {
        why = "--screen " + s + " is not a playable shape: the width must be 4:3 to 5:2 of the height";
        return false;
    }
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    size_t i = 0;
    // Fetches the word after the current option and moves i onto it, so the loop's own ++i then
    // steps past the value. On null the error is already set and the caller only has to return. A
    // following word that starts with dashes is taken as the value: "--scene --bot" asks for a
    // scene named "--bot".
    auto value = [&](const std::string& opt) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = "option " + opt + " needs a value";
            return nullptr;
        }
        if (args[i + 1].empty()) {  // an unset shell variable, most likely
            error = "option " + opt + " needs a value, not an empty one";
            return nullptr;
        }
        return &args[++i];
    };
    // Only the first word can switch to profile mode; later on, "profile" is an unknown argument.
    if (!args.empty() && args[0] == "profile") {
        o.profileCommand = true;
        ++i;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the profile branch so that --profile works in both modes and at any place
        // after the word "profile". In profile mode the other words are kept unparsed, and
        // RunProfileCommand judges them.
        if (a == "--profile") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            o.profilePath = *v;
        } else if (o.profileCommand) {
            o.profileArgs.push_back(a);
        } else if (a == "--scene") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--seed") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            if (!ParseU64(*v, o.seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + *v + "\"";
                return std::nullopt;
            }
            // Tells an explicit --seed 0 from no seed at all; PrepareDriver picks a seed for a
            // recording when this is false.
            o.seedGiven = true;
        } else if (a == "--screen") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            if (!ParseScreen(*v, o.screenW, o.screenH, error)) return std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--seconds") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            if (!ParseSeconds(*v, o.seconds)) {
                error = "--seconds needs a number of seconds, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--report") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            o.reportPath = *v;
        } else if (a == "--screenshot") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            o.screenshotPath = *v;
        } else if (a == "--ad-transition-id" || a == "--ad-rewarded-id") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            if (!IsAdGameId(*v)) {
                error = a + " needs seven decimal digits, not \"" + *v + "\"";
                return std::nullopt;
            }
            (a == "--ad-transition-id" ? o.adTransitionId : o.adRewardedId) = *v;
        } else if (a == "--record" || a == "--replay" || a == "--script") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a path";
                return std::nullopt;
            }
            (a == "--record" ? o.recordPath : a == "--replay" ? o.replayPath : o.scriptPath) = *v;
        } else if (a == "--battles") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            uint64_t n = 0;
            // 0 is refused because Options uses it for "no such end". The upper limit keeps the
            // cast to int exact.
            if (!ParseU64(*v, n) || n < 1 || n > 100000) {
                error = "--battles needs a number of battles from 1, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.battles = static_cast<int>(n);
        } else if (a == "--stage") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            uint64_t n = 0;
            // Unlike --battles, 0 is a real choice here, since the unset value is -1.
            if (!ParseU64(*v, n) || n > 14) {
                error = "--stage needs a number of cleared stages from 0 to 14, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.stage = static_cast<int>(n);
        } else if (a == "--no-spend") {
            o.noSpend = true;
        } else if (a == "--today") {
            auto* v = value(a);
            if (!v) return std::nullopt;
            eng::Date d;
            // The parsed date only proves the text is good and is then dropped; the text is what
            // Options carries, and InputDriver::Start parses it again.
            if (!eng::ParseDate(*v, d)) {
                error = "--today needs a date as YYYY-MM-DD, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.today = *v;
        } else if (a == "--help" || a == "-h") {
            // The walk goes on after --help or --version, so a bad argument further along still
            // gives an error instead of the help text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown argument: " + a + " (see tanks --help)";
            return std::nullopt;
        }
    }
    if (!o.screenshotPath.empty() && o.headless) {
        error = "--screenshot needs a window: leave out --headless";
        return std::nullopt;
    }
    // A replay carries the run's start but not this: played again, it would go another way.
    if (o.stage >= 0 && (!o.recordPath.empty() || !o.replayPath.empty())) {
        error = "--stage cannot go with --record or --replay";
        return std::nullopt;
    }
    // --record with --script stays allowed: the script's input is fed before the recorder looks,
    // so it lands in the recording.
    if (!o.replayPath.empty() && !o.scriptPath.empty()) {
        error = "--replay and --script cannot go together: a replay carries its own input";
        return std::nullopt;
    }
    return o;
}

}  // namespace game
