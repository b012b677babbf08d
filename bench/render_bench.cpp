// Rendered frames on an offscreen GL ES 2 context (Mesa's software rasteriser on a machine without a GPU),
// each figure beside its floors measured in the same run: an empty clear + present loop and one opaque
// full-screen textured quad drawn by the same renderer. Every case runs in a child process of its own, so
// each peak RSS is that case's alone and no case inherits another's GL state.
//
//   build/bench/render_bench            the table (README, performance)
//   RENDER_BENCH_FRAMES=N               frames measured per case (default 600)
//   RENDER_BENCH_SECONDS=S              game seconds of the rendered battle for its peak RSS (default 60)
//   RENDER_BENCH_SIZE=WxH               screen (default 1920x1080)
//   RENDER_BENCH_PAINTERS=1             also where each scene's painted area goes, by sprite
//   RENDER_BENCH_CASE=battle|menu|...   only the floors and that case (empty, quad, battle, boss, menu, upgrade,
//                                       menubattle: the menu, its play button, the battle, back to the menu)
//   RENDER_BENCH_SPRITES=1              also every sprite each case drew, with its page and kept size, and
//                                       the frames on which it made pages
//   RENDER_BENCH_CACHE=PATH             menubattle: the art painted on threads, with the piece cache at PATH
//   RENDER_BENCH_NOFORK=1               that case alone, in this process (for heaptrack)
//   RENDER_BENCH_WHOLE=1                turned quads drawn whole, clear corners and all (the figures before)
//   RENDER_BENCH_NOFOLD=1               every translucent quad blended on its own, none drawn with what is under it
#include <malloc.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bot.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "backend/atlas_painters.h"
#include "backend/render_gl.h"
#include "battle/battle_controller.h"
#include "assets/art.h"
#include "assets/sounds.h"
#include "menu/menu_controller.h"
#include "scenes/game_scenes.h"
#include "shell/profile_keys.h"
#include "render/offscreen.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);  // every thread: the software rasteriser runs on its own
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double WallNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Where a case's resident memory lies, read from /proc/self/smaps when its RSS is at a new high.
struct RssBreakdown {
    double heap = 0, anon = 0, libs = 0, driver = 0, other = 0;  // MB resident
    double mallocUsed = 0, mallocFree = 0;                        // MB, glibc's own count
    int frame = -1;                                               // the case's frame it was read after
    double total() const { return heap + anon + libs + driver + other; }
};

// The render tests' offscreen context (Mesa's surfaceless platform where it exists), with a present.
struct OffscreenGl : eng::testgl::Offscreen {
    bool Open(int width, int height) {
        w = width, h = height;
        return Offscreen::Open();
    }
    // A pbuffer has nothing to show: finishing is what a real present waits for.
    void Present() {
        eglSwapBuffers(dpy, surf);
        glFinish();
    }
};

