/*
 * Turns RGBA pixels into a PNG file on disk. WritePng checks the buffer, strips alpha on request
 * and passes the pixels to an encoder picked at build time: stb_image_write under Emscripten,
 * otherwise Encode, which assembles the whole file in memory with zlib. Either way the bytes go
 * through a FILE that WritePng opens and closes, so failures end up in one result.
 */
#include "platform/png.h"

#include <cstdint>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#else
#include <zlib.h>
#endif

namespace eng {

namespace {

#ifndef __EMSCRIPTEN__
// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t n) {
    Put32(out, static_cast<uint32_t>(n));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (n) out.insert(out.end(), data, data + n);
    // The checksum covers the four type bytes and the data but not the length, hence the start at
    // `at` and n + 4.
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(n + 4))));
}

// zlib at its fastest level over rows filtered by their left neighbour ("sub"): a screenshot of a few
// megabytes in a few milliseconds, a little larger than the smallest file.
bool Encode(int w, int h, const unsigned char* px, int channels, std::vector<unsigned char>& out) {
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(channels);
    std::vector<unsigned char> raw((row + 1) * static_cast<size_t>(h));
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        unsigned char* o = &raw[y * (row + 1)];
        const unsigned char* in = px + y * row;
        // Each row starts with its filter type, 1 for "sub". Differences wrap modulo 256: 10 after
        // 20 is stored as 246, and the decoder's addition wraps back to 10.
        o[0] = 1;
        for (size_t i = 0; i < row; ++i)
            o[1 + i] = static_cast<unsigned char>(in[i] - (i >= static_cast<size_t>(channels) ? in[i - channels] : 0));
    }
    // Worst-case size, so the output always fits; compress2 then replaces it with the real length,
    // which IDAT uses.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.assign(kSignature, kSignature + 8);
    std::vector<unsigned char> ihdr;
    Put32(ihdr, static_cast<uint32_t>(w));
    Put32(ihdr, static_cast<uint32_t>(h));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then default compression and filtering, no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(channels == 4 ? 6 : 2), 0, 0, 0});
    Chunk(out, "IHDR", ihdr.data(), ihdr.size());
    Chunk(out, "IDAT", packed.data(), packedSize);
    Chunk(out, "IEND", nullptr, 0);
    return true;
}
#endif

}  // namespace

bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, bool opaque) {
    // The signs are tested first, since a negative size cast to size_t would become huge.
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
    // Written through our FILE and checked: a full disk shows only there.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
#ifdef __EMSCRIPTEN__
    bool ok = stbi_write_png_to_func(
                  [](void* file, void* data, int size) {
                      std::fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE*>(file));
                  },
                  f, w, h, channels, px, w * channels) != 0;
#else
    std::vector<unsigned char> file;
    bool ok = Encode(w, h, px, channels, file) && std::fwrite(file.data(), 1, file.size(), f) == file.size();
#endif
    // The stb callback cannot return a short write, so the stream's error flag is read here,
    // before fclose discards it.
    ok = !std::ferror(f) && ok;
    // fclose comes first in the condition so that it runs even after a failure; its flush can fail
    // too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace eng
