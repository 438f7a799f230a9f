// The SDL window, renderer, input and drawing of the engine's tree.
// - A frame is first gathered into a list of draw items (copies, fills, triangles, lines), each
//   with the pixels it may touch and a digest of what decides them; then it is drawn straight
//   into the window, in the letterboxed game area (the 720 x 1280 logical screen) between bars.
// - On a software rasteriser that keeps the window's pixels (checked when the window opens), only
//   the rectangles where the list changed are cleared and drawn again, each under its own clip;
//   elsewhere every frame is drawn whole. A frame where nothing changed is not presented.
// - A saved PNG draws the last frame whole once more and reads it back before any present.
// - Everything is drawn in real pixels: node world matrix, then world to logical pixels, then the
//   letterbox scale, as one affine map; sprites and text are rasterised at the size they cover.
// - A left click (not one SDL made from a touch) or a finger lifting is a tap; Escape and
//   Android's back are the back key.
#include "window/sdl_frontend.h"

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
#include "window/sdl_geometry.h"
#include "window/sdl_sprites.h"
#include "window/sdl_text.h"

namespace app {

using engine::Affine2;
using engine::Color;
using engine::Engine;
using engine::Node;
using engine::Vec2;

namespace {

SDL_Color to_sdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_FPoint to_point(Vec2 v) {
    return {v.x, v.y};
}

}  // namespace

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

namespace {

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
constexpr long kCoverageArea = 20000;
// A label shrinks to fit its box down to this share of its size; below it, its text is broken
// into lines (and only what still does not fit is drawn smaller).
constexpr float kShrinkFloor = 0.75f;

uint64_t piece_key(const void* owner, uint32_t piece) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) * 0x9E3779B97F4A7C15ull + piece;
}

}  // namespace

// [SECTION] window and renderer

bool SdlFrontend::Impl::create_renderer() {
    Uint32 vsync_flag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // The accelerated renderer first (unless SDL_RENDER_DRIVER names one), the software one when
    // that fails.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync_flag);
    if (!renderer) {
        std::fprintf(stderr, "sdl: accelerated renderer failed (%s); using the software one\n",
                     SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::fprintf(stderr, "sdl: no renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        stats.renderer = info.name ? info.name : "";
    }
    stats.vsync = vsync;
    // A software rasteriser pays for every pixel it draws, and keeps the window's pixels from one
    // present to the next: there only the parts that changed are drawn again.
    bool software = stats.renderer == "software";
    if (!software && SDL_GL_GetCurrentContext()) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
        if (name) {
            stats.gl_renderer = reinterpret_cast<const char*>(name);
            for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
                if (stats.gl_renderer.find(soft) != std::string::npos) software = true;
        }
    }
    kept_contents = software && options.redraw_changes_only && probe_kept_contents();
    stats.redraws_changes_only = kept_contents;
    return true;
}

// Draws a colour, presents, and reads it back: the window kept its pixels when it is still there.
bool SdlFrontend::Impl::probe_kept_contents() {
    SDL_SetRenderDrawColor(renderer, 1, 2, 3, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    Uint8 px[4] = {0, 0, 0, 0};
    SDL_Rect one{0, 0, 1, 1};
    if (SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return false;
    return px[0] == 1 && px[1] == 2 && px[2] == 3;
}

SdlFrontend::SdlFrontend() : impl_(std::make_unique<Impl>()) {}
SdlFrontend::~SdlFrontend() {
    close();
}

bool SdlFrontend::open(const WindowOptions& options) {
    close();
    Impl& d = *impl_;
    d.options = options;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a click is not also a finger
    // Mesa's software OpenGL draws with one thread a core; the few pixels a frame redraws are not
    // worth waking many more than eight: as fast, at less CPU. (Set before the renderer opens; a
    // value given from outside stays.)
    if (options.software_threads > 0)
        setenv("LP_NUM_THREADS",
               std::to_string(std::min(options.software_threads, SDL_GetCPUCount())).c_str(), 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sdl: video failed to start: %s\n", SDL_GetError());
        return false;
    }
    d.video_started = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
#ifdef __EMSCRIPTEN__
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;  // the page's canvas at the phone's pixels, not its CSS ones
#endif
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!d.window) {
        std::fprintf(stderr, "sdl: no window: %s\n", SDL_GetError());
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(d.window, 90, 160);
    if (!d.create_renderer()) {
        close();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    d.sprites = std::make_unique<SpriteCache>(d.renderer, options.asset_dir + "/sprites");
    d.text = std::make_unique<TextCache>(d.renderer, options.font_dir);
    d.is_open = true;
    return true;
}

void SdlFrontend::close() {
    if (!impl_) return;
    Impl& d = *impl_;
    d.sprites.reset();
    d.text.reset();
    d.drop_layer();
    d.frame_w = d.frame_h = 0;
    d.items.clear();
    d.damage.invalidate();
    if (d.renderer) SDL_DestroyRenderer(d.renderer);
    d.renderer = nullptr;
    if (d.window) SDL_DestroyWindow(d.window);
    d.window = nullptr;
    if (d.video_started) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    d.video_started = false;
    d.is_open = false;
    d.drawn = false;
    d.deadline = 0;
}

void SdlFrontend::set_frame_pacing(bool on) {
    impl_->pacing = on;
}
const FrameStats& SdlFrontend::stats() const {
    return impl_->stats;
}

// [SECTION] input

void SdlFrontend::Impl::tap_at_output(Engine& engine, float px, float py, bool down) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    Letterbox b = fit_letterbox(out_w, out_h, engine.config().screen_width, engine.config().screen_height);
    Vec2 logical;
    const bool inside = b.to_logical(px, py, logical);
    if (down) {
        if (inside) engine.queue_press(logical);
        return;
    }
    if (inside) engine.queue_tap(logical);
    engine.queue_release();
}

bool SdlFrontend::pump_events(Engine& engine) {
    Impl& d = *impl_;
    if (!d.is_open) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                d.is_open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) d.is_open = false;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    d.damage.invalidate();
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    engine.queue_back();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    // Window points to output pixels (the same unless the window is high-DPI).
                    int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
                    SDL_GetWindowSize(d.window, &win_w, &win_h);
                    SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
                    d.tap_at_output(engine, e.button.x * static_cast<float>(out_w) / std::max(1, win_w),
                                    e.button.y * static_cast<float>(out_h) / std::max(1, win_h),
                                    e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                int out_w = 1, out_h = 1;
                SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
                d.tap_at_output(engine, e.tfinger.x * out_w, e.tfinger.y * out_h, e.type == SDL_FINGERDOWN);
                break;
            }
            case SDL_RENDER_DEVICE_RESET:  // every texture is gone
                if (d.sprites) d.sprites->drop_textures();
                if (d.text) d.text->drop_textures();
                d.items.clear();
                d.damage.invalidate();
                d.layer = nullptr;  // gone with the rest
                d.drop_layer();
                d.drawn = false;
                break;
            case SDL_RENDER_TARGETS_RESET:
                d.damage.invalidate();
                d.layer_damage.invalidate();
                break;
            default:
                break;
        }
    }
    return d.is_open;
}

