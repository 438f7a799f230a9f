// The SDL window, renderer, input and drawing of the engine's tree.
// - Each frame is drawn into a target texture the size of the game area in real pixels (the
//   letterboxed 720 x 1280 logical screen), then copied into the window between black bars; the
//   saved PNG is read back from that texture, so it works after present and under Xvfb.
// - Everything is drawn in real pixels: node world matrix, then world to logical pixels, then the
//   letterbox scale, as one affine map; sprites and text are rasterised at the size they cover.
// - A left click (not one SDL made from a touch) or a finger lifting is a tap; Escape and
//   Android's back are the back key.
#include "app/sdl_frontend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/sdl_geometry.h"
#include "app/sdl_sprites.h"
#include "app/sdl_text.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/ui/widgets.h"

namespace app {

using engine::Affine2;
using engine::Color;
using engine::Engine;
using engine::Node;
using engine::Vec2;

namespace {

// Clamped first, because a channel above 1 or below 0 would wrap round in a Uint8. Rounded to the
// nearest step: 0.5 becomes 127.5 and then 128.
SDL_Color to_sdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_FPoint to_point(Vec2 v) { return {v.x, v.y}; }

}  // namespace

// The window, renderer and frame texture are raw SDL handles that this struct owns and close()
// destroys. Textures belong to the renderer that made them, so the frame and both caches must go
// before it does.
struct SdlFrontend::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;  // the game area, real pixels; null when targets cannot be had
    // Chooses between drawing into `frame` and drawing straight to the window. create_renderer()
    // sets it from the renderer's flags, and ensure_frame() clears it when the texture cannot be
    // made.
    bool targets = false;
    // The size of the game area being drawn, also when there is no frame texture: render() then
    // sets it itself, since draw_sprite() culls against it.
    int frame_w = 0, frame_h = 0;
    bool video_started = false;
    bool is_open = false;
    bool vsync = false;
    bool pacing = true;
    bool drawn = false;  // a frame has been rendered
    // In performance counter ticks, like last_present. Zero means no schedule yet, and pace() then
    // starts one from the current time.
    Uint64 deadline = 0;
    Uint64 last_present = 0;
    double frame_interval_sec = 0;  // smoothed time between presents
    Letterbox box;
    // In pixels of the game area. It means something only while `clipping` is set; draw_node()
    // saves both, narrows them for a panel's children and puts them back.
    SDL_Rect clip{};  // the clip of the panels being drawn, when clipping
    bool clipping = false;
    std::unique_ptr<SpriteCache> sprites;
    std::unique_ptr<TextCache> text;
    FrameStats stats;
    // Scratch lists of draw_sprite(), kept here so that their memory is used again from sprite to
    // sprite. They hold nothing of value between calls.
    std::vector<FillVertex> fill;
    std::vector<SDL_Vertex> vertices;

    bool create_renderer();
    void ensure_frame(int w, int h);
    // A finger down (a press) or lifted (a tap there, and the lift) at output pixels.
    void tap_at_output(Engine& engine, float px, float py, bool down);
    // World units to pixels of the game area, without the letterbox's own offset: the copy into
    // the window, or the viewport, adds that.
    Affine2 logical_to_frame(const Engine& engine) const;
    void draw_node(Node& node, const Affine2& parent);
    void draw_sprite(engine::Sprite& sprite, const Affine2& m);
    void draw_label(engine::Label& label, const Affine2& m);
    // v: triangles; as_rect: they are one upright rectangle as fill_triangles makes it.
    void submit(SDL_Texture* tex, const SDL_Vertex* v, int count, bool as_rect);
    void copy_rect(SDL_Texture* tex, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d);
    void pace(int fps);
};

// ---------------------------------------------------------------- window and renderer

