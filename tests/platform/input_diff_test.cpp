/*
 * Checks that the differences between two input states, which DiffInput turns into events, carry a
 * copy of the first state to the second when ApplyInput takes them one by one. Each case prepares
 * a state, clears its per-frame edges, acts on a copy as devices would within one frame, and
 * compares the replayed copy with that one field by field. A last test checks that a state
 * compared with itself gives no events.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/input.h"

namespace {

using eng::InputState;
using eng::Key;

// Pointers are compared by index, so a replay must restore their order too. The size check is an
// ASSERT because the loop uses a's count to index b; it leaves only this helper, and the caller
// goes on with its next case. Floats are compared exactly: positions and sticks must come through
// a replay unrounded.
void ExpectSame(const InputState& a, const InputState& b, const char* what) {
    ASSERT_EQ(a.pointers.size(), b.pointers.size()) << what;
    for (size_t i = 0; i < a.pointers.size(); ++i) {
        const eng::Pointer &p = a.pointers[i], &q = b.pointers[i];
        EXPECT_EQ(p.id, q.id) << what;
        EXPECT_EQ(p.pos.x, q.pos.x) << what;
        EXPECT_EQ(p.pos.y, q.pos.y) << what;
        EXPECT_EQ(p.down, q.down) << what;
        EXPECT_EQ(p.pressed, q.pressed) << what;
        EXPECT_EQ(p.released, q.released) << what;
    }
    EXPECT_EQ(a.keys, b.keys) << what;
    EXPECT_EQ(a.keysPressed, b.keysPressed) << what;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.padStick[i].x, b.padStick[i].x) << what;
        EXPECT_EQ(a.padStick[i].y, b.padStick[i].y) << what;
        EXPECT_EQ(a.padA[i], b.padA[i]) << what;
        EXPECT_EQ(a.padB[i], b.padB[i]) << what;
        EXPECT_EQ(a.padStart[i], b.padStart[i]) << what;
    }
    EXPECT_EQ(a.focusLost, b.focusLost) << what;
}

// A replay must rebuild exactly the state the devices left, whatever they did within one frame.
TEST(InputDiff, ApplyingTheDiffRebuildsTheFrame) {
    struct Case {
        const char* what;
        std::function<void(InputState&)> before, frame;
    };
    auto none = [](InputState&) {};
    // The cases below act on this same touch id, key and pad, so their lifts and moves find
    // something already down.
    auto held = [](InputState& in) {
        in.PointerDown(3, {10, 20});
        in.SetKey(Key::Space, true);
        in.padStick[1] = {0.5f, -0.25f};
    };
    const Case cases[] = {
        {"a touch goes down", none,
         [](InputState& in) {
             in.PointerDown(3, {10.5f, 20.25f});
         }},
        {"a tap within one frame", none,
         [](InputState& in) {
             // The touch is up at both ends of the frame, so comparing only what is held would
             // miss the tap.
             in.PointerDown(0, {1, 2});
             in.PointerUp(0, {4, 5});
         }},
        {"a held touch moves", held,
         [](InputState& in) {
             in.PointerMove(3, {30, 40});
         }},
        {"a held touch lifts", held,
         [](InputState& in) {
             in.PointerUp(3, {31, 41});
         }},
        {"lifted and pressed again in one frame", held,
         [](InputState& in) {
             // Here the touch is down at both ends; the lift and the new press show only in the
             // edges.
             in.PointerUp(3, {10, 20});
             in.PointerDown(3, {50, 60});
         }},
        {"two touches at once", none,
         [](InputState& in) {
             in.PointerDown(7, {1, 1});
             in.PointerDown(8, {2, 2});
         }},
        {"a key tapped within one frame", none,
         [](InputState& in) {
             in.SetKey(Key::Escape, true);
             in.SetKey(Key::Escape, false);
         }},
        {"a held key let go, another pressed", held,
         [](InputState& in) {
             in.SetKey(Key::Space, false);
             in.SetKey(Key::P, true);
         }},
        {"a held key let go and pressed again", held,
         [](InputState& in) {
             in.SetKey(Key::Space, false);
             in.SetKey(Key::Space, true);
         }},
        {"pads and focus", held,
         [](InputState& in) {
             in.padStick[1] = {};
             in.padStick[0] = {-1, 0.125f};
             in.padA[0] = true;
             in.padStart[1] = true;
             in.focusLost = true;
         }},
    };
    for (const Case& c : cases) {
        InputState before;
        c.before(before);
        // It must come before the copies: edges caused by the setup would otherwise sit in all
        // three states and mix with those of c.frame.
        before.BeginFrame();  // the state a frame leaves behind
        InputState after = before;
        c.frame(after);
        InputState replayed = before;
        // The replay starts from `before`, so whatever the diff leaves out stays at its old value
        // and fails the comparison.
        for (const eng::InputEvent& e : eng::DiffInput(before, after)) eng::ApplyInput(replayed, e);
        ExpectSame(after, replayed, c.what);
    }
}

// The touch and the key are still held, but being held is no change.
TEST(InputDiff, NothingChangedIsNoEvent) {
    InputState in;
    in.PointerDown(1, {5, 5});
    in.SetKey(Key::W, true);
    in.BeginFrame();
    EXPECT_TRUE(eng::DiffInput(in, in).empty());
}

}  // namespace
