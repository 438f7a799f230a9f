// The damage grid: matching pieces by identity, marking tiles, rectangles from marked runs.
#include "play/damage.h"

#include <algorithm>

namespace app {

// Pixels where two rectangles overlap count twice. A full damage from compare carries no
// rectangles, so it gives 0 here, just as an unchanged frame does.
long Damage::pixels() const {
    long n = 0;
    for (const PixelRect& r : rects) n += r.area();
    return n;
}

// An empty image returns the defaults, whose `all` makes for_each_shape take the piece whole
// instead of reading the empty cell list.
Coverage Coverage::of_pixels(const uint32_t* pixels, int w, int h, int pitch_px, int alpha_shift) {
    Coverage c;
    if (w <= 0 || h <= 0) return c;
    // Cells of at least eight texels, at most 32 x 32 of them.
    c.cols = std::clamp(w / 8, 1, 32), c.rows = std::clamp(h / 8, 1, 32);
    c.cells.assign(static_cast<size_t>(c.cols) * c.rows, 0);
    // Clamping lets the neighbours of edge texels be asked for. With w = 20 there are 2 columns:
    // texel 9 falls in column 0 and its neighbour 10 in column 1, so an opaque texel 9 marks both.
    auto cell_x = [&](int x) { return std::clamp(x, 0, w - 1) * c.cols / w; };
    auto cell_y = [&](int y) { return std::clamp(y, 0, h - 1) * c.rows / h; };
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch_px;
        for (int x = 0; x < w; ++x) {
            if (((row[x] >> alpha_shift) & 0xFF) == 0) continue;
            // Filtering reaches a texel beyond: the cells of its neighbours count too.
            for (int cy = cell_y(y - 1), cy1 = cell_y(y + 1); cy <= cy1; ++cy)
                for (int cx = cell_x(x - 1), cx1 = cell_x(x + 1); cx <= cx1; ++cx)
                    c.cells[static_cast<size_t>(cy) * c.cols + cx] = 1;
        }
    }
    c.all = std::all_of(c.cells.begin(), c.cells.end(), [](uint8_t v) { return v != 0; });
    // This needs its own pass over the pixels: a cell is marked by one faintly visible texel, so
    // full coverage says nothing about opacity.
    c.opaque = true;
    for (int y = 0; y < h && c.opaque; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch_px;
        for (int x = 0; x < w && c.opaque; ++x) c.opaque = ((row[x] >> alpha_shift) & 0xFF) == 0xFF;
    }
    return c;
}

// Two 16 x 16 rectangles with a 16-pixel gap between them join into 48 x 16 = 768 pixels, 256 more
// than their own 512, so they merge when `extra_px` is above 256. Each merge removes a rectangle,
// so the passes end.
void merge_close_rects(std::vector<PixelRect>& rects, long extra_px) {
    auto join = [](const PixelRect& a, const PixelRect& b) {
        return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                         std::max(a.y1, b.y1)};
    };
    // Another pass is needed after a merge, because a rectangle that grew late may now be close to
    // one already passed over earlier in the list.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size();) {
                PixelRect u = join(rects[i], rects[j]);
                if (u.area() - rects[i].area() - rects[j].area() < extra_px) {
                    rects[i] = u;
                    // The last rectangle fills the hole, so the order of the list is not kept.
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                    j = i + 1;  // the grown rectangle may now reach others
                } else {
                    ++j;
                }
            }
    }
}

std::vector<PixelRect> rects_of_tiles(const std::vector<uint8_t>& tiles, int cols, int rows, int tile,
                                      int width, int height) {
    // Runs of marked tiles in each row; a run that spans the same columns as one in the row
    // above extends that rectangle downwards.
    std::vector<PixelRect> rects, open, row, next;  // open: rectangles that reach the row above
    for (int y = 0; y < rows; ++y) {
        row.clear();
        for (int x = 0; x < cols;) {
            if (!tiles[static_cast<size_t>(y) * cols + x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < cols && tiles[static_cast<size_t>(y) * cols + x]) ++x;
            // The last column and row may stick out of the area: at width 100 with 16-pixel tiles,
            // a run ending at column 7 would reach 112 and is cut to 100.
            row.push_back(
                {start * tile, y * tile, std::min(width, x * tile), std::min(height, (y + 1) * tile)});
        }
        next.clear();
        for (PixelRect r : row) {
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const PixelRect& o) { return o.x0 == r.x0 && o.x1 == r.x1; });
            // The run takes over the older top edge and its predecessor leaves `open`; whatever
            // remains there afterwards was not continued and is finished.
            if (same != open.end()) {
                r.y0 = same->y0;
                open.erase(same);
            }
            next.push_back(r);
        }
        rects.insert(rects.end(), open.begin(), open.end());  // these end above this row
        open.swap(next);
    }
    // Rectangles that reach the bottom row have no later row to close them.
    rects.insert(rects.end(), open.begin(), open.end());
    return rects;
}