bool SdlFrontend::Impl::create_renderer() {
    Uint32 vsync_flag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // The accelerated renderer first (unless SDL_RENDER_DRIVER names one), the software one when
    // that fails or cannot draw into textures.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync_flag);
    if (!renderer) {
        std::fprintf(stderr, "sdl: accelerated renderer failed (%s); using the software one\n", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    // With no flags SDL may pick a driver that cannot draw into textures. The flags read below
    // then leave `targets` false, and render() takes the direct way.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::fprintf(stderr, "sdl: no renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // What the renderer got, not what was asked for: vsync can be refused, and the software
        // fallback above does not request it. pace() depends on this answer.
        targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        stats.renderer = info.name ? info.name : "";
    }
    stats.vsync = vsync;
    return true;
}

// Keeps the frame texture at exactly the size of the game area. It is made anew when that size
// changes, or when close() or a device reset has dropped it.
void SdlFrontend::Impl::ensure_frame(int w, int h) {
    if (!targets) return;
    if (frame && frame_w == w && frame_h == h) return;
    if (frame) SDL_DestroyTexture(frame);
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frame) {
        std::fprintf(stderr, "sdl: no target texture (%s); drawing straight to the window\n", SDL_GetError());
        // Cleared before returning, so this same render() call already draws straight to the
        // window and later ones don't try again.
        targets = false;
        return;
    }
    // The copy into the window must replace what is there. Blending would let the alpha left in
    // the texture by translucent sprites darken the picture.
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
    frame_w = w, frame_h = h;
}

SdlFrontend::SdlFrontend() : impl_(std::make_unique<Impl>()) {}
SdlFrontend::~SdlFrontend() { close(); }

// Can be called again: whatever an earlier call opened is closed first. A failure after the video
// has started goes through close(), which releases just the parts that exist by then.
bool SdlFrontend::open(const WindowOptions& options) {
    close();
    Impl& d = *impl_;
    d.options = options;
    // Set before the window and the textures are made: SDL reads the scale quality when it creates
    // a texture, so a later hint would miss those already there.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a click is not also a finger
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sdl: video failed to start: %s\n", SDL_GetError());
        return false;
    }
    // Noted before the window is tried, so that close() also shuts the video down when the window
    // cannot be made.
    d.video_started = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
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
    // Both caches make their textures with this renderer, so they are built after it and rebuilt
    // with it on each open().
    d.sprites = std::make_unique<SpriteCache>(d.renderer, options.asset_dir + "/sprites");
    d.text = std::make_unique<TextCache>(d.renderer, options.font_dir);
    d.is_open = true;
    return true;
}

// Runs in reverse order of creation: textures, renderer, window, video. Destroying the renderer
// frees its textures too, so caches emptied after it would destroy them a second time. The handles
// are nulled, so a repeated call does nothing more.
void SdlFrontend::close() {
    if (!impl_) return;
    Impl& d = *impl_;
    d.sprites.reset();
    d.text.reset();
    if (d.frame) SDL_DestroyTexture(d.frame);
    d.frame = nullptr;
    d.frame_w = d.frame_h = 0;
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

void SdlFrontend::set_frame_pacing(bool on) { impl_->pacing = on; }
const FrameStats& SdlFrontend::stats() const { return impl_->stats; }

// ---------------------------------------------------------------- input

void SdlFrontend::Impl::tap_at_output(Engine& engine, float px, float py, bool down) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    // Fitted from the present output size rather than taken from `box`, which is empty before the
    // first render and out of date between a resize and the next one.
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

// Empties SDL's queue and passes input on to the engine's queues. The result turns false once the
// window is asked to close; events behind the quit are still handled. Closing only marks the front
// end as not open: the SDL objects stay until close().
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
                break;
            case SDL_KEYDOWN:
                // Repeats are ignored, so holding the key down queues one back and not a row of
                // them.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    engine.queue_back();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also report a touch as a mouse button. Those are skipped because the
                // finger events below already deliver the touch, which would otherwise count
                // twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    // Window points to output pixels (the same unless the window is high-DPI).
                    int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
                    SDL_GetWindowSize(d.window, &win_w, &win_h);
                    SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
                    // In a window 400 points wide with an output of 800 pixels, a click at x = 100
                    // becomes 100 * 800 / 400 = 200.
                    d.tap_at_output(engine, e.button.x * static_cast<float>(out_w) / std::max(1, win_w),
                                    e.button.y * static_cast<float>(out_h) / std::max(1, win_h),
                                    e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                int out_w = 1, out_h = 1;
                SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
                // SDL gives finger positions as fractions of the window, so 0.5 across an
                // 800-pixel output is pixel 400.
                d.tap_at_output(engine, e.tfinger.x * out_w, e.tfinger.y * out_h, e.type == SDL_FINGERDOWN);
                break;
            }
            case SDL_RENDER_DEVICE_RESET:  // every texture is gone
                if (d.sprites) d.sprites->drop_textures();
                if (d.text) d.text->drop_textures();
                if (d.frame) SDL_DestroyTexture(d.frame);
                // A null frame makes ensure_frame() build a new one at the next render. Until then
                // `drawn` is false and save_png() refuses, as there is no picture to read.
                d.frame = nullptr;
                d.frame_w = d.frame_h = 0;
                d.drawn = false;
                break;
            default:
                break;
        }
    }
    return d.is_open;
}

