#pragma once
// The page's canvas in the web build: its WebGL 1 context, its size in device pixels, and what the player
// does to it, through Emscripten's html5.h. Emscripten's GLFW would turn touches into one mouse and never
// report focus, so touch is read here directly: every touch is its own pointer (identifier + 1), released
// only by its own end or cancel, and all of them on blur, a hidden tab or a cancel. The mouse is pointer 0.
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"

namespace eng {

class WebCanvas : public IWindow {
public:
    // Takes the canvas at `selector`, sizes it to its CSS box times the device pixel ratio and makes a WebGL 1
    // context current on it. Null with a message on stderr when the browser has no WebGL.
    static std::unique_ptr<WebCanvas> Create(const char* selector);
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    bool ShouldClose() override { return false; }
    // Applies the events that arrived since the last call (after in.BeginFrame()), and follows the canvas's
    // CSS size.
    void Poll(InputState& in) override;
    void Present() override {}  // the browser shows the frame when the frame callback returns
    int Width() override { return width_; }
    int Height() override { return height_; }
    double Now() override;  // seconds: the time of the frame being drawn

    // Lets go of every touch, the mouse and the keys (from the next Poll on), as if the player had lifted them.
    void LetGo();

    bool hidden() const { return hidden_; }
    // Phones drop the WebGL context under memory pressure or in the background; nothing can be drawn until
    // the browser gives it back, and then every GL object must be made anew (onContextRestored).
    bool contextLost() const { return contextLost_; }
    // The CSS safe-area insets (notch, rounded corners) in canvas pixels, as of the last size change.
    SafeArea safeArea() const { return safe_; }

    // Called from inside the browser's event handler, so that it may do what needs a real gesture (start the
    // sound).
    std::function<void()> onGesture;
    // Called when the tab is hidden (true) or shown again (false); requestAnimationFrame stops while hidden,
    // so this is where the sound pauses.
    std::function<void(bool hidden)> onHidden;
    std::function<void()> onContextRestored;

private:
    struct Event {
        enum Type : uint8_t { Down, Move, Up, ReleaseAll, KeyDown, KeyUp } type;
        long id = 0;
        Vec2 pos{};
        Key key = Key::Count;
    };

    explicit WebCanvas(const char* selector);
    void Resize();
    Vec2 ToPixels(long clientX, long clientY) const;
    void Push(Event e) { events_.push_back(e); }
    void LoseFocus();

    static int OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static int OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static int OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
    static int OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static int OnContext(int type, const void* reserved, void* self);

    const char* selector_;
    int context_ = 0;
    int width_ = 1, height_ = 1;
    double cssW_ = 1, cssH_ = 1;
    double left_ = 0, top_ = 0;  // the canvas's CSS position in the viewport
    float scale_ = 1;            // canvas pixels per CSS pixel
    SafeArea safe_;
    int sizeChanged_ = 0;  // set from JavaScript by the size watchers (WatchSize)
    int sinceResize_ = 0;  // frames since the box was last read
    bool hidden_ = false;
    bool contextLost_ = false;
    bool mouseDown_ = false;
    bool focusLost_ = false;
    std::vector<Event> events_;
};

}  // namespace eng
#endif
