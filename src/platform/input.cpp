#include "platform/input.h"

namespace eng {

void InputState::PointerDown(long id, Vec2 p) {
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

}  // namespace eng
