// The front end's drawing: the engine's tree gathered into draw items, and the items drawn.
#include "window/sdl_frontend_impl.h"

namespace app {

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
    std::string wrapped_text;  // the text broken into lines, when that is what fits

    // Shrink to fit: render again at the size that fits (crisp), down to a floor of the asked size;
    // below it, break the text at spaces into lines at the largest size from the asked one to the
    // floor whose lines fit; what still does not fit is scaled down (never cut off). The sizes
    // tried are measured; only the one chosen is rendered.
    float fit_w = std::fabs(label.size.x) * sx, fit_h = std::fabs(label.size.y) * sy;
    float k = 1;
    if (label.shrink_to_fit && fit_w > 0 && fit_h > 0) {
        TextExtent fitted = text->extent(label.text, label.font, size_px, label.outline);
        if (fitted.empty) return;
        auto fits = [&](const TextExtent& b) { return b.width <= fit_w + 0.5f && b.height <= fit_h + 0.5f; };
        const int floor_px = std::max(4, static_cast<int>(std::ceil(size_px * kShrinkFloor)));
        const int asked_px = size_px;
        for (int tries = 0; tries < 4 && !fits(fitted) && size_px > floor_px; ++tries) {
            float f = std::min(fit_w / fitted.width, fit_h / fitted.height);
            size_px = std::max(floor_px, std::min(size_px - 1, static_cast<int>(std::floor(size_px * f))));
            fitted = text->extent(label.text, label.font, size_px, label.outline);
            if (fitted.empty) return;
        }
        auto shown_px = [&](const TextExtent& b, int px) {
            return std::min(1.0f, std::min(fit_w / b.width, fit_h / b.height)) * static_cast<float>(px);
        };
        if (!fits(fitted) && label.text.find(' ') != std::string::npos) {
            for (int s = asked_px; s >= floor_px; s = s > floor_px ? std::max(floor_px, s * 9 / 10) : s - 1) {
                const float edge = label.outline ? 2.0f * static_cast<float>(TextCache::outline_px(s)) : 0.0f;
                const std::string& lines = text->wrap(label.text, label.font, s, fit_w - edge);
                if (lines == label.text) continue;
                TextExtent wrapped = text->extent(lines, label.font, s, label.outline);
                if (wrapped.empty) continue;
                const bool done = fits(wrapped);
                if (done || shown_px(wrapped, s) > shown_px(fitted, size_px))
                    fitted = wrapped, size_px = s, wrapped_text = lines;
                if (done) break;
            }
        }
        k = std::min(1.0f, std::min(fit_w / fitted.width, fit_h / fitted.height));
        if (k * static_cast<float>(size_px) < static_cast<float>(floor_px) - 0.5f) {
            ++stats.cramped_labels;
            // Told once a text, and for a bounded number of texts: a counter that changes every
            // frame would otherwise fill the log and the set for as long as the game runs.
            constexpr size_t kCrampedTold = 64;
            if (cramped_reported.size() < kCrampedTold && cramped_reported.insert(label.text).second) {
                std::fprintf(stderr, "text: \"%s\" fits its %.0fx%.0f box only at %.0f px (asked %d)\n",
                             label.text.c_str(), fit_w, fit_h, k * static_cast<float>(size_px), asked_px);
                if (cramped_reported.size() == kCrampedTold)
                    std::fprintf(stderr, "text: more labels too long for their boxes are not told\n");
            }
        }
    }
    const TextBlock block = text->layout(wrapped_text.empty() ? label.text : wrapped_text, label.font,
                                         size_px, label.align, label.color, label.outline);
    if (block.quads.empty()) return;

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

}  // namespace app
