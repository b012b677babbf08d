/*
 * Opens the desktop window on GLFW and turns its events into the game's input state. Create starts
 * the library and makes the context; the constructor then hooks static callbacks that find their
 * object through the window's user pointer. The callbacks run inside Poll, which lends them the
 * InputState through in_ for that time, and gamepads are read directly after the events. Pointer
 * positions and the reported size are both in framebuffer pixels, so they can be compared
 * directly.
 */
#ifndef __EMSCRIPTEN__
#include "backend/window_glfw.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

void OnGlfwError(int code, const char* what) { std::fprintf(stderr, "window: GLFW error 0x%x: %s\n", code, what); }

// Makes one attempt with the given context API and returns null on failure. The hints are reset
// first because GLFW keeps them between calls, so a second attempt starts from the same state as
// the first.
GLFWwindow* TryOpen(int w, int h, int creationApi) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
    return glfwCreateWindow(w, h, "Tank Battle", nullptr, nullptr);
}

// Returns false for a key the game does not use and leaves `out` unwritten, so the caller must
// test the result before reading it. Both Enter keys give Key::Enter.
bool MapKey(int glfwKey, Key& out) {
    switch (glfwKey) {
        case GLFW_KEY_W: out = Key::W; return true;
        case GLFW_KEY_A: out = Key::A; return true;
        case GLFW_KEY_S: out = Key::S; return true;
        case GLFW_KEY_D: out = Key::D; return true;
        case GLFW_KEY_UP: out = Key::Up; return true;
        case GLFW_KEY_DOWN: out = Key::Down; return true;
        case GLFW_KEY_LEFT: out = Key::Left; return true;
        case GLFW_KEY_RIGHT: out = Key::Right; return true;
        case GLFW_KEY_SPACE: out = Key::Space; return true;
        case GLFW_KEY_E: out = Key::E; return true;
        case GLFW_KEY_ESCAPE: out = Key::Escape; return true;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: out = Key::Enter; return true;
        case GLFW_KEY_I: out = Key::I; return true;
        case GLFW_KEY_J: out = Key::J; return true;
        case GLFW_KEY_K: out = Key::K; return true;
        case GLFW_KEY_L: out = Key::L; return true;
        case GLFW_KEY_P: out = Key::P; return true;
        case GLFW_KEY_F3: out = Key::F3; return true;
        case GLFW_KEY_F: out = Key::F; return true;
        case GLFW_KEY_RIGHT_CONTROL: out = Key::RightCtrl; return true;
        default: return false;
    }
}

// Worn sticks rest a little off centre; below this the tank must not creep.
constexpr float kStickDeadZone = 0.12f;

// Rescales the length past the dead zone to 0..1, so movement starts from zero at its edge instead
// of jumping. A stick at (0.56, 0) gives (0.56 - 0.12) / 0.88 = 0.5. A corner reading of (1, 1) is
// capped at length 1, about 0.71 on each axis. The early return also keeps a zero length out of
// the division.
Vec2 ShapeStick(float x, float y) {
    float len = std::sqrt(x * x + y * y);
    if (len < kStickDeadZone) return {};
    float scaled = std::min(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone));
    return {x / len * scaled, y / len * scaled};
}

}  // namespace

// The error callback goes in before glfwInit, so that a failing start is reported too.
std::unique_ptr<GlfwWindow> GlfwWindow::Create(int w, int h) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "window: GLFW could not start (no display?)\n");
        return nullptr;
    }
    // The native context API first (GLX on X11), then EGL, which Mesa offers where GLX lacks GL ES.
    GLFWwindow* win = TryOpen(w, h, GLFW_NATIVE_CONTEXT_API);
    if (!win) win = TryOpen(w, h, GLFW_EGL_CONTEXT_API);
    if (!win) {
        std::fprintf(stderr, "window: no OpenGL ES 2.0 context could be created\n");
        glfwTerminate();
        return nullptr;
    }
    // The swap interval applies to the current context, so this has to come first.
    glfwMakeContextCurrent(win);
    glfwSwapInterval(1);
    return std::unique_ptr<GlfwWindow>(new GlfwWindow(win));
}

