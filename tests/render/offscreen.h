// An offscreen GL ES 2 context on the software rasteriser (surfaceless), for tests that draw for real.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace eng::testgl {

// Open() follows the order EGL needs: display, initialise, config, pbuffer surface, context, make
// current. The handles start at EGL's none values, and the destructor reads them to tell how far
// Open() got, so a failed Open() is torn down too. The context is current only on the thread that
// called Open(), so GL work belongs there and must end before this object goes.
struct Offscreen {
    int w = 96, h = 64;
    Offscreen() = default;
    Offscreen(int w, int h) : w(w), h(h) {}
    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLSurface surf = EGL_NO_SURFACE;
    EGLContext ctx = EGL_NO_CONTEXT;
    bool Open() {
        auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The surfaceless platform needs no window system; without the entry point, or if it gives
        // no display, the default display is tried.
        if (platformDisplay) dpy = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return false;
        const EGLint attrs[] = {EGL_SURFACE_TYPE,
                                EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_ES2_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_ALPHA_SIZE,
                                8,
                                EGL_NONE};
        EGLConfig cfg{};
        EGLint n = 0;
        // The call can succeed with no match, so n is tested as well.
        if (!eglChooseConfig(dpy, attrs, &cfg, 1, &n) || n < 1) return false;
        const EGLint pb[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        surf = eglCreatePbufferSurface(dpy, cfg, pb);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint ca[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ca);
        return surf != EGL_NO_SURFACE && ctx != EGL_NO_CONTEXT && eglMakeCurrent(dpy, surf, surf, ctx);
    }
    ~Offscreen() {
        if (dpy == EGL_NO_DISPLAY) return;
        // A context still current is destroyed only once released, so it is let go first.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (ctx != EGL_NO_CONTEXT) eglDestroyContext(dpy, ctx);
        if (surf != EGL_NO_SURFACE) eglDestroySurface(dpy, surf);
        eglTerminate(dpy);
    }
};

}  // namespace eng::testgl
