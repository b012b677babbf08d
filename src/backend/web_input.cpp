// Only the web build has a page; the desktop build compiles this file to nothing.
#ifdef __EMSCRIPTEN__
#include "backend/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

struct KeyName {
    const char* code;
    Key key;
};

// By KeyboardEvent.code: the key's place on the keyboard, whatever the layout prints on it.
constexpr KeyName kKeys[] = {
    {"KeyW", Key::W},
    {"KeyA", Key::A},
    {"KeyS", Key::S},
    {"KeyD", Key::D},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Space", Key::Space},
    {"KeyE", Key::E},
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},
    {"KeyI", Key::I},
    {"KeyJ", Key::J},
    {"KeyK", Key::K},
    {"KeyL", Key::L},
    {"KeyP", Key::P},
    {"F3", Key::F3},
    {"KeyF", Key::F},
    {"ControlRight", Key::RightCtrl},
};

// Where the canvas sits, and the insets the page's CSS knows (env(safe-area-inset-*), read from a probe
// element padded by them), all in CSS pixels: left, top, then the insets left, top, right, bottom.
EM_JS(void, ReadBox, (const char* selector, double* out), {
    var c = document.querySelector(UTF8ToString(selector));
    var r = c ? c.getBoundingClientRect() : {left : 0, top : 0};
    var p = document.getElementById('safe-area-probe');
    var s = p ? getComputedStyle(p) : {};
    var v = [ r.left, r.top, s.paddingLeft, s.paddingTop, s.paddingRight, s.paddingBottom ];
    for (var i = 0; i < 6; i++) HEAPF64[(out >> 3) + i] = parseFloat(v[i]) || 0;
});

// Sets *flag to 1 whenever the canvas's size or place may have changed: its CSS box resized, the window
// resized or turned, or the device pixel ratio changed (a zoom, a move to another screen). Reading the box
// forces the browser's layout, so the frame reads it only after one of these.
EM_JS(void, WatchSize, (const char* selector, int* flag), {
    var mark = function() { HEAP32[flag >> 2] = 1; };
    var c = document.querySelector(UTF8ToString(selector));
    if (c && typeof ResizeObserver != 'undefined') new ResizeObserver(mark).observe(c);
    window.addEventListener('resize', mark);
    window.addEventListener('orientationchange', mark);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', mark);
    var watchRatio = function() {
        var q = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
        var changed = function() {
            mark();
            if (q.removeEventListener) q.removeEventListener('change', changed);
            else q.removeListener(changed);
            watchRatio();
        };
        if (q.addEventListener) q.addEventListener('change', changed);
        else q.addListener(changed);
    };
    watchRatio();
});

// The GL names handed out so far died with a lost context: forgotten, deleting them later is silent instead
// of a browser warning each.
EM_JS(void, ForgetGlNames, (), {
    [ GL.buffers, GL.textures, GL.programs, GL.shaders, GL.framebuffers, GL.renderbuffers ].forEach(function(t) {
        if (t)
            for (var i = 1; i < t.length; i++) t[i] = null;
    });
});

Key KeyOf(const char* code) {
    for (const auto& k : kKeys)
        if (std::strcmp(k.code, code) == 0) return k.key;
    return Key::Count;
}

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::Create(const char* selector) {
    auto c = std::unique_ptr<WebCanvas>(new WebCanvas(selector));
    WatchSize(selector, &c->sizeChanged_);
    c->Resize();
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    // The batch blends straight alpha onto an opaque picture; multisampling would only cost fill rate.
    a.alpha = EM_FALSE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.premultipliedAlpha = EM_FALSE;
    a.preserveDrawingBuffer = EM_FALSE;
    a.majorVersion = 1;
    a.minorVersion = 0;
    a.enableExtensionsByDefault = EM_FALSE;  // core WebGL 1 is all we draw with; each extension costs a round trip
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector, &a);
    if (ctx <= 0 || emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "tanks: this browser gives the page no WebGL\n");
        return nullptr;
    }
    c->context_ = static_cast<int>(ctx);

    // Touches and the mouse press start on the canvas; the mouse may leave it while held, so its moves and
    // release are followed on the whole window.
    emscripten_set_touchstart_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnTouch);
    emscripten_set_touchmove_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnTouch);
    emscripten_set_touchend_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnTouch);
    emscripten_set_touchcancel_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnTouch);
    emscripten_set_mousedown_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c.get(), EM_FALSE, &WebCanvas::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c.get(), EM_FALSE, &WebCanvas::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c.get(), EM_FALSE, &WebCanvas::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c.get(), EM_FALSE, &WebCanvas::OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c.get(), EM_FALSE, &WebCanvas::OnBlur);
    emscripten_set_visibilitychange_callback(c.get(), EM_FALSE, &WebCanvas::OnVisibility);
    emscripten_set_webglcontextlost_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnContext);
    emscripten_set_webglcontextrestored_callback(selector, c.get(), EM_FALSE, &WebCanvas::OnContext);
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) c->hidden_ = v.hidden;
    return c;
}

WebCanvas::WebCanvas(const char* selector) : selector_(selector) {}

