// Painted pieces kept between starts: what a later start reads back is what painting gives, and a file that
// is torn, damaged, of another build or of other sprites is never read.
#include "backend/piece_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "backend/atlas_painters.h"

using namespace eng;

namespace {

SpriteInfo Painted(const std::string& name, int w, int h, std::function<void(Pixmap&)> paint) {
    SpriteInfo s;
    s.def.name = name;
    s.def.w = w, s.def.h = h;
    s.def.paint = std::move(paint);
    return s;
}

// Opaque, trimmed to a speck, blank, and one with strips.
std::vector<SpriteInfo> Fixture() {
    // The tests below reach these by index, and the cache matches its records to names by
    // position, so a change of order changes what they check.
    std::vector<SpriteInfo> v;
    v.push_back(Painted("solid", 40, 30, [](Pixmap& p) {
        for (auto& c : p.px) c = 0xFF2040C0u;
    }));
    // The top byte is the alpha, here 0x5A or 90: a single half-clear pixel, so trimming has
    // almost the whole picture to cut away.
    v.push_back(Painted("speck", 20, 20, [](Pixmap& p) { p.at(7, 11) = 0x5A030201u; }));
    v.push_back(Painted("blank", 16, 16, nullptr));
    v.push_back(Painted("hills", 300, 120, [](Pixmap& p) {
        // x ends at 299, so x / 7 reaches 42 and the top edge moves between rows 40 and 82. Rows
        // past 100 are opaque, those above have alpha 0xC8. The low bits hold x, which makes the
        // columns differ and is too small to touch the alpha.
        for (int x = 0; x < p.w; ++x)
            for (int y = 40 + (x / 7) % 50; y < p.h; ++y) p.at(x, y) = (y > 100 ? 0xFF000000u : 0xC8000000u) | x;
    }));
    return v;
}

std::vector<std::string> Names(const std::vector<SpriteInfo>& v) {
    std::vector<std::string> n;
    for (const SpriteInfo& s : v) n.push_back(s.def.name);
    return n;
}

// Plain == throughout, with no tolerance: a piece read back has to be the painted one exactly.
void ExpectSame(const AtlasPiece& a, const AtlasPiece& b, const std::string& what) {
    EXPECT_TRUE(a.px.w == b.px.w && a.px.h == b.px.h && a.px.px == b.px.px) << what;
    EXPECT_TRUE(a.fullW == b.fullW && a.fullH == b.fullH && a.keepX == b.keepX && a.keepY == b.keepY) << what;
    EXPECT_TRUE(a.scale == b.scale && a.opaque == b.opaque && a.empty == b.empty && a.strips == b.strips) << what;
}

class PieceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pieces.XXXXXX").string();
        // mkdtemp writes the real name over the X's, so it needs a buffer it may change, and tmpl
        // holds the folder's name afterwards. Each test gets a folder of its own, so no file is
        // left over from another.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/sub/atlas-pieces";  // its folder is made when missing
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Records every piece as a run of the game does, through the painters.
    void Record(const std::string& key) {
        auto cache = std::make_shared<PieceCache>(path_, key, Names(sprites_));
        // Record needs a path with no file that this key can read, or there would be nothing to
        // record. A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_FALSE(cache->loaded());
        ASSERT_TRUE(cache->recording());
        AtlasPainters painters(sprites_, 256, 2, 24u << 20, cache);
        // The recording is complete once each piece has been taken, while the painters are still
        // alive.
        for (size_t i = 0; i < sprites_.size(); ++i) painters.Take(i);
        EXPECT_FALSE(cache->recording());
    }
    std::vector<unsigned char> Bytes() {
        std::ifstream f(path_, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an
        // empty vector.
        return {std::istreambuf_iterator<char>(f), {}};
    }
    void Write(const std::vector<unsigned char>& b) {
        // The old content is cut off first, so shorter bytes leave no old tail. The stream closes
        // on return, before a test opens the file again. The folder must exist already.
        std::ofstream f(path_, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    std::vector<SpriteInfo> sprites_ = Fixture();
    std::string dir_, path_;
};

}  // namespace

TEST_F(PieceCacheTest, ALaterStartReadsWhatPaintingGives) {
    Record("build-a");
    // A new object with the same key and names, so what it returns can come just from the file.
    PieceCache cache(path_, "build-a", Names(sprites_));
    ASSERT_TRUE(cache.loaded());
    EXPECT_FALSE(cache.recording());
    for (size_t i = 0; i < sprites_.size(); ++i) {
        AtlasPiece got;
        ASSERT_TRUE(cache.Get(i, got)) << sprites_[i].def.name;
        ExpectSame(got, PaintAtlasPiece(sprites_[i].def, 256), sprites_[i].def.name);
    }
    AtlasPiece none;
    // One past the last sprite is refused rather than read.
    EXPECT_FALSE(cache.Get(sprites_.size(), none));
    // Painters reading it hand back the same pieces.
    auto shared = std::make_shared<PieceCache>(path_, "build-a", Names(sprites_));
    AtlasPainters painters(sprites_, 256, 2, 24u << 20, shared);
    for (size_t i = 0; i < sprites_.size(); ++i)
        ExpectSame(painters.Take(i), PaintAtlasPiece(sprites_[i].def, 256), sprites_[i].def.name);
}

TEST_F(PieceCacheTest, AnotherBuildOrOtherSpritesReadNothingAndMakeItAnew) {
    Record("build-a");
    std::vector<std::string> renamed = Names(sprites_);
    renamed[1] = "dot";
    std::vector<std::string> fewer = Names(sprites_);
    fewer.pop_back();
    // First another key with the same names, then the same key with one name fewer: either
    // difference is enough to refuse the file.
    for (const auto& [key, names] : {std::pair{std::string("build-b"), Names(sprites_)},
                                     std::pair{std::string("build-a"), fewer}}) {
        // This cache is dropped without a piece recorded, and that must leave the old file alone:
        // it is loaded again right after the loop.
        PieceCache cache(path_, key, names);
        EXPECT_FALSE(cache.loaded()) << key << " " << names.size();
        EXPECT_TRUE(cache.recording());
    }
    // A renamed sprite under the same key: its record is refused, the others still read.
    PieceCache cache(path_, "build-a", renamed);
    // The number of names still fits, so the file opens; the names themselves are compared piece
    // by piece in Get.
    ASSERT_TRUE(cache.loaded());
    AtlasPiece pc;
    EXPECT_FALSE(cache.Get(1, pc));
    EXPECT_TRUE(cache.Get(0, pc));
    // A run of the new build replaces the file; the old build's then reads nothing.
    Record("build-b");
    EXPECT_TRUE(PieceCache(path_, "build-b", Names(sprites_)).loaded());
    EXPECT_FALSE(PieceCache(path_, "build-a", Names(sprites_)).loaded());
}

TEST_F(PieceCacheTest, TornOrDamagedFilesAreNeverRead) {
    Record("k");
    const std::vector<unsigned char> good = Bytes();
    // Keeps the offsets below inside the file: with 201 bytes, size - 40 is 161 and the middle is
    // 100.
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"torn in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}});
    cases.push_back({"last byte missing", {good.begin(), good.end() - 1}});
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    std::vector<unsigned char> head = good;
    head[0] ^= 1;
    cases.push_back({"not ours", head});
    std::vector<unsigned char> index = good;
    index[good.size() - 40] ^= 0x10;  // within the index
    cases.push_back({"index damaged", index});
    for (const Case& c : cases) {
        Write(c.bytes);
        PieceCache cache(path_, "k", Names(sprites_));
        EXPECT_FALSE(cache.loaded()) << c.what;
    }
    // A damaged picture: that piece is refused (and painted instead), the rest still read.
    std::vector<unsigned char> pixel = good;
    // Pictures are checked when they are fetched, not when the file is opened. The file therefore
    // still loads, and just the piece that holds the changed byte fails.
    pixel[good.size() / 2] ^= 0x01;
    Write(pixel);
    PieceCache cache(path_, "k", Names(sprites_));
    ASSERT_TRUE(cache.loaded());
    int refused = 0;
    for (size_t i = 0; i < sprites_.size(); ++i) {
        AtlasPiece pc;
        refused += !cache.Get(i, pc);
    }
    EXPECT_EQ(refused, 1);
}

TEST_F(PieceCacheTest, AnUnfinishedRunLeavesNoFile) {
    {
        auto cache = std::make_shared<PieceCache>(path_, "k", Names(sprites_));
        // With no worker threads nothing is painted ahead, so after one Take the other three
        // pieces are still missing and the recording cannot be complete.
        AtlasPainters painters(sprites_, 256, 0, 24u << 20, cache);
        painters.Take(0);
        EXPECT_TRUE(cache->recording());
    }
    // The painters and the cache are gone by now, so whatever they clean up at their end has been
    // done.
    EXPECT_FALSE(std::filesystem::exists(path_));
    std::vector<std::string> left;
    // Looks for partly written files under other names too. The iterator throws if the folder is
    // missing, so the run must have made it.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path()))
        left.push_back(e.path().string());
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(left.empty()) << left.front();
    // Nowhere to put it: nothing is recorded, and nothing fails.
    PieceCache nowhere("", "k", Names(sprites_));
    EXPECT_FALSE(nowhere.loaded());
    EXPECT_FALSE(nowhere.recording());
}

TEST(PieceCacheKey, NamesThisBuild) {
    const std::string id = PieceCache::BuildId();
    ASSERT_FALSE(id.empty()) << "the game is linked with a build id";
    std::vector<SpriteInfo> sprites = Fixture();
    const std::string key = PieceCache::KeyFor(sprites, 256);
    // The key starts with the build id, so a file from another build does not match. The size
    // limit and the sprites' sizes are part of it too, as the next checks show.
    EXPECT_EQ(key.rfind(id, 0), 0u);
    EXPECT_NE(key, PieceCache::KeyFor(sprites, 512));
    sprites[0].def.w += 1;
    EXPECT_NE(key, PieceCache::KeyFor(sprites, 256));
}

TEST(PieceCacheKey, LivesInTheUsersCacheFolder) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the environment is changed, since setenv may invalidate what getenv returned.
    // After this the two pointers serve just to tell whether a variable was set.
    const std::string keepXdg = xdg ? xdg : "", keepHome = home ? home : "";
    struct Case {
        const char *xdg, *home, *want;
    };
    // A relative XDG_CACHE_HOME is passed over in favour of HOME, as an unset one is. With neither
    // set there is no path at all.
    for (const Case& c : {Case{"/c", "/h", "/c/tanks/atlas-pieces"}, Case{"rel", "/h", "/h/.cache/tanks/atlas-pieces"},
                          Case{nullptr, "/h", "/h/.cache/tanks/atlas-pieces"}, Case{nullptr, nullptr, ""}}) {
        c.xdg ? setenv("XDG_CACHE_HOME", c.xdg, 1) : unsetenv("XDG_CACHE_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // EXPECT rather than ASSERT, so a failure does not leave the test before the environment
        // is put back.
        EXPECT_EQ(PieceCache::DefaultPath(), c.want) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    // A variable that was unset is removed again, not set to an empty text, so later tests in this
    // process see what they would have seen.
    xdg ? setenv("XDG_CACHE_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    home ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(PieceCacheTest, AFontReadBackIsGlyphForGlyphTheOneBakedFromItsFileAndADamagedOneIsBakedAgain) {
    if (PieceCache::BuildId().empty()) GTEST_SKIP() << "this build has no build id: nothing is cached";
    SdfFont baked;
    ASSERT_TRUE(baked.Load(TANKS_FONT));
    const std::string path = dir_ + "/glyph-fields";
    auto expectBaked = [&](const SdfFont& f) {
        // The sizes must agree before the loop uses one index for both fonts. A failure here
        // leaves just the lambda.
        ASSERT_EQ(f.glyphs().size(), baked.glyphs().size());
        for (size_t i = 0; i < f.glyphs().size(); ++i) {
            const SdfFont::Glyph &a = f.glyphs()[i], &b = baked.glyphs()[i];
            EXPECT_TRUE(a.codepoint == b.codepoint && a.advance == b.advance && a.x0 == b.x0 && a.y0 == b.y0 &&
                        a.bitmap.w == b.bitmap.w && a.bitmap.h == b.bitmap.h && a.bitmap.px == b.bitmap.px)
                << "glyph U+" << std::hex << b.codepoint;
        }
        // Kerning and ascent are held outside the glyphs, so they are compared on their own.
        EXPECT_EQ(f.Kern(f.Find('A'), f.Find('V')), baked.Kern(baked.Find('A'), baked.Find('V')));
        EXPECT_EQ(f.ascent(), baked.ascent());
    };
    // The first start bakes and records, the next reads; then a flipped byte in a field is baked again.
    for (const bool expectRead : {false, true, false}) {
        SdfFont f;
        // Starts as the opposite of what is expected, so the check fails if LoadFont does not set
        // it.
        bool readBack = !expectRead;
        ASSERT_TRUE(LoadFont(f, TANKS_FONT, path, &readBack));
        EXPECT_EQ(readBack, expectRead);
        expectBaked(f);
        if (expectRead) {
            std::ifstream in(path, std::ios::binary);
            // The whole file is in memory before out is opened, because opening with trunc empties
            // it. The changed file is closed at the end of this block, before the next round loads
            // it.
            std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
            ASSERT_GT(b.size(), 4096u);
            b[b.size() / 2] ^= 0x40;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
    }
}

TEST_F(PieceCacheTest, SoundsReadBackAreSampleForSampleTheSavedOnesAndAForeignOrDamagedFileIsNot) {
    auto clip = [](const std::string& name, int rate, std::vector<int16_t> pcm) {
        auto c = std::make_shared<AudioClip>();
        c->name = name, c->sampleRate = rate, c->pcm = std::move(pcm), c->peak = 0.25f;
        return ClipRef(c);
    };
    // The samples include both ends of the 16-bit range, and one clip has none: it must be saved
    // and found like the others.
    const std::vector<ClipRef> clips = {clip("shot", 44100, {1, -2, 32767, -32768}), clip("music_menu", 22050, {}),
                                        clip("hit", 44100, {7})};
    const std::string path = dir_ + "/sub/sounds";
    // Nothing has made the sub folder yet in this test, so Save has to make it.
    ASSERT_TRUE(ClipCache(path, "build-a").Save(clips));
    const ClipCache back(path, "build-a");
    ASSERT_TRUE(back.loaded());
    for (const ClipRef& c : clips) {
        AudioClip got;
        got.name = c->name;
        // Get finds the clip by the name already in got. The sample put here must be gone
        // afterwards, or the clip would hold old floats beside the 16-bit samples read back.
        got.samples = {0.5f};
        ASSERT_TRUE(back.Get(got)) << c->name;
        EXPECT_TRUE(got.pcm == c->pcm && got.sampleRate == c->sampleRate && got.peak == c->peak && got.samples.empty())
            << c->name;
    }
    AudioClip missing;
    missing.name = "nope";
    EXPECT_FALSE(back.Get(missing));
    EXPECT_FALSE(ClipCache(path, "build-b").loaded());

    // A clip not yet held as 16-bit samples: nothing is written.
    auto floats = std::make_shared<AudioClip>();
    floats->samples = {0.1f};
    EXPECT_FALSE(ClipCache(dir_ + "/floats", "build-a").Save({floats}));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/floats"));

    // Any byte changed, or the file cut anywhere: never read.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> good{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // Write goes to path_, so the member is pointed at the sounds file for the loop.
    path_ = path;
    // Unlike the painted pieces, the sounds are checked as a whole on opening, so one changed byte
    // refuses the file. The clips hold five samples, or ten bytes, between them: each byte of the
    // file costs two writes and two loads, so larger clips would make this loop slow.
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<unsigned char> b = good;
        b[i] ^= 0x10;
        Write(b);
        EXPECT_FALSE(ClipCache(path, "build-a").loaded()) << "byte " << i << " changed";
        b = good;
        // The cuts run from an empty file, at i = 0, to one that lacks just its last byte.
        b.resize(i);
        Write(b);
        EXPECT_FALSE(ClipCache(path, "build-a").loaded()) << "cut at " << i;
    }
}