// ---------------------------------------------------------------- drawing

Affine2 SdlFrontend::Impl::logical_to_frame(const Engine& engine) const {
    // world -> logical pixels (y down, origin top left) -> real pixels of the game area
    const engine::EngineConfig& c = engine.config();
    float sx = static_cast<float>(box.w) / c.screen_width, sy = static_cast<float>(box.h) / c.screen_height;
    // The world's origin lands in the middle of the game area and y turns over. With a 720 x 1280
    // screen shown at 360 x 640 and 100 pixels a unit, both scales are 0.5, so world (1, 1) goes
    // to x = 50 + 180 = 230 and y = -50 + 320 = 270.
    return {c.pixels_per_unit * sx, 0, 0, -c.pixels_per_unit * sy, c.screen_width * 0.5f * sx, c.screen_height * 0.5f * sy};
}

// Draws a node's own sprites and labels in component order, then its children, so children cover
// their parent and later siblings cover earlier ones. An inactive or dead node hides its whole
// subtree, while a disabled component hides just itself.
void SdlFrontend::Impl::draw_node(Node& node, const Affine2& parent) {
    if (!node.active_self() || !node.alive()) return;
    Affine2 m = parent * Affine2::trs(node.local_position.xy(), node.local_rotation.z,
                                      {node.local_scale.x, node.local_scale.y});
    // The first enabled panel with clipping on; further ones on the same node have no effect. It
    // limits the children, not the node's own sprites and labels, which are drawn under the clip
    // already in force.
    engine::Panel* panel = nullptr;
    for (const auto& c : node.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* s = dynamic_cast<engine::Sprite*>(c.get()))
            draw_sprite(*s, m);
        else if (auto* l = dynamic_cast<engine::Label*>(c.get()))
            draw_label(*l, m);
        else if (auto* p = dynamic_cast<engine::Panel*>(c.get()); p && p->clip && !panel)
            panel = p;
    }
    if (node.children().empty()) return;
    if (!panel) {
        for (const auto& child : node.children()) draw_node(*child, m);
        return;
    }
    // A clipping panel: its children show through its rectangle, which the scroll offset moves in
    // the panel's own units (the children move with the panel's transform). Screen-aligned bounds.
    Vec2 lo = panel->rect_min() + panel->clip_offset, hi = lo + panel->size;
    // All four corners are mapped, since a turn or a negative scale can make any of them the
    // outermost. A turned panel therefore clips to the upright box around it, which is larger than
    // the panel.
    Vec2 pts[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (Vec2 p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // Rounded outwards so that partly covered edge pixels still show: 10.3 to 50.2 becomes a start
    // of 10 and a width of 51 - 10 = 41.
    SDL_Rect rect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    rect.w = static_cast<int>(std::ceil(x1)) - rect.x;
    rect.h = static_cast<int>(std::ceil(y1)) - rect.y;
    SDL_Rect outer = clip, inner = rect;
    bool had_clip = clipping;
    // Inside another clipping panel the two rectangles are intersected, so a child never shows
    // outside its outer panel. Both early returns come before `clip` changes, which leaves nothing
    // to restore.
    if (had_clip && !SDL_IntersectRect(&outer, &rect, &inner)) return;  // nothing shows
    if (inner.w <= 0 || inner.h <= 0) return;
    clip = inner, clipping = true;
    SDL_RenderSetClipRect(renderer, &clip);
    for (const auto& child : node.children()) draw_node(*child, m);
    // The outer clip must be back before the caller goes on to this node's siblings, or they would
    // be cut to this panel as well.
    clip = outer, clipping = had_clip;
    SDL_RenderSetClipRect(renderer, clipping ? &clip : nullptr);
}

void SdlFrontend::Impl::draw_sprite(engine::Sprite& sprite, const Affine2& m) {
    // An alpha of 0.002 is about half a step out of 255, so the sprites skipped here would hardly
    // show.
    if (!sprite.visible_by_fill() || sprite.color.a <= 0.002f) return;
    Vec2 lo = sprite.rect_min(), size = sprite.size;
    Vec2 corners[4] = {m.apply(lo), m.apply({lo.x + size.x, lo.y}), m.apply({lo.x + size.x, lo.y + size.y}),
                       m.apply({lo.x, lo.y + size.y})};
    float min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
    for (Vec2 p : corners) min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x), min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    // Tested on the upright box around the corners, so a turned sprite near an edge may be drawn
    // although none of it shows, but one that does show is not lost.
    if (max_x < 0 || max_y < 0 || min_x > frame_w || min_y > frame_h) return;  // off screen
    // Both sides must be under a twentieth of a pixel: a long, very thin sprite is still drawn.
    if (max_x - min_x < 0.05f && max_y - min_y < 0.05f) return;

    SDL_Texture* tex = nullptr;
    bool missing = false;
    if (!sprite.sprite_name.empty()) {
        // Lengths of the mapped edges, not of the box above: they stay the same when the sprite
        // turns, so a rotation alone does not ask the cache for another size.
        float real_w = m.apply_vector({size.x, 0}).length(), real_h = m.apply_vector({0, size.y}).length();
        tex = sprites->get(sprite.sprite_name, real_w, real_h);
        // A sprite with a name but no image is drawn as a plain fill in its colour, with the
        // outline below to mark it. One without a name is a plain fill on purpose and gets no
        // outline.
        missing = tex == nullptr;
    }
    fill.clear();
    fill_triangles(lo, size, sprite.fill, sprite.fill_amount, sprite.flip_x, fill);
    if (fill.empty()) return;
    SDL_Color color = to_sdl(sprite.color);
    vertices.clear();
    for (const FillVertex& v : fill) vertices.push_back({to_point(m.apply(v.pos)), color, {v.uv.x, v.uv.y}});
    // Partial fills other than radial are still one rectangle, just a smaller one. Such a shape
    // can go through the quick copy in submit() if it is not turned, which is what zero b and c
    // mean.
    bool one_rect = sprite.fill != engine::FillKind::Radial || sprite.fill_amount >= 1;  // else a pie
    bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    submit(tex, vertices.data(), static_cast<int>(vertices.size()), one_rect && upright);
    if (missing) {  // a thin line a pixel and a half inside the edge, in a dark shade of the colour
        // A pixel and a half in local units: at 50 pixels a unit the inset is 0.03. The lower
        // bound avoids a division by zero when the sprite is flattened along one axis.
        float ix = 1.5f / std::max(1e-6f, m.apply_vector({1, 0}).length());
        float iy = 1.5f / std::max(1e-6f, m.apply_vector({0, 1}).length());
        Vec2 a{lo.x + ix, lo.y + iy}, c{lo.x + size.x - ix, lo.y + size.y - iy};
        SDL_FPoint edge[5] = {to_point(m.apply(a)), to_point(m.apply({c.x, a.y})), to_point(m.apply(c)),
                              to_point(m.apply({a.x, c.y})), to_point(m.apply(a))};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r * 2 / 5, color.g * 2 / 5, color.b * 2 / 5, color.a);
        SDL_RenderDrawLinesF(renderer, edge, 5);
    }
    ++stats.sprites;
}