// [SECTION] drawing

Affine2 SdlFrontend::Impl::logical_to_frame(const Engine& engine) const {
    // world -> logical pixels (y down, origin top left) -> real pixels of the game area
    const engine::EngineConfig& c = engine.config();
    float sx = static_cast<float>(box.w) / c.screen_width, sy = static_cast<float>(box.h) / c.screen_height;
    return {c.pixels_per_unit * sx,     0, 0, -c.pixels_per_unit * sy, c.screen_width * 0.5f * sx,
            c.screen_height * 0.5f * sy};
}

void SdlFrontend::Impl::collect_node(Node& node, const Affine2& parent) {
    if (!node.active_self() || !node.alive()) return;
    Affine2 m = parent * node.local_matrix();  // cached: no trigonometry for a node that did not move
    engine::Panel* panel = nullptr;
    for (const auto& c : node.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* s = dynamic_cast<engine::Sprite*>(c.get()))
            collect_sprite(*s, m);
        else if (auto* l = dynamic_cast<engine::Label*>(c.get()))
            collect_label(*l, m);
        else if (auto* p = dynamic_cast<engine::Panel*>(c.get()); p && p->clip && !panel)
            panel = p;
    }
    if (node.children().empty()) return;
    if (!panel) {
        for (const auto& child : node.children()) collect_node(*child, m);
        return;
    }
    // A clipping panel: its children show through its rectangle, which the scroll offset moves in
    // the panel's own units (the children move with the panel's transform). Screen-aligned bounds.
    Vec2 lo = panel->rect_min() + panel->clip_offset, hi = lo + panel->size;
    Vec2 pts[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (Vec2 p : pts)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    SDL_Rect rect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    rect.w = static_cast<int>(std::ceil(x1)) - rect.x;
    rect.h = static_cast<int>(std::ceil(y1)) - rect.y;
    SDL_Rect outer = clip, inner = rect;
    bool had_clip = clipping;
    if (had_clip && !SDL_IntersectRect(&outer, &rect, &inner)) return;  // nothing shows
    if (inner.w <= 0 || inner.h <= 0) return;
    clip = inner, clipping = true;
    for (const auto& child : node.children()) collect_node(*child, m);
    clip = outer, clipping = had_clip;
}

