#pragma once
// What one frame draws, handed from the scene to the renderer. World items are in world units and seen
// through the orthographic camera; UI items are in screen pixels with (0,0) at the top-left.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/sprite.h"

namespace eng {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawQuad {
    SpriteId sprite = kNoSprite;  // kNoSprite draws a flat colour
    Vec2 corner[4];               // bottom-left, bottom-right, top-right, top-left (world or screen)
    Color color;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;         // 0..1, from the left / bottom / top, clockwise from the top
    float fillFrom = 0;           // Horizontal: where the shown part starts, so a quad can show a band of it
    bool sliced = false;          // nine-slice by the sprite's border (UI panels)
    float sliceScale = 1;         // screen pixels per sprite pixel for the slice border
};

struct DrawText {
    std::string text;             // UTF-8
    Vec2 rectMin, rectMax;        // the box the text is laid out in (screen pixels, or world units)
    float size = 32;              // line height (screen pixels, or world units)
    Color color;
    TextAlign align = TextAlign::Center;
    bool outline = true;          // dark outline for legibility over the battlefield
};

struct DrawItem {  // UI items keep their order: a text may sit between two images
    enum Kind : uint8_t { Quad, Text } kind = Quad;
    DrawQuad quad;
    DrawText text;
};

struct DrawList {
    Vec2 cameraPos{};
    float orthoSize = 5;          // half the visible height, world units
    int screenW = 1920, screenH = 1080;
    Color clear = Color::Rgb(0x202830);
    std::vector<DrawItem> world;  // already sorted back to front
    std::vector<DrawItem> ui;     // already sorted back to front
    void Clear() {
        world.clear();
        ui.clear();
    }
};

// What the last frame cost the renderer, for the stats overlay, the report and the benchmarks.
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    float painted = 0;  // screen areas the quads cover, after clipping to the screen: 1 is each pixel once
    float frameMs = 0;  // wall time from the previous frame's start
    float frameMsMax = 0;  // the longest of those over the run so far
    long frames = 0;       // rendered so far
};

// The renderer behind the game: an OpenGL ES 2 / WebGL sprite batch in the real build, nothing headless.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(const DrawList& list) = 0;
    // Reads the last drawn frame, RGBA8 rows from the top. False where nothing is drawn.
    virtual bool ReadPixels(int& w, int& h, std::vector<unsigned char>& rgba) = 0;
    virtual const RenderStats* stats() const { return nullptr; }
    // A new scene was loaded: its first frame comes next.
    virtual void SceneChanged() {}
};

}  // namespace eng
