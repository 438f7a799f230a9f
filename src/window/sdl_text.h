// Text of the SDL front end: the Nanum fonts through SDL2_ttf, laid out into textured pieces (one a
// colour run of a line, plus its dark outline), rendered at the real pixel size and cached.
// Pieces are rendered white and tinted when drawn, so a label whose colour or alpha is tweened
// is not rendered again.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/ui/label.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace app {

// One textured piece of a laid-out text, in real pixels from the block's top left.
struct TextQuad {
    SDL_Texture* texture = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    engine::Color color;
    bool outline = false;  // drawn beneath the fill pieces
};

struct TextBlock {
    std::vector<TextQuad> quads;  // outlines first, then fills
    float width = 0, height = 0;  // real pixels, outline included
};

// The size of a block as layout() would make it, found without rendering it.
struct TextExtent {
    float width = 0, height = 0;  // real pixels, outline included
    bool empty = true;            // nothing to draw: no font, or no text between the tags
};

class TextCache {
  public:
    // font_dir holds the Nanum .ttf files.
    TextCache(SDL_Renderer* renderer, std::string font_dir);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Lays `text` out at `px` real pixels a em: colour tags parsed (untagged runs take `color`,
    // tagged runs keep their rgb and take the alpha of both), "\n" breaks lines, each line aligned
    // within the block. An empty block when no font can be had.
    TextBlock layout(const std::string& text, engine::Font font, int px, engine::Align align,
                     engine::Color color, bool outline);
    // The width and height layout() would give: sizes tried while fitting a label into its box are
    // measured, and only the one chosen is rendered.
    TextExtent extent(const std::string& text, engine::Font font, int px, bool outline);
    // `text` with line breaks put at spaces so that each line is at most `max_px` wide at `px`
    // (colour tags kept; a word longer than the width stays whole on its line). Remembered for
    // the labels that ask again each frame.
    const std::string& wrap(const std::string& text, engine::Font font, int px, float max_px);
    // Outline width in real pixels for a size.
    static int outline_px(int px);
    void end_frame();
    void drop_textures();
    size_t texture_count() const { return pieces_.size(); }
    size_t rendered_count() const { return rendered_; }

    size_t texture_bytes() const { return bytes_; }

  private:
    struct Piece;
    using PieceEntry = std::pair<const std::string, Piece>;
    // Every live piece in the order of its last use, least recently used first: eviction takes
    // the front and never searches.
    using UseList = std::list<PieceEntry*>;
    struct Piece {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t last_used = 0;
        UseList::iterator use;
    };
    // One open face a file, kind (fill or outline) and size, so that each keeps its own glyph cache;
    // a face costs tens of kilobytes, so only the most recently used few stay open (and one that
    // goes is set to the size wanted next when that is of its font).
    struct OpenFont {
        TTF_Font* ttf = nullptr;
        int outline = 0;
        uint64_t last_used = 0;
    };
    // A font file mapped into memory once: faces read their glyphs from there, never from the file.
    struct FontFile {
        void* map = nullptr;
        size_t size = 0;
        std::vector<char> copy;  // where the file cannot be mapped
        const void* data() const { return map ? map : copy.data(); }
    };
    const FontFile* file(const std::string& name);
    TTF_Font* open_face(const std::string& name, int px);
    size_t bytes_ = 0;  // pixels of the live pieces
    TTF_Font* font(engine::Font f, int px, int outline);
    const Piece* piece(const std::string& text, engine::Font f, int px, int outline);
    // The rendered width of a run of text: its fill piece's, else measured and remembered.
    int width(const std::string& text, engine::Font f, int px);

    SDL_Renderer* renderer_;
    std::string dir_;
    std::map<std::tuple<int, bool, int>, OpenFont> fonts_;  // (font, outlined, size)
    std::map<std::string, FontFile> files_;
    std::unordered_map<std::string, Piece> pieces_;
    UseList uses_;
    std::unordered_map<std::string, std::string> wraps_;
    std::unordered_map<std::string, int> widths_;  // measured runs, by piece key
    std::map<int, bool> reported_;
    uint64_t frame_ = 1;
    size_t rendered_ = 0;
    bool ttf_ok_ = false;
};

}  // namespace app
