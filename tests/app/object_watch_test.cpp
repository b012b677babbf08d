#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot_parts.h"
#include "platform/headless_fixture.h"

namespace {

using eng::GameObject;

// What a full walk of the scene finds: the watch must hand out exactly this, in this order.
std::vector<const GameObject*> Walk(const eng::Scene& s) {
    std::vector<const GameObject*> r;
    for (auto& o : s.objects())
        if (o->tag == "Coin") r.push_back(o.get());
    return r;
}

std::vector<const GameObject*> Got(const std::vector<eng::Ref<GameObject>>& kept) {
    std::vector<const GameObject*> r;
    for (auto& k : kept) r.push_back(k.get());
    return r;
}

// Objects made and freed between looks, the newest ones too, until none of the last look's final objects is
// left; a look on the same frame as the last; children made under old objects.
TEST(ObjectWatch, KeepsWhatAFullWalkFindsThroughChurn) {
    enginetest::Headless h;
    h.Load("Watch", [](eng::Scene& s) {
        for (int i = 0; i < 40; ++i) s.Create("Old")->tag = i % 3 == 0 ? "Coin" : "Untagged";
    });
    game::bot_parts::ObjectWatch watch;
    auto keep = [](const GameObject& o) { return o.tag == "Coin"; };
    uint32_t r = 7;
    auto next = [&r](uint32_t n) {
        r = r * 1664525u + 1013904223u;
        return (r >> 8) % n;
    };
    for (int round = 0; round < 60; ++round) {
        eng::Scene& s = h.scene();
        const int make = static_cast<int>(next(6)), drop = static_cast<int>(next(8));
        for (int i = 0; i < drop && !s.objects().empty(); ++i) {
            // Mostly the newest, which the watch finds its place by; now and then one anywhere.
            const size_t n = s.objects().size();
            const size_t at = next(4) == 0 ? next(static_cast<uint32_t>(n)) : n - 1 - next(static_cast<uint32_t>(std::min<size_t>(3, n)));
            s.Destroy(s.objects()[at].get());
        }
        if (round % 10 == 9)  // every last object goes: the watch must start over
            for (size_t i = s.objects().size() > 20 ? s.objects().size() - 20 : 0; i < s.objects().size(); ++i)
                s.Destroy(s.objects()[i].get());
        h.Step();
        for (int i = 0; i < make; ++i) {
            GameObject* parent = next(3) == 0 && !s.objects().empty() ? s.objects()[0].get() : nullptr;
            s.Create("New", parent)->tag = next(2) ? "Coin" : "Untagged";
        }
        ASSERT_EQ(Got(watch.Look(s, keep)), Walk(s)) << "round " << round;
        ASSERT_EQ(Got(watch.Look(s, keep)), Walk(s)) << "round " << round << ", looked again";
    }
}

// One object goes and one comes between looks, so the scene's count is as it was: from the middle, and the
// last one itself, whose successor may well reuse its memory.
TEST(ObjectWatch, SeesAnExchangeThatKeepsTheCount) {
    for (const bool last : {false, true}) {
        enginetest::Headless h;
        h.Load("Watch", [](eng::Scene& s) {
            for (int i = 0; i < 10; ++i) s.Create("Old")->tag = "Coin";
        });
        game::bot_parts::ObjectWatch watch;
        auto keep = [](const GameObject& o) { return o.tag == "Coin"; };
        eng::Scene& s = h.scene();
        ASSERT_EQ(watch.Look(s, keep).size(), 10u);
        for (int round = 0; round < 3; ++round) {
            const size_t n = s.objects().size();
            s.Destroy(s.objects()[last ? n - 1 : n / 2].get());
            h.Step();
            s.Create("New")->tag = round == 1 ? "Untagged" : "Coin";
            ASSERT_EQ(s.objects().size(), n);
            ASSERT_EQ(Got(watch.Look(s, keep)), Walk(s)) << (last ? "last" : "middle") << ", round " << round;
        }
    }
}

// A new scene's objects replace the old one's entirely.
TEST(ObjectWatch, StartsOverInAnotherScene) {
    enginetest::Headless h;
    h.Load("WatchA", [](eng::Scene& s) {
        for (int i = 0; i < 5; ++i) s.Create("A")->tag = "Coin";
    });
    game::bot_parts::ObjectWatch watch;
    auto keep = [](const GameObject& o) { return o.tag == "Coin"; };
    EXPECT_EQ(watch.Look(h.scene(), keep).size(), 5u);
    h.Load("WatchB", [](eng::Scene& s) {
        for (int i = 0; i < 3; ++i) s.Create("B")->tag = i == 1 ? "Coin" : "Untagged";
    });
    EXPECT_EQ(Got(watch.Look(h.scene(), keep)), Walk(h.scene()));
}

}  // namespace
