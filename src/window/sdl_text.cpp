// Label text: the Nanum font files mapped into memory once, a face open for each font, kind (fill
// or outline) and size in use (the few most recently used), colour runs rendered white with
// TTF_RenderUTF8_Blended and tinted at draw time, laid out line by line.
// - Faces read glyphs from the mapped file, and each keeps SDL_ttf's glyph cache: drawing text
//   makes no system calls once its sizes are open. When the few open faces are all taken, the
//   least recently used face of the same font is set to the new size rather than a face opened.
// - A piece is one colour run of one line; runs of a line sit side by side at their rendered widths.
// - The outline piece of a run is the same text rendered with TTF_SetFontOutline, outline pixels
//   larger on every side, placed so that its glyphs sit under the fill's.
// - Pieces and fonts not used for a few seconds are freed; past a budget, the least recently used
//   pieces first.
#include "window/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/ui/color_tags.h"

namespace app {

namespace {

constexpr uint64_t kUnusedFrames = 180;
// Past this, the least recently used pieces go (a label counting every hit makes many), never one
// drawn in the frame just ended.
constexpr size_t kBudgetBytes = size_t{2} << 20;
constexpr int kMaxPx = 400;
// Faces kept open (some 200 kB each with their glyphs); labels tweened in scale ask for many sizes.
constexpr size_t kMaxFaces = 16;

const char* font_file(engine::Font f) {
    switch (f) {
        case engine::Font::NanumGothic:
            return "NanumGothic.ttf";
        case engine::Font::NanumGothicBold:
            return "NanumGothicBold.ttf";
        case engine::Font::NanumSquare:
            return "NanumSquareR.ttf";
        case engine::Font::NanumSquareBold:
            return "NanumSquareB.ttf";
        case engine::Font::NanumSquareRound:
            return "NanumSquareRoundB.ttf";
    }
    return "NanumGothic.ttf";
}

// A dark edge that reads on bright and busy backgrounds alike.
constexpr engine::Color kOutlineColor{0.06f, 0.04f, 0.08f, 1.0f};

std::string piece_key(const std::string& text, engine::Font f, int px, int outline) {
    std::string key;
    key.reserve(text.size() + 16);
    key += static_cast<char>('a' + static_cast<int>(f));
    key += std::to_string(px);
    key += '/';
    key += std::to_string(outline);
    key += '|';
    key += text;
    return key;
}

struct Segment {
    std::string text;
    engine::Color color;
};

// The colour runs of `text`, line by line ("\n" breaks; untagged runs take `color`).
std::vector<std::vector<Segment>> split_lines(const std::string& text, engine::Color color) {
    std::vector<std::vector<Segment>> lines(1);
    for (const engine::TextRun& run : engine::parse_color_tags(text)) {
        engine::Color c = color;
        if (run.has_color) c = {run.color.r, run.color.g, run.color.b, run.color.a * color.a};
        size_t start = 0;
        while (true) {
            size_t nl = run.text.find('\n', start);
            std::string part =
                run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!part.empty() && part.back() == '\r') part.pop_back();
            if (!part.empty()) lines.back().push_back({part, c});
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    return lines;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string font_dir)
    : renderer_(renderer), dir_(std::move(font_dir)) {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "text: SDL_ttf failed to start: %s\n", TTF_GetError());
        return;
    }
    ttf_ok_ = true;
}

TextCache::~TextCache() {
    drop_textures();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.ttf);
    fonts_.clear();
    for (auto& [name, f] : files_)
        if (f.map) munmap(f.map, f.size);
    if (ttf_ok_) TTF_Quit();
}

const TextCache::FontFile* TextCache::file(const std::string& name) {
    auto it = files_.find(name);
    if (it != files_.end()) return it->second.size > 0 ? &it->second : nullptr;
    FontFile& f = files_[name];
    const std::string path = dir_ + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        f.size = static_cast<size_t>(st.st_size);
        f.map = mmap(nullptr, f.size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (f.map == MAP_FAILED)
            f.map = nullptr;
        else  // glyphs are read here and there: only the pages touched become resident
            madvise(f.map, f.size, MADV_RANDOM);
    }
    if (fd >= 0) ::close(fd);
    if (!f.map && f.size > 0) {  // no mapping here: a copy read once
        std::ifstream in(path, std::ios::binary);
        f.copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        f.size = f.copy.size();
    }
    return f.size > 0 ? &f : nullptr;
}

TTF_Font* TextCache::open_face(const std::string& name, int px) {
    const FontFile* f = file(name);
    if (!f) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(f->data(), static_cast<int>(f->size));
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}

