#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/bot.h"
#include "app/replay.h"
#include "app/report.h"
#include "app/start_stage.h"
#include "assets/art.h"
#include "assets/sounds.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/ad_overlay.h"
#include "shell/ad_settings.h"
#include "shell/notice.h"

#ifndef __EMSCRIPTEN__
#include "backend/atlas_painters.h"
#include "backend/audio_openal.h"
#include "backend/render_gl.h"
#include "backend/window_glfw.h"
#include "platform/png.h"
#endif

namespace game {
namespace {

// TANKS_TRACE_STARTUP=1: the windowed start-up's steps on stderr, in ms since the run began.
void Mark(const char* step) {
    static const auto t0 = std::chrono::steady_clock::now();
    static const bool on = std::getenv("TANKS_TRACE_STARTUP") != nullptr;
    if (on) std::fprintf(stderr, "startup %7.1f ms %s\n",
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), step);
}

bool WriteReport(const Options& opt, const eng::Engine& engine, const Bot* bot) {
    if (opt.reportPath.empty()) return true;
    std::string json = BuildReport(engine, bot ? bot->ReportJson(engine) : std::string()) + "\n";
    // A full disk shows only when the data leaves the buffer: the close is checked too.
    bool ok;
    if (opt.reportPath == "-") {
        ok = std::fwrite(json.data(), 1, json.size(), stdout) == json.size();
        ok = std::fflush(stdout) == 0 && ok;
    } else {
        std::ofstream f(opt.reportPath, std::ios::binary | std::ios::trunc);
        f << json;
        f.close();
        ok = !f.fail();
    }
    if (!ok) {
        std::fprintf(stderr, "tanks: could not write the report to %s\n",
                     opt.reportPath == "-" ? "standard output" : opt.reportPath.c_str());
    }
    return ok;
}

void WatchProfile(eng::ProfileStore& store, eng::Engine& engine) {
    store.Poll();
    if (engine.scene()) NoticeSaveTrouble(store, *engine.scene());
}

uint64_t SeedOf(const Options& opt) {
    if (opt.seedGiven) return opt.seed;
    if (opt.headless) return 1;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// What every run sets up around its engine: the bot when asked for, the stand-in service's videos over
// the scene, the first scene with any pending notice.
struct Session {
    std::unique_ptr<Bot> bot;
    AdOverlayHost videos;
    InputDriver* driver = nullptr;
    StartStage stage{-1};

    void Start(const Options& opt, eng::Engine& engine, eng::StandInAdService& ads, uint64_t seed,
               const std::string& first) {
        // The bot's choices come from the run's seed, apart from the game's own generator.
        if (opt.bot) (bot = std::make_unique<Bot>(seed))->Attach(engine);
        if (bot) bot->spends = !opt.noSpend, bot->battlesToPlay = opt.battles;
        videos.Attach(engine, ads);
        stage = StartStage(opt.stage);
        driver->Start(engine, opt.today);
        engine.LoadScene(first);
        ShowPendingNotice(*engine.scene());
    }
};

int RunHeadless(const Options& opt, eng::ProfileStore& store, const std::string& first, InputDriver& driver) {
    eng::StandInAdService ads;
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.screenW = opt.screenW > 0 ? opt.screenW : 1920;
    cfg.screenH = opt.screenH > 0 ? opt.screenH : 1080;
    cfg.seed = SeedOf(opt);
    RegisterArt(false);
    eng::Engine engine(cfg, store, ads);
    Session session;
    session.driver = &driver;
    session.Start(opt, engine, ads, cfg.seed, first);
    // A replay or a script runs to its end; --seconds still bounds a script.
    const bool driven = driver.replaying() || (driver.scripted() && opt.seconds < 0);
    double seconds = opt.seconds >= 0 ? opt.seconds : 10;
    // Game time stands still while paused; real time bounds the run all the same.
    while (driven ? !driver.Finished(engine)
                  : engine.time + 1e-9 < seconds && engine.realTime < seconds * 4 + 60 && !driver.Finished(engine) &&
                        !(session.bot && session.bot->Done())) {
        double dt = 1.0 / 60.0;
        driver.BeforeFrame(engine, dt);
        engine.Frame(dt);
        driver.AfterFrame(engine);
        WatchProfile(store, engine);
        session.stage.AfterFrame(engine);
    }
    int status = driver.Finish(engine);
    return WriteReport(opt, engine, session.bot.get()) ? status : 1;
}

#ifndef __EMSCRIPTEN__
int RunWindowed(const Options& opt, eng::ProfileStore& store, const std::string& first, InputDriver& driver) {
    // The sounds synthesise while the window opens and the art paints; the first scene that asks for one
    // waits only for what is left.
    Mark("windowed");
    std::jthread sounds([] {
        // Every start synthesises the same clips: the build's first records them, the later ones read them.
        const eng::ClipCache cache(eng::PieceCache::DefaultPath("sounds"), eng::PieceCache::BuildId());
        size_t read = 0;
        const Sounds& s = GetSounds([&](eng::AudioClip& c) {
            if (!cache.Get(c)) return false;
            ++read;
            return true;
        });
        if (read < s.all.size()) cache.Save(s.all);
        Mark(read == s.all.size() ? "sounds read back" : "sounds synthesised");
    });
    // So do the font's fields and the sprites, on threads of their own.
    RegisterArt(true);
    eng::SdfFont font;
    std::jthread baking([&font] {
        bool readBack = false;
        eng::LoadFont(font, TANKS_FONT, eng::PieceCache::DefaultPath("glyph-fields"), &readBack);
        Mark(readBack ? "glyph fields cached" : "glyph fields baked");
    });
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // The pieces every start paints alike: read back from the last start of this build, or recorded now.
    const int limit = eng::AtlasPageLimit(2048);
    std::vector<std::string> names;
    for (const eng::SpriteInfo& s : eng::Sprites::All()) names.push_back(s.def.name);
    auto cache = std::make_shared<eng::PieceCache>(eng::PieceCache::DefaultPath(),
                                                   eng::PieceCache::KeyFor(eng::Sprites::All(), limit), std::move(names));
    Mark(cache->loaded() ? "painted pieces cached" : "painted pieces not cached");
    // Read back, the pieces cost one thread little: more would only compete with the main thread under load.
    const int painting = cache->loaded() ? 1 : std::clamp(cores - 2, 1, 3);
    auto painters = std::make_unique<eng::AtlasPainters>(eng::Sprites::All(), limit, painting, 24u << 20, cache);
    if (cache->loaded()) cache.reset();  // the painters keep it while they read
    Mark("painters started");
    int w = opt.screenW > 0 ? opt.screenW : 1280, h = opt.screenH > 0 ? opt.screenH : 720;
    auto window = eng::GlfwWindow::Create(w, h);
    if (!window) {
        std::fprintf(stderr, "tanks: no window could be opened (try --headless)\n");
        return 1;
    }
    Mark("window open");
    // The sound device opens beside the renderer's making: beside the window, its libraries would load
    // while the GL driver's do, and each waits for the other's.
    std::unique_ptr<eng::IAudioDevice> audio;
    std::jthread opening([&audio] {
        audio = eng::MakeOpenALAudio();
        Mark("sound device opened");
    });
    baking.join();
    Mark("font baked");
    eng::GlRenderer renderer(std::move(font), std::move(painters));
    Mark("renderer made");
    renderer.showStats = opt.stats;
    opening.join();
    Mark("audio open");
    eng::StandInAdService ads;
    eng::EngineConfig cfg;
    cfg.headless = false;
    cfg.screenW = window->Width();
    cfg.screenH = window->Height();
    cfg.seed = SeedOf(opt);
    eng::Engine engine(cfg, store, ads);
    engine.renderer = &renderer;
    if (audio) engine.audio = audio.get();
    Mark("engine made");
    Session session;
    session.driver = &driver;
    session.Start(opt, engine, ads, cfg.seed, first);
    Mark("scene loaded");
    double last = window->Now();
    while (!window->ShouldClose() && !driver.Finished(engine)) {
        engine.input.BeginFrame();
        driver.scratch().BeginFrame();
        window->Poll(driver.replaying() ? driver.scratch() : engine.input);
        if (engine.input.Pressed(eng::Key::F3)) renderer.showStats = !renderer.showStats;
        // A timed run is a scripted capture: nobody is there to come back and resume it.
        if (opt.seconds >= 0) engine.input.focusLost = false;
        engine.screenW = window->Width();
        engine.screenH = window->Height();
        double now = window->Now();
        double dt = now - last;
        last = now;
        if (dt > 0.1) dt = 0.1;  // a stall never makes the game jump ahead
        if (dt <= 0) dt = 1.0 / 240;
        if (!opt.screenshotPath.empty()) dt = 1.0 / 60;  // a screenshot shows the same moment every run
        driver.BeforeFrame(engine, dt);
        engine.Frame(dt);
        if (engine.frameCount == 1) Mark("first frame drawn");
        driver.AfterFrame(engine);
        WatchProfile(store, engine);
        session.stage.AfterFrame(engine);
        if (opt.seconds >= 0 && (engine.time + 1e-9 >= opt.seconds || engine.realTime > opt.seconds * 4 + 60)) {
            if (!opt.screenshotPath.empty()) {
                int pw = 0, ph = 0;
                std::vector<unsigned char> rgba;
                const bool read = renderer.ReadPixels(pw, ph, rgba);
                Mark("screenshot read back");
                if (!read || !eng::WritePng(opt.screenshotPath, pw, ph, rgba)) {
                    std::fprintf(stderr, "tanks: could not save the screenshot to %s\n", opt.screenshotPath.c_str());
                    return 1;
                }
            }
            Mark("screenshot saved");
            break;
        }
        window->Present();
        // The sprites no frame has needed yet are painted a few at a time, between frames.
        renderer.PaintSome(4);
    }
    // A short first run of a build still leaves every piece for the next start.
    if (cache && cache->recording()) renderer.PaintSome(1e9);
    int status = driver.Finish(engine);
    return WriteReport(opt, engine, session.bot.get()) ? status : 1;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
int RunWeb(const Options& opt, const std::string& profilePath, const std::string& first);  // run_web.cpp
#endif

int Run(const Options& opt, const std::string& profilePath, const std::string& first) {
    // Checked by the option parser: only seven-digit identifiers get here.
    if (!opt.adTransitionId.empty()) SetTransitionGameId(opt.adTransitionId);
    if (!opt.adRewardedId.empty()) SetRewardedGameId(opt.adRewardedId);
#ifdef __EMSCRIPTEN__
    return RunWeb(opt, profilePath, first);  // the page's own loop and profile folder
#endif
    Mark("start");
    std::string path = profilePath;
    if (int rc = PeekReplay(opt, path); rc >= 0) return rc;
    eng::ProfileStore store(path);
    if (!store.notice().empty()) {
        std::fprintf(stderr, "tanks: %s\n", store.notice().c_str());
        SetNotice(store.notice());
    }
    Options run = opt;
    std::string start = first;
    InputDriver driver;
    if (int rc = PrepareDriver(opt, run, start, store, driver); rc >= 0) return rc;
#ifndef __EMSCRIPTEN__
    Mark("profile open");
    if (!run.headless) return RunWindowed(run, store, start, driver);
#endif
    return RunHeadless(run, store, start, driver);
}

}  // namespace game