TileSet::TileSet(int width, int height, int tile)
    : width_(std::max(0, width)), height_(std::max(0, height)), tile_(std::max(1, tile)) {
    // Rounds up so that a partial tile at the edge is counted: width 100 gives (100 + 15) / 16 = 7
    // columns.
    cols_ = (width_ + tile_ - 1) / tile_, rows_ = (height_ + tile_ - 1) / tile_;
    tiles_.assign(static_cast<size_t>(cols_) * rows_, 0);
}

void TileSet::add(const PixelRect& r) {
    if (r.empty()) return;
    // x1 is exclusive, hence the - 1: a rectangle ending at 32 stops in column 1 and does not mark
    // column 2.
    int c0 = std::max(0, r.x0 / tile_), c1 = std::min(cols_ - 1, (r.x1 - 1) / tile_);
    int r0 = std::max(0, r.y0 / tile_), r1 = std::min(rows_ - 1, (r.y1 - 1) / tile_);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) at(x, y) = 1;
}

void TileSet::fill() {
    std::fill(tiles_.begin(), tiles_.end(), 1);
}

void PieceSpans::build(const std::vector<DrawnPiece>& pieces, int tile, int cols, int rows) {
    spans.clear();
    // The extra entry lets end(i) work for the last piece; a piece that touches no tile gets an
    // empty range.
    first.assign(pieces.size() + 1, 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        first[i] = static_cast<uint32_t>(spans.size());
        for_each_tile_span(pieces[i], tile, [&](int c0, int c1, int y) {
            // Clipping here is what lets close_over index its tiles without bounds checks,
            // provided its set has the same grid.
            c0 = std::max(c0, 0), c1 = std::min(c1, cols - 1);
            if (y >= 0 && y < rows && c0 <= c1) spans.push_back({c0, c1, y});
        });
    }
    first[pieces.size()] = static_cast<uint32_t>(spans.size());
}

// Repeats until a pass marks no new tile. Say piece 0 covers tiles 0-1, piece 1 covers tiles 1-2
// and only tile 2 is marked: the first pass skips piece 0, then piece 1 marks tile 1; the second
// takes piece 0 and marks tile 0; the third adds nothing.
std::vector<uint8_t> close_over(TileSet& tiles, const PieceSpans& spans,
                                const std::vector<uint8_t>& candidates) {
    const size_t n = spans.first.empty() ? 0 : spans.first.size() - 1;
    std::vector<uint8_t> in(n, 0);
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < n; ++i) {
            if (in[i] || i >= candidates.size() || !candidates[i]) continue;
            bool touched = false;
            for (const TileSpan* s = spans.begin(i); s != spans.end(i) && !touched; ++s)
                for (int x = s->c0; x <= s->c1 && !touched; ++x) touched = tiles.at(x, s->row);
            if (!touched) continue;
            in[i] = 1;
            for (const TileSpan* s = spans.begin(i); s != spans.end(i); ++s)
                for (int x = s->c0; x <= s->c1; ++x) {
                    uint8_t& t = tiles.at(x, s->row);
                    if (!t) t = 1, grew = true;
                }
        }
    }
    return in;
}

// Each draw looks backwards for a batch of its state and stops at the first one it may not pass.
// For states A, B, A the order becomes 0, 2, 1 if draw 2 is clear of draw 1, and stays 0, 1, 2
// otherwise. Every index in `draw` must be valid in `state` and `pieces`.
std::vector<uint32_t> batch_order(const std::vector<uint32_t>& draw, const std::vector<uint64_t>& state,
                                  const std::vector<DrawnPiece>& pieces) {
    struct Batch {
        uint64_t state;
        PixelRect bounds;  // of all its draws
        std::vector<uint32_t> draws;
    };
    std::vector<Batch> batches;
    constexpr size_t kLookBack = 48;  // batches searched for a place: bounds the cost
    for (uint32_t i : draw) {
        const PixelRect& b = pieces[i].bounds;
        Batch* into = nullptr;
        for (size_t n = 0, j = batches.size(); j-- > 0 && n < kLookBack; ++n) {
            Batch& k = batches[j];
            // Tested before any overlap: the draw is appended behind the batch's own draws, so
            // overlapping them does no harm.
            if (k.state == state[i]) {
                into = &k;
                break;
            }
            // The joint bounds are only a quick rejection; they can include gaps between draws, so
            // a hit is checked draw by draw.
            if (!k.bounds.overlaps(b)) continue;
            bool overlaps = false;
            for (uint32_t o : k.draws)
                if ((overlaps = pieces[o].bounds.overlaps(b))) break;
            if (overlaps) break;  // it must stay after this batch
        }
        if (!into) {
            batches.push_back({state[i], b, {}});
            into = &batches.back();
        }
        into->draws.push_back(i);
        PixelRect& u = into->bounds;
        u = {std::min(u.x0, b.x0), std::min(u.y0, b.y0), std::max(u.x1, b.x1), std::max(u.y1, b.y1)};
    }
    std::vector<uint32_t> out;
    out.reserve(draw.size());
    for (const Batch& k : batches) out.insert(out.end(), k.draws.begin(), k.draws.end());
    return out;
}