int TextCache::outline_px(int px) {
    return std::max(1, (px + 8) / 16);
}

TTF_Font* TextCache::font(engine::Font f, int px, int outline) {
    const auto key = std::make_tuple(static_cast<int>(f), outline > 0, px);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        if (!ttf_ok_) return nullptr;
        TTF_Font* ttf = nullptr;
        int outlined = 0;
        if (fonts_.size() >= kMaxFaces) {
            // The least recently used face goes. One of the same font not used in this frame is set
            // to the new size instead: opening a face again would read its tables and set up its
            // hinting for the whole font anew, which costs more than the glyphs themselves.
            auto oldest = fonts_.begin(), same = fonts_.end();
            for (auto i = fonts_.begin(); i != fonts_.end(); ++i) {
                if (i->second.last_used < oldest->second.last_used) oldest = i;
                if (std::get<0>(i->first) == static_cast<int>(f) && i->second.last_used < frame_ &&
                    (same == fonts_.end() || i->second.last_used < same->second.last_used))
                    same = i;
            }
            if (same != fonts_.end() && TTF_SetFontSize(same->second.ttf, px) == 0) {
                ttf = same->second.ttf;
                outlined = same->second.outline;
                fonts_.erase(same);
            } else {
                TTF_CloseFont(oldest->second.ttf);
                fonts_.erase(oldest);
            }
        }
        if (!ttf) ttf = open_face(font_file(f), px);
        if (!ttf) {
            if (!reported_[static_cast<int>(f)]) {
                reported_[static_cast<int>(f)] = true;
                std::fprintf(stderr, "text: cannot open %s/%s (%s); using NanumGothic\n", dir_.c_str(),
                             font_file(f), TTF_GetError());
            }
            ttf = open_face("NanumGothic.ttf", px);
            if (!ttf) {
                if (!reported_[-1]) {
                    reported_[-1] = true;
                    std::fprintf(stderr, "text: no font in %s; labels are not drawn\n", dir_.c_str());
                }
                return nullptr;
            }
        }
        it = fonts_.emplace(key, OpenFont{ttf, outlined, frame_}).first;
    }
    OpenFont& open = it->second;
    open.last_used = frame_;
    if (open.outline != outline) {
        TTF_SetFontOutline(open.ttf, outline);
        open.outline = outline;
    }
    return open.ttf;
}

const TextCache::Piece* TextCache::piece(const std::string& text, engine::Font f, int px, int outline) {
    std::string key = piece_key(text, f, px, outline);
    auto it = pieces_.find(key);
    if (it != pieces_.end()) {
        Piece& p = it->second;
        if (p.last_used != frame_) {
            p.last_used = frame_;
            uses_.splice(uses_.end(), uses_, p.use);
        }
        return &p;
    }
    TTF_Font* ttf = font(f, px, outline);
    if (!ttf) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    Piece p;
    p.w = s->w, p.h = s->h;
    p.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!p.texture) return nullptr;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    p.last_used = frame_;
    bytes_ += static_cast<size_t>(p.w) * p.h * 4;
    ++rendered_;
    PieceEntry& entry = *pieces_.emplace(std::move(key), p).first;
    entry.second.use = uses_.insert(uses_.end(), &entry);
    return &entry.second;
}

TextBlock TextCache::layout(const std::string& text, engine::Font f, int px, engine::Align align,
                            engine::Color color, bool outline) {
    TextBlock block;
    px = std::clamp(px, 1, kMaxPx);
    TTF_Font* fill_font = font(f, px, 0);
    if (!fill_font) return block;
    int edge = outline ? outline_px(px) : 0;
    int skip = TTF_FontLineSkip(fill_font);
    int height = TTF_FontHeight(fill_font);

    const std::vector<std::vector<Segment>> lines = split_lines(text, color);

    struct Placed {
        const Piece* fill;
        const Piece* edge;
        engine::Color color;
    };
    std::vector<std::vector<Placed>> placed(lines.size());
    std::vector<int> widths(lines.size(), 0);
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const Segment& seg : lines[i]) {
            const Piece* fill = piece(seg.text, f, px, 0);
            if (!fill) continue;
            const Piece* under = edge ? piece(seg.text, f, px, edge) : nullptr;
            placed[i].push_back({fill, under, seg.color});
            widths[i] += fill->w;
        }
        widest = std::max(widest, widths[i]);
    }
    block.width = static_cast<float>(widest + 2 * edge);
    block.height = static_cast<float>(skip * (static_cast<int>(lines.size()) - 1) + height + 2 * edge);
    float along = align == engine::Align::Left ? 0.0f : align == engine::Align::Center ? 0.5f : 1.0f;
    std::vector<TextQuad> fills;
    for (size_t i = 0; i < lines.size(); ++i) {
        float x = edge + std::round((widest - widths[i]) * along);
        float y = static_cast<float>(edge + skip * static_cast<int>(i));
        for (const Placed& p : placed[i]) {
            if (p.edge) {
                engine::Color oc = kOutlineColor;
                oc.a = p.color.a;
                block.quads.push_back({p.edge->texture, x - edge, y - edge, static_cast<float>(p.edge->w),
                                       static_cast<float>(p.edge->h), oc, true});
            }
            fills.push_back({p.fill->texture, x, y, static_cast<float>(p.fill->w),
                             static_cast<float>(p.fill->h), p.color});
            x += p.fill->w;
        }
    }
    block.quads.insert(block.quads.end(), fills.begin(), fills.end());
    return block;
}