WebCanvas::~WebCanvas() {
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// The time of the frame being drawn (the animation frame's timestamp), not of the moment its callback
// happens to run: the steps follow the screen's refresh instead of the page's scheduling jitter.
EM_JS(double, FrameTime, (), {
    var t = document.timeline ? document.timeline.currentTime : null;
    return typeof t == 'number' ? t : performance.now();
});

double WebCanvas::Now() { return FrameTime() / 1000.0; }

void WebCanvas::Resize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector_, &w, &h);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    double dpr = emscripten_get_device_pixel_ratio();
    if (!(dpr > 0)) dpr = 1;
    int pw = static_cast<int>(std::lround(w * dpr)), ph = static_cast<int>(std::lround(h * dpr));
    if (pw == width_ && ph == height_ && w == cssW_ && h == cssH_) return;
    cssW_ = w;
    cssH_ = h;
    width_ = pw;
    height_ = ph;
    emscripten_set_canvas_element_size(selector_, pw, ph);
    scale_ = static_cast<float>(pw / w);
    double box[6] = {};
    ReadBox(selector_, box);
    left_ = box[0];
    top_ = box[1];
    safe_.left = static_cast<float>(box[2]) * scale_;
    safe_.top = static_cast<float>(box[3]) * scale_;
    safe_.right = static_cast<float>(box[4]) * scale_;
    safe_.bottom = static_cast<float>(box[5]) * scale_;
}

Vec2 WebCanvas::ToPixels(long clientX, long clientY) const {
    return {static_cast<float>((static_cast<double>(clientX) - left_) * scale_),
            static_cast<float>((static_cast<double>(clientY) - top_) * scale_)};
}

void WebCanvas::Poll(InputState& in) {
    // A change that no event tells of (a style switched by a script) is still followed within a second.
    if (sizeChanged_ || ++sinceResize_ >= 60) {
        sizeChanged_ = 0;
        sinceResize_ = 0;
        Resize();
    }
    for (const Event& e : events_) {
        switch (e.type) {
            case Event::Down:
                in.PointerDown(e.id, e.pos);
                break;
            case Event::Move:
                in.PointerHeld(e.id, e.pos);
                break;
            case Event::Up:
                in.PointerUp(e.id, e.pos);
                break;
            case Event::ReleaseAll:
                in.ReleaseAll();
                break;
            case Event::KeyDown:
                in.SetKey(e.key, true);
                break;
            case Event::KeyUp:
                in.SetKey(e.key, false);
                break;
        }
    }
    events_.clear();
    if (focusLost_) in.focusLost = true;
    focusLost_ = false;
}

void WebCanvas::LetGo() {
    mouseDown_ = false;
    Push({Event::ReleaseAll});
}

void WebCanvas::LoseFocus() {
    LetGo();
    focusLost_ = true;
}

int WebCanvas::OnTouch(int type, const EmscriptenTouchEvent* e, void* p) {
    auto* self = static_cast<WebCanvas*>(p);
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        // The browser took the touches over (a system gesture): nothing the player holds is held any more.
        self->Push({Event::ReleaseAll});
        return EM_TRUE;
    }
    Event::Type t = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Event::Down
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Event::Move
                                                         : Event::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& tp = e->touches[i];
        if (!tp.isChanged) continue;
        self->Push({t, tp.identifier + 1, self->ToPixels(tp.clientX, tp.clientY)});
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND && self->onGesture) self->onGesture();
    return EM_TRUE;  // no emulated mouse events, no scrolling or zooming
}

int WebCanvas::OnMouse(int type, const EmscriptenMouseEvent* e, void* p) {
    auto* self = static_cast<WebCanvas*>(p);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    Vec2 pos = self->ToPixels(e->clientX, e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            self->mouseDown_ = true;
            self->Push({Event::Down, 0, pos});
            if (self->onGesture) self->onGesture();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (self->mouseDown_) self->Push({Event::Move, 0, pos});
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!self->mouseDown_) return EM_FALSE;
            self->mouseDown_ = false;
            self->Push({Event::Up, 0, pos});
            if (self->onGesture) self->onGesture();
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

int WebCanvas::OnKey(int type, const EmscriptenKeyboardEvent* e, void* p) {
    auto* self = static_cast<WebCanvas*>(p);
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && (e->ctrlKey || e->altKey || e->metaKey)) return EM_FALSE;  // the browser's own shortcuts
    Key k = KeyOf(e->code);
    if (k == Key::Count) return EM_FALSE;
    self->Push({down ? Event::KeyDown : Event::KeyUp, 0, {}, k});
    if (down && self->onGesture) self->onGesture();
    return EM_TRUE;  // Space and the arrows would scroll the page
}

int WebCanvas::OnBlur(int, const EmscriptenFocusEvent*, void* p) {
    static_cast<WebCanvas*>(p)->LoseFocus();
    return EM_FALSE;
}

int WebCanvas::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* p) {
    auto* self = static_cast<WebCanvas*>(p);
    if (e->hidden == self->hidden_) return EM_FALSE;
    self->hidden_ = e->hidden;
    if (self->hidden_) self->LoseFocus();
    if (self->onHidden) self->onHidden(self->hidden_);
    return EM_FALSE;
}

int WebCanvas::OnContext(int type, const void*, void* p) {
    auto* self = static_cast<WebCanvas*>(p);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        self->contextLost_ = true;
        return EM_TRUE;  // asks the browser to restore it
    }
    self->contextLost_ = false;
    emscripten_webgl_make_context_current(self->context_);
    ForgetGlNames();
    if (self->onContextRestored) self->onContextRestored();
    return EM_FALSE;
}

}  // namespace eng
#endif
