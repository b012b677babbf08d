// The web build's main loop: the browser calls a frame on every animation frame; the page's own JavaScript
// (web/page.js, web/pre.js) reads the game's state through the functions exported at the end.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/bot.h"
#include "app/options.h"
#include "app/report.h"
#include "app/start_stage.h"
#include "assets/art.h"
#include "assets/sounds.h"
#include "backend/audio_openal.h"
#include "backend/render_gl.h"
#include "backend/web_input.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/ad_overlay.h"
#include "shell/notice.h"
#include "shell/sound.h"

namespace game {

int RunWeb(const Options& opt, const std::string& profilePath, const std::string& first);

namespace {

// The page's IndexedDB-backed folder (web/pre.js mounts it before main): unique to the game, so another
// page of the same site never sees our profile.
constexpr const char* kWebProfile = "/tank-battle-profile/profile.db";

// A long pause never makes the game jump ahead.
constexpr double kMaxFrame = 0.1;

struct WebGame {
    std::unique_ptr<eng::ProfileStore> store;
    std::unique_ptr<eng::WebCanvas> canvas;
    std::unique_ptr<eng::GlRenderer> renderer;
    std::unique_ptr<LateClipAudio> audio;
    bool soundsDone = false;  // every clip rendered
    eng::StandInAdService ads;
    AdOverlayHost videos;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<Bot> bot;  // ?bot: plays through the touch controls, as in the window
    StartStage stage{-1};      // ?stage=N
    double last = 0;
    bool restartClock = true;  // the next frame takes one nominal step instead of the time since the last
    bool away = false;         // hidden, held upright or without a picture: no frames, no sound
    uint64_t drawn = 0;
    // The start runs a step a task (the page has no threads, and one long task freezes it); the engine
    // exists from the scene step on, the frames once every step is done.
    int startStep = 0;
    bool started = false;     // the steps are done: frames from now on
    bool failed = false;      // the start cannot go on
    bool waiting = false;     // for the profile: its arrival calls the next step
    size_t firstSprites = 1;  // what the first frame draws and writes, for the bar
    eng::EngineConfig cfg;
    Options opt;
    std::string first;
    std::string profilePath;
    std::string report;  // keeps the last tanks_report() string alive for the page to read
};

WebGame* g = nullptr;  // lives as long as the page

// Each write reaches IndexedDB soon after it reaches the in-memory file (web/pre.js queues the syncs).
void SyncProfile() {
    EM_ASM({
        if (Module.tanksSyncProfile) Module.tanksSyncProfile();
    });
}

// Emscripten's OpenAL keeps one AudioContext per ALC context; browsers start them suspended until a real
// gesture, and its own unlock listens to touchstart, which is no gesture for that purpose.
void ResumeSound() {
    EM_ASM({
        if (typeof AL == 'undefined' || !AL.contexts) return;
        for (var id in AL.contexts) {
            var ac = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (ac && ac.state == 'suspended') ac.resume();
        }
    });
}

void SuspendSound() {
    EM_ASM({
        if (typeof AL == 'undefined' || !AL.contexts) return;
        for (var id in AL.contexts) {
            var ac = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (ac && ac.state == 'running') ac.suspend();
        }
    });
}

// The page shows "turn your phone" over the game while a phone is held upright; the game waits meanwhile.
bool Upright() {
    return EM_ASM_INT({ return Module.tanksUpright && Module.tanksUpright() ? 1 : 0; }) != 0;
}

void SetAway(bool away) {
    if (away == g->away) return;
    g->away = away;
    if (g->audio) g->audio->SetPaused(away);
    if (away) {
        SuspendSound();
        g->canvas->LetGo();  // nothing stays held through a pause the player did not choose
    } else {
        ResumeSound();  // allowed once a gesture has unlocked the sound
    }
    g->restartClock = true;
}

void StartStep();

// Whether the saved profile has come from IndexedDB into the page's file system (web/pre.js starts that
// while the code compiles).
bool ProfileLoaded() {
    return EM_ASM_INT({ return Module.tanksProfileLoaded ? 1 : 0; }) != 0;
}

void OpenProfile() {
    g->store = std::make_unique<eng::ProfileStore>(g->profilePath);
    if (!g->store->notice().empty()) {
        std::fprintf(stderr, "tanks: %s\n", g->store->notice().c_str());
        SetNotice(g->store->notice());
    }
    g->store->SetAfterWrite(&SyncProfile);
    g->store->watchFile = false;  // the page's own folder: only this session writes it
    SyncProfile();                // a new profile's tables
}

// Opens the profile while the display makes its first frame, when it has already arrived.
void OpenProfileTask(void*) {
    if (!g->store && !g->failed) OpenProfile();
}

// After the first frame, a part of the sounds each frame, what was asked for first.
void RenderSomeSound() {
    constexpr double kSoundStepMs = 20;
    if (g->soundsDone || g->drawn == 0) return;
    const bool all =
        SynthesiseSome(kSoundStepMs, g->audio ? g->audio->Waiting() : std::vector<const eng::AudioClip*>{});
    if (g->audio) g->audio->Ready(all);
    if (!all) return;
    g->soundsDone = true;
    EM_ASM({
        if (Module.tanksSoundsReady) Module.tanksSoundsReady();
    });
}

void Tick() {
    eng::Engine& e = *g->engine;
    eng::WebCanvas& c = *g->canvas;
    SetAway(c.hidden() || c.contextLost() || Upright());
    if (g->away) return;
    e.input.BeginFrame();
    c.Poll(e.input);
    if (e.input.Pressed(eng::Key::F3)) g->renderer->showStats = !g->renderer->showStats;
    e.screenW = c.Width();
    e.screenH = c.Height();
    e.safeArea = c.safeArea();
    double now = c.Now();
    double dt = now - g->last;
    g->last = now;
    if (g->restartClock || dt <= 0) dt = 1.0 / 60;
    g->restartClock = false;
    if (dt > kMaxFrame) dt = kMaxFrame;
    e.Frame(dt);
    g->stage.AfterFrame(e);
    RenderSomeSound();
    // What no frame has needed yet is painted between frames (after the first: it goes on screen first).
    if (g->drawn > 0) g->renderer->PaintSome(4);
    g->store->Poll();
    if (e.scene()) NoticeSaveTrouble(*g->store, *e.scene());
    if (++g->drawn == 1) {
        EM_ASM({
            if (Module.tanksFirstFrame) Module.tanksFirstFrame();
        });
    }
}

uint64_t SeedOf(const Options& opt) {
    if (opt.seedGiven) return opt.seed;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

// Tells the page's bar how far the start has come, 0..1.
void StartProgress(double f) {
    EM_ASM(
        {
            if (Module.tanksProgress) Module.tanksProgress($0);
        },
        f);
}

// The canvas and its WebGL context, and what the page tells the game through it; false without WebGL.
bool OpenCanvas() {
    g->canvas = eng::WebCanvas::Create("#canvas");
    if (!g->canvas) return false;
    g->canvas->onGesture = [] { ResumeSound(); };
    g->canvas->onHidden = [](bool hidden) {
        // No animation frames come while hidden: pause here, not in the next frame.
        if (hidden) SetAway(true);
    };
    g->canvas->onContextRestored = [] {
        // The old renderer's GL names belong to the lost context; a new one uploads the atlas again.
        if (!g->renderer) return;  // still starting: the renderer step makes the first one
        const bool stats = g->renderer->showStats;
        g->renderer = std::make_unique<eng::GlRenderer>();
        g->renderer->showStats = stats;
        if (g->engine) g->engine->renderer = g->renderer.get();
    };
    return true;
}

// One step of the start, each well under the longest task a phone forgives, so the bar moves and the page
// answers while the game bakes its font and paints what the first frame shows.
void StartStep() {
    // Each step of the renderer's start stops after this much of its work: a few glyphs and sprites.
    constexpr double kRendererStepMs = 20;
    switch (g->startStep++) {
        case 0:
            if (!OpenCanvas()) {
                EM_ASM({
                    if (Module.tanksFailed) Module.tanksFailed('This browser cannot show the game: it has no WebGL.');
                });
                g->failed = true;
                return;
            }
            StartProgress(0.03);
            return;
        case 1:
            RegisterArt(true);
            g->renderer = std::make_unique<eng::GlRenderer>(eng::GlRenderer::InSteps{});
            g->renderer->showStats = g->opt.stats;
            StartProgress(0.05);
            return;
        case 2:
            // The glyphs' sizes, then the atlas's layout: the fields come with the sprites, those the first
            // frame writes first, so nothing else is painted before the scene says what that frame shows.
            g->renderer->Prepare(0);
            if (!g->renderer->drawable()) --g->startStep;  // this step again next time
            StartProgress(0.1);
            return;
        case 3:
            if (!g->store) {
                if (!ProfileLoaded()) {  // still on its way from IndexedDB: this step again once it is here
                    --g->startStep;
                    g->waiting = true;
                    EM_ASM({
                        Module.tanksOnProfileLoaded = function() { Module._tanks_start_task(); };
                    });
                    return;
                }
                OpenProfile();
            }
            StartProgress(0.12);
            return;
        case 4:
            if (auto out = eng::MakeOpenALAudio()) g->audio = std::make_unique<LateClipAudio>(std::move(out));
            SoundsInSteps();  // the scene takes its clips now; they are rendered after the first frame
            StartProgress(0.15);
            return;
        case 5: {
            eng::EngineConfig& cfg = g->cfg;
            cfg.headless = false;
            cfg.screenW = g->canvas->Width();
            cfg.screenH = g->canvas->Height();
            cfg.seed = SeedOf(g->opt);
            g->engine = std::make_unique<eng::Engine>(cfg, *g->store, g->ads);
            g->engine->renderer = g->renderer.get();
            if (g->audio) g->engine->audio = g->audio.get();
            g->engine->safeArea = g->canvas->safeArea();
            g->videos.Attach(*g->engine, g->ads);
            if (g->opt.bot) (g->bot = std::make_unique<Bot>(cfg.seed))->Attach(*g->engine);
            g->engine->LoadScene(g->first);
            ShowPendingNotice(*g->engine->scene());
            // What the first frame draws is painted in the steps that follow, not all in that frame.
            eng::DrawList list;
            g->engine->scene()->BuildDrawList(list, cfg.screenW, cfg.screenH);
            g->firstSprites = std::max<size_t>(1, g->renderer->PaintFirst(list));
            StartProgress(0.2);
            return;
        }
        case 6: {
            // In short slices, so the step ends once the first frame's own share is painted rather than
            // going on to what later frames show.
            const double until = emscripten_get_now() + kRendererStepMs;
            bool all = false;
            do all = g->renderer->PaintSome(1);
            while (!all && g->renderer->toPaintFirst() > 0 && emscripten_get_now() < until);
            const size_t left = all ? 0 : g->renderer->toPaintFirst();
            if (left > 0) --g->startStep;
            StartProgress(0.2 + 0.75 * (1 - static_cast<double>(left) / static_cast<double>(g->firstSprites)));
            return;
        }
        default:
            break;
    }
    g->started = true;
    g->restartClock = true;  // the first frame takes one nominal step, not the start's time
    g->last = g->canvas->Now();
}

// The next start step as a task of its own, queued at once: a nested setTimeout(0) waits 4 ms or more, and
// the start has a score of steps.
EM_JS(void, PostStartTask, (), {
    if (!Module.tanksStartPort) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { Module._tanks_start_task(); };
        Module.tanksStartPort = channel.port2;
    }
    Module.tanksStartPort.postMessage(0);
});

// The start's steps are tasks of their own: the page draws its bar and answers between them. The WebGL
// context waits for the display's next frame (one made before the browser's compositor is up takes
// several times as long); the other steps run back to back, but for the profile's, which may wait for
// IndexedDB. The frames follow once all are done.
void StartTask(void*) {
    g->waiting = false;
    // The page's timeline (performance marks) shows where the start spends its time.
    EM_ASM({ performance.mark('tanks step ' + $0); }, g->startStep);
    StartStep();
    if (g->failed || g->waiting) return;
    if (g->started) {
        Tick();  // the first frame now, not at the display's next one: it shows at that one all the same
        emscripten_set_main_loop(&Tick, 0, false);
    } else {
        PostStartTask();
    }
}

}  // namespace

// --headless, --seconds, --report and --screenshot belong to the desktop executable: the page always plays,
// and its report is read with tanks_report().
int RunWeb(const Options& opt, const std::string& profilePath, const std::string& first) {
    g = new WebGame;
    g->opt = opt;
    g->stage = StartStage(opt.stage);
    g->first = first;
    g->profilePath = opt.profilePath.empty() ? std::string(kWebProfile) : profilePath;
    // Even the profile and the canvas wait for tasks of their own: main shares its task with the module's
    // instantiation, and a WebGL context alone can take a good part of a task's budget. The canvas and the
    // renderer need no profile: a profile that is still loading opens after them.
    if (ProfileLoaded()) emscripten_async_call(&OpenProfileTask, nullptr, 0);
    emscripten_async_call(&StartTask, nullptr, -1);  // -1: the next frame
    return 0;  // the runtime stays up: the page never exits it
}

}  // namespace game

// What the page's JavaScript calls (web/page.js).
extern "C" {

// The scene's state as JSON, as `tanks --report -` prints it; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tanks_report() {
    if (!game::g || !game::g->engine) return "null";
    game::g->report =
        game::BuildReport(*game::g->engine, game::g->bot ? game::g->bot->ReportJson(*game::g->engine) : "");
    return game::g->report.c_str();
}

// The next step of the start (PostStartTask).
EMSCRIPTEN_KEEPALIVE void tanks_start_task() {
    if (game::g && !game::g->started && !game::g->failed) game::StartTask(nullptr);
}

// Frames drawn since the page started.
EMSCRIPTEN_KEEPALIVE double tanks_frames() { return game::g ? static_cast<double>(game::g->drawn) : 0; }

// The profile, for the browser test (it writes, reloads the page and reads).
EMSCRIPTEN_KEEPALIVE void tanks_profile_set(const char* key, int value) {
    if (game::g && game::g->store) game::g->store->SetInt(key, value);
}
EMSCRIPTEN_KEEPALIVE int tanks_profile_get(const char* key) {
    return game::g && game::g->store ? game::g->store->GetInt(key) : 0;
}
}
#endif