struct Result {
    int frames = 0;
    double cpuMedian = 0, cpuMean = 0, wallMedian = 0;  // ms per frame
    double renderCpuMedian = 0;                         // ms per frame inside the renderer and the present
    double painted = 0, paintedMax = 0;                 // screens
    double drawCalls = 0, quads = 0;                    // per frame, mean
    double peakRssMb = 0;
    RssBreakdown peakAt;  // where the memory was at the peak
    double clipMb = -1;   // the sound clips, where the case loaded them
    int pages = 0, pagesMade = 0;
    double pagesMadeMb = 0;  // texture of the pages it made
    // Menu, then battle, then menu again: the battle's own peak (its pages and RSS), what the change freed,
    // and the first frames back in the menu.
    double battlePeakMb = 0, battlePagesMb = 0;
    int menuPages = 0, battlePages = 0, backPages = 0, freedToBattle = 0, freedToMenu = 0;
    double backFrameMs = 0, backFrameCpuMs = 0, backFirstFramesMs = 0, menuFrameMs = 0;
    double toBattleFrameMs = 0, toBattleFirstFramesMs = 0;  // the slowest of the battle's first 10, and all 10
    bool ok = false;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Samples {
    std::vector<double> cpu, wall, renderCpu;
    double painted = 0, paintedMax = 0, drawCalls = 0, quads = 0;
    void Add(double c, double w, double rc, const eng::RenderStats* st) {
        cpu.push_back(c), wall.push_back(w), renderCpu.push_back(rc);
        if (!st) return;
        painted += st->painted, paintedMax = std::max(paintedMax, static_cast<double>(st->painted));
        drawCalls += st->drawCalls, quads += st->quads;
    }
    void Into(Result& r) const {
        const auto n = static_cast<double>(std::max<size_t>(1, cpu.size()));
        r.frames = static_cast<int>(cpu.size());
        r.cpuMedian = Median(cpu), r.wallMedian = Median(wall), r.renderCpuMedian = Median(renderCpu);
        double sum = 0;
        for (double c : cpu) sum += c;
        r.cpuMean = sum / n;
        r.painted = painted / n, r.paintedMax = paintedMax, r.drawCalls = drawCalls / n, r.quads = quads / n;
    }
};

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double CurrentRssMb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

RssBreakdown ReadSmaps() {
    RssBreakdown b;
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return b;
    char line[4096];
    double* into = &b.other;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long lo = 0, hi = 0;
        char perms[8] = {}, path[3000] = {};
        unsigned long off = 0, inode = 0;
        char dev[16] = {};
        if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %2999[^\n]", &lo, &hi, perms, &off, dev, &inode, path) >= 6) {
            const std::string p = path;
            if (p.empty()) into = &b.anon;
            else if (p == "[heap]") into = &b.heap;
            else if (p.find("/dev/dri") != std::string::npos || p.find("memfd:") != std::string::npos ||
                     p.find("/drm") != std::string::npos)
                into = &b.driver;
            else if (p[0] == '/') into = &b.libs;
            else into = &b.other;
            continue;
        }
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) *into += static_cast<double>(kb) / 1024.0;
    }
    std::fclose(f);
    const struct mallinfo2 m = mallinfo2();
    b.mallocUsed = static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
    b.mallocFree = static_cast<double>(m.fordblks) / (1024.0 * 1024.0);
    return b;
}

// Keeps the breakdown of the highest RSS seen; cheap enough to call every frame (it reads smaps on a rise).
struct PeakWatch {
    double peak = 0;
    RssBreakdown at;
    void Check(int frame) {
        const double now = CurrentRssMb();
        if (now < peak + 0.5) return;
        at = ReadSmaps();
        at.frame = frame;
        peak = CurrentRssMb();
    }
};

