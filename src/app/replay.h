#pragma once
// Recording a run's input and playing it again (docs/replay.md). A replay file is one JSON object a line:
// a header with what the run started from, then the input that changed, frame by frame, then the end.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/profile_store.h"

namespace eng {
class Engine;
}

namespace game {

struct Options;
class Script;

struct ReplayHeader {
    int format = 1;
    std::string version;
    uint64_t seed = 1;
    int screenW = 0, screenH = 0;
    std::string scene;
    std::string today;  // YYYY-MM-DD
    bool bot = false;   // the bot replays itself from the seed; its taps are not in the file
    bool botSpends = true;
    int battles = 0;  // --battles
    bool headless = true;
    std::vector<eng::ProfileStore::Entry> profile;
};

struct ReplayFrame {
    double dt = -1;                // < 0: the headless step
    int screenW = 0, screenH = 0;  // 0: unchanged
    std::string today;             // the date changed to this
    std::vector<eng::InputEvent> events;
};

struct Replay {
    ReplayHeader header;
    std::map<uint64_t, ReplayFrame> frames;  // by the number of frames run before it
    uint64_t end = 0;
    bool ended = false;  // false: the recording stopped short (a crash); play what there is
};

enum class ReplayLoad { Ok, Unreadable, OtherVersion };
ReplayLoad LoadReplay(const std::string& path, Replay& out, std::string& error);

// The text of one line, as the file holds it.
std::string HeaderLine(const ReplayHeader& h);
std::string EventLine(uint64_t frame, const eng::InputEvent& e);

// Stands where input enters the engine each frame: feeds a replay's or a script's input, and records what
// the devices (or the script) changed. The bot feeds its own input inside the frame and is not recorded.
class InputDriver {
public:
    InputDriver();
    ~InputDriver();
    // Before the first scene loads.
    bool StartRecording(const std::string& path, const ReplayHeader& h, std::string& error);
    void UseReplay(std::unique_ptr<Replay> r);
    void UseScript(std::unique_ptr<Script> s);
    // With the engine made, before the first scene loads; `today` from --today or the replay.
    void Start(eng::Engine& e, const std::string& today);

    bool replaying() const { return replay_ != nullptr; }
    bool scripted() const { return script_ != nullptr; }
    // Where the window's own input goes while a replay plays: nowhere that counts.
    eng::InputState& scratch() { return scratch_; }

    // Around each frame. `dt` and the engine's screen become the replay's.
    void BeforeFrame(eng::Engine& e, double& dt);
    void AfterFrame(eng::Engine& e);
    // True once the replay or the script has nothing more to play.
    bool Finished(const eng::Engine& e) const;
    // At the end of the run: closes the recording; the exit status the driver asks for (0, or 1 when a
    // script step failed).
    int Finish(const eng::Engine& e);

private:
    std::unique_ptr<Replay> replay_;
    std::unique_ptr<Script> script_;
    std::ofstream record_;
    bool recording_ = false;
    ReplayHeader header_;
    int recordW_ = 0, recordH_ = 0, replayW_ = 0, replayH_ = 0;
    std::string today_;
    eng::InputState last_, scratch_;
};

// Applies --replay, --record and --today to a run about to start: the replay's header replaces the seed,
// screen, first scene and the bot; the profile is filled from it. Returns an exit status when the run must
// not go on (2: unreadable, another version, or a profile that would be overwritten), else -1.
int PrepareDriver(const Options& opt, Options& run, std::string& first, eng::ProfileStore& store, InputDriver& driver);
// The replay's header read before the profile opens: a replay without --profile plays on a profile in
// memory, never on the player's own.
int PeekReplay(const Options& opt, std::string& profilePath);

}  // namespace game
