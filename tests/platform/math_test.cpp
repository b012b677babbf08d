// Vector helpers and the seeded generator with the game's meanings of R[a, b) and F[a, b].
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/math.h"
#include "platform/services.h"

using namespace eng;

namespace {

// Divides the dot product by both lengths, so neither vector may be zero. The clamp matters for
// parallel vectors, where rounding can give slightly more than 1 and acos would return NaN.
float AngleDeg(Vec3 a, Vec3 b) {
    float c = Dot(a, b) / (a.Length() * b.Length());
    return std::acos(Clamp(c, -1, 1)) / kDeg2Rad;
}

TEST(EngineMath, SlerpTurnsTheDirectionAndBlendsTheLength) {
    struct Case {
        const char* name;
        Vec3 a, b;
        float t;
        float length, angleFromA;  // degrees
    };
    // The camera offsets are about 14.14 and 22.36 long and 18.4 degrees apart, so half way the
    // result should be about 18.25 long and 9.2 degrees from the first.
    const float la = std::sqrt(200.0f), lb = std::sqrt(500.0f), ab = AngleDeg({10, 0, -10}, {20, 0, -10});
    const Case cases[] = {
        {"camera offsets, half way", {10, 0, -10}, {20, 0, -10}, 0.5f, (la + lb) / 2, ab / 2},
        {"a quarter turn, half way", {1, 0, 0}, {0, 2, 0}, 0.5f, 1.5f, 45},
        {"a quarter turn, a quarter way", {1, 0, 0}, {0, 2, 0}, 0.25f, 1.25f, 22.5f},
        {"at the start", {10, 0, -10}, {20, 0, -10}, 0, la, 0},
        {"at the end", {10, 0, -10}, {20, 0, -10}, 1, lb, ab},
        {"past the end clamps", {1, 0, 0}, {0, 2, 0}, 1.5f, 2, 90},
        {"opposite directions", {2, 0, 0}, {-4, 0, 0}, 0.5f, 3, 90},
        {"same direction", {1, 0, 0}, {3, 0, 0}, 0.5f, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 r = Slerp(c.a, c.b, c.t);
        EXPECT_NEAR(r.Length(), c.length, 1e-3);
        EXPECT_NEAR(AngleDeg(c.a, r), c.angleFromA, 0.05);
        // Parallel and opposite vectors span no plane. Half way between opposite ones, a turn to
        // either side is accepted as long as it is 90 degrees from a.
        if (Cross(c.a, c.b).Length() > 1e-3f) {
            EXPECT_NEAR(Dot(r, Cross(c.a, c.b)), 0, 1e-3);  // in their plane
        }
    }
    // Half way is no straight blend: the straight blend of the camera offsets is shorter.
    EXPECT_GT(Slerp({10, 0, -10}, {20, 0, -10}, 0.5f).Length(), Lerp(Vec3{10, 0, -10}, {20, 0, -10}, 0.5f).Length());
}

TEST(EngineMath, MoveTowardsNeverOvershoots) {
    struct Case {
        Vec3 from, to;
        float step;
    };
    // In order: 5 units in steps of 0.7, which takes seven full steps and a last one of 0.1; a
    // start already at its target, where the loop never runs; and a step of 40 over 10 units,
    // which must arrive at once.
    const Case cases[] = {{{0, 0, 0}, {3, 4, 0}, 0.7f}, {{1, 1, 1}, {1, 1, 1}, 0.5f}, {{-5, 2, 0}, {5, 2, 0}, 40}};
    for (const Case& c : cases) {
        Vec3 p = c.from;
        float total = Distance(c.from, c.to);
        // The limit of 100 ends the loop if the point never lands exactly on the target; the
        // comparison after it then fails.
        for (int i = 0; i < 100 && !(p == c.to); ++i) {
            Vec3 next = MoveTowards(p, c.to, c.step);
            float before = Distance(p, c.to), after = Distance(next, c.to);
            EXPECT_LE(after, before);
            EXPECT_NEAR(Distance(p, next), std::fmin(c.step, before), 1e-4);
            EXPECT_NEAR(Distance(c.from, next) + after, total, 1e-4);  // on the segment, never beyond its end
            p = next;
        }
        EXPECT_EQ(p, c.to);  // arrives exactly
    }
}

TEST(EngineRandom, WholeNumbersFromAUpToButNotIncludingB) {
    Random rnd(7);
    // An empty or reversed range gives back its first argument: R(5, 3) is 5 and R(-2, -7) is -2.
    for (auto [a, b] : {std::pair{5, 5}, std::pair{5, 3}, std::pair{-2, -7}, std::pair{0, 0}}) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(rnd.R(a, b), a) << a << "," << b;
    }
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = rnd.R(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);  // every value, both ends of the range included
    EXPECT_EQ(rnd.R(0, 1), 0);
}

TEST(EngineRandom, RealsStayBetweenBothEndsInEitherOrder) {
    Random rnd(11);
    // Both start beyond the opposite end of the range, so the first draws replace them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 5000; ++i) {
        float v = rnd.F(3, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        float w = rnd.F(1, 3);
        ASSERT_GE(w, 1);
        ASSERT_LE(w, 3);
        lo = std::fmin(lo, std::fmin(v, w));
        hi = std::fmax(hi, std::fmax(v, w));
    }
    // Staying within bounds is not enough: the draws must also come close to both ends.
    EXPECT_LT(lo, 1.01f);
    EXPECT_GT(hi, 2.99f);
    EXPECT_EQ(rnd.F(2.5f, 2.5f), 2.5f);
    // This seed's first draw is the generator's largest; rounding must not carry it past the upper end.
    const float a = -0.0174999237f, b = -0.00187992409f;
    Random top(19333426);
    float v = top.F(a, b);
    EXPECT_LE(v, b);
    EXPECT_GE(v, a);
}

TEST(EngineRandom, TheSameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.R(0, 1000);
        EXPECT_EQ(x, b.R(0, 1000));
        float f = a.F(0, 1);
        EXPECT_EQ(f, b.F(0, 1));
        differs |= x != c.R(0, 1000);
        // The result is dropped; the call keeps c level with a and b, so that x is compared with
        // the draw at the same place in c's sequence.
        c.F(0, 1);
    }
    EXPECT_TRUE(differs);
    // Seeding again must restore the sequence and also restart the count: after all the calls
    // above, a single Next() leaves draws() at 1.
    a.Seed(42);
    Random fresh(42);
    EXPECT_EQ(a.Next(), fresh.Next());
    EXPECT_EQ(a.draws(), 1u);
}

}  // namespace
