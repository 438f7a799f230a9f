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
// This file: the window and its renderer, and the frame (render); input, drawing, the still layer
// and screenshots are in sdl_frontend_input.cpp, _draw.cpp, _layer.cpp and _screenshot.cpp.
#include "window/sdl_frontend_impl.h"

namespace app {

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
    // Shown without waiting for the display's refresh: with vsync the game's first frame would
    // otherwise wait a whole refresh after this present.
    if (vsync) SDL_RenderSetVSync(renderer, 0);
    SDL_SetRenderDrawColor(renderer, 1, 2, 3, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (vsync) SDL_RenderSetVSync(renderer, 1);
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

// [SECTION] the frame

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

}  // namespace app
