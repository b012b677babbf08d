#pragma once
// The sprite batch over OpenGL ES 2 (WebGL 1 on the web): sprites, glyphs and a white block live on a few
// atlas pages, so a whole frame is one streamed vertex buffer drawn in a few calls: one per run of quads
// that share a page, a shader (plain sprites, or the distance field of text) and blending (off for opaque).
// The CPU half (painting, packing, glyph baking) builds without a GL context, for the tests.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/atlas_layout.h"
#include "platform/draw.h"
#include "platform/sprite.h"

namespace eng {

// Glyphs of one TTF as signed distance fields baked at one size: any text size scales from them, and the
// outline is a lower threshold of the same field, so outlined text costs two quads a glyph.
class SdfFont {
public:
    static constexpr float kBakePx = 64;     // line height (ascent - descent) the glyphs are baked at
    static constexpr int kSdfPad = 8;        // bake pixels of field around each glyph: room for the outline
    static constexpr int kOnEdge = 128;      // field value on the glyph's edge
    static constexpr float kDistScale = 16;  // field value change per bake pixel

    struct Glyph {
        uint32_t codepoint = 0;
        float advance = 0;      // bake pixels
        float x0 = 0, y0 = 0;   // top-left of the bitmap from the pen on the baseline, bake pixels, y down
        Pixmap bitmap;          // white, the field in alpha; empty for blanks like the space
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // set by BuildAtlas; v0 is the bitmap's bottom row
        int page = 0;
    };

    SdfFont();
    ~SdfFont();
    SdfFont(const SdfFont&) = delete;
    SdfFont& operator=(const SdfFont&) = delete;
    SdfFont(SdfFont&&) noexcept;
    SdfFont& operator=(SdfFont&&) noexcept;

    // Printable ASCII and the few symbols the game writes (× • → …). False with a message when the file
    // is missing or no font.
    bool Load(const std::string& ttfPath);
    // The same in steps: Open reads the file, the metrics and the kerning; each Bake makes glyph fields
    // until the deadline (at least one), true once all are made.
    bool Open(const std::string& ttfPath);
    bool Bake(std::chrono::steady_clock::time_point deadline);
    bool baked() const { return !baking_; }
    int glyphsToBake() const;
    // Or one glyph at a time, in any order, after Measure has given every glyph its size and place: a
    // layout needs only those, and a start bakes first what its first frame writes. The file stays open.
    void Measure();
    bool BakeGlyph(size_t index);  // false when the font is not open or the field is not the measured size
    void CloseFile();  // once every glyph has its field
    bool loaded() const { return !glyphs_.empty(); }
    const Glyph* Find(uint32_t codepoint) const;  // null when not baked
    const Glyph* FindOrFallback(uint32_t codepoint) const;  // '?' for what the font lacks
    float Kern(const Glyph* a, const Glyph* b) const;  // bake pixels, printable ASCII pairs only
    float ascent() const { return ascent_; }  // bake pixels above the baseline
    std::vector<Glyph>& glyphs() { return glyphs_; }
    const std::vector<Glyph>& glyphs() const { return glyphs_; }