// The game's own sound clips as it holds them.
double ClipMb() {
    size_t bytes = 0;
    for (const auto& c : game::GetSounds().all) bytes += c->samples.capacity() * sizeof(float) + c->pcm.capacity() * sizeof(int16_t);
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Times the renderer's share of each frame: building the batch, drawing it and waiting for the picture.
class TimedRenderer : public eng::IRenderer {
public:
    explicit TimedRenderer(eng::GlRenderer& r) : r_(r) {}
    void Render(const eng::DrawList& list) override {
        if (skip && skip()) return;
        drawn.resize(eng::Sprites::All().size());
        for (const auto* items : {&list.world, &list.ui})
            for (const eng::DrawItem& it : *items)
                if (it.kind == eng::DrawItem::Quad && it.quad.sprite >= 0 &&
                    static_cast<size_t>(it.quad.sprite) < drawn.size())
                    drawn[static_cast<size_t>(it.quad.sprite)] = 1;
        const double t0 = CpuNow();
        r_.Render(list);
        glFinish();
        cpu += CpuNow() - t0;
    }
    bool ReadPixels(int& w, int& h, std::vector<unsigned char>& rgba) override { return r_.ReadPixels(w, h, rgba); }
    const eng::RenderStats* stats() const override { return &r_.lastStats(); }
    void SceneChanged() override { r_.SceneChanged(); }
    double cpu = 0;
    std::vector<uint8_t> drawn;  // per sprite: some frame drew it
    std::function<bool()> skip;  // frames not to draw

private:
    eng::GlRenderer& r_;
};

struct Config {
    int w = 1920, h = 1080, frames = 600, battleSeconds = 60;
};

Result EmptyLoop(const Config& c, int frames) {
    Result r;
    OffscreenGl gl;
    if (!gl.Open(c.w, c.h)) return r;
    Samples s;
    PeakWatch watch;
    for (int i = 0; i < frames + 30; ++i) {
        const double c0 = CpuNow(), w0 = WallNow();
        glViewport(0, 0, c.w, c.h);
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gl.Present();
        const double cpu = CpuNow() - c0;
        if (i >= 30) s.Add(cpu, WallNow() - w0, cpu, nullptr);
        watch.Check(i);
    }
    r.peakAt = watch.at;
    s.Into(r);
    r.painted = r.paintedMax = 1;
    r.drawCalls = 0, r.quads = 0;
    r.ok = true;
    return r;
}

// The biggest opaque picture of the game, stretched over the screen, through the game's renderer and atlas.
Result QuadLoop(const Config& c) {
    Result r;
    OffscreenGl gl;
    if (!gl.Open(c.w, c.h)) return r;
    game::RegisterArt(true);
    eng::GlRenderer renderer;
    {
        const eng::Atlas& a = renderer.atlas();
        std::printf("atlas: %zu pages:", a.pages.size());
        double mb = 0;
        for (const eng::AtlasPage& p : a.pages) {
            std::printf(" %dx%d", p.w, p.h);
            mb += static_cast<double>(p.w) * p.h * 4 / (1024.0 * 1024.0);
        }
        std::printf(" (%.0f MB of texture were every page made; peak RSS with the renderer ready %.0f MB)\n", mb,
                    PeakRssMb());
    }
    eng::SpriteId sprite = eng::Sprites::Find("ground_forest");
    if (sprite == eng::kNoSprite) {
        std::fprintf(stderr, "render_bench: no sprite ground_forest for the full-screen quad\n");
        return r;
    }
    eng::DrawList list;
    list.screenW = c.w, list.screenH = c.h;
    eng::DrawItem it;
    it.quad.sprite = sprite;
    it.quad.color = eng::Color{1, 1, 1, 1};
    const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
    it.quad.corner[0] = {0, h}, it.quad.corner[1] = {w, h}, it.quad.corner[2] = {w, 0}, it.quad.corner[3] = {0, 0};
    list.ui.push_back(it);
    Samples s;
    PeakWatch watch;
    for (int i = 0; i < c.frames + 30; ++i) {
        const double c0 = CpuNow(), w0 = WallNow();
        renderer.Render(list);
        gl.Present();
        const double cpu = CpuNow() - c0;
        if (i >= 30) s.Add(cpu, WallNow() - w0, cpu, &renderer.lastStats());
        watch.Check(i);
    }
    r.peakAt = watch.at;
    s.Into(r);
    r.ok = true;
    return r;
}

// A scene of the game played as in a window: the bot drives in a battle; menus stand.
// The pages a case made, and with RENDER_BENCH_SPRITES what it drew from each.
void PagesOf(const char* what, const eng::GlRenderer& gl, const std::vector<uint8_t>& drawn, Result& r) {
    const eng::AtlasLayout& layout = gl.atlas().layout;
    r.pages = static_cast<int>(layout.pageSizes.size());
    for (size_t p = 0; p < layout.pageSizes.size(); ++p)
        if (gl.pageMade(p)) {
            ++r.pagesMade;
            r.pagesMadeMb += static_cast<double>(layout.pageSizes[p].w) * layout.pageSizes[p].h * 4 / (1024.0 * 1024.0);
        }
    if (!std::getenv("RENDER_BENCH_SPRITES")) return;
    const auto& all = eng::Sprites::All();
    std::vector<double> area(layout.pageSizes.size());
    std::vector<int> count(layout.pageSizes.size());
    std::printf("%s draws:", what);
    for (size_t i = 0; i < drawn.size() && i < all.size(); ++i) {
        if (!drawn[i]) continue;
        const eng::AtlasPlace& pl = layout.places[1 + static_cast<size_t>(layout.glyphs) + i];
        std::printf(" %s(p%d %dx%d)", all[i].def.name.c_str(), pl.page, pl.w, pl.h);
        if (pl.w == 0) continue;
        area[static_cast<size_t>(pl.page)] += static_cast<double>(pl.w + 2 * eng::kAtlasPad) * (pl.h + 2 * eng::kAtlasPad);
        ++count[static_cast<size_t>(pl.page)];
    }
    std::printf("\n%s: page area drawn:", what);
    for (size_t p = 0; p < area.size(); ++p)
        std::printf(" p%zu %dx%d%s %d sprites %.2f MB;", p, layout.pageSizes[p].w, layout.pageSizes[p].h,
                    gl.pageMade(p) ? " made" : "", count[p], area[p] * 4 / (1024.0 * 1024.0));
    std::printf("\n");
}

// Where the painted area of a case's frames goes: the mean share by sprite over all of them, and over the
// busiest tenth (the frames that set the peak are not the average ones).
void PaintedBySprite(const char* what, const std::vector<std::vector<float>>& frames) {
    if (frames.empty()) return;
    std::vector<std::pair<double, size_t>> totals;  // painted, frame
    for (size_t f = 0; f < frames.size(); ++f) {
        double t = 0;
        for (float v : frames[f]) t += v;
        totals.emplace_back(t, f);
    }
    std::sort(totals.begin(), totals.end(), std::greater<>());
    const size_t busy = std::max<size_t>(1, frames.size() / 10);
    auto print = [&](const char* which, size_t n) {
        std::vector<double> mean(frames[0].size(), 0.0);
        double all = 0;
        for (size_t k = 0; k < n; ++k)
            for (size_t i = 0; i < mean.size(); ++i) mean[i] += frames[totals[k].second][i] / static_cast<double>(n);
        for (double m : mean) all += m;
        std::vector<size_t> idx(mean.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return mean[a] > mean[b]; });
        std::printf("%s, mean painted by sprite over %s (%zu frames, %.3f screens):", what, which, n, all);
        for (size_t k = 0; k < idx.size() && k < 16 && mean[idx[k]] >= 0.0005; ++k) {
            if (idx[k] == 0) {
                std::printf(" (flat colour or text) %.3f;", mean[0]);
                continue;
            }
            const eng::SpriteInfo& si = eng::Sprites::Info(static_cast<eng::SpriteId>(idx[k] - 1));
            std::printf(" %s%s %.3f;", si.def.name.c_str(),
                        si.opaque ? " (opaque)" : !si.strips.empty() ? " (strips)" : "", mean[idx[k]]);
        }
        std::printf("\n");
    };
    print("every frame", frames.size());
    print("its busiest tenth", busy);
}

