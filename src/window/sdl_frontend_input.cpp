// The front end's input: mouse, touch and the back key turned into engine taps.
#include "window/sdl_frontend_impl.h"

namespace app {

// Drains SDL's event queue and turns presses, lifts and back keys into engine calls, while window
// and device events mark drawn content stale. Mouse and finger positions are first scaled to
// output pixels, then share one path through the letterbox to logical coordinates.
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
    // Queued even when the lift lands outside the letterbox, so a press begun inside and dragged
    // onto the bars still ends.
    engine.queue_release();
}

bool SdlFrontend::pump_events(Engine& engine) {
    Impl& d = *impl_;
    if (!d.is_open) return false;
    SDL_Event e;
    // A quit only clears the flag; events queued behind it are still handled before the result is
    // returned.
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
                // Key repeats are skipped, so holding the key goes back once.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    engine.queue_back();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also synthesizes mouse events from touches; taking those too would queue
                // each finger twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    // Window points to output pixels (the same unless the window is high-DPI).
                    int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
                    SDL_GetWindowSize(d.window, &win_w, &win_h);
                    SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
                    // With a 400-point window and 800 output pixels, x = 100 becomes 200; the max
                    // keeps a zero size from dividing.
                    d.tap_at_output(engine, e.button.x * static_cast<float>(out_w) / std::max(1, win_w),
                                    e.button.y * static_cast<float>(out_h) / std::max(1, win_h),
                                    e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                int out_w = 1, out_h = 1;
                SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
                // Finger positions are fractions of the window: 0.25 of 800 pixels is 200.
                d.tap_at_output(engine, e.tfinger.x * out_w, e.tfinger.y * out_h, e.type == SDL_FINGERDOWN);
                break;
            }
            case SDL_RENDER_DEVICE_RESET:  // every texture is gone
                if (d.sprites) d.sprites->drop_textures();
                if (d.text) d.text->drop_textures();
                // The items hold raw texture pointers, which now dangle.
                d.items.clear();
                d.damage.invalidate();
                // Nulled first so that drop_layer skips SDL_DestroyTexture and only resets the
                // size and damage.
                d.layer = nullptr;  // gone with the rest
                d.drop_layer();
                d.drawn = false;
                break;
            // The textures survive but render targets lose their contents, so the layer is kept
            // and redrawn in full.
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

}  // namespace app
