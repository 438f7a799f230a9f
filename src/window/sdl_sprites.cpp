// SVG sprites rasterised on demand and cached per size bucket (see sdl_geometry.h for buckets).
// - Intrinsic size comes from the root <svg>'s width/height or viewBox, read without rasterising.
// - A drawing uses the smallest cached texture of its bucket or up to two buckets larger, so a
//   sprite pulsing in scale is not rasterised again and again.
// - Textures unused for ten seconds of frames go; past a memory budget the oldest go first. The
//   textures are kept in the order of their last use, so either takes the front of that list.
#include "window/sdl_sprites.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "window/sdl_geometry.h"

namespace app {

namespace {

constexpr uint64_t kUnusedFrames = 600;
constexpr size_t kBudgetBytes = size_t{64} << 20;

// The number at the start of an attribute value ("400", "400px"); 0 when there is none.
float attribute_number(const std::string& tag, const char* name, int index = 0) {
    std::string key = std::string(" ") + name + "=";
    size_t at = tag.find(key);
    if (at == std::string::npos) return 0;
    at += key.size();
    if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return 0;
    const char* p = tag.c_str() + at + 1;
    float value = 0;
    for (int i = 0; i <= index; ++i) {
        char* end = nullptr;
        value = std::strtof(p, &end);
        if (end == p) return 0;
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    return value;
}

// Width and height of the root element in user units, as nanosvg sizes the image.
bool intrinsic_size(const std::string& svg, float& w, float& h) {
    size_t start = svg.find("<svg");
    if (start == std::string::npos) return false;
    size_t end = svg.find('>', start);
    if (end == std::string::npos) return false;
    std::string tag = svg.substr(start, end - start);
    for (char& ch : tag)
        if (ch == '\n' || ch == '\t' || ch == '\r') ch = ' ';
    w = attribute_number(tag, "width");
    h = attribute_number(tag, "height");
    if (w <= 0 || h <= 0) {
        w = attribute_number(tag, "viewBox", 2);
        h = attribute_number(tag, "viewBox", 3);
    }
    return w > 0 && h > 0;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string sprite_dir)
    : renderer_(renderer), dir_(std::move(sprite_dir)) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        max_texture_ = std::min(info.max_texture_width, info.max_texture_height > 0 ? info.max_texture_height
                                                                                    : info.max_texture_width);
    max_texture_ = std::min(max_texture_, 4096);
}

SpriteCache::~SpriteCache() {
    drop_textures();
}

SpriteCache::Source& SpriteCache::source(const std::string& name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    Source& src = sources_[name];
    std::string path = dir_ + "/" + name + ".svg";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sprite missing: %s (%s)\n", name.c_str(), path.c_str());
        return src;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    src.svg = ss.str();
    if (!intrinsic_size(src.svg, src.width, src.height)) {
        // Let SDL2_image size it at scale 1.
        SDL_RWops* rw = SDL_RWFromConstMem(src.svg.data(), static_cast<int>(src.svg.size()));
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, 0, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (s)
            src.width = static_cast<float>(s->w), src.height = static_cast<float>(s->h), SDL_FreeSurface(s);
    }
    if (src.width <= 0 || src.height <= 0) {
        std::fprintf(stderr, "sprite unreadable: %s (%s)\n", name.c_str(), path.c_str());
        src.svg.clear();
        return src;
    }
    src.ok = true;
    return src;
}

bool SpriteCache::exists(const std::string& name) {
    return source(name).ok;
}

SDL_Texture* SpriteCache::rasterise(Source& src, int bucket, const std::string& name) {
    float scale = bucket_scale(bucket);
    float biggest = std::max(src.width, src.height) * scale;
    if (biggest > max_texture_) scale *= max_texture_ / biggest;
    int w = std::max(1, static_cast<int>(std::ceil(src.width * scale - 1e-3f)));
    int h = std::max(1, static_cast<int>(std::ceil(src.height * scale - 1e-3f)));
    SDL_RWops* rw = SDL_RWFromConstMem(src.svg.data(), static_cast<int>(src.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        std::fprintf(stderr, "sprite unreadable: %s (%s)\n", name.c_str(), IMG_GetError());
        src.ok = false;
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    size_t bytes = static_cast<size_t>(surface->w) * surface->h * 4;
    std::shared_ptr<const Coverage> coverage;
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
        coverage = std::make_shared<const Coverage>(Coverage::of_pixels(
            static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4, 24));
        SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(surface);
    if (!tex) {
        std::fprintf(stderr, "sprite texture failed: %s (%s)\n", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture& t = src.by_bucket[bucket];
    t.use = uses_.insert(uses_.end(), Use{&src, bucket});
    t.texture = tex;
    t.bytes = bytes;
    t.last_used = frame_;
    t.coverage = std::move(coverage);
    bytes_ += bytes;
    ++rasterised_;
    return tex;
}

SDL_Texture* SpriteCache::get(const std::string& name, float real_w, float real_h,
                              std::shared_ptr<const Coverage>* coverage) {
    Source& src = source(name);
    if (!src.ok) return nullptr;
    float need = std::max(std::fabs(real_w) / src.width, std::fabs(real_h) / src.height);
    int bucket = scale_bucket(std::max(need, 1e-3f));
    auto it = src.by_bucket.lower_bound(bucket);  // this bucket, or one up to two larger
    if (it == src.by_bucket.end() || it->first > bucket + 2) {
        if (!rasterise(src, bucket, name)) return nullptr;
        it = src.by_bucket.find(bucket);
    }
    Texture& t = it->second;
    if (t.last_used != frame_) {
        t.last_used = frame_;
        uses_.splice(uses_.end(), uses_, t.use);
    }
    if (coverage) *coverage = t.coverage;
    return it->second.texture;
}

void SpriteCache::evict(Source& src, int bucket) {
    auto it = src.by_bucket.find(bucket);
    if (it == src.by_bucket.end()) return;
    Texture& t = it->second;
    if (t.texture) SDL_DestroyTexture(t.texture);
    bytes_ -= std::min(bytes_, t.bytes);
    uses_.erase(t.use);
    src.by_bucket.erase(it);
}

void SpriteCache::end_frame() {
    ++frame_;
    // The front is the least recently used: what has not been drawn for a while, then (past the
    // budget) the oldest, never one drawn in the frame just ended.
    while (!uses_.empty()) {
        const Use u = uses_.front();
        const Texture& t = u.source->by_bucket.at(u.bucket);
        bool unused = frame_ - t.last_used > kUnusedFrames;
        bool over = bytes_ > kBudgetBytes && t.last_used < frame_ - 1;
        if (!unused && !over) break;
        evict(*u.source, u.bucket);
    }
}

void SpriteCache::drop_textures() {
    for (auto& [name, src] : sources_) {
        for (auto& [bucket, t] : src.by_bucket)
            if (t.texture) SDL_DestroyTexture(t.texture);
        src.by_bucket.clear();
    }
    uses_.clear();
    bytes_ = 0;
}

}  // namespace app
