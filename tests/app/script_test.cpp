/*
 * Parses scripts of one JSON object per line and checks that good ones give a Script, while bad
 * ones give nothing and an error naming the line. No step is run here.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace {

TEST(Script, ReadsEveryStepAndSkipsComments) {
    std::string error;
    // A hold takes a direction name or a pair of numbers. 2024 is a leap year, so its 29 February
    // is a date.
    auto s = game::Script::Parse(
        "{\"comment\": \"a tour\"}\n"
        "\n"
        "{\"tap\": \"Tabs/SHOP\", \"timeout\": 2}\n"
        "{\"hold\": \"left\", \"seconds\": 1.5}\n"
        "{\"hold\": [3, 4], \"seconds\": 1}\n"
        "{\"wait\": 0.25}\n"
        "{\"scene\": \"Battle\"}\n"
        "{\"today\": \"2024-02-29\"}\n",
        error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->done());
}

// A bad line names itself, so a test's author finds it.
TEST(Script, RefusesWhatIsNotAStep) {
    struct Case {
        const char* text;
        const char* error;
    };
    // 2100 divides by 100 but not by 400, so it has no 29 February.
    const Case cases[] = {
        {"{\"tap\": \"A\"}\nnot json\n", "line 2: not a JSON object"},
        {"[1, 2]\n", "line 1: not a JSON object"},
        {"{\"jump\": 1}\n", "line 1: no step"},
        {"{\"tap\": \"\"}\n", "line 1: \"tap\" needs a button name"},
        {"{\"hold\": \"sideways\", \"seconds\": 1}\n", "line 1: \"hold\" needs right"},
        {"{\"hold\": \"up\"}\n", "line 1: \"hold\" needs \"seconds\""},
        {"{\"wait\": -1}\n", "line 1: \"wait\" needs seconds"},
        {"{\"wait\": \"soon\"}\n", "line 1: \"wait\" needs seconds"},
        {"{\"today\": \"2026-02-30\"}\n", "line 1: \"today\" needs a date"},
        {"{\"today\": \"2026-2-3\"}\n", "line 1: \"today\" needs a date"},
        {"{\"today\": \"2100-02-29\"}\n", "line 1: \"today\" needs a date"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(game::Script::Parse(c.text, error)) << c.text;
        // rfind from position 0 can match just at the start, so this is a prefix test and the
        // message may say more.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(Script, AnEmptyScriptIsDoneAtOnce) {
    std::string error;
    auto s = game::Script::Parse("", error);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->done());
}

}  // namespace