// Lays the text out at the pixel size it will cover, shrinks it if asked, and places the block in
// the label's rectangle. Text whose pixel size is below 1 is skipped.
void SdlFrontend::Impl::draw_label(engine::Label& label, const Affine2& m) {
    if (label.text.empty() || label.color.a <= 0.002f) return;
    Vec2 ax = m.apply_vector({1, 0}), ay = m.apply_vector({0, 1});
    float sx = ax.length(), sy = ay.length();  // real pixels per local unit
    if (sx < 1e-6f || sy < 1e-6f) return;
    float px = label.font_size * sy;
    if (px < 1.0f) return;
    // The glyph size follows the vertical scale alone, so a label stretched sideways has its text
    // laid out at its normal proportions.
    int size_px = static_cast<int>(std::lround(px));
    TextBlock block = text->layout(label.text, label.font, size_px, label.align, label.color, label.outline);
    if (block.quads.empty()) return;

    // Shrink to fit: render again at the size that fits (crisp), scale what is left over.
    float fit_w = std::fabs(label.size.x) * sx, fit_h = std::fabs(label.size.y) * sy;
    float k = 1;
    if (label.shrink_to_fit && fit_w > 0 && fit_h > 0) {
        for (int tries = 0; tries < 4; ++tries) {
            // The tighter of the two directions decides. A 40-pixel text 300 wide in a space of
            // 200 gives f = 0.667, and the next try is floor(26.67) = 26.
            float f = std::min(fit_w / block.width, fit_h / block.height);
            if (f >= 1 || size_px <= 4) break;
            // The bound of size_px - 1 makes each try smaller even if rounding would keep the
            // size. Text width need not follow the size exactly, hence more than one try; below 4
            // pixels the size is not lowered.
            size_px = std::max(4, std::min(size_px - 1, static_cast<int>(std::floor(size_px * f))));
            block = text->layout(label.text, label.font, size_px, label.align, label.color, label.outline);
            if (block.quads.empty()) return;
        }
        // Covers what the tries left over, such as a long text stopped at 4 pixels: its quads are
        // then scaled down. It never goes above 1, so short text is not enlarged to fill its
        // label.
        k = std::min(1.0f, std::min(fit_w / block.width, fit_h / block.height));
    }

    // The block in local units: aligned across the rectangle, centred up and down.
    Vec2 lo = label.rect_min(), size = label.size;
    // Back from pixels to local units, so that the alignment is worked out in the label's own
    // rectangle. A block 100 pixels wide at 50 pixels a unit is 2 units; centred in a label 6 wide
    // it starts 2 units from the left.
    float bw = block.width * k / sx, bh = block.height * k / sy;
    float bx = label.align == engine::Align::Left     ? lo.x
               : label.align == engine::Align::Center ? lo.x + (size.x - bw) * 0.5f
                                                      : lo.x + size.x - bw;
    float by = lo.y + size.y * 0.5f + bh * 0.5f;  // top edge (local y is up)
    Vec2 top_left = m.apply({bx, by});
    // Upright and unscaled text lands on whole pixels, one texel a pixel.
    bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d < 0 && k == 1;
    // A corner between two pixels would smear each glyph over its neighbours. Turned, mirrored or
    // scaled text is left where it falls, as rounding gains it nothing.
    if (upright) top_left = {std::round(top_left.x), std::round(top_left.y)};
    bool axis_aligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    // The steps in the frame for one pixel of the block to the right and one down. The minus is
    // there because the block counts downwards while local y points up.
    Vec2 step_x = upright ? Vec2{1, 0} : ax * (k / sx), step_y = upright ? Vec2{0, 1} : ay * (-k / sy);

    for (const TextQuad& q : block.quads) {
        SDL_Color c = to_sdl(q.color);
        Vec2 p0 = top_left + step_x * q.x + step_y * q.y;
        Vec2 p1 = p0 + step_x * q.w, p3 = p0 + step_y * q.h, p2 = p1 + step_y * q.h;
        // bottom left, bottom right, top right; bottom left, top right, top left (as fill_triangles)
        SDL_Vertex v[6] = {{to_point(p3), c, {0, 1}}, {to_point(p2), c, {1, 1}}, {to_point(p1), c, {1, 0}},
                           {to_point(p3), c, {0, 1}}, {to_point(p1), c, {1, 0}}, {to_point(p0), c, {0, 0}}};
        // Uses the wider test: text that is shrunk or mirrored but not turned is still one
        // rectangle, and copy_rect() handles its scale and flips.
        submit(q.texture, v, 6, axis_aligned);
    }
    ++stats.labels;
}