// Does nothing for a different grid. After a compare that changed the size no tile is marked, so
// nothing is added although the damage is full.
void DamageGrid::add_marked_to(TileSet& into) const {
    if (!into.same_grid(cols_, rows_, kTile)) return;
    for (int y = 0; y < rows_; ++y)
        for (int x = 0; x < cols_; ++x)
            if (tiles_[static_cast<size_t>(y) * cols_ + x]) into.at(x, y) = 1;
}

void DamageGrid::mark(const DrawnPiece& p) {
    for_each_tile_span(p, kTile, [&](int c0, int c1, int y) {
        c0 = std::max(c0, 0), c1 = std::min(c1, cols_ - 1);
        if (y < 0 || y >= rows_) return;
        for (int x = c0; x <= c1; ++x) {
            uint8_t& t = tiles_[static_cast<size_t>(y) * cols_ + x];
            // Spans can repeat a tile, so only its first marking counts; compare relies on
            // `marked_` being the number of distinct tiles.
            if (!t) t = 1, ++marked_;
        }
    });
}

// Matches pieces by key, marks the differences, makes rectangles, and only then replaces the
// stored frame. Marking is skipped on a size change because the tiles still have the old grid, but
// goes on after invalidate, so add_marked_to stays usable.
Damage DamageGrid::compare(int width, int height, std::vector<DrawnPiece> now) {
    Damage d;
    const bool same_size = width == width_ && height == height_;
    d.full = !valid_ || !same_size;
    if (same_size) {
        std::fill(tiles_.begin(), tiles_.end(), 0);
        marked_ = 0;
    }
    next_ages_.assign(now.size(), 0);
    std::vector<uint8_t> seen(last_.size(), 0);
    // With last order A, B, C and now B, A, C: B raises this to 1, A at 0 falls below it and is
    // marked, and C at 2 keeps its age.
    long highest = -1;  // the last frame's place of the latest piece kept in order
    for (size_t i = 0; i < now.size(); ++i) {
        const DrawnPiece& p = now[i];
        auto it = last_index_.find(p.key);
        // A key that comes twice in this frame matches once; its second piece counts as new.
        if (it == last_index_.end() || seen[it->second]) {
            if (same_size) mark(p);  // new
            continue;
        }
        const DrawnPiece& was = last_[it->second];
        seen[it->second] = 1;
        if (was.hash != p.hash || !(was.bounds == p.bounds)) {
            if (same_size) mark(was), mark(p);
        } else if (static_cast<long>(it->second) < highest) {
            if (same_size) mark(p);  // now drawn over something it lay under (or the reverse)
        } else {
            next_ages_[i] = ages_[it->second] + 1;
        }
        highest = std::max(highest, static_cast<long>(it->second));
    }
    if (same_size)
        for (size_t i = 0; i < last_.size(); ++i)
            if (!seen[i]) mark(last_[i]);  // gone
    // `ages_` must stay parallel to `last_`, which takes over `now` below.
    ages_.swap(next_ages_);
    // Of 35 tiles, 17 marked still give rectangles and 18 give a full redraw.
    if (!d.full && marked_ * 2 > static_cast<long>(tiles_.size())) d.full = true;

    if (!d.full && marked_ > 0) {
        d.rects = rects_of_tiles(tiles_, cols_, rows_, kTile, width, height);
        merge_close_rects(d.rects, kRectCostPx);
    }

    valid_ = true;
    if (width != width_ || height != height_) {
        width_ = width, height_ = height;
        cols_ = (width + kTile - 1) / kTile, rows_ = (height + kTile - 1) / kTile;
        tiles_.assign(static_cast<size_t>(std::max(0, cols_ * rows_)), 0);
    }
    last_ = std::move(now);
    last_index_.clear();
    last_index_.reserve(last_.size());
    // emplace keeps the first index of a repeated key, so later pieces with that key are never
    // matched and get marked as gone next frame.
    for (uint32_t i = 0; i < last_.size(); ++i) last_index_.emplace(last_[i].key, i);
    return d;
}

}  // namespace app
