#pragma once
// Input of one frame: pointers (mouse and every touch by its own id), keys, gamepads. The window fills it in
// a real run; the bot or a test fills it headless.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace eng {

enum class Key : uint8_t { W, A, S, D, Up, Down, Left, Right, Space, E, Escape, Enter, I, J, K, L, P, F3, F, RightCtrl, Count };

struct Pointer {
    long id = 0;         // mouse is 0; touches carry their platform id + 1
    Vec2 pos{};          // screen pixels, top-left origin
    bool down = false;   // held this frame
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

struct InputState {
    std::vector<Pointer> pointers;
    std::array<bool, static_cast<size_t>(Key::Count)> keys{};
    std::array<bool, static_cast<size_t>(Key::Count)> keysPressed{};
    Vec2 padStick[2]{};       // left stick of gamepad 1 and 2, y up
    Vec2 padRightStick[2]{};  // their right sticks
    bool padA[2]{}, padB[2]{}, padStart[2]{};
    bool focusLost = false;   // the window or tab lost focus this frame

    bool Key_(Key k) const { return keys[static_cast<size_t>(k)]; }
    bool Pressed(Key k) const { return keysPressed[static_cast<size_t>(k)]; }
    void BeginFrame() {
        keysPressed.fill(false);
        focusLost = false;
        for (size_t i = 0; i < pointers.size();) {
            if (pointers[i].released) {
                pointers.erase(pointers.begin() + static_cast<long>(i));
                continue;
            }
            pointers[i].pressed = false;
            ++i;
        }
    }
    void PointerDown(long id, Vec2 p);
    void PointerMove(long id, Vec2 p);
    // A finger the platform still reports on the glass: moved, or pressed anew where it is if it was let go
    // meanwhile (a pause from outside drops what is held, the thumb stays on the stick).
    void PointerHeld(long id, Vec2 p);
    void PointerUp(long id, Vec2 p);
    void ReleaseAll();
    void SetKey(Key k, bool down) {
        auto i = static_cast<size_t>(k);
        if (down && !keys[i]) keysPressed[i] = true;
        keys[i] = down;
    }
};

// One change of the input between frames: what a recording keeps and a replay feeds back. Diffing the
// state the back ends left (rather than hooking each back end) catches every device alike.
struct InputEvent {
    enum class Kind : uint8_t { Down, Move, Up, Key, PadButton, Stick, Focus };
    Kind kind = Kind::Move;
    long id = 0;        // pointer id, key index, or pad index
    int button = 0;     // pad button: 0 A, 1 B, 2 Start
    Vec2 v{};           // pointer position or stick value
    bool on = false;    // key or button down, focus lost
};

// The events that turn `before` (the state as the last frame left it) into `after`. Applying them in
// order to `before` with ApplyInput gives `after` again.
std::vector<InputEvent> DiffInput(const InputState& before, const InputState& after);
void ApplyInput(InputState& in, const InputEvent& e);

// The window and its events in a real run.
class IWindow {
public:
    virtual ~IWindow() = default;
    virtual bool ShouldClose() = 0;
    virtual void Poll(InputState& in) = 0;  // after in.BeginFrame()
    virtual void Present() = 0;
    virtual int Width() = 0;   // framebuffer pixels
    virtual int Height() = 0;
    virtual double Now() = 0;  // seconds, monotonic
};

}  // namespace eng
