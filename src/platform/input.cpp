/*
 * Keeps the pointer list of a frame and turns the difference between two input states into events
 * that can be applied again. A let-go pointer stays listed as released until BeginFrame erases it,
 * so one id can appear twice: the released entry, then a fresh one. DiffInput reads both states
 * without changing them, and ApplyInput sends pointer and key events through the same methods that
 * live input uses, so pressed and released flags come out by the same rules.
 */
#include "platform/input.h"

namespace eng {

void InputState::PointerDown(long id, Vec2 p) {
    // A second down for a held id only moves it; pressed is not raised again.
    for (auto& q : pointers)
        if (q.id == id && !q.released) {
            q.pos = p;
            q.down = true;
            return;
        }
    pointers.push_back({id, p, true, true, false});
}

void InputState::PointerMove(long id, Vec2 p) {
    for (auto& q : pointers)
        if (q.id == id && !q.released) q.pos = p;
}

void InputState::PointerHeld(long id, Vec2 p) {
    for (auto& q : pointers)
        if (q.id == id && !q.released) {
            q.pos = p;
            return;
        }
    PointerDown(id, p);
}

void InputState::PointerUp(long id, Vec2 p) {
    for (auto& q : pointers)
        if (q.id == id && !q.released) {
            q.pos = p;
            q.down = false;
            // The entry stays so that this frame can still see the release; later calls for the id
            // skip it.
            q.released = true;
        }
}

void InputState::ReleaseAll() {
    for (auto& q : pointers) {
        q.down = false;
        q.released = true;
    }
    keys.fill(false);
    for (auto& s : padStick) s = {};
    for (auto& s : padRightStick) s = {};
}

namespace {
// Returns the first entry with this id, released or not, so callers check the released flag
// themselves.
const Pointer* FindLive(const InputState& in, long id) {
    for (const Pointer& q : in.pointers)
        if (q.id == id) return &q;
    return nullptr;
}
}  // namespace

std::vector<InputEvent> DiffInput(const InputState& before, const InputState& after) {
    using K = InputEvent::Kind;
    std::vector<InputEvent> out;
    for (const Pointer& q : after.pointers) {
        const Pointer* old = FindLive(before, q.id);
        // A pointer that went down this frame (an id let go and pressed again within it comes twice: the
        // released entry first).
        if (!old || old->released || (q.pressed && !old->pressed)) {
            out.push_back({K::Down, q.id, 0, q.pos, true});
        } else if (old->pos.x != q.pos.x || old->pos.y != q.pos.y) {
            // A released pointer needs no Move, as its Up event carries the final position.
            if (!q.released) out.push_back({K::Move, q.id, 0, q.pos, false});
        }
        // A tap within one frame has no old entry, so it yields Down and then Up.
        if (q.released && (!old || !old->released)) out.push_back({K::Up, q.id, 0, q.pos, false});
    }
    // Pointers gone from the list without a release still get an Up, at their last known position.
    for (const Pointer& q : before.pointers)
        if (!q.released && !FindLive(after, q.id)) out.push_back({K::Up, q.id, 0, q.pos, false});
    for (size_t k = 0; k < after.keys.size(); ++k) {
        long id = static_cast<long>(k);
        // Pressed and let go within the frame: both halves, so the press is seen.
        if (after.keysPressed[k] && !before.keysPressed[k]) {
            // SetKey marks a press only when the key was up, so a held key pressed anew needs the
            // off event first.
            if (before.keys[k]) out.push_back({K::Key, id, 0, {}, false});
            out.push_back({K::Key, id, 0, {}, true});
            if (!after.keys[k]) out.push_back({K::Key, id, 0, {}, false});
        } else if (after.keys[k] != before.keys[k]) {
            out.push_back({K::Key, id, 0, {}, after.keys[k]});
        }
    }
    for (int p = 0; p < 2; ++p) {
        const bool* was[3] = {&before.padA[p], &before.padB[p], &before.padStart[p]};
        const bool* now[3] = {&after.padA[p], &after.padB[p], &after.padStart[p]};
        // The index b is stored as the event's button, so ApplyInput's array must keep this order.
        for (int b = 0; b < 3; ++b)
            if (*was[b] != *now[b]) out.push_back({K::PadButton, p, b, {}, *now[b]});
        if (before.padStick[p].x != after.padStick[p].x || before.padStick[p].y != after.padStick[p].y)
            out.push_back({K::Stick, p, 0, after.padStick[p], false});
    }
    if (after.focusLost != before.focusLost) out.push_back({K::Focus, 0, 0, {}, after.focusLost});
    return out;
}

void ApplyInput(InputState& in, const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::Down: in.PointerDown(e.id, e.v); break;
    case K::Move: in.PointerMove(e.id, e.v); break;
    case K::Up: in.PointerUp(e.id, e.v); break;
    case K::Key:
        // The range check comes before the cast because the id indexes the key arrays.
        if (e.id >= 0 && e.id < static_cast<long>(Key::Count)) in.SetKey(static_cast<Key>(e.id), e.on);
        break;
    case K::PadButton: {
        if (e.id < 0 || e.id > 1) break;
        bool* b[3] = {&in.padA[e.id], &in.padB[e.id], &in.padStart[e.id]};
        if (e.button >= 0 && e.button < 3) *b[e.button] = e.on;
        break;
    }
    case K::Stick:
        if (e.id >= 0 && e.id <= 1) in.padStick[e.id] = e.v;
        break;
    case K::Focus: in.focusLost = e.on; break;
    }
}

}  // namespace eng