    // Width in bake pixels of one line of UTF-8 text [begin, end).
    float LineWidth(const char* begin, const char* end) const;

private:
    struct Baking;
    std::unique_ptr<Baking> baking_;  // between Open and the last glyph's field
    std::vector<Glyph> glyphs_;
    int16_t ascii_[128];
    std::vector<std::pair<uint32_t, int>> others_;  // sorted by codepoint
    std::vector<float> kern_;                        // 95 x 95 for ' '..'~'
    static constexpr int kKernFirst = 32, kKernCount = 95;
    float ascent_ = 0;
};

// Decodes one UTF-8 codepoint at p (before end) and moves p past it; U+FFFD for broken bytes.
uint32_t NextCodepoint(const char*& p, const char* end);

// One atlas page as the CPU builds it.
struct AtlasPage {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // RGBA8 like Pixmap, row 0 at v = 0
};

struct Atlas {
    std::vector<AtlasPage> pages;
    AtlasLayout layout;               // where everything went: the white block, the glyphs, the sprites
    float spriteScale = 1;            // the least a sprite had to shrink to fit a page (1: none did)
    int whitePage = 0;
    float whiteU = 0, whiteV = 0;     // the centre of an opaque white block, for flat colour
};

// Paints every sprite (a null painter leaves it blank), trims each to what shows of it (with one clear texel
// round it, so filtering at the edge looks as before; nine-slice panels keep all their pixels), and packs
// them with the font's glyphs and a white block 2 px apart with extruded edges onto pages of at most
// maxSize squared, each AtlasGroup on pages of its own: full pages, then a last one only as big as it must
// be. Writes each sprite's kept part,
// page, texture coordinates (v0 at the bottom row), whether it is opaque and its strips. A sprite bigger than
// a page shrinks by halves; false with a message when not even 1/8 of it fits. onPage, when given, gets
// each page as soon as it is complete and may free its pixels before the next one is made.
bool BuildAtlas(std::vector<SpriteInfo>& sprites, SdfFont* font, int maxSize, Atlas& out,
                const std::function<void(int, AtlasPage&)>& onPage = {});

// Packs pictures of these sizes (the white block, `glyphs` glyphs, the sprites; 0 x 0 for a blank) as
// BuildAtlas does: the same sizes and groups give the same places. False with a message when a page takes
// none of them.
// groups: each picture's AtlasGroup, pages of its own for each (none: all on the common pages).
bool PackAtlas(const std::vector<std::pair<int, int>>& sizes, int limit, int glyphs, AtlasLayout& out,
               const std::vector<int>& groups = {});
// The groups of the white block, `glyphs` glyphs and these sprites, for PackAtlas.
std::vector<int> AtlasGroups(const std::vector<SpriteInfo>& sprites, int glyphs);

// The side of a full page for a texture limit: the largest power of two within it.
int AtlasPageLimit(int maxSize);
// Names what a layout was made for: the sprites' names, sizes and borders, the glyphs and the page limit.
uint32_t AtlasKey(const std::vector<SpriteInfo>& sprites, const SdfFont* font, int limit);

// One sprite painted, shrunk if it must be and trimmed, as BuildAtlas does it; safe on any thread as long as
// the painter is.
struct AtlasPiece {
    Pixmap px;                 // the kept part, bled
    int fullW = 0, fullH = 0;  // the picture at its atlas scale
    int keepX = 0, keepY = 0;  // top-left of the kept part in it
    float scale = 1;           // below 1/8: it fits no page
    bool opaque = false;
    bool empty = false;        // nothing of it shows
    std::vector<int> strips;   // per strip, in picture texels: x0 x1, rows y0 y1 that show, rows y0 y1 opaque
};
AtlasPiece PaintAtlasPiece(const SpriteDef& def, int limit);
// The sprite's texture coordinates, opacity and strips for its piece at (x, y) of a page of w x h.
void PlaceAtlasPiece(SpriteInfo& s, const AtlasPiece& pc, int page, int x, int y, int w, int h);
// src with its outermost texels repeated `pad` deep round it: what goes on a page round a picture.
Pixmap Extruded(const Pixmap& src, int pad);
constexpr int kAtlasPad = 2;         // texels between pictures, filled by extruding their edges
constexpr int kAtlasWhiteSize = 4;  // the white block flat colour samples

// A quad on its way to the GPU, in clip space.
struct BatchQuad {
    struct V {
        float x, y, u, v;
    } v[4];
    uint32_t rgba = 0;
    uint8_t sdf = 0, edge = 128, soft = 128;
    uint8_t page = 0;
    bool opaque = false;  // covers what is under it completely
    bool rect = false;    // axis-aligned: [x0, x1] x [y0, y1]
    bool hidden = false;  // nothing of it shows
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SpriteId sprite = kNoSprite;
    // Drawn with the opaque picture under it in one pass: the shader lays this one over it, no blending.
    bool over = false;
    uint8_t underPage = 0;
    uint32_t underRgba = 0;
    struct UV {
        float u, v;
    } under[4] = {};  // the picture under it, at each corner
    // And with a third: the picture under is translucent, and base (opaque) lies under both.
    bool over2 = false;
    uint8_t basePage = 0;
    uint32_t baseRgba = 0;
    UV base[4] = {};
};

// Cuts each axis-aligned quad to the screen and away from what later opaque axis-aligned quads cover (the
// texture coordinates follow), hides what is left of nothing. True when opaque quads cover the whole screen.
bool HideCovered(std::vector<BatchQuad>& quads);
// Where a translucent axis-aligned quad lies straight on an opaque one (nothing drawn between them there),
// the overlap becomes one quad that draws both pictures at once, and the opaque one is cut away under it:
// each pixel there is written once, unblended. Quads of less than minShare screens stay as they are.
// Then the same again with those pairs as the pictures under: a third layer over two is drawn with both.
void PaintOverOpaque(std::vector<BatchQuad>& quads, float minShare);
// Screens a quad paints (1: the whole screen once), after clipping to the screen.
float PaintedShare(const BatchQuad& q);

// Draw calls: runs of quads that share a key (shader, blending, page). A quad joins an earlier run of its key
// when nothing it overlaps lies between, so the picture is the same with fewer runs. Quads keyed kHiddenKey
// are left out; order lists the quads run by run.
constexpr uint16_t kHiddenKey = 0xFFFF;
struct QuadRun {
    uint16_t key;
    uint32_t first, count;  // into order
};
void GroupRuns(const std::vector<BatchQuad>& quads, const std::vector<uint16_t>& keys, std::vector<uint32_t>& order,
               std::vector<QuadRun>& runs);

class AtlasPainters;
class PieceCache;

class GlRenderer : public IRenderer {
public:
    // With a current GL ES 2 context; the font from TANKS_FONT. Ready to draw on return: sprites are painted
    // as a frame first needs them, and the rest by PaintSome between frames.
    GlRenderer();
    struct InSteps {};
    // Only the GL objects: Prepare does the rest in steps (a page that must never block for long). The
    // glyphs' fields are baked as the sprites are painted, each before the first frame that writes it.
    explicit GlRenderer(InSteps);
    // With the font baked elsewhere (on a thread, while the window opened) and workers painting the sprites
    // registered now; either may be empty (not loaded, null).
    GlRenderer(SdfFont&& font, std::unique_ptr<AtlasPainters> painters);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const DrawList& list) override;
    // The pages of made textures the next frame does not draw from are freed before it makes any of its own,
    // so one scene's art never stays behind in the next; their sprites are painted again when drawn again.
    void SceneChanged() override;
    bool freePagesOnSceneChange = true;
    size_t pagesFreed() const { return pagesFreed_; }  // over the run
    bool ReadPixels(int& w, int& h, std::vector<unsigned char>& rgba) override;