// Triangles through SDL_RenderGeometry; a single upright rectangle as a copy or a fill, which
// the software renderer does many times faster.
void SdlFrontend::Impl::submit(SDL_Texture* tex, const SDL_Vertex* v, int count, bool as_rect) {
    // Of the six vertices, 0, 1, 2 and 5 are the four corners; 3 and 4 repeat the bottom left and
    // top right. Whoever passes as_rect must keep that order.
    if (as_rect && count == 6) return copy_rect(tex, v[0], v[1], v[2], v[5]);
    // The same texture may carry a tint from an earlier copy_rect(). Here the colour comes with
    // the vertices, so the texture goes back to plain white.
    if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255), SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer, tex, v, count, nullptr, 0);
}

// a, b, c, d: the local bottom left, bottom right, top right and top left corners.
void SdlFrontend::Impl::copy_rect(SDL_Texture* tex, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                  const SDL_Vertex& d) {
    // Two opposite corners are enough for an upright rectangle. Taking the smaller and larger
    // values keeps the size positive when a negative scale has swapped the sides; the flips below
    // bring the mirroring back.
    float x0 = std::min(a.position.x, c.position.x), x1 = std::max(a.position.x, c.position.x);
    float y0 = std::min(a.position.y, c.position.y), y1 = std::max(a.position.y, c.position.y);
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    // One colour stands for the whole rectangle. This holds because both callers of submit() give
    // all their vertices the same colour.
    SDL_Color col = a.color;
    if (!tex) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float u0 = std::min(a.tex_coord.x, c.tex_coord.x), u1 = std::max(a.tex_coord.x, c.tex_coord.x);
    float v0 = std::min(a.tex_coord.y, c.tex_coord.y), v1 = std::max(a.tex_coord.y, c.tex_coord.y);
    // A copy takes whole texels, so the texture coordinates are rounded: 0.25 to 0.75 of a 64-wide
    // image reads texels 16 to 48. The width and height below are at least 1, so a very thin slice
    // still has something to read.
    int sx0 = static_cast<int>(std::lround(u0 * tw)), sx1 = static_cast<int>(std::lround(u1 * tw));
    int sy0 = static_cast<int>(std::lround(v0 * th)), sy1 = static_cast<int>(std::lround(v1 * th));
    SDL_Rect src{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
    int flip = SDL_FLIP_NONE;
    // The image is mirrored when the screen and the texture run in opposite directions from a to
    // b. A flipped sprite under a negative scale has both reversed, so the two cancel and no flip
    // is set.
    if ((b.position.x > a.position.x) != (b.tex_coord.x > a.tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((d.position.y < a.position.y) != (d.tex_coord.y < a.tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer, tex, &src, &dst);
    else
        SDL_RenderCopyExF(renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Sleeps to hold the target rate when vsync does not do it. Vsync counts as working if the
// smoothed interval is at least 0.6 of the target's period: 10 ms at 60 frames a second. At a
// target of 30 the limit is 20 ms, so a display holding frames for 16.7 ms still gets the sleep.
void SdlFrontend::Impl::pace(int fps) {
    Uint64 freq = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
    if (last_present) {
        double dt = static_cast<double>(now - last_present) / freq;
        // Nine parts old to one part new, so a single slow frame moves it little: 16.7 ms followed
        // by 33.3 ms gives about 18.4 ms. The first interval is taken as it is.
        frame_interval_sec = frame_interval_sec > 0 ? frame_interval_sec * 0.9 + dt * 0.1 : dt;
    }
    last_present = now;
    if (!pacing || fps <= 0) return;
    // Vsync that does not hold presents back (a virtual display) counts as none.
    if (vsync && !(frame_interval_sec > 0 && frame_interval_sec < 0.6 / fps)) return;
    Uint64 period = freq / static_cast<Uint64>(fps);
    // Without the restart, a long stall would leave the deadline far behind, and the frames after
    // it would rush through without a sleep until it caught up.
    if (deadline == 0 || now > deadline + period) deadline = now;  // first frame, or after a stall
    deadline += period;
    // Whole milliseconds, rounded down, so the sleep may ask for a little less than is left. The
    // deadline moves on by full periods, so these small errors do not add up.
    if (deadline > now) SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / freq));
    // Taken again after the sleep, so the measured interval leaves it out. If it counted, vsync
    // that holds nothing back would soon seem to work, and the pacing would switch itself off.
    last_present = SDL_GetPerformanceCounter();
}

void SdlFrontend::render(Engine& engine) {
    Impl& d = *impl_;
    if (!d.is_open || !d.renderer) return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
    d.box = fit_letterbox(out_w, out_h, engine.config().screen_width, engine.config().screen_height);
    // Leaves `box` empty and the earlier picture's texture alone, and skips the pacing as well.
    if (d.box.w <= 0 || d.box.h <= 0) return;  // minimised
    d.ensure_frame(d.box.w, d.box.h);
    d.stats.sprites = d.stats.labels = 0;

    SDL_Rect area{d.box.x, d.box.y, d.box.w, d.box.h};
    if (d.targets) {
        SDL_SetRenderTarget(d.renderer, d.frame);
    } else {
        // The bars are cleared first, then the viewport puts the origin at the corner of the game
        // area, so the same transform and clip rectangles serve with and without a frame texture.
        SDL_RenderSetViewport(d.renderer, nullptr);
        SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
        SDL_RenderClear(d.renderer);
        SDL_RenderSetViewport(d.renderer, &area);
        d.frame_w = d.box.w, d.frame_h = d.box.h;
    }
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);

    // Each picture starts unclipped, whatever the renderer or the last tree left behind, since
    // draw_node() trusts `clipping` to match the renderer.
    d.clipping = false;
    SDL_RenderSetClipRect(d.renderer, nullptr);
    Affine2 to_frame = d.logical_to_frame(engine);
    d.draw_node(engine.scene_root(), to_frame);
    // Nodes kept across scenes come second and so lie over the scene. The fade follows and covers
    // both.
    d.draw_node(engine.kept_root(), to_frame);
    if (engine.fading() && engine.fade_color().a > 0) {
        SDL_Color c = to_sdl(engine.fade_color());
        SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(d.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(d.renderer, nullptr);
    }

    // The target must be the window again before the copy. The clear paints the bars, which the
    // copied game area does not reach.
    if (d.targets) {
        SDL_SetRenderTarget(d.renderer, nullptr);
        SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
        SDL_RenderClear(d.renderer);
        SDL_RenderCopy(d.renderer, d.frame, nullptr, &area);
    }
    SDL_RenderPresent(d.renderer);
    d.drawn = true;
    d.sprites->end_frame();
    d.text->end_frame();
    d.stats.width = d.box.w, d.stats.height = d.box.h;
    d.stats.sprite_textures = d.sprites->texture_count();
    d.stats.text_textures = d.text->texture_count();
    d.stats.sprites_rasterised = d.sprites->rasterised_count();
    d.stats.texts_rendered = d.text->rendered_count();
    // Comes after the present, so the sleep delays the start of the next frame and not the showing
    // of this one.
    d.pace(engine.target_frame_rate());
}

// ---------------------------------------------------------------- screenshots

bool SdlFrontend::save_png(const std::string& path) {
    Impl& d = *impl_;
    if (!d.is_open || !d.drawn) {
        std::fprintf(stderr, "sdl: nothing drawn to save as %s\n", path.c_str());
        return false;
    }
    // Sized by the last render's box, not by the window as it is now, so it matches the picture
    // even if the window has been resized since.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, d.box.w, d.box.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        std::fprintf(stderr, "sdl: cannot save %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    int read;
    if (d.targets && d.frame) {
        SDL_SetRenderTarget(d.renderer, d.frame);
        read = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
        // Put back even when the read failed, or the next drawing meant for the window would land
        // in the frame texture.
        SDL_SetRenderTarget(d.renderer, nullptr);
    } else {  // what the window shows now
        SDL_Rect area{d.box.x, d.box.y, d.box.w, d.box.h};
        // The area is given in window pixels, so the viewport that render() left on the game area
        // is lifted first. The next render() sets it again.
        SDL_RenderSetViewport(d.renderer, nullptr);
        read = SDL_RenderReadPixels(d.renderer, &area, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
    }
    // The file is written only after a good read, so a failed read leaves no black picture behind.
    // The message below takes its reason from whichever library failed.
    bool ok = read == 0 && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "sdl: cannot save %s: %s\n", path.c_str(), read == 0 ? IMG_GetError() : SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace app
