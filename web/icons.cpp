// The installed page's icons, drawn at build time from the game's own art: the first boss tank, the biggest
// vehicle the painters make, over the page's colours. Built with emcc for node (cmake/web.cmake runs it).
//   tanks_icons.js OUTDIR      writes OUTDIR/icon-192.png and OUTDIR/icon-512.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/sprite.h"

namespace game {
void RegisterArt(bool paint);  // the art's painters (art.h, in whichever part holds the art)
}

namespace {

struct Px {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Px At(const eng::Pixmap& pm, int x, int y) {
    if (x < 0 || y < 0 || x >= pm.w || y >= pm.h) return {};
    uint32_t v = pm.px[static_cast<size_t>(y) * static_cast<size_t>(pm.w) + static_cast<size_t>(x)];
    float a = static_cast<float>(v >> 24) / 255.0f;
    return {a * static_cast<float>(v & 255) / 255.0f, a * static_cast<float>((v >> 8) & 255) / 255.0f,
            a * static_cast<float>((v >> 16) & 255) / 255.0f, a};
}

// Bilinear, in premultiplied colour so the transparent edge does not darken the outline.
Px Sample(const eng::Pixmap& pm, float x, float y) {
    x -= 0.5f, y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Px p[4] = {At(pm, x0, y0), At(pm, x0 + 1, y0), At(pm, x0, y0 + 1), At(pm, x0 + 1, y0 + 1)};
    float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    Px o;
    for (int i = 0; i < 4; ++i) o.r += p[i].r * w[i], o.g += p[i].g * w[i], o.b += p[i].b * w[i], o.a += p[i].a * w[i];
    return o;
}

bool WriteIcon(const eng::Pixmap& art, int size, const std::string& path) {
    // The sprite fills 80 % of the width, a little below the middle, as a tank stands on the ground.
    const float scale = 0.8f * static_cast<float>(size) / static_cast<float>(art.w);
    const float left = (static_cast<float>(size) - static_cast<float>(art.w) * scale) * 0.5f;
    const float top = (static_cast<float>(size) - static_cast<float>(art.h) * scale) * 0.55f;
    const float ground = top + static_cast<float>(art.h) * scale * 0.9f;
    constexpr int kTaps = 4;  // per axis: a box filter over the footprint when shrinking
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A plain sky of the page's colour over a darker ground: flat areas keep the file small.
            const bool sky = static_cast<float>(y) < ground;
            const float br = sky ? 0.17f : 0.30f, bg = sky ? 0.21f : 0.24f, bb = sky ? 0.26f : 0.16f;
            Px s;
            for (int j = 0; j < kTaps; ++j)
                for (int i = 0; i < kTaps; ++i) {
                    float sx = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kTaps - left) / scale;
                    float sy = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kTaps - top) / scale;
                    Px p = Sample(art, sx, sy);
                    s.r += p.r, s.g += p.g, s.b += p.b, s.a += p.a;
                }
            constexpr float kN = 1.0f / (kTaps * kTaps);
            float a = s.a * kN;
            float out[3] = {s.r * kN + br * (1 - a), s.g * kN + bg * (1 - a), s.b * kN + bb * (1 - a)};
            unsigned char* d = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // 32 levels a channel: the art's flat colours survive, and the PNG is half the size.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<unsigned char>(std::lround(std::clamp(out[c], 0.0f, 1.0f) * 31) * 255 / 31);
            d[3] = 255;
        }
    }
    return eng::WritePng(path, size, size, rgba, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tanks_icons OUTDIR\n");
        return 2;
    }
    game::RegisterArt(true);
    const eng::SpriteInfo* boss = nullptr;
    for (const eng::SpriteInfo& s : eng::Sprites::All())
        if (s.def.name.rfind("boss_", 0) == 0 && s.def.paint) {
            boss = &s;
            break;
        }
    if (!boss) {
        std::fprintf(stderr, "tanks_icons: the art has no boss sprite\n");
        return 1;
    }
    eng::Pixmap art(boss->def.w, boss->def.h);
    boss->def.paint(art);
    const std::string dir = argv[1];
    for (int size : {192, 512}) {
        std::string path = dir + "/icon-" + std::to_string(size) + ".png";
        if (!WriteIcon(art, size, path)) {
            std::fprintf(stderr, "tanks_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