    int drawCalls() const { return stats_.drawCalls; }  // of the last frame
    // Only while they are asked for (--stats, F3): a report without them stays the same run after run.
    const RenderStats* stats() const override { return showStats ? &stats_ : nullptr; }
    const RenderStats& lastStats() const { return stats_; }  // always counted
    const Atlas& atlas() const { return atlas_; }  // the pages' pixels are freed once uploaded
    // Whether page i has its texture yet: a page is made when a frame first draws from it.
    bool pageMade(size_t i) const { return i < textures_.size() && textures_[i] != 0; }

    // Bakes the font, lays out the atlas and paints sprites until the budget is spent (at least one step);
    // true once everything is on the GPU. Prepare does the whole start; PaintSome only paints, and only
    // once the start is done.
    bool Prepare(double budgetMs);
    // Sprites on pages no frame has drawn from wait for their page. A budget of kPaintEverything also waits
    // for the painters' threads to paint those, so a piece cache being recorded gets every piece.
    bool PaintSome(double budgetMs);
    static constexpr double kPaintEverything = 1e9;
    double prepared() const;  // 0..1, how far Prepare has come
    bool painted() const { return stage_ == Stage::Done; }
    bool drawable() const { return stage_ == Stage::Paint || stage_ == Stage::Done; }  // laid out, pages made
    // Puts the sprites (and glyphs) a list draws first in line for PaintSome; how many are still to paint.
    size_t PaintFirst(const DrawList& list);
    size_t toPaintFirst() const { return first_.size() + firstGlyphs_.size(); }
    bool laidOutInAdvance() const { return !measured_; }  // the built-in sizes fit: nothing was painted twice

    bool showStats = false;  // the last frame's figures in the top-left corner
    bool foldLayers = true;  // off: every quad blends on its own, as the folded pass must look
    bool cutCorners = true;  // off: a turned quad draws its whole rectangle, clear corners and all
    // Where the painted area goes, for the benchmark: each drawn quad's sprite and share of the screen.
    std::vector<std::pair<SpriteId, float>>* paintLog = nullptr;