// The game drawn by this renderer, with a fresh profile in memory on the first tank.
struct BenchGame {
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    eng::EngineConfig cfg;
    std::optional<eng::Engine> engine;
    BenchGame(const Config& c, eng::IRenderer& renderer) {
        store.SetInt(game::keys::activeTank, 0);
        store.SetInt(game::TankKey(0), 0);
        cfg.headless = false;
        cfg.screenW = c.w, cfg.screenH = c.h;
        cfg.seed = 7;
        engine.emplace(cfg, store, ads);
        engine->log.echo = false;
        engine->renderer = &renderer;
    }
};

// stage >= 0: the battle goes on as if that many of its stages were cleared (14: the boss comes next), and
// the case ends with the battle.
Result SceneLoop(const Config& c, const std::string& scene, int warmFrames, int frames, int stage = -1) {
    Result r;
    OffscreenGl gl;
    if (!gl.Open(c.w, c.h)) return r;
    game::RegisterArt(true);
    game::RegisterAllScenes();
    eng::GlRenderer gl_renderer;
    gl_renderer.cutCorners = !EnvSet("RENDER_BENCH_WHOLE");
    gl_renderer.foldLayers = !EnvSet("RENDER_BENCH_NOFOLD");
    TimedRenderer renderer(gl_renderer);
    BenchGame game(c, renderer);
    const eng::EngineConfig& cfg = game.cfg;
    eng::Engine& engine = *game.engine;
    std::unique_ptr<game::Bot> bot;
    if (scene == "Battle") (bot = std::make_unique<game::Bot>(cfg.seed))->Attach(engine);
    engine.LoadScene(scene);
    auto battleController = [&engine]() -> eng::GameObject* {
        return engine.scene() ? engine.scene()->Find("BattleController") : nullptr;
    };
    // The battle is over: what the scene after it draws and makes is not the battle's.
    if (stage >= 0) renderer.skip = [&] { return !battleController(); };
    Samples s;
    PeakWatch watch;
    int pagesSeen = 0;
    // With RENDER_BENCH_PAINTERS: every measured frame's painted area by sprite (flat colour and text at 0).
    const bool byFrame = std::getenv("RENDER_BENCH_PAINTERS") != nullptr;
    std::vector<std::pair<eng::SpriteId, float>> frameLog;
    std::vector<std::vector<float>> framesBySprite;
    for (int i = 0; i < warmFrames + frames; ++i) {
        const double c0 = CpuNow(), w0 = WallNow();
        renderer.cpu = 0;
        frameLog.clear();
        gl_renderer.paintLog = byFrame && i >= warmFrames ? &frameLog : nullptr;
        engine.Frame(1.0 / 60);
        gl_renderer.paintLog = nullptr;
        if (byFrame && i >= warmFrames && !frameLog.empty()) {
            std::vector<float>& f = framesBySprite.emplace_back(eng::Sprites::All().size() + 1, 0.0f);
            for (auto& [id, share] : frameLog)
                f[id >= 0 && static_cast<size_t>(id) + 1 < f.size() ? static_cast<size_t>(id) + 1 : 0] += share;
        }
        if (stage >= 0) {
            eng::GameObject* o = battleController();
            if (!o) break;
            if (i == 2)  // its start has run by now
                if (auto* bc = o->GetComponent<game::BattleController>()) bc->level = std::max(bc->level, stage);
        }
        const double p0 = CpuNow();
        gl.Present();
        const double present = CpuNow() - p0;
        if (i >= warmFrames) s.Add(CpuNow() - c0, WallNow() - w0, renderer.cpu + present, renderer.stats());
        // As the game does between frames: what no frame drew yet is painted a little at a time (a start-up
        // cost, kept out of the frame's figures; its memory counts in the peak).
        gl_renderer.PaintSome(4);
        watch.Check(i);
        if (std::getenv("RENDER_BENCH_SPRITES")) {
            int made = 0;
            for (size_t p = 0; p < gl_renderer.atlas().layout.pageSizes.size(); ++p) made += gl_renderer.pageMade(p);
            if (made != pagesSeen)
                std::printf("%s: frame %d: %d pages made (scene %s)\n", scene.c_str(), i, pagesSeen = made,
                            engine.scene() ? engine.scene()->name().c_str() : "-");
        }
    }
    s.Into(r);
    r.peakAt = watch.at;
    r.clipMb = ClipMb();
    PagesOf(stage >= 0 ? "boss stage" : scene.c_str(), gl_renderer, renderer.drawn, r);
    r.ok = true;
    if (byFrame) PaintedBySprite(stage >= 0 ? "boss stage" : scene.c_str(), framesBySprite);
    if (std::getenv("RENDER_BENCH_PAINTERS")) {
        // One more frame, logged: where its painted area goes, biggest first.
        std::vector<std::pair<eng::SpriteId, float>> log;
        gl_renderer.paintLog = &log;
        engine.Frame(1.0 / 60);
        gl_renderer.paintLog = nullptr;
        std::vector<std::pair<std::string, float>> by;
        for (auto& [id, share] : log) {
            const std::string name = id == eng::kNoSprite ? "(flat colour or text)" : eng::Sprites::Info(id).def.name;
            auto it = std::find_if(by.begin(), by.end(), [&](auto& e) { return e.first == name; });
            if (it == by.end()) by.emplace_back(name, share);
            else it->second += share;
        }
        std::sort(by.begin(), by.end(), [](auto& a, auto& b) { return a.second > b.second; });
        std::printf("%s, painted by sprite:", scene.c_str());
        for (size_t i = 0; i < by.size() && i < 12; ++i) {
            const eng::SpriteId id = eng::Sprites::Find(by[i].first);
            const char* how = "";
            if (id != eng::kNoSprite) {
                const eng::SpriteInfo& si = eng::Sprites::Info(id);
                how = si.opaque ? " (opaque)" : !si.strips.empty() ? " (strips)" : "";
            }
            std::printf(" %s%s %.3f;", by[i].first.c_str(), how, by[i].second);
        }
        std::printf("\n");
    }
    return r;
}

