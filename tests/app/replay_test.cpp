/*
 * Turns recordings into text, saves them to a temporary file and checks what LoadReplay makes of
 * them. A recording is a header line followed by one JSON object per line; LoadReplay returns a
 * verdict and fills a Replay or an error text. Header gives a valid first line for the running
 * version, so a test adds just the lines it is about.
 */
#include "app/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// path is returned. A second call with the same name overwrites the file.
std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string Header() {
    game::ReplayHeader h;
    h.version = TANKS_VERSION;
    h.seed = 42;
    h.screenW = 1280, h.screenH = 720;
    h.scene = "Menu";
    h.today = "2026-01-31";
    // The quotes and the newline test the escaping: a raw newline would break the header, which
    // must stay on one line.
    h.profile = {{"coins", true, -5, {}}, {"name", false, 0, "Ann \"A\"\n"}};
    return game::HeaderLine(h);
}

TEST(Replay, WrittenLinesReadBack) {
    using K = eng::InputEvent::Kind;
    // 10.25 and 700.5 are exact in binary, but 0.1f and -0.3f are not: they must be written with
    // enough digits for the == below to hold.
    const eng::InputEvent events[] = {
        {K::Down, 3, 0, {10.25f, 700.5f}, true},
        {K::Move, 3, 0, {11, 701}, false},
        {K::Up, 3, 0, {12, 702}, false},
        {K::Key, static_cast<long>(eng::Key::P), 0, {}, true},
        {K::PadButton, 1, 2, {}, true},
        {K::Stick, 0, 0, {0.1f, -0.3f}, false},
        {K::Focus, 0, 0, {}, true},
    };
    std::string text = Header() + "\n";
    for (const auto& e : events) text += game::EventLine(7, e) + "\n";
    text += "{\"f\":9,\"dt\":0.02}\n{\"end\":10}\n";
    game::Replay r;
    std::string error;
    ASSERT_EQ(game::LoadReplay(WriteTemp("ok.rec", text), r, error), game::ReplayLoad::Ok) << error;
    EXPECT_EQ(r.header.seed, 42u);
    EXPECT_EQ(r.header.today, "2026-01-31");
    ASSERT_EQ(r.header.profile.size(), 2u);
    EXPECT_EQ(r.header.profile[0].i, -5);
    EXPECT_EQ(r.header.profile[1].s, "Ann \"A\"\n");
    ASSERT_EQ(r.frames[7].events.size(), std::size(events));
    for (size_t i = 0; i < std::size(events); ++i) {
        const eng::InputEvent &a = events[i], &b = r.frames[7].events[i];
        EXPECT_TRUE(a.kind == b.kind && a.id == b.id && a.button == b.button && a.on == b.on && a.v.x == b.v.x &&
                    a.v.y == b.v.y)
            << i;
    }
    EXPECT_DOUBLE_EQ(r.frames[9].dt, 0.02);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.end, 10u);
}

// A file from a bug report is read with care: every fault is a refusal with the line, never a crash.
TEST(Replay, RefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::string text;
        game::ReplayLoad want;
    };
    const std::string h = Header() + "\n";
    // Cases that begin with h have a good header, so the fault must be found in a later line. The
    // coins value, 4294967296, is 2^32, one more than 32 unsigned bits can hold.
    const Case cases[] = {
        {"empty", "", game::ReplayLoad::Unreadable},
        {"no header", "{\"f\":1,\"key\":\"P\",\"down\":true}\n", game::ReplayLoad::Unreadable},
        {"other version", "{\"replay\":1,\"version\":\"0.0.1\",\"seed\":1,\"screen\":[64,64]}\n",
         game::ReplayLoad::OtherVersion},
        {"a value of the wrong kind",
         "{\"replay\":1,\"version\":\"" TANKS_VERSION "\",\"seed\":1,\"screen\":[640,480],"
         "\"bot\":\"yes\"}\n",
         game::ReplayLoad::Unreadable},
        {"an unknown key name", h + "{\"f\":1,\"key\":\"Q\",\"down\":true}\n", game::ReplayLoad::Unreadable},
        {"frames going back", h + "{\"f\":5,\"focus\":\"lost\"}\n{\"f\":4,\"focus\":\"back\"}\n",
         game::ReplayLoad::Unreadable},
        {"a pad that is not there", h + "{\"f\":1,\"pad\":2,\"stick\":[0,0]}\n", game::ReplayLoad::Unreadable},
        {"a broken line", h + "{\"f\":1,\n", game::ReplayLoad::Unreadable},
        {"a profile value too big",
         "{\"replay\":1,\"version\":\"" TANKS_VERSION "\",\"seed\":1,\"screen\":[640,480],"
         "\"profile\":{\"coins\":4294967296}}\n",
         game::ReplayLoad::Unreadable},
    };
    for (const Case& c : cases) {
        game::Replay r;
        std::string error;
        EXPECT_EQ(game::LoadReplay(WriteTemp("bad.rec", c.text), r, error), c.want) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Replay, ACutRecordingPlaysToItsLastInput) {
    game::Replay r;
    std::string error;
    std::string text = Header() + "\n{\"f\":30,\"focus\":\"lost\"}\n";
    ASSERT_EQ(game::LoadReplay(WriteTemp("cut.rec", text), r, error), game::ReplayLoad::Ok) << error;
    // With no end line the end is worked out from the last input: frame 30 gives 31.
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.end, 31u);
}

}  // namespace
