#pragma once
// Sprites: named pictures in the one texture atlas. The art is painted by code (src/assets/art.cpp) into
// RGBA pixels; headless runs register the sizes and never paint. The registry is the current game
// context's (platform/context.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng {

using SpriteId = int;
constexpr SpriteId kNoSprite = -1;

// A CPU picture that a sprite's painter draws into; (0,0) is the top-left pixel.
struct Pixmap {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // RGBA8, little-endian: r in the low byte
    Pixmap() = default;
    Pixmap(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0u) {}
    uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
};

struct SpriteDef {
    std::string name;
    int w = 0, h = 0;              // pixels
    float pixelsPerUnit = 100;     // world size = pixels / pixelsPerUnit
    Vec2 pivot{0.5f, 0.5f};        // 0..1 from the bottom-left
    int border = 0;                // nine-slice border in pixels (UI panels), 0 for none
    std::function<void(Pixmap&)> paint;
};

struct SpriteInfo {
    SpriteDef def;
    // Set by the renderer when it packs the atlas: texture coordinates, 0..1, of the part of the picture it
    // keeps: [s0, s1] x [t0, t1] of the picture, from the bottom-left; the transparent rest is trimmed away.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    int page = 0;         // atlas page
    bool opaque = false;  // every kept texel is opaque: drawn without blending
    // Strips of a big picture: s0 s1, t0 t1 of what shows in it, t0 t1 of an opaque band (t1 <= t0: none).
    // A panel has one: its centre, when opaque.
    std::vector<float> strips;
    Vec2 WorldSize() const { return {def.w / def.pixelsPerUnit, def.h / def.pixelsPerUnit}; }
};

class Sprites {
public:
    static SpriteId Register(SpriteDef def);  // replaces a sprite of the same name
    static SpriteId Find(const std::string& name);  // kNoSprite when unknown
    static SpriteId Get(const std::string& name);   // aborts with a message when unknown: a content bug
    static SpriteInfo& Info(SpriteId id);
    static int Count();
    static std::vector<SpriteInfo>& All();
    static uint32_t Generation();  // grows on every Register, so the renderer knows to repack
};

}  // namespace eng