int TextCache::width(const std::string& text, engine::Font f, int px) {
    std::string key = piece_key(text, f, px, 0);
    if (auto it = pieces_.find(key); it != pieces_.end()) return it->second.w;
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    TTF_Font* ttf = font(f, px, 0);
    int w = 0, h = 0;
    if (!ttf || TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0) return -1;
    if (widths_.size() > 1024) widths_.clear();
    widths_.emplace(std::move(key), w);
    return w;
}

TextExtent TextCache::extent(const std::string& text, engine::Font f, int px, bool outline) {
    TextExtent out;
    px = std::clamp(px, 1, kMaxPx);
    TTF_Font* fill_font = font(f, px, 0);
    if (!fill_font) return out;
    const int edge = outline ? outline_px(px) : 0;
    const int skip = TTF_FontLineSkip(fill_font), height = TTF_FontHeight(fill_font);
    const std::vector<std::vector<Segment>> lines = split_lines(text, {});
    int widest = 0;
    for (const std::vector<Segment>& line : lines) {
        int w = 0;
        for (const Segment& seg : line) {
            const int sw = width(seg.text, f, px);
            if (sw < 0) continue;
            w += sw;
            out.empty = false;
        }
        widest = std::max(widest, w);
    }
    out.width = static_cast<float>(widest + 2 * edge);
    out.height = static_cast<float>(skip * (static_cast<int>(lines.size()) - 1) + height + 2 * edge);
    return out;
}

const std::string& TextCache::wrap(const std::string& text, engine::Font f, int px, float max_px) {
    std::string key = std::to_string(static_cast<int>(f)) + "/" + std::to_string(px) + "/" +
                      std::to_string(static_cast<int>(max_px)) + "|" + text;
    if (auto it = wraps_.find(key); it != wraps_.end()) return it->second;
    if (wraps_.size() > 512) wraps_.clear();
    TTF_Font* ttf = font(f, px, 0);
    auto width = [&](const std::string& raw) {
        std::string plain;
        for (const engine::TextRun& run : engine::parse_color_tags(raw)) plain += run.text;
        int w = 0, h = 0;
        if (!ttf || TTF_SizeUTF8(ttf, plain.c_str(), &w, &h) != 0) return 0;
        return w;
    };
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = std::min(text.find('\n', start), text.size());
        std::string line;
        for (size_t at = start; at < nl;) {
            size_t space = std::min(text.find(' ', at), nl);
            std::string word = text.substr(at, space - at);
            if (line.empty() || static_cast<float>(width(line + " " + word)) <= max_px)
                line += (line.empty() ? "" : " ") + word;
            else
                out += line + "\n", line = word;
            at = space + 1;
        }
        out += line;
        if (nl >= text.size()) break;
        out += '\n';
        start = nl + 1;
    }
    return wraps_.emplace(std::move(key), std::move(out)).first->second;
}

void TextCache::end_frame() {
    ++frame_;
    while (!uses_.empty()) {
        const Piece& p = uses_.front()->second;
        const bool unused = frame_ - p.last_used > kUnusedFrames;
        const bool over = bytes_ > kBudgetBytes && p.last_used < frame_ - 1;
        if (!unused && !over) break;
        SDL_DestroyTexture(p.texture);
        bytes_ -= std::min(bytes_, static_cast<size_t>(p.w) * p.h * 4);
        pieces_.erase(pieces_.find(uses_.front()->first));
        uses_.pop_front();
    }
    if (frame_ % 30 != 0) return;
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (frame_ - it->second.last_used > kUnusedFrames) {
            TTF_CloseFont(it->second.ttf);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::drop_textures() {
    for (auto& [key, p] : pieces_) SDL_DestroyTexture(p.texture);
    pieces_.clear();
    uses_.clear();
    bytes_ = 0;
}

}  // namespace app