GlfwWindow::GlfwWindow(GLFWwindow* w) : window_(w) {
    glfwSetWindowUserPointer(w, this);
    glfwSetMouseButtonCallback(w, OnMouseButton);
    glfwSetCursorPosCallback(w, OnCursor);
    glfwSetKeyCallback(w, OnKey);
    glfwSetWindowFocusCallback(w, OnFocus);
}

GlfwWindow::~GlfwWindow() {
    // The window goes before the library that owns it. glfwTerminate ends GLFW for the whole
    // process, so two of these windows cannot be alive at once.
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool GlfwWindow::ShouldClose() { return glfwWindowShouldClose(window_) != 0; }

// The cursor comes in window units; the game's screen is the framebuffer (larger on high-DPI screens).
Vec2 GlfwWindow::CursorPixels() const {
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    // With a window 1280 wide and a framebuffer of 2560, a cursor at x = 100 becomes 200. A window
    // size of 0 falls back to a factor of 1 rather than dividing by zero.
    float sx = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(fh) / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void GlfwWindow::OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    if (!self || !self->in_ || button != GLFW_MOUSE_BUTTON_1) return;
    if (action == GLFW_PRESS) {
        self->mouseDown_ = true;
        self->in_->PointerDown(0, self->CursorPixels());
    } else if (action == GLFW_RELEASE && self->mouseDown_) {
        self->mouseDown_ = false;
        self->in_->PointerUp(0, self->CursorPixels());
    }
}

void GlfwWindow::OnCursor(GLFWwindow* w, double /*x*/, double /*y*/) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    if (!self || !self->in_ || !self->mouseDown_) return;  // a mouse only counts as a pointer while pressed
    self->in_->PointerMove(0, self->CursorPixels());
}

void GlfwWindow::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    Key k;
    // MapKey stands last so that `k` is set whenever this line is passed.
    if (!self || !self->in_ || action == GLFW_REPEAT || !MapKey(key, k)) return;
    self->in_->SetKey(k, action == GLFW_PRESS);
}

void GlfwWindow::OnFocus(GLFWwindow* w, int focused) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    if (!self || !self->in_) return;
    if (focused) {
        self->hadFocus_ = true;
        return;
    }
    // Losing focus before ever having had it is not reported to the game.
    if (!self->hadFocus_) return;
    // Releases never arrive while away: drop what is held so nothing sticks.
    self->in_->focusLost = true;
    self->in_->ReleaseAll();
    self->mouseDown_ = false;
}

void GlfwWindow::Poll(InputState& in) {
    in_ = &in;
    glfwPollEvents();
    in_ = nullptr;
    int pad = 0;
    // Slots are filled in joystick order, skipping devices without a gamepad mapping: with
    // gamepads at ids 1 and 3, they become pads 0 and 1. If the first is unplugged, the other
    // moves to slot 0.
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST && pad < 2; ++jid) {
        GLFWgamepadstate st;
        if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &st)) continue;
        // GLFW's y grows downwards.
        in.padStick[pad] = ShapeStick(st.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -st.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
        in.padRightStick[pad] = ShapeStick(st.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], -st.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
        in.padA[pad] = st.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
        in.padB[pad] = st.buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
        in.padStart[pad] = st.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
        ++pad;
    }
    // Slots without a gamepad are cleared, or a pad unplugged with a button down would stay
    // pressed.
    for (; pad < 2; ++pad) {
        in.padStick[pad] = in.padRightStick[pad] = {};
        in.padA[pad] = in.padB[pad] = in.padStart[pad] = false;
    }
}

void GlfwWindow::Present() { glfwSwapBuffers(window_); }

int GlfwWindow::Width() {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return w;
}

int GlfwWindow::Height() {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return h;
}

double GlfwWindow::Now() { return glfwGetTime(); }

}  // namespace eng
#endif
