// Paints the game's art and packs it exactly as the renderer does, and writes each sprite's trimmed size
// (src/backend/atlas_layout.inc), so the game knows every place before it paints anything. With --check it
// only compares, for the test that fails when the art changed and the layout did not.
//   atlas_layout [--font TTF] OUT.inc          atlas_layout [--font TTF] --check FILE.inc
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/art.h"
#include "backend/render_gl.h"

namespace {
constexpr const char* kRegenerate = "cmake --build --preset release --target atlas_layout";
constexpr int kPageSize = 2048;  // what the renderer asks of every GPU
}  // namespace

int main(int argc, char** argv) {
    std::string fontPath = TANKS_FONT;
    if (argc > 2 && std::string(argv[1]) == "--font") {
        fontPath = argv[2];
        argc -= 2, argv += 2;
    }
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: atlas_layout [--font TTF] OUT.inc | atlas_layout [--font TTF] --check FILE.inc\n");
        return 2;
    }
    const std::string path = argv[argc - 1];
    game::RegisterArt(true);
    eng::SdfFont font;
    if (!font.Load(fontPath)) return 1;
    eng::Atlas atlas;
    if (!eng::BuildAtlas(eng::Sprites::All(), &font, kPageSize, atlas)) return 1;
    const std::string text = eng::AtlasLayoutSource(atlas.layout);
    if (check) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream had;
        had << in.rdbuf();
        if (had.str() == text) return 0;
        std::fprintf(stderr,
                     "%s is stale: the art's sizes changed (the game still looks right, but paints every sprite "
                     "twice at start). Regenerate it with:\n    %s\n",
                     path.c_str(), kRegenerate);
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out.fail()) {
        std::fprintf(stderr, "atlas_layout: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("atlas_layout: %zu sprites on %zu pages written to %s\n",
                atlas.layout.places.size() - 1 - static_cast<size_t>(atlas.layout.glyphs),
                atlas.layout.pageSizes.size(), path.c_str());
    return 0;
}
