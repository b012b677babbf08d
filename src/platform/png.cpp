#include "platform/png.h"

#include <cstdio>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, bool opaque) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        std::fprintf(stderr, "png: %dx%d needs %zu bytes, got %zu\n", w, h,
                     static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0) * 4, rgba.size());
        return false;
    }
    const unsigned char* px = rgba.data();
    std::vector<unsigned char> rgb;
    if (opaque) {
        rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        for (size_t i = 0, n = rgb.size() / 3; i < n; ++i)
            for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
        px = rgb.data();
    }
    const int channels = opaque ? 3 : 4;
    // stb's own file writer reports success on a full disk: write through our FILE and check it.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = stbi_write_png_to_func(
                  [](void* file, void* data, int size) {
                      std::fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE*>(file));
                  },
                  f, w, h, channels, px, w * channels) != 0;
    ok = !std::ferror(f) && ok;
    return std::fclose(f) == 0 && ok;
}

}  // namespace eng
