// Screenshots: a PNG any reader takes, holding exactly the pixels given.
#include "platform/png.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Big-endian, as PNG stores its numbers: the bytes 00 00 01 4d give 333. The casts make the top
// byte shift as unsigned, not as int.
uint32_t Be32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// A reader of what the writer makes (8-bit RGB or RGBA, any of the five filters); false when the file is
// not a well-formed PNG.
bool Decode(const std::vector<unsigned char>& f, int& w, int& h, int& channels, std::vector<unsigned char>& px) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return false;
    std::vector<unsigned char> idat;
    bool ended = false;
    for (size_t at = 8; at < f.size();) {
        // A chunk has 12 bytes besides its data: length, type and CRC, 4 each. Checking for them
        // first keeps the subtraction below from wrapping round.
        if (f.size() - at < 12) return false;
        const uint32_t n = Be32(&f[at]);
        if (f.size() - at - 12 < n) return false;
        const std::string type(f.begin() + static_cast<long>(at) + 4, f.begin() + static_cast<long>(at) + 8);
        // The CRC covers the type and the data but not the length, so it starts at + 4 and runs
        // for n + 4 bytes.
        if (crc32(0, &f[at + 4], n + 4) != Be32(&f[at + 8 + n])) return false;
        const unsigned char* d = &f[at + 8];
        if (type == "IHDR") {
            w = static_cast<int>(Be32(d)), h = static_cast<int>(Be32(d + 4));
            if (d[8] != 8 || (d[9] != 2 && d[9] != 6) || d[10] || d[11] || d[12]) return false;
            channels = d[9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // unpacking.
            idat.insert(idat.end(), d, d + n);
        } else if (type == "IEND") {
            // Bytes after IEND, or data inside it, leave this false and the file is refused.
            ended = at + 12 == f.size();
        }
        at += 12 + n;
    }
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(channels);
    // A filter byte stands in front of each row: 333 x 17 in RGB takes (999 + 1) * 17 = 17000
    // bytes.
    std::vector<unsigned char> raw((row + 1) * static_cast<size_t>(h));
    uLongf got = raw.size();
    // got goes in as the room available and comes back as the bytes unpacked, so a stream that is
    // too short shows as a difference.
    if (!ended || uncompress(raw.data(), &got, idat.data(), idat.size()) != Z_OK || got != raw.size()) return false;
    px.assign(row * static_cast<size_t>(h), 0);
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        const unsigned char f0 = raw[y * (row + 1)];
        const unsigned char* in = &raw[y * (row + 1) + 1];
        unsigned char* o = &px[y * row];
        const unsigned char* up = y ? o - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // The left, upper and upper-left neighbours, a whole pixel away, and 0 outside the
            // image. They are read from decoded output, so the bytes must be walked in this order.
            const int a = i >= static_cast<size_t>(channels) ? o[i - channels] : 0, b = up ? up[i] : 0,
                      c = up && i >= static_cast<size_t>(channels) ? up[i - channels] : 0;
            int pred = 0;
            switch (f0) {
                case 0: break;
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    // Paeth: the neighbour nearest to a + b - c, ties going to a, then b. With a =
                    // 10, b = 20, c = 15, p is 15 and c wins.
                    pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: return false;
            }
            // The sum wraps at 256, as PNG filters need: 200 + 100 is stored as 44.
            o[i] = static_cast<unsigned char>(in[i] + pred);
        }
    }
    return true;
}

}  // namespace

TEST(Png, HoldsExactlyThePixelsGiven) {
    const std::string path = (std::filesystem::temp_directory_path() / ("png_test_" + std::to_string(getpid()) + ".png")).string();
    struct Case {
        int w, h;
        bool opaque;
    };
    for (const Case& c : {Case{1, 1, false}, Case{7, 3, true}, Case{64, 40, false}, Case{333, 17, true}}) {
        std::vector<unsigned char> rgba(static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4);
        uint32_t s = 12345;
        for (size_t i = 0; i < rgba.size(); ++i) {
            s = s * 1103515245u + 12345u;
            // Of every 97 bytes, 50 are noise and 47 a slow ramp, so the pixels hold both rough
            // and smooth runs. Opaque cases get alpha 255, which the comparison below leaves out.
            rgba[i] = i % 4 == 3 && c.opaque ? 255 : static_cast<unsigned char>(i % 97 < 50 ? s >> 24 : i / 4);
        }
        ASSERT_TRUE(eng::WritePng(path, c.w, c.h, rgba, c.opaque)) << c.w << "x" << c.h;
        std::ifstream f(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(f), {}};
        int w = 0, h = 0, ch = 0;
        std::vector<unsigned char> px;
        ASSERT_TRUE(Decode(bytes, w, h, ch, px)) << c.w << "x" << c.h;
        EXPECT_TRUE(w == c.w && h == c.h && ch == (c.opaque ? 3 : 4));
        std::vector<unsigned char> want;
        for (size_t i = 0; i < rgba.size(); ++i)
            if (!c.opaque || i % 4 != 3) want.push_back(rgba[i]);
        EXPECT_EQ(px, want) << c.w << "x" << c.h;
    }
    std::filesystem::remove(path);
}

TEST(Png, RefusesWrongSizesAndUnwritablePaths) {
    std::vector<unsigned char> rgba(4 * 4 * 4, 9);
    // The buffer holds 64 bytes, right for 4 x 4, while 4 x 5 would need 80.
    EXPECT_FALSE(eng::WritePng("/tmp/never-written.png", 4, 5, rgba));
    EXPECT_FALSE(eng::WritePng("/tmp/never-written.png", 0, 4, rgba));
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));
    EXPECT_FALSE(eng::WritePng("/nonexistent-dir/shot.png", 4, 4, rgba));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(eng::WritePng("/dev/full", 4, 4, rgba));  // a full disk
    }
}