void SdlFrontend::Impl::collect_sprite(engine::Sprite& sprite, const Affine2& m) {
    if (!sprite.visible_by_fill() || sprite.color.a <= 0.002f) return;
    Vec2 lo = sprite.rect_min(), size = sprite.size;
    Vec2 corners[4] = {m.apply(lo), m.apply({lo.x + size.x, lo.y}), m.apply({lo.x + size.x, lo.y + size.y}),
                       m.apply({lo.x, lo.y + size.y})};
    float min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
    for (Vec2 p : corners)
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x), min_y = std::min(min_y, p.y),
        max_y = std::max(max_y, p.y);
    if (max_x < 0 || max_y < 0 || min_x > frame_w || min_y > frame_h) return;  // off screen
    if (max_x - min_x < 0.05f && max_y - min_y < 0.05f) return;

    SDL_Texture* tex = nullptr;
    std::shared_ptr<const Coverage> coverage;
    bool missing = false;
    if (!sprite.sprite_name.empty()) {
        float real_w = m.apply_vector({size.x, 0}).length(), real_h = m.apply_vector({0, size.y}).length();
        tex = sprites->get(sprite.sprite_name, real_w, real_h, &coverage);
        missing = tex == nullptr;
    }
    fill.clear();
    fill_triangles(lo, size, sprite.fill, sprite.fill_amount, sprite.flip_x, fill);
    if (fill.empty()) return;
    SDL_Color color = to_sdl(sprite.color);
    quad.clear();
    for (const FillVertex& v : fill) quad.push_back({to_point(m.apply(v.pos)), color, {v.uv.x, v.uv.y}});
    bool one_rect = sprite.fill != engine::FillKind::Radial || sprite.fill_amount >= 1;  // else a pie
    bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    add_triangles(&sprite, 0, tex, quad.data(), static_cast<int>(quad.size()), one_rect && upright, coverage);
    if (missing) {  // a thin line a pixel and a half inside the edge, in a dark shade of the colour
        float ix = 1.5f / std::max(1e-6f, m.apply_vector({1, 0}).length());
        float iy = 1.5f / std::max(1e-6f, m.apply_vector({0, 1}).length());
        Vec2 a{lo.x + ix, lo.y + iy}, c{lo.x + size.x - ix, lo.y + size.y - iy};
        SDL_FPoint edge[5] = {to_point(m.apply(a)), to_point(m.apply({c.x, a.y})), to_point(m.apply(c)),
                              to_point(m.apply({a.x, c.y})), to_point(m.apply(a))};
        DrawItem item;
        item.kind = DrawItem::Kind::Lines;
        item.color = {static_cast<Uint8>(color.r * 2 / 5), static_cast<Uint8>(color.g * 2 / 5),
                      static_cast<Uint8>(color.b * 2 / 5), color.a};
        item.first = static_cast<uint32_t>(points.size());
        item.count = 5;
        float x0 = edge[0].x, x1 = x0, y0 = edge[0].y, y1 = y0;
        for (const SDL_FPoint& p : edge) {
            points.push_back(p);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        add_item(&sprite, 1, item, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    }
    ++stats.sprites;
}

void SdlFrontend::Impl::collect_label(engine::Label& label, const Affine2& m) {
    if (label.text.empty() || label.color.a <= 0.002f) return;
    Vec2 ax = m.apply_vector({1, 0}), ay = m.apply_vector({0, 1});
    float sx = ax.length(), sy = ay.length();  // real pixels per local unit
    if (sx < 1e-6f || sy < 1e-6f) return;
    float px = label.font_size * sy;
    if (px < 1.0f) return;
    int size_px = static_cast<int>(std::lround(px));
    TextBlock block = text->layout(label.text, label.font, size_px, label.align, label.color, label.outline);
    if (block.quads.empty()) return;

    // Shrink to fit: render again at the size that fits (crisp), down to a floor of the asked size;
    // below it, break the text at spaces into lines at the largest size from the asked one to the
    // floor whose lines fit; what still does not fit is scaled down (never cut off).
    float fit_w = std::fabs(label.size.x) * sx, fit_h = std::fabs(label.size.y) * sy;
    float k = 1;
    if (label.shrink_to_fit && fit_w > 0 && fit_h > 0) {
        auto fits = [&](const TextBlock& b) { return b.width <= fit_w + 0.5f && b.height <= fit_h + 0.5f; };
        const int floor_px = std::max(4, static_cast<int>(std::ceil(size_px * kShrinkFloor)));
        const int asked_px = size_px;
        for (int tries = 0; tries < 4 && !fits(block) && size_px > floor_px; ++tries) {
            float f = std::min(fit_w / block.width, fit_h / block.height);
            size_px = std::max(floor_px, std::min(size_px - 1, static_cast<int>(std::floor(size_px * f))));
            block = text->layout(label.text, label.font, size_px, label.align, label.color, label.outline);
            if (block.quads.empty()) return;
        }
        auto shown_px = [&](const TextBlock& b, int px) {
            return std::min(1.0f, std::min(fit_w / b.width, fit_h / b.height)) * static_cast<float>(px);
        };
        if (!fits(block) && label.text.find(' ') != std::string::npos) {
            for (int s = asked_px; s >= floor_px; s = s > floor_px ? std::max(floor_px, s * 9 / 10) : s - 1) {
                const float edge = label.outline ? 2.0f * static_cast<float>(TextCache::outline_px(s)) : 0.0f;
                const std::string& lines = text->wrap(label.text, label.font, s, fit_w - edge);
                if (lines == label.text) continue;
                TextBlock wrapped =
                    text->layout(lines, label.font, s, label.align, label.color, label.outline);
                if (wrapped.quads.empty()) continue;
                const bool done = fits(wrapped);
                if (done || shown_px(wrapped, s) > shown_px(block, size_px))
                    block = std::move(wrapped), size_px = s;
                if (done) break;
            }
        }
        k = std::min(1.0f, std::min(fit_w / block.width, fit_h / block.height));
        if (k * static_cast<float>(size_px) < static_cast<float>(floor_px) - 0.5f) {
            ++stats.cramped_labels;
            if (cramped_reported.insert(label.text).second)
                std::fprintf(stderr, "text: \"%s\" fits its %.0fx%.0f box only at %.0f px (asked %d)\n",
                             label.text.c_str(), fit_w, fit_h, k * static_cast<float>(size_px), asked_px);
        }
    }

    // The block in local units: aligned across the rectangle, centred up and down.
    Vec2 lo = label.rect_min(), size = label.size;
    float bw = block.width * k / sx, bh = block.height * k / sy;
    float bx = label.align == engine::Align::Left     ? lo.x
               : label.align == engine::Align::Center ? lo.x + (size.x - bw) * 0.5f
                                                      : lo.x + size.x - bw;
    float by = lo.y + size.y * 0.5f + bh * 0.5f;  // top edge (local y is up)
    Vec2 top_left = m.apply({bx, by});
    // Upright and unscaled text lands on whole pixels, one texel a pixel.
    bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d < 0 && k == 1;
    if (upright) top_left = {std::round(top_left.x), std::round(top_left.y)};
    bool axis_aligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    Vec2 step_x = upright ? Vec2{1, 0} : ax * (k / sx), step_y = upright ? Vec2{0, 1} : ay * (-k / sy);

    uint32_t piece = 0;
    for (const TextQuad& q : block.quads) {
        SDL_Color c = to_sdl(q.color);
        Vec2 p0 = top_left + step_x * q.x + step_y * q.y;
        Vec2 p1 = p0 + step_x * q.w, p3 = p0 + step_y * q.h, p2 = p1 + step_y * q.h;
        // bottom left, bottom right, top right; bottom left, top right, top left (as fill_triangles)
        SDL_Vertex v[6] = {{to_point(p3), c, {0, 1}}, {to_point(p2), c, {1, 1}}, {to_point(p1), c, {1, 0}},
                           {to_point(p3), c, {0, 1}}, {to_point(p1), c, {1, 0}}, {to_point(p0), c, {0, 0}}};
        add_triangles(&label, piece++, q.texture, v, 6, axis_aligned);
    }
    ++stats.labels;
}

// Triangles for SDL_RenderGeometry; a single upright rectangle as a copy or a fill, which the
// software renderer does many times faster.
void SdlFrontend::Impl::add_triangles(const void* owner, uint32_t piece, SDL_Texture* tex,
                                      const SDL_Vertex* v, int count, bool as_rect,
                                      const std::shared_ptr<const Coverage>& coverage) {
    if (as_rect && count == 6) return add_rect(owner, piece, tex, v[0], v[1], v[2], v[5], coverage);
    size_t before = pieces.size();
    DrawItem item;
    item.kind = DrawItem::Kind::Geometry;
    item.tex = tex;
    bool opaque = !tex || (coverage && coverage->opaque);
    for (int i = 0; i < count && opaque; ++i) opaque = v[i].color.a == 255;
    if (opaque) item.blend = SDL_BLENDMODE_NONE;  // the same pixels as a blend, at less cost
    item.first = static_cast<uint32_t>(vertices.size());
    item.count = static_cast<uint32_t>(count);
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 0; i < count; ++i) {
        vertices.push_back(v[i]);
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    add_item(owner, piece, item, x0, y0, x1, y1);
    if (pieces.size() == before) return;
    DrawnPiece& p = pieces.back();
    if (count == 6) {
        // Two triangles of one rectangle (bottom left, bottom right, top right; ..., top left).
        const SDL_Vertex* corner[4] = {&v[0], &v[1], &v[2], &v[5]};
        p.quad = true;
        for (int i = 0; i < 4; ++i) p.qx[i] = corner[i]->position.x, p.qy[i] = corner[i]->position.y;
    }
    if (coverage && !coverage->all && count >= 3) {
        float px[3] = {v[0].position.x, v[1].position.x, v[2].position.x};
        float py[3] = {v[0].position.y, v[1].position.y, v[2].position.y};
        float pu[3] = {v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x};
        float pv[3] = {v[0].tex_coord.y, v[1].tex_coord.y, v[2].tex_coord.y};
        if (p.bounds.area() >= kCoverageArea && uv_map_through(px, py, pu, pv, p.uv)) p.coverage = coverage;
    }
}

// a, b, c, d: the local bottom left, bottom right, top right and top left corners.
void SdlFrontend::Impl::add_rect(const void* owner, uint32_t piece, SDL_Texture* tex, const SDL_Vertex& a,
                                 const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                                 const std::shared_ptr<const Coverage>& coverage) {
    float x0 = std::min(a.position.x, c.position.x), x1 = std::max(a.position.x, c.position.x);
    float y0 = std::min(a.position.y, c.position.y), y1 = std::max(a.position.y, c.position.y);
    DrawItem item;
    item.dst = {x0, y0, x1 - x0, y1 - y0};
    item.color = a.color;
    // Fully opaque: a plain copy gives the same pixels as a blend, at less cost.
    if (a.color.a == 255 && (!tex || (coverage && coverage->opaque))) item.blend = SDL_BLENDMODE_NONE;
    if (!tex) {
        item.kind = DrawItem::Kind::Fill;
        return add_item(owner, piece, item, x0, y0, x1, y1);
    }
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float u0 = std::min(a.tex_coord.x, c.tex_coord.x), u1 = std::max(a.tex_coord.x, c.tex_coord.x);
    float v0 = std::min(a.tex_coord.y, c.tex_coord.y), v1 = std::max(a.tex_coord.y, c.tex_coord.y);
    int sx0 = static_cast<int>(std::lround(u0 * tw)), sx1 = static_cast<int>(std::lround(u1 * tw));
    int sy0 = static_cast<int>(std::lround(v0 * th)), sy1 = static_cast<int>(std::lround(v1 * th));
    item.kind = DrawItem::Kind::Copy;
    item.tex = tex;
    item.src = {sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
    int flip = SDL_FLIP_NONE;
    if ((b.position.x > a.position.x) != (b.tex_coord.x > a.tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((d.position.y < a.position.y) != (d.tex_coord.y < a.tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
    item.flip = static_cast<uint8_t>(flip);
    size_t before = pieces.size();
    add_item(owner, piece, item, x0, y0, x1, y1);
    if (pieces.size() == before || !coverage || coverage->all) return;
    // The copy's corners: texture coordinates of the source rectangle, flipped as drawn.
    float uL = static_cast<float>(item.src.x) / tw, uR = static_cast<float>(item.src.x + item.src.w) / tw;
    float vT = static_cast<float>(item.src.y) / th, vB = static_cast<float>(item.src.y + item.src.h) / th;
    if (flip & SDL_FLIP_HORIZONTAL) std::swap(uL, uR);
    if (flip & SDL_FLIP_VERTICAL) std::swap(vT, vB);
    float px[3] = {x0, x1, x0}, py[3] = {y0, y0, y1}, pu[3] = {uL, uR, uL}, pv[3] = {vT, vT, vB};
    DrawnPiece& p = pieces.back();
    if (p.bounds.area() >= kCoverageArea && uv_map_through(px, py, pu, pv, p.uv)) p.coverage = coverage;
}

// Keeps the item with its clip, the pixels it may touch and its digest; nothing off the game area.
void SdlFrontend::Impl::add_item(const void* owner, uint32_t piece, DrawItem item, float x0, float y0,
                                 float x1, float y1) {
    item.clipped = clipping;
    if (clipping) item.clip = clip;
    // A pixel of margin for filtering and rounding on every side.
    PixelRect bounds{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                     static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    bounds.x0 = std::max(bounds.x0, 0), bounds.y0 = std::max(bounds.y0, 0);
    bounds.x1 = std::min(bounds.x1, frame_w), bounds.y1 = std::min(bounds.y1, frame_h);
    if (clipping) {
        bounds.x0 = std::max(bounds.x0, clip.x), bounds.y0 = std::max(bounds.y0, clip.y);
        bounds.x1 = std::min(bounds.x1, clip.x + clip.w), bounds.y1 = std::min(bounds.y1, clip.y + clip.h);
    }
    if (bounds.empty()) return;
    Digest h;
    h.add(item.kind), h.add(item.flip), h.add(item.blend), h.add(item.tex), h.add(item.color);
    h.add(item.src), h.add(item.dst), h.add(item.clipped);
    if (item.clipped) h.add(item.clip);
    if (item.kind == DrawItem::Kind::Geometry)
        h.add(vertices.data() + item.first, item.count * sizeof(SDL_Vertex));
    if (item.kind == DrawItem::Kind::Lines)
        h.add(points.data() + item.first, item.count * sizeof(SDL_FPoint));
    items.push_back(item);
    DrawnPiece p;
    p.key = piece_key(owner, piece), p.hash = h.h, p.bounds = bounds;
    pieces.push_back(std::move(p));
}

void SdlFrontend::Impl::set_clip(const SDL_Rect* r) {
    if (!r && !clip_set) return;
    if (r && clip_set && SDL_RectEquals(r, &clip_now)) return;
    SDL_RenderSetClipRect(renderer, r);
    clip_set = r != nullptr;
    if (r) clip_now = *r;
}

void SdlFrontend::Impl::count_shaded(const DrawItem& item, const SDL_Rect* clip_rect) {
    float x0 = item.dst.x, y0 = item.dst.y, x1 = x0 + item.dst.w, y1 = y0 + item.dst.h;
    if (item.kind == DrawItem::Kind::Geometry || item.kind == DrawItem::Kind::Lines) {
        x0 = y0 = 1e30f, x1 = y1 = -1e30f;
        auto grow = [&](float x, float y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        };
        if (item.kind == DrawItem::Kind::Geometry)
            for (uint32_t k = 0; k < item.count; ++k)
                grow(vertices[item.first + k].position.x, vertices[item.first + k].position.y);
        else
            for (uint32_t k = 0; k < item.count; ++k)
                grow(points[item.first + k].x, points[item.first + k].y);
    }
    if (clip_rect) {
        x0 = std::max(x0, static_cast<float>(clip_rect->x)),
        y0 = std::max(y0, static_cast<float>(clip_rect->y));
        x1 = std::min(x1, static_cast<float>(clip_rect->x + clip_rect->w));
        y1 = std::min(y1, static_cast<float>(clip_rect->y + clip_rect->h));
    }
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, static_cast<float>(frame_w)), y1 = std::min(y1, static_cast<float>(frame_h));
    ++stats.draws;
    if (x1 <= x0 || y1 <= y0) return;
    long px = std::lround((x1 - x0) * (y1 - y0));
    stats.shaded_px += px;
    if (item.blend != SDL_BLENDMODE_NONE) stats.blended_px += px;
}

void SdlFrontend::Impl::issue(const DrawItem& item, const SDL_Rect* limit) {
    SDL_Rect c;
    bool has = item.clipped;
    if (has) c = item.clip;
    if (limit) {
        if (has && !SDL_IntersectRect(&c, limit, &c)) return;
        if (!has) c = *limit, has = true;
    }
    const bool clip_changes = has ? !clip_set || !SDL_RectEquals(&c, &clip_now) : clip_set;
    set_clip(has ? &c : nullptr);
    count_shaded(item, has ? &c : nullptr);
    SDL_Texture* texture =
        item.kind == DrawItem::Kind::Copy || item.kind == DrawItem::Kind::Geometry ? item.tex : nullptr;
    if (clip_changes || texture != last_texture || item.blend != last_blend) ++stats.switches;
    last_texture = texture, last_blend = item.blend;
    switch (item.kind) {
        case DrawItem::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, item.blend);
            SDL_SetRenderDrawColor(renderer, item.color.r, item.color.g, item.color.b, item.color.a);
            SDL_RenderFillRectF(renderer, &item.dst);
            break;
        case DrawItem::Kind::Copy:
            SDL_SetTextureBlendMode(item.tex, item.blend);
            SDL_SetTextureColorMod(item.tex, item.color.r, item.color.g, item.color.b);
            SDL_SetTextureAlphaMod(item.tex, item.color.a);
            if (item.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(renderer, item.tex, &item.src, &item.dst);
            else
                SDL_RenderCopyExF(renderer, item.tex, &item.src, &item.dst, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(item.flip));
            break;
        case DrawItem::Kind::Geometry:
            if (item.tex)
                SDL_SetTextureBlendMode(item.tex, item.blend),
                    SDL_SetTextureColorMod(item.tex, 255, 255, 255), SDL_SetTextureAlphaMod(item.tex, 255);
            SDL_RenderGeometry(renderer, item.tex, vertices.data() + item.first, static_cast<int>(item.count),
                               nullptr, 0);
            break;
        case DrawItem::Kind::Lines:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, item.color.r, item.color.g, item.color.b, item.color.a);
            SDL_RenderDrawLinesF(renderer, points.data() + item.first, static_cast<int>(item.count));
            break;
    }
}

constexpr long kMaskedArea = 40000;  // pixels; smaller images are drawn whole in each rectangle
constexpr int kMaskTile = DamageGrid::kTile;
// A draw under a clip of its own costs the software renderer about as much as this many pixels
// (it changes the renderer's state: a draw of the same state as the last costs little).
constexpr long kClipCostPx = 4000;
// An item that did not change but lies over something that did is drawn whole, and what it covers
// drawn again too, up to this size; a larger one is drawn only inside the rectangles drawn again.
constexpr long kWholeArea = 10000;

void SdlFrontend::Impl::build_masks() {
    mask_of.assign(items.size(), -1);
    masks.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawnPiece& p = pieces[i];
        if (!p.coverage || p.coverage->all || p.bounds.area() < kMaskedArea) continue;
        TileMask m;
        m.c0 = p.bounds.x0 / kMaskTile, m.r0 = p.bounds.y0 / kMaskTile;
        m.cols = (p.bounds.x1 - 1) / kMaskTile - m.c0 + 1, m.rows = (p.bounds.y1 - 1) / kMaskTile - m.r0 + 1;
        m.bits.assign(static_cast<size_t>(m.cols) * m.rows, 0);
        for (const TileSpan* s = spans.begin(i); s != spans.end(i); ++s)
            for (int x = s->c0; x <= s->c1; ++x)
                m.bits[static_cast<size_t>(s->row - m.r0) * m.cols + (x - m.c0)] = 1;
        m.rects = rects_of_tiles(m.bits, m.cols, m.rows, kMaskTile, p.bounds.x1 - m.c0 * kMaskTile,
                                 p.bounds.y1 - m.r0 * kMaskTile);
        for (PixelRect& r : m.rects)
            r = {r.x0 + m.c0 * kMaskTile, r.y0 + m.r0 * kMaskTile, r.x1 + m.c0 * kMaskTile,
                 r.y1 + m.r0 * kMaskTile};
        // A rectangle reaching past the covered tiles only draws clear pixels there: merging trades
        // those pixels against one clip more.
        merge_close_rects(m.rects, kClipCostPx);
        // Each rectangle is a draw under a clip of its own: worth it only while they cost less
        // than the empty pixels they spare.
        long cost = 0;
        for (const PixelRect& r : m.rects) cost += r.area() + kClipCostPx;
        if (cost >= p.bounds.area()) continue;
        mask_of[i] = static_cast<int>(masks.size());
        masks.push_back(std::move(m));
    }
}

void SdlFrontend::Impl::issue_in(size_t i, const PixelRect& r) {
    SDL_Rect limit{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    if (i >= mask_of.size() || mask_of[i] < 0) return issue(items[i], &limit);
    // Runs of covered tiles in each row: they do not overlap, so no pixel is drawn twice.
    const TileMask& m = masks[static_cast<size_t>(mask_of[i])];
    int r0 = std::max(m.r0, r.y0 / kMaskTile), r1 = std::min(m.r0 + m.rows - 1, (r.y1 - 1) / kMaskTile);
    int c0 = std::max(m.c0, r.x0 / kMaskTile), c1 = std::min(m.c0 + m.cols - 1, (r.x1 - 1) / kMaskTile);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1;) {
            if (!m.bits[static_cast<size_t>(y - m.r0) * m.cols + (x - m.c0)]) {
                ++x;
                continue;
            }
            int start = x;
            while (x <= c1 && m.bits[static_cast<size_t>(y - m.r0) * m.cols + (x - m.c0)]) ++x;
            SDL_Rect run{start * kMaskTile, y * kMaskTile, (x - start) * kMaskTile, kMaskTile};
            SDL_Rect part;
            if (SDL_IntersectRect(&run, &limit, &part)) issue(items[i], &part);
        }
}

// The whole window: black bars, black game area, every item.
void SdlFrontend::Impl::draw_all() {
    SDL_RenderSetViewport(renderer, nullptr);
    set_clip(nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect area{box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(renderer, &area);
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    for (uint32_t i : batch_order(order, draw_states(), pieces)) issue(items[i], nullptr);
    set_clip(nullptr);
}

// [SECTION] the still layer

constexpr uint32_t kStillFrames = 30;  // unchanged this long, a piece goes into the layer
constexpr int kStillTile = 32;
constexpr int kStillPer = kStillTile / DamageGrid::kTile;  // damage tiles across a still tile
static_assert(kStillTile % DamageGrid::kTile == 0);
constexpr uint64_t kOutOfLayerFrames = 120;  // out of it this long after it last lay over a moving piece

bool SdlFrontend::Impl::ensure_layer(int w, int h) {
    if (layer && layer_w == w && layer_h == h) return true;
    drop_layer();
    layer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!layer) return false;
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer, SDL_ScaleModeNearest);
    layer_w = w, layer_h = h;
    layer_damage.invalidate();
    return true;
}

void SdlFrontend::Impl::drop_layer() {
    if (layer) SDL_DestroyTexture(layer);
    layer = nullptr;
    layer_w = layer_h = 0;
    layer_damage.invalidate();
}

// A texture target is drawn upside down and back: an edge exactly on a row of pixel centres
// would take the other row there. Such pieces stay out of the layer.
bool SdlFrontend::Impl::same_in_a_texture(size_t i) const {
    const DrawItem& it = items[i];
    auto on_centre = [](float y) { return std::fabs(y - std::floor(y) - 0.5f) < 1e-3f; };
    switch (it.kind) {
        case DrawItem::Kind::Copy:
        case DrawItem::Kind::Fill:
            return !on_centre(it.dst.y) && !on_centre(it.dst.y + it.dst.h);
        case DrawItem::Kind::Geometry:
            for (uint32_t k = 0; k < it.count; ++k)
                if (on_centre(vertices[it.first + k].position.y)) return false;
            return true;
        case DrawItem::Kind::Lines:
            return false;
    }
    return false;
}

// In drawing order: a piece is still when it has not changed for kStillFrames and no moving piece
// drawn before it shares a tile with it (so drawing it first, in the layer, changes no pixel).
void SdlFrontend::Impl::choose_still_items() {
    const std::vector<uint32_t>& ages = damage.ages();
    int cols = (frame_w + kStillTile - 1) / kStillTile, rows = (frame_h + kStillTile - 1) / kStillTile;
    moving_tiles.assign(static_cast<size_t>(cols) * rows, 0);
    still.assign(items.size(), 0);
    ++frame_count;
    if (last_over_moving.size() > 2 * items.size() + 64)  // pieces long gone
        std::erase_if(last_over_moving,
                      [&](const auto& e) { return frame_count - e.second > kOutOfLayerFrames; });
    std::vector<uint32_t> moving;  // so far, in order
    PixelRect moving_box;          // bounds of everything marked so far: what lies outside needs no look
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawnPiece& p = pieces[i];
        if (i < ages.size() && ages[i] >= kStillFrames && same_in_a_texture(i)) {
            bool near_moving = false;
            if (p.bounds.overlaps(moving_box))
                for (const TileSpan* s = spans.begin(i); s != spans.end(i) && !near_moving; ++s)
                    for (int x = s->c0 / kStillPer; x <= s->c1 / kStillPer && !near_moving; ++x)
                        near_moving = moving_tiles[static_cast<size_t>(s->row / kStillPer) * cols + x];
            // Sharing a tile is not yet lying under: look at the shapes of the moving pieces there.
            bool over_moving = false;
            if (near_moving)
                for (uint32_t m : moving)
                    if (pieces[m].bounds.overlaps(p.bounds) && spans_reach(m, p.bounds) &&
                        (over_moving = touches(pieces[m], p.bounds)))
                        break;
            if (over_moving) {
                last_over_moving[p.key] = frame_count;
            } else if (auto it = last_over_moving.find(p.key);
                       it == last_over_moving.end() || frame_count - it->second > kOutOfLayerFrames) {
                if (it != last_over_moving.end()) last_over_moving.erase(it);
                still[i] = 1;
                continue;
            }
        }
        moving.push_back(static_cast<uint32_t>(i));
        for (const TileSpan* s = spans.begin(i); s != spans.end(i); ++s)
            for (int x = s->c0 / kStillPer; x <= s->c1 / kStillPer; ++x)
                moving_tiles[static_cast<size_t>(s->row / kStillPer) * cols + x] = 1;
        if (moving_box.empty())
            moving_box = p.bounds;
        else
            moving_box = {std::min(moving_box.x0, p.bounds.x0), std::min(moving_box.y0, p.bounds.y0),
                          std::max(moving_box.x1, p.bounds.x1), std::max(moving_box.y1, p.bounds.y1)};
    }
}

// Whether piece i's tiles reach into the tiles of `r`.
bool SdlFrontend::Impl::spans_reach(size_t i, const PixelRect& r) const {
    constexpr int t = DamageGrid::kTile;
    int c0 = r.x0 / t, c1 = (r.x1 - 1) / t, r0 = r.y0 / t, r1 = (r.y1 - 1) / t;
    for (const TileSpan* s = spans.begin(i); s != spans.end(i); ++s)
        if (s->row >= r0 && s->row <= r1 && s->c0 <= c1 && s->c1 >= c0) return true;
    return false;
}

// Brings the layer up to this frame's still pieces, redrawing only where they changed.
void SdlFrontend::Impl::update_layer() {
    std::vector<DrawnPiece> kept;
    for (size_t i = 0; i < items.size(); ++i)
        if (still[i]) kept.push_back(pieces[i]);
    Damage d = layer_damage.compare(frame_w, frame_h, std::move(kept));
    if (!d.full && d.rects.empty()) return;
    SDL_SetRenderTarget(renderer, layer);
    SDL_RenderSetClipRect(renderer, nullptr);
    clip_set = false;
    std::vector<PixelRect> rects = d.full ? std::vector<PixelRect>{{0, 0, frame_w, frame_h}} : d.rects;
    long before = stats.shaded_px;
    for (const PixelRect& r : rects) redraw_rect(r, false, 1);
    stats.layer_px += stats.shaded_px - before;
    set_clip(nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    clip_set = false;
}

// The marked tiles, grown until every moving item that reaches them lies inside, are copied from
// the layer; then those items are drawn whole over them, grouped by texture, with no clip but
// their own: a few state changes a frame, where clipping each rectangle would cost one an item.
void SdlFrontend::Impl::draw_over_layer(const Damage& d) {
    SDL_Rect area{box.x, box.y, box.w, box.h};
    TileSet tiles(frame_w, frame_h, DamageGrid::kTile);
    if (d.full) {
        SDL_RenderSetViewport(renderer, nullptr);
        set_clip(nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        tiles.fill();
    } else {
        damage.add_marked_to(tiles);
    }
    SDL_RenderSetViewport(renderer, &area);
    // How each moving item is drawn: whole; through the rectangles of its covered tiles (a large,
    // mostly clear image that changed: its tiles are all marked); or, large and unchanged, only
    // inside the rectangles drawn again.
    enum Mode : uint8_t { Whole, Masked, Clipped };
    const std::vector<uint32_t>& ages = damage.ages();
    std::vector<uint8_t> mode(items.size(), Whole), whole(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        if (still[i]) continue;
        bool changed = i >= ages.size() || ages[i] == 0 || d.full;
        if (changed && mask_of[i] >= 0)
            mode[i] = Masked;
        else if (!changed && pieces[i].bounds.area() > kWholeArea)
            mode[i] = Clipped;
        whole[i] = mode[i] == Whole;
    }
    std::vector<uint8_t> drawn = close_over(tiles, spans, whole);
    set_clip(nullptr);
    const std::vector<PixelRect> rects = tiles.rects();
    stats.redrawn_px = 0;
    copy_from_layer(rects);
    stats.redrawn_rects = static_cast<int>(rects.size());
    // Per item drawn in rectangles: those rectangles.
    std::vector<std::vector<PixelRect>> parts(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (mode[i] == Masked) {
            parts[i] = masks[static_cast<size_t>(mask_of[i])].rects;
            drawn[i] = 1;
        } else if (mode[i] == Clipped) {
            for (const PixelRect& r : rects)
                if (pieces[i].bounds.overlaps(r) && spans_reach(i, r) && touches(pieces[i], r))
                    parts[i].push_back(r);
            drawn[i] = !parts[i].empty();
        }
    }
    std::vector<uint64_t> states = draw_states();
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < items.size(); ++i)
        if (drawn[i]) {
            order.push_back(i);
            if (mode[i] != Whole) states[i] = ~static_cast<uint64_t>(i);  // a clip of its own: no batch
        }
    for (uint32_t i : batch_order(order, states, pieces)) {
        if (mode[i] == Whole) {
            issue(items[i], nullptr);
            continue;
        }
        for (const PixelRect& r : parts[i]) {
            SDL_Rect limit{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            issue(items[i], &limit);
        }
    }
    set_clip(nullptr);
}

// The layer's pixels into the window over `rects`: one draw of two triangles a rectangle, each
// pixel taking its own texel.
void SdlFrontend::Impl::copy_from_layer(const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    set_clip(nullptr);
    restore.clear();
    const float iw = 1.0f / static_cast<float>(layer_w), ih = 1.0f / static_cast<float>(layer_h);
    for (const PixelRect& r : rects) {
        auto corner = [&](int x, int y) {
            SDL_Vertex v;
            v.position = {static_cast<float>(x), static_cast<float>(y)};
            v.color = {255, 255, 255, 255};
            v.tex_coord = {static_cast<float>(x) * iw, static_cast<float>(y) * ih};
            return v;
        };
        SDL_Vertex a = corner(r.x0, r.y0), b = corner(r.x1, r.y0), c = corner(r.x1, r.y1),
                   e = corner(r.x0, r.y1);
        restore.insert(restore.end(), {a, b, c, a, c, e});
        stats.redrawn_px += r.area();
        stats.shaded_px += r.area();
    }
    ++stats.draws, ++stats.switches;
    last_texture = layer, last_blend = SDL_BLENDMODE_NONE;
    SDL_RenderGeometry(renderer, layer, restore.data(), static_cast<int>(restore.size()), nullptr, 0);
}

// What the renderer switches for an item: its texture (none for fills and lines), its blending
// and its clip.
std::vector<uint64_t> SdlFrontend::Impl::draw_states() const {
    std::vector<uint64_t> out(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        Digest h;
        bool textured = it.kind == DrawItem::Kind::Copy || it.kind == DrawItem::Kind::Geometry;
        h.add(textured ? it.tex : nullptr), h.add(it.blend), h.add(it.clipped);
        if (it.clipped) h.add(it.clip);
        out[i] = h.h;
    }
    return out;
}

void SdlFrontend::Impl::draw_without_layer(const Damage& d) {
    if (d.full) return draw_all();
    SDL_Rect area{box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(renderer, &area);
    for (const PixelRect& r : d.rects) redraw_rect(r, false, -1);
    set_clip(nullptr);
}

// Sets every pixel of r afresh: the layer's (or black), then the items of the kind asked for
// (still 1, moving 0, all -1) that reach into it.
void SdlFrontend::Impl::redraw_rect(const PixelRect& r, bool from_layer, int want_still) {
    SDL_Rect limit{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    set_clip(&limit);
    stats.shaded_px += r.area();
    ++stats.draws;
    if (from_layer) {
        SDL_RenderCopy(renderer, layer, &limit, &limit);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &limit);
    }
    for (size_t i = 0; i < items.size(); ++i)
        if ((want_still < 0 || still[i] == want_still) && touches(pieces[i], r)) issue_in(i, r);
}

void SdlFrontend::Impl::pace(int fps, bool presented) {
    Uint64 freq = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
    if (presented) {
        if (last_present) {
            double dt = static_cast<double>(now - last_present) / freq;
            frame_interval_sec = frame_interval_sec > 0 ? frame_interval_sec * 0.9 + dt * 0.1 : dt;
        }
        last_present = now;
    }
    if (!pacing || fps <= 0) return;
    // Vsync that does not hold presents back (a virtual display) counts as none; a frame that was
    // not presented was not held back either.
    if (presented && vsync && !(frame_interval_sec > 0 && frame_interval_sec < 0.6 / fps)) return;
    Uint64 period = freq / static_cast<Uint64>(fps);
    if (deadline == 0 || now > deadline + period) deadline = now;  // first frame, or after a stall
    deadline += period;
    if (deadline > now) SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / freq));
    if (presented) last_present = SDL_GetPerformanceCounter();
}

void SdlFrontend::render(Engine& engine) {
    Impl& d = *impl_;
    if (!d.is_open || !d.renderer) return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
    Letterbox box = fit_letterbox(out_w, out_h, engine.config().screen_width, engine.config().screen_height);
    if (box.w <= 0 || box.h <= 0) return;  // minimised
    if (box.x != d.box.x || box.y != d.box.y || box.w != d.box.w || box.h != d.box.h) d.damage.invalidate();
    d.box = box;
    d.frame_w = box.w, d.frame_h = box.h;
    d.stats.sprites = d.stats.labels = d.stats.cramped_labels = 0;
    d.stats.shaded_px = d.stats.blended_px = 0;
    d.stats.draws = d.stats.switches = 0;
    d.stats.layer_px = 0;

    d.items.clear();
    d.pieces.clear();
    d.vertices.clear();
    d.points.clear();
    d.clipping = false;
    Affine2 to_frame = d.logical_to_frame(engine);
    d.collect_node(engine.scene_root(), to_frame);
    d.collect_node(engine.kept_root(), to_frame);
    if (engine.fading() && engine.fade_color().a > 0) {
        DrawItem cover;
        cover.kind = DrawItem::Kind::Fill;
        cover.color = to_sdl(engine.fade_color());
        if (cover.color.a == 255) cover.blend = SDL_BLENDMODE_NONE;
        cover.dst = {0, 0, static_cast<float>(box.w), static_cast<float>(box.h)};
        static const int fade_owner = 0;
        d.add_item(&fade_owner, 0, cover, 0, 0, static_cast<float>(box.w), static_cast<float>(box.h));
    }

    Damage damage;
    if (d.kept_contents)
        damage = d.damage.compare(box.w, box.h, d.pieces);
    else
        damage.full = true;
    d.stats.redrawn_px = damage.full ? static_cast<long>(box.w) * box.h : damage.pixels();
    d.stats.redrawn_rects = damage.full ? 1 : static_cast<int>(damage.rects.size());
    if (!d.kept_contents) {
        d.draw_all();
    } else if (damage.full || !damage.rects.empty()) {
        d.spans.build(d.pieces, DamageGrid::kTile, (box.w + DamageGrid::kTile - 1) / DamageGrid::kTile,
                      (box.h + DamageGrid::kTile - 1) / DamageGrid::kTile);
        d.choose_still_items();
        d.build_masks();
        // The layer is made once something is still (never for a one-frame screenshot).
        bool any_still = std::find(d.still.begin(), d.still.end(), 1) != d.still.end();
        if ((d.layer || any_still) && d.ensure_layer(box.w, box.h)) {
            d.update_layer();
            d.draw_over_layer(damage);
        } else {
            d.draw_without_layer(damage);
        }
    } else {
        d.spans.build(d.pieces, DamageGrid::kTile, (box.w + DamageGrid::kTile - 1) / DamageGrid::kTile,
                      (box.h + DamageGrid::kTile - 1) / DamageGrid::kTile);
        d.choose_still_items();  // the layer follows even when the window needs nothing
        d.build_masks();
        bool any_still = std::find(d.still.begin(), d.still.end(), 1) != d.still.end();
        if ((d.layer || any_still) && d.ensure_layer(box.w, box.h)) d.update_layer();
    }
    // Nothing changed: the window still shows this frame.
    const bool present = damage.full || !damage.rects.empty();
    if (present) SDL_RenderPresent(d.renderer);
    d.drawn = true;
    d.sprites->end_frame();
    d.text->end_frame();
    d.stats.width = d.box.w, d.stats.height = d.box.h;
    d.stats.sprite_textures = d.sprites->texture_count();
    d.stats.sprite_bytes = d.sprites->texture_bytes();
    d.stats.text_textures = d.text->texture_count();
    d.stats.text_bytes = d.text->texture_bytes();
    d.stats.sprites_rasterised = d.sprites->rasterised_count();
    d.stats.texts_rendered = d.text->rendered_count();
    d.pace(engine.target_frame_rate(), present);
}

// [SECTION] screenshots

long SdlFrontend::pixels_unlike_a_whole_redraw() {
    Impl& d = *impl_;
    if (!d.is_open || !d.drawn) return -1;
    SDL_Rect area{0, 0, d.box.w, d.box.h};
    std::vector<Uint32> shown(static_cast<size_t>(d.box.w) * d.box.h), whole(shown.size());
    SDL_Rect full{d.box.x, d.box.y, d.box.w, d.box.h};
    SDL_RenderSetViewport(d.renderer, &full);
    if (SDL_RenderReadPixels(d.renderer, &area, SDL_PIXELFORMAT_RGB888, shown.data(), d.box.w * 4) != 0)
        return -1;
    d.draw_all();
    if (SDL_RenderReadPixels(d.renderer, &area, SDL_PIXELFORMAT_RGB888, whole.data(), d.box.w * 4) != 0)
        return -1;
    long differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) differ += (shown[i] & 0xFFFFFF) != (whole[i] & 0xFFFFFF);
    return differ;
}

bool SdlFrontend::save_png(const std::string& path) {
    Impl& d = *impl_;
    if (!d.is_open || !d.drawn) {
        std::fprintf(stderr, "sdl: nothing drawn to save as %s\n", path.c_str());
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, d.box.w, d.box.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        std::fprintf(stderr, "sdl: cannot save %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    // The last frame drawn whole again, read back before any present.
    d.draw_all();
    SDL_Rect area{0, 0, d.box.w, d.box.h};
    int read = SDL_RenderReadPixels(d.renderer, &area, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
    bool ok = read == 0 && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "sdl: cannot save %s: %s\n", path.c_str(),
                     SDL_GetError());  // SDL_image reports through SDL's own error
    SDL_FreeSurface(shot);
    d.damage.invalidate();  // the window's pixels were not presented
    return ok;
}

}  // namespace app
