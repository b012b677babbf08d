#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct Options {
    std::string scene;          // empty: the first scene of the game
    std::string profilePath;    // empty: the default place
    uint64_t seed = 0;
    bool seedGiven = false;
    int screenW = 0, screenH = 0;  // 0: the default for the mode
    bool headless = false;
    double seconds = -1;        // < 0: run until the window closes
    std::string reportPath;     // "-" for stdout
    std::string screenshotPath;
    bool bot = false;
    bool stats = false;         // the renderer's figures on screen (F3 toggles them)
    std::string adTransitionId, adRewardedId;  // empty: the environment's or the built-in one
    bool help = false, version = false;
    std::vector<std::string> profileArgs;  // after the word "profile"
    bool profileCommand = false;
    std::string recordPath, replayPath, scriptPath;  // replays and scripts: docs/replay.md
    std::string today;  // "YYYY-MM-DD" the daily checks see; empty: the real date
    int battles = 0;    // with --bot: end the run once this many battles have ended; 0: no such end
    bool noSpend = false;  // with --bot: nothing bought, claimed or exchanged on the menu
    int stage = -1;        // >= 0: the first campaign battle goes on as if this many stages were cleared
};

// Parses argv; on a bad argument returns nullopt and sets `error` to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace game
