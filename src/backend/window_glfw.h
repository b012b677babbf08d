#pragma once
// The desktop window: GLFW with an OpenGL ES 2 context, mouse as pointer 0, keyboard and two gamepads.
#ifndef __EMSCRIPTEN__
#include <memory>

#include "platform/input.h"

struct GLFWwindow;

namespace eng {

class GlfwWindow : public IWindow {
public:
    // A window of w x h screen units titled "Tank Battle" with its GL context current; null with a message
    // on stderr when no display or no GL ES 2 is to be had.
    static std::unique_ptr<GlfwWindow> Create(int w, int h);
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    bool ShouldClose() override;
    void Poll(InputState& in) override;
    void Present() override;
    int Width() override;
    int Height() override;
    double Now() override;

private:
    explicit GlfwWindow(GLFWwindow* w);
    Vec2 CursorPixels() const;
    static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnFocus(GLFWwindow* w, int focused);

    GLFWwindow* window_;
    InputState* in_ = nullptr;  // only during Poll: the callbacks write into it
    bool hadFocus_ = false;  // a window that never had focus has none to lose
    bool mouseDown_ = false;
};

}  // namespace eng
#endif
