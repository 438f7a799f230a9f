// The front end's still layer: pieces unchanged for a while drawn once into a texture of their own,
// and the redrawn rectangles copied from it.
#include "window/sdl_frontend_impl.h"

namespace app {

// An item that did not change but lies over something that did is drawn whole, and what it covers
// drawn again too, up to this size; a larger one is drawn only inside the rectangles drawn again.
constexpr long kWholeArea = 10000;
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

}  // namespace app
