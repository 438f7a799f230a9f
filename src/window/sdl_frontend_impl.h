// What the front end's files share: the window's state (SdlFrontend::Impl), one draw item, the
// digest of a piece and the constants of drawing. Only the front end's own files include it.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "play/damage.h"
#include "window/sdl_frontend.h"
#include "window/sdl_geometry.h"
#include "window/sdl_sprites.h"
#include "window/sdl_text.h"

namespace app {

using engine::Affine2;
using engine::Color;
using engine::Engine;
using engine::Node;
using engine::Vec2;

inline SDL_Color to_sdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

inline SDL_FPoint to_point(Vec2 v) {
    return {v.x, v.y};
}

// One thing to draw: a copy, a fill, triangles or a line strip, with the clip it is drawn under.
struct DrawItem {
    enum class Kind : uint8_t { Copy, Fill, Geometry, Lines };
    Kind kind = Kind::Fill;
    uint8_t flip = SDL_FLIP_NONE;
    bool clipped = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Texture* tex = nullptr;
    SDL_Color color{};
    SDL_Rect src{};
    SDL_FRect dst{};
    uint32_t first = 0, count = 0;  // Geometry: into vertices; Lines: into points
    SDL_Rect clip{};
};

struct SdlFrontend::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int frame_w = 0, frame_h = 0;
    bool video_started = false;
    bool is_open = false;
    bool vsync = false;
    bool pacing = true;
    bool drawn = false;          // a frame has been rendered
    bool kept_contents = false;  // the window keeps what was drawn from one present to the next
    Uint64 deadline = 0;
    Uint64 last_present = 0;
    double frame_interval_sec = 0;  // smoothed time between presents
    Letterbox box;
    SDL_Rect clip{};  // the clip of the panels being drawn, when clipping
    bool clipping = false;
    std::unique_ptr<SpriteCache> sprites;
    std::unique_ptr<TextCache> text;
    std::set<std::string> cramped_reported;  // label texts told on stderr as too long for their box
    FrameStats stats;
    std::vector<FillVertex> fill;
    std::vector<SDL_Vertex> quad;

    // This frame's drawing, in order, and what the damage grid compares.
    std::vector<DrawItem> items;
    std::vector<DrawnPiece> pieces;
    std::vector<SDL_Vertex> vertices;
    std::vector<SDL_FPoint> points;
    DamageGrid damage;
    // Pieces unchanged for a while, lying under nothing that moves, are drawn once into the still
    // layer (the game area's size); a redrawn rectangle copies it and draws the rest on top.
    SDL_Texture* layer = nullptr;
    int layer_w = 0, layer_h = 0;
    DamageGrid layer_damage;
    std::vector<uint8_t> still;  // per item: drawn in the layer
    // When a piece was last found lying over a moving one (by key): it stays out of the layer for
    // a while, rather than going in and out as the monsters pass under the HUD.
    std::unordered_map<uint64_t, uint64_t> last_over_moving;
    uint64_t frame_count = 0;
    std::vector<uint8_t> moving_tiles;
    PieceSpans spans;  // this frame's pieces in the damage grid's tiles
    // Large images that are mostly empty (a ring around the arena) are drawn only through the
    // tiles they cover, so the empty middle costs nothing: per item, its covered tiles.
    struct TileMask {
        int c0 = 0, r0 = 0, cols = 0, rows = 0;
        std::vector<uint8_t> bits;
        std::vector<PixelRect> rects;  // covering the covered tiles; elsewhere in them it is clear
    };
    std::vector<int> mask_of;  // per item: index into masks, or -1
    std::vector<TileMask> masks;
    // The texture and blending of the last draw, for the count of state changes.
    SDL_Texture* last_texture = nullptr;
    SDL_BlendMode last_blend = SDL_BLENDMODE_INVALID;
    // The clip now set on the renderer.
    bool clip_set = false;
    SDL_Rect clip_now{};

    bool create_renderer();
    bool probe_kept_contents();
    // A finger down (a press) or lifted (a tap there, and the lift) at output pixels.
    void tap_at_output(Engine& engine, float px, float py, bool down);
    Affine2 logical_to_frame(const Engine& engine) const;
    void collect_node(Node& node, const Affine2& parent);
    void collect_sprite(engine::Sprite& sprite, const Affine2& m);
    void collect_label(engine::Label& label, const Affine2& m);
    // v: triangles; as_rect: they are one upright rectangle as fill_triangles makes it.
    void add_triangles(const void* owner, uint32_t piece, SDL_Texture* tex, const SDL_Vertex* v, int count,
                       bool as_rect, const std::shared_ptr<const Coverage>& coverage = nullptr);
    void add_rect(const void* owner, uint32_t piece, SDL_Texture* tex, const SDL_Vertex& a,
                  const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                  const std::shared_ptr<const Coverage>& coverage);
    void add_item(const void* owner, uint32_t piece, DrawItem item, float x0, float y0, float x1, float y1);
    void set_clip(const SDL_Rect* r);
    // Draws one item, its clip narrowed to `limit` when given.
    void issue(const DrawItem& item, const SDL_Rect* limit);
    // Counts the pixels of a draw (its bounds in the clip) for the frame's figures.
    void count_shaded(const DrawItem& item, const SDL_Rect* clip_rect);
    // Draws item i into rectangle r (through its covered tiles only, when it has them).
    void issue_in(size_t i, const PixelRect& r);
    void build_masks();
    void draw_all();
    bool ensure_layer(int w, int h);
    void drop_layer();
    void choose_still_items();
    bool same_in_a_texture(size_t i) const;
    bool spans_reach(size_t i, const PixelRect& r) const;
    void update_layer();
    // Draws the rectangles of `damage` (or everything) from the layer and the moving items.
    void draw_over_layer(const Damage& damage);
    std::vector<uint64_t> draw_states() const;
    void copy_from_layer(const std::vector<PixelRect>& rects);
    std::vector<SDL_Vertex> restore;
    void draw_without_layer(const Damage& damage);
    void redraw_rect(const PixelRect& r, bool from_layer, int want_still);
    void pace(int fps, bool presented);
};

// FNV-1a over the bytes of what decides a piece's pixels.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);  // NOLINT(bugprone-sizeof-expression): a texture's address is hashed as is
    }
};

// Below this many pixels a piece is taken whole: looking at the covered cells of a small image
// costs more than the few pixels it saves.
inline constexpr long kCoverageArea = 20000;
// A label shrinks to fit its box down to this share of its size; below it, its text is broken
// into lines (and only what still does not fit is drawn smaller).
inline constexpr float kShrinkFloor = 0.75f;

inline uint64_t piece_key(const void* owner, uint32_t piece) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) * 0x9E3779B97F4A7C15ull + piece;
}

}  // namespace app