    struct Vertex {
        float x, y;       // clip space: the batch projects on the CPU, so world and UI share one draw
        float u, v;
        uint8_t r, g, b, a;
        uint8_t sdf, edge, soft, unused;  // glyphs: alpha = smoothstep(edge -+ soft, field); over: the colour under
        float u2, v2;                     // over: the picture under it
        uint8_t r3, g3, b3, a3;           // over2: the opaque picture under both
        float u3, v3;
    };

private:
    struct Proj {
        float sx, sy, tx, ty;
    };
    struct Program {
        GLuint id = 0;
        GLint uTex = -1, uUnder = -1, uBase = -1;
    };
    enum class Stage { Font, Layout, Paint, Done };
    void Setup(bool openFont);
    void Repack();
    void Remeasure();
    bool StartInPlace(const std::vector<std::pair<int, int>>* spriteSizes);
    bool PaintSprite(size_t i);  // false when it had to lay the atlas out anew
    const AtlasPlace& SpritePlace(size_t i) const;
    void Defer(size_t i);
    void PageMade(int page);
    void FreePagesNotIn(const DrawList& list);
    void TrimHeap();
    void BakeGlyph(size_t i);
    void GlyphsFor(const DrawText& t, std::vector<uint32_t>* queue);  // bakes them now, or queues them
    void DoneIfPainted();
    void PaintFor(const DrawList& list);
    void Upload(int page, int x, int y, const Pixmap& px);
    void EmitItems(const std::vector<DrawItem>& items, const Proj& pr, bool world, float pxPerUnit);
    void EmitQuad(const DrawQuad& q, const Proj& pr);
    void EmitText(const DrawText& t, const Proj& pr, bool world, float pxPerUnit);
    void EmitStats(int w, int h);
    static void Projections(const DrawList& list, Proj& world, Proj& ui);
    static bool MayShow(const DrawQuad& q, const Proj& pr);  // false: wholly off the screen, or clear
    void Push4(const Proj& pr, const Vec2 p[4], const Vec2 uv[4], uint32_t rgba, uint8_t sdf, uint8_t edge,
               uint8_t soft, int page, bool opaque, SpriteId sprite);
    void Flush();

    SdfFont font_;
    Atlas atlas_;
    uint32_t generation_ = 0;
    bool packed_ = false;
    Stage stage_ = Stage::Font;
    bool glyphPixelsFreed_ = false;  // on the GPU only: laying out again bakes them again
    bool measured_ = false;          // the sizes in use were painted here, not the built-in ones
    enum : uint8_t { kToPaint, kPainted, kDeferred };
    std::vector<uint8_t> painted_;   // per sprite, while any is not painted
    size_t deferred_ = 0;            // sprites waiting for their page to be made
    bool trimDue_ = false;           // a big picture was painted since the heap was last trimmed
    std::unique_ptr<AtlasPainters> painters_;
    uint32_t paintersGeneration_ = 0;  // the sprites they paint: after a new Register they are of no use
    size_t nextPaint_ = 0, leftToPaint_ = 0;
    std::vector<SpriteId> first_;        // painted before the rest
    std::vector<size_t> want_;           // the frame's unpainted sprites, for the painters
    bool glyphsInSteps_ = false;         // fields baked a glyph at a time, after the layout
    bool shownOnly_ = true;              // a frame paints only the sprites it shows; the rest wait their turn
    std::vector<uint8_t> glyphReady_;    // per glyph, with glyphsInSteps_: on the GPU (or blank)
    std::vector<uint32_t> firstGlyphs_;  // baked before the rest
    size_t nextGlyph_ = 0, glyphsLeft_ = 0;
    int maxTex_ = 2048;
    Program sprite_, text_, layers_, pair_;  // layers, pair: pictures over an opaque one, in one pass
    Program plain_;                          // sprites in no colour
    std::vector<GLuint> textures_;
    std::vector<uint8_t> pinned_;  // per page: holds the white block or glyphs, whose pixels are not kept
    // Per sprite: the octagon of its kept part outside of which every texel a sample reaches is clear, in
    // the quad's (s, t); empty where cutting the corners saves too little.
    std::vector<std::vector<Vec2>> octagons_;
    bool sceneChanged_ = false;
    size_t pagesFreed_ = 0;
#ifndef __EMSCRIPTEN__
    std::shared_ptr<PieceCache> cache_;  // the painters' piece cache: painting a freed page again reads it
    int cacheLimit_ = 0;
#endif
    GLuint vbo_ = 0, ibo_ = 0;
    std::vector<BatchQuad> quads_;
    std::vector<Vertex> verts_;
    int lastW_ = 0, lastH_ = 0;
    RenderStats stats_;
    uint64_t frames_ = 0;
    std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace eng