int PagesMade(const eng::GlRenderer& gl, double* mb = nullptr) {
    const auto& sizes = gl.atlas().layout.pageSizes;
    int made = 0;
    if (mb) *mb = 0;
    for (size_t p = 0; p < sizes.size(); ++p)
        if (gl.pageMade(p)) {
            ++made;
            if (mb) *mb += static_cast<double>(sizes[p].w) * sizes[p].h * 4 / (1024.0 * 1024.0);
        }
    return made;
}

// As a player comes to a battle: the menu stands a while, its play button fades to the battle, the bot plays
// it; then the battle's own peak (from its first frame), and the way back to the menu with its first frames.
// With RENDER_BENCH_CACHE=PATH the art comes as in the game's window: painters on threads and the piece
// cache at PATH (a first run records it, the next ones read it).
Result MenuThenBattle(const Config& c, int menuFrames, int battleFrames) {
    Result r;
    OffscreenGl gl;
    if (!gl.Open(c.w, c.h)) return r;
    game::RegisterArt(true);
    game::RegisterAllScenes();
    std::unique_ptr<eng::AtlasPainters> painters;
    eng::SdfFont font;
    if (const char* path = std::getenv("RENDER_BENCH_CACHE"); path && *path) {
        const int limit = eng::AtlasPageLimit(2048);
        std::vector<std::string> names;
        for (const eng::SpriteInfo& s : eng::Sprites::All()) names.push_back(s.def.name);
        auto cache = std::make_shared<eng::PieceCache>(path, eng::PieceCache::KeyFor(eng::Sprites::All(), limit),
                                                       std::move(names));
        std::printf("menu -> battle: piece cache %s\n", cache->loaded() ? "read" : "recorded");
        painters = std::make_unique<eng::AtlasPainters>(eng::Sprites::All(), limit, 3, 24u << 20, cache);
        font.Load(TANKS_FONT);
    }
    eng::GlRenderer gl_renderer(std::move(font), std::move(painters));
    gl_renderer.cutCorners = !EnvSet("RENDER_BENCH_WHOLE");
    gl_renderer.foldLayers = !EnvSet("RENDER_BENCH_NOFOLD");
    TimedRenderer renderer(gl_renderer);
    BenchGame game(c, renderer);
    const eng::EngineConfig& cfg = game.cfg;
    eng::Engine& engine = *game.engine;
    const bool log = std::getenv("RENDER_BENCH_SPRITES") != nullptr;
    auto frame = [&](double* cpuMs = nullptr) {
        const double c0 = CpuNow(), w0 = WallNow();
        engine.Frame(1.0 / 60);
        gl.Present();
        if (cpuMs) *cpuMs = CpuNow() - c0;
        const double wall = WallNow() - w0;
        gl_renderer.PaintSome(4);  // between frames, as the game does
        return wall;
    };
    auto sceneIs = [&](const char* name) { return engine.scene() && engine.scene()->name() == name; };
    engine.LoadScene("Menu");
    std::vector<double> menuWall;
    for (int i = 0; i < menuFrames; ++i) menuWall.push_back(frame());
    r.menuFrameMs = Median(menuWall);
    r.menuPages = PagesMade(gl_renderer);
    const size_t freed0 = gl_renderer.pagesFreed();
    eng::GameObject* mo = engine.scene() ? engine.scene()->Find("MenuController") : nullptr;
    auto* menu = mo ? mo->GetComponent<game::MenuController>() : nullptr;
    if (!menu) {
        std::fprintf(stderr, "render_bench: no MenuController in the menu\n");
        return r;
    }
    menu->StartLevel();
    game::Bot bot(cfg.seed);
    bot.Attach(engine);
    double loadFrame = 0;
    for (int i = 0; i < 600 && !sceneIs("Battle"); ++i) loadFrame = frame();
    if (!sceneIs("Battle")) {
        std::fprintf(stderr, "render_bench: the menu's play button did not lead to the battle\n");
        return r;
    }
    r.freedToBattle = static_cast<int>(gl_renderer.pagesFreed() - freed0);
    PeakWatch watch;
    Samples s;
    for (int i = 0; i < battleFrames && sceneIs("Battle"); ++i) {
        const double c0 = CpuNow(), w0 = WallNow();
        renderer.cpu = 0;
        engine.Frame(1.0 / 60);
        const double p0 = CpuNow();
        gl.Present();
        const double present = CpuNow() - p0;
        if (i >= 300) s.Add(CpuNow() - c0, WallNow() - w0, renderer.cpu + present, renderer.stats());
        if (i < 9) {  // with the frame the battle was loaded in
            const double wall = i == 0 ? std::max(loadFrame, WallNow() - w0) : WallNow() - w0;
            r.toBattleFrameMs = std::max(r.toBattleFrameMs, wall);
            r.toBattleFirstFramesMs += (i == 0 ? loadFrame : 0) + (WallNow() - w0);
        }
        gl_renderer.PaintSome(4);
        watch.Check(i);
        if (log && i == 1) std::printf("menu -> battle: %d pages made in the battle's second frame\n", PagesMade(gl_renderer));
    }
    s.Into(r);
    r.peakAt = watch.at;
    r.battlePeakMb = watch.peak;
    r.clipMb = ClipMb();
    r.battlePages = PagesMade(gl_renderer, &r.battlePagesMb);
    PagesOf("menu -> battle", gl_renderer, renderer.drawn, r);
    // Back to the menu, as the battle's way out does: what the change costs the first frames.
    engine.beforeFrame = nullptr;
    const size_t freed1 = gl_renderer.pagesFreed();
    engine.LoadScene("Menu");
    double worst = 0, worstCpu = 0, first = 0;
    for (int i = 0; i < 10; ++i) {
        double cpu = 0;
        const double wall = frame(&cpu);
        first += wall;
        worst = std::max(worst, wall), worstCpu = std::max(worstCpu, cpu);
    }
    r.backFrameMs = worst, r.backFrameCpuMs = worstCpu, r.backFirstFramesMs = first;
    r.freedToMenu = static_cast<int>(gl_renderer.pagesFreed() - freed1);
    r.backPages = PagesMade(gl_renderer);
    gl_renderer.PaintSome(eng::GlRenderer::kPaintEverything);  // a cache being recorded gets every piece
    r.ok = true;
    return r;
}

