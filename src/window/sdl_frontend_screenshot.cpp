// The front end's screenshots: the last frame drawn whole once more and read back.
#include "window/sdl_frontend_impl.h"

namespace app {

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
