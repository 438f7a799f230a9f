// Sprite textures of the SDL front end: assets/sprites/NAME.svg rasterised by SDL2_image at the
// size a sprite is drawn in real pixels, kept per name and size bucket, evicted when unused.
// A sprite whose file is missing or broken is reported once and then drawn as a flat rectangle.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "play/damage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace app {

class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, std::string sprite_dir);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture of sprite `name` for a drawing of real_w x real_h pixels; null when the sprite
    // cannot be had (its name is logged the first time).
    // `coverage`, when given, receives which parts of the texture hold any pixel.
    SDL_Texture* get(const std::string& name, float real_w, float real_h,
                     std::shared_ptr<const Coverage>* coverage = nullptr);
    bool exists(const std::string& name);
    // Frees textures not used for a while; call once a frame.
    void end_frame();
    // Frees every texture (the renderer lost them); the files stay read.
    void drop_textures();

    size_t texture_count() const { return uses_.size(); }
    size_t texture_bytes() const { return bytes_; }
    size_t rasterised_count() const { return rasterised_; }

  private:
    struct Source;
    // A texture's place in the use order: least recently used first.
    struct Use {
        Source* source;
        int bucket;
    };
    using UseList = std::list<Use>;
    struct Texture {
        SDL_Texture* texture = nullptr;
        uint64_t last_used = 0;
        size_t bytes = 0;
        std::shared_ptr<const Coverage> coverage;
        UseList::iterator use;
    };
    struct Source {
        bool ok = false;
        std::string svg;
        float width = 0, height = 0;  // intrinsic size in SVG pixels
        std::map<int, Texture> by_bucket;
    };
    Source& source(const std::string& name);
    SDL_Texture* rasterise(Source& src, int bucket, const std::string& name);
    // Frees the texture of `bucket` in `src` and forgets it.
    void evict(Source& src, int bucket);

    SDL_Renderer* renderer_;
    std::string dir_;
    std::unordered_map<std::string, Source> sources_;
    UseList uses_;  // every live texture, least recently used first: eviction never searches
    uint64_t frame_ = 1;
    size_t bytes_ = 0;
    size_t rasterised_ = 0;
    int max_texture_ = 4096;
};

}  // namespace app