// Runs one case in a child process and reads its result back through a pipe.
template <class F>
Result InChild(F&& run) {
    if (std::getenv("RENDER_BENCH_NOFORK")) {  // for a heap profiler, which follows no fork
        Result r = run();
        r.peakRssMb = PeakRssMb();
        return r;
    }
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Result r = run();
        r.peakRssMb = PeakRssMb();
        std::fflush(stdout);
        ssize_t n = write(fds[1], &r, sizeof r);
        _exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    Result r;
    ssize_t n = read(fds[0], &r, sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != static_cast<ssize_t>(sizeof r) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return r;
}

std::string RendererName(const Config& c) {
    return InChild([&] {
               Result r;
               OffscreenGl gl;
               r.ok = gl.Open(64, 64);
               if (r.ok) {
                   const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                   std::fprintf(stdout, "render_bench: %dx%d on %s\n", c.w, c.h, name ? name : "?");
               }
               return r;
           }).ok
               ? std::string()
               : std::string("no offscreen GL ES 2 context");
}

void Row(const char* what, const Result& r, bool rendered) {
    if (!r.ok) {
        std::printf("| %-34s | failed |\n", what);
        return;
    }
    char render[32] = "-";
    if (rendered) std::snprintf(render, sizeof render, "%.2f", r.renderCpuMedian);
    std::printf("| %-34s | %8.2f | %8.2f | %8.2f | %8s | %5.2f / %5.2f | %6.1f | %7.0f | %7.1f |\n", what, r.cpuMedian,
                r.cpuMean, r.wallMedian, render, r.painted, r.paintedMax, r.drawCalls, r.quads, r.peakRssMb);
}

void BreakdownRow(const char* what, const Result& r) {
    if (!r.ok) return;
    const RssBreakdown& b = r.peakAt;
    char clips[16] = "-";
    if (r.clipMb >= 0) std::snprintf(clips, sizeof clips, "%.1f", r.clipMb);
    std::printf("| %-34s | %7.1f | %7.1f | %7.1f | %7.1f | %7.1f | %7.1f | %7.1f | %7s | %6d |\n", what, b.total(),
                b.heap, b.anon, b.driver, b.libs + b.other, b.mallocUsed, b.mallocFree, clips, b.frame);
}

}  // namespace

