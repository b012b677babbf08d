// Paints every sprite straight from its painter (no piece cache, no atlas) and prints, per sprite, the
// painting time, a hash of the painted pixels and the trimmed size the atlas keeps; then the time of the
// whole set and of the sprites the Menu scene's first frame draws. Two builds that print the same hashes
// paint the same pictures, bit for bit: compare the output without the times (--no-times).
//   art_paint [--runs N] [--screen WxH] [--no-times] [--only TEXT] [--menu]
// (--only: the sprites whose name has TEXT; --menu: the menu's first frame's only)
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/art.h"
#include "backend/render_gl.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "scenes/game_scenes.h"

namespace {

uint64_t Hash(const eng::Pixmap& p) {  // FNV-1a over the size and the pixels
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i, v >>= 8) h = (h ^ (v & 255u)) * 1099511628211ull;
    };
    add(static_cast<uint32_t>(p.w)), add(static_cast<uint32_t>(p.h));
    for (uint32_t v : p.px) add(v);
    return h;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sprites the Menu scene's first frame draws, as the renderer collects them before that frame.
std::vector<bool> MenuFirstFrame(int w, int h) {
    eng::ProfileStore store(":memory:");
    eng::StandInAdService ads;
    eng::EngineConfig cfg;
    cfg.screenW = w, cfg.screenH = h;
    eng::Engine engine(cfg, store, ads);
    engine.log.echo = false;
    engine.LoadScene("Menu");
    eng::DrawList list;
    engine.scene()->BuildDrawList(list, w, h);
    std::vector<bool> used(eng::Sprites::All().size(), false);
    for (const auto* items : {&list.world, &list.ui})
        for (const eng::DrawItem& it : *items)
            if (it.kind == eng::DrawItem::Quad && it.quad.sprite >= 0 && static_cast<size_t>(it.quad.sprite) < used.size())
                used[static_cast<size_t>(it.quad.sprite)] = true;
    return used;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, sw = 1280, sh = 720;
    bool times = true;
    std::string only;
    bool menuOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--screen" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &sw, &sh) == 2) {
            ++i;
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--menu") {
            menuOnly = true;
        } else if (a == "--no-times") {
            times = false;
        } else {
            std::fprintf(stderr, "usage: art_paint [--runs N] [--screen WxH] [--no-times] [--only TEXT] [--menu]\n");
            return 2;
        }
    }
    game::RegisterArt(true);
    game::RegisterAllScenes();
    const std::vector<bool> menu = MenuFirstFrame(sw, sh);
    const std::vector<eng::SpriteInfo>& all = eng::Sprites::All();
    const size_t n = all.size();
    std::vector<std::vector<double>> ms(n);
    std::vector<double> whole, menuSet;
    std::vector<uint64_t> hashes(n);
    for (int r = 0; r < runs; ++r) {
        double sum = 0, menuSum = 0;
        for (size_t i = 0; i < n; ++i) {
            const eng::SpriteDef& d = all[i].def;
            if ((!only.empty() && d.name.find(only) == std::string::npos) || (menuOnly && !menu[i])) continue;
            eng::Pixmap p(std::max(1, d.w), std::max(1, d.h));
            const auto t0 = std::chrono::steady_clock::now();
            if (d.paint) d.paint(p);
            const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ms[i].push_back(t);
            sum += t;
            if (menu[i]) menuSum += t;
            const uint64_t h = Hash(p);
            if (r > 0 && h != hashes[i]) {
                std::fprintf(stderr, "art_paint: %s paints differently from one run to the next\n", d.name.c_str());
                return 1;
            }
            hashes[i] = h;
        }
        whole.push_back(sum), menuSet.push_back(menuSum);
    }
    size_t menuCount = 0;
    for (size_t i = 0; i < n; ++i) {
        const eng::SpriteDef& d = all[i].def;
        if ((!only.empty() && d.name.find(only) == std::string::npos) || (menuOnly && !menu[i])) continue;
        const eng::AtlasPiece pc = eng::PaintAtlasPiece(d, 2048);
        const int tw = pc.empty ? 0 : pc.px.w, th = pc.empty ? 0 : pc.px.h;
        menuCount += menu[i];
        if (times)
            std::printf("%-28s %5dx%-5d trim %5dx%-5d %c %016" PRIx64 " %9.3f ms\n", d.name.c_str(), d.w, d.h, tw, th,
                        menu[i] ? 'M' : '.', hashes[i], Median(ms[i]));
        else
            std::printf("%-28s %5dx%-5d trim %5dx%-5d %c %016" PRIx64 "\n", d.name.c_str(), d.w, d.h, tw, th,
                        menu[i] ? 'M' : '.', hashes[i]);
    }
    if (times) {
        // The fastest run beside the median: on a busy machine it moves less.
        std::printf("whole set: %zu sprites, %.1f ms (median of %d; fastest %.1f)\n", n, Median(whole), runs,
                    *std::min_element(whole.begin(), whole.end()));
        std::printf("menu's first frame at %dx%d: %zu sprites, %.1f ms (median of %d; fastest %.1f)\n", sw, sh,
                    menuCount, Median(menuSet), runs, *std::min_element(menuSet.begin(), menuSet.end()));
    }
    return 0;
}