int main() {
    Config c;
    c.frames = EnvInt("RENDER_BENCH_FRAMES", 600);
    c.battleSeconds = EnvInt("RENDER_BENCH_SECONDS", 60);
    if (const char* size = std::getenv("RENDER_BENCH_SIZE"); size && std::sscanf(size, "%dx%d", &c.w, &c.h) != 2) {
        std::fprintf(stderr, "render_bench: RENDER_BENCH_SIZE is WxH\n");
        return 2;
    }
    const std::string err = RendererName(c);
    if (!err.empty()) {
        std::fprintf(stderr, "render_bench: %s: skipped\n", err.c_str());
        return 0;
    }
    const int battleFrames = std::max(c.frames, c.battleSeconds * 60);
    const char* only = std::getenv("RENDER_BENCH_CASE");
    auto want = [&](const char* name) { return !only || !*only || std::strcmp(only, name) == 0; };
    const bool floors = !std::getenv("RENDER_BENCH_NOFORK");
    const Result empty = floors ? InChild([&] { return EmptyLoop(c, c.frames); }) : Result{};
    const Result quad = floors ? InChild([&] { return QuadLoop(c); }) : Result{};
    // The battle from its fifth second, so the first wave is on the field.
    const Result battle = want("battle") ? InChild([&] { return SceneLoop(c, "Battle", 300, battleFrames - 300); }) : Result{};
    const Result boss = want("boss") ? InChild([&] { return SceneLoop(c, "Battle", 300, battleFrames - 300, 14); })
                                     : Result{};
    const Result menu = want("menu") ? InChild([&] { return SceneLoop(c, "Menu", 60, c.frames); }) : Result{};
    const Result upgrade = want("upgrade") ? InChild([&] { return SceneLoop(c, "Upgrade", 60, c.frames); }) : Result{};
    const Result menuBattle = want("menubattle") ? InChild([&] { return MenuThenBattle(c, 120, battleFrames); }) : Result{};

    std::printf("\n| case | CPU ms/frame median | mean | wall ms median | renderer CPU ms | painted screens mean / max | "
                "draw calls | quads | peak RSS MB |\n");
    std::printf("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    Row("empty clear + present", empty, false);
    Row("one opaque full-screen quad", quad, false);
    char battleName[64];
    std::snprintf(battleName, sizeof battleName, "battle, bot, %d s rendered", battleFrames / 60 + 5);
    Row(battleName, battle, true);
    Row("boss stage", boss, true);
    Row("menu", menu, true);
    Row("upgrade", upgrade, true);
    if (menuBattle.ok) {  // its peak column: the battle's own, from its first frame (the run's is the menu's)
        Result b = menuBattle;
        b.peakRssMb = menuBattle.battlePeakMb;
        Row("menu -> battle (battle's peak)", b, true);
    }
    std::printf("\nresident at each case's peak, MB (from smaps; the GL driver's textures and buffers are anonymous "
                "memory or heap):\n\n| case | total | [heap] | anonymous | driver files | libraries + other | "
                "malloc in use | malloc free | sound clips | at frame |\n| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    BreakdownRow("empty clear + present", empty);
    BreakdownRow("one opaque full-screen quad", quad);
    BreakdownRow(battleName, battle);
    BreakdownRow("boss stage", boss);
    BreakdownRow("menu", menu);
    BreakdownRow("upgrade", upgrade);
    BreakdownRow("menu -> battle (battle's peak)", menuBattle);
    std::printf("\n| case | atlas pages made | texture MB |\n| --- | ---: | ---: |\n");
    for (auto [what, r] : {std::pair<const char*, const Result*>{battleName, &battle}, {"boss stage", &boss},
                           {"menu", &menu}, {"upgrade", &upgrade}})
        if (r->ok) std::printf("| %-34s | %d of %d | %5.1f |\n", what, r->pagesMade, r->pages, r->pagesMadeMb);
    if (menuBattle.ok) {
        const Result& m = menuBattle;
        std::printf("| %-34s | %d of %d | %5.1f |\n", "menu -> battle", m.battlePages, m.pages, m.battlePagesMb);
        std::printf("\nmenu -> battle: the menu made %d pages; the change to the battle freed %d, the battle holds %d "
                    "(%.1f MB); back in the menu: %d freed, %d made\n",
                    m.menuPages, m.freedToBattle, m.battlePages, m.battlePagesMb, m.freedToMenu, m.backPages);
        std::printf("menu -> battle: the battle's peak RSS %.0f MB (the run's, with the menu's: %.0f MB)\n",
                    m.battlePeakMb, m.peakRssMb);
        std::printf("into the battle: slowest of its first 10 frames %.1f ms wall, the 10 together %.1f ms\n",
                    m.toBattleFrameMs, m.toBattleFirstFramesMs);
        std::printf("back in the menu: slowest of its first 10 frames %.1f ms wall (%.1f ms CPU), the 10 together "
                    "%.1f ms; a menu frame before: %.1f ms\n",
                    m.backFrameMs, m.backFrameCpuMs, m.backFirstFramesMs, m.menuFrameMs);
    }
    if (empty.ok && quad.ok && battle.ok) {
        std::printf("\nbattle frame CPU: %.2fx the full-screen quad (goal <= 1.5x), %.1fx the empty loop\n",
                    battle.cpuMedian / quad.cpuMedian, battle.cpuMedian / empty.cpuMedian);
        std::printf("battle renderer CPU: %.2fx the full-screen quad\n", battle.renderCpuMedian / quad.cpuMedian);
        std::printf("painted: battle %.2f, menu %.2f screens per frame (goal <= 1.3)\n", battle.painted, menu.painted);
        std::printf("peak RSS: battle %.0f MB, empty loop %.0f MB: +%.0f MB (goal <= +60 MB)\n", battle.peakRssMb,
                    empty.peakRssMb, battle.peakRssMb - empty.peakRssMb);
    }
    return empty.ok && quad.ok && (battle.ok || !want("battle")) && (boss.ok || !want("boss")) && (menu.ok || !want("menu")) &&
                   (upgrade.ok || !want("upgrade")) && (menuBattle.ok || !want("menubattle"))
               ? 0
               : 1;
}
