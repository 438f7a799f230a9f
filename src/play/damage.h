// Which parts of the window need drawing again: each frame's drawn pieces (an identity, a digest of
// everything that decides their pixels, and the pixels they may touch) are compared with the last
// frame's, and the pixels that may differ are gathered into a few rectangles.
// - A piece that appeared, went, changed or moved in the drawing order marks its old and new
//   pixels; everything else is where it was and looks as it did, so its pixels are unchanged.
// - Marks go onto a grid of 16-pixel tiles; rows of marked tiles become rectangles, stacked rows
//   of the same span merge, and rectangles close together merge while the pixels that adds cost
//   less than drawing one more rectangle. Past half the tiles a whole redraw is cheaper.
// - Redrawing a rectangle sets all its pixels afresh, so rectangles may overlap.
// No SDL here, so it is checked without a window.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace app {

// Pixels [x0, x1) x [y0, y1) of the game area.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool operator==(const PixelRect&) const = default;
};

// Which cells of an image hold a pixel that is not fully transparent, counting a texel of
// filtering around each: outside them the image leaves the pixels under it as they are.
struct Coverage {
    int cols = 0, rows = 0;
    std::vector<uint8_t> cells;  // rows x cols, row 0 at the top of the image
    bool all = true;             // every cell (nothing gained by looking closer)
    bool opaque = false;         // every pixel fully opaque: drawn as a plain copy, no blending
    // From 32-bit pixels whose alpha is (pixel >> alpha_shift) & 0xFF.
    static Coverage of_pixels(const uint32_t* pixels, int w, int h, int pitch_px, int alpha_shift);
};

struct DrawnPiece {
    uint64_t key = 0;   // which drawable (and which piece of it), stable from frame to frame
    uint64_t hash = 0;  // texture, corners, colours, clip: whatever decides its pixels
    PixelRect bounds;   // every pixel it may touch, inside the game area
    // A turned rectangle touches only the tiles its four corners enclose (a long beam across the
    // screen covers a thin band of its bounds).
    bool quad = false;
    float qx[4] = {}, qy[4] = {};  // corners in order around it, in pixels
    // An image with empty parts (a ring, a round puff) touches only its covered cells; uv maps the
    // image's 0..1 coordinates to pixels: (uv[0] + uv[2] u + uv[4] v, uv[1] + uv[3] u + uv[5] v).
    std::shared_ptr<const Coverage> coverage;
    float uv[6] = {};
};

// The map from image coordinates to pixels through three corners (pixel x, y and image u, v
// each); false when they do not span the image.
inline bool uv_map_through(const float* x, const float* y, const float* u, const float* v, float* out) {
    float du1 = u[1] - u[0], dv1 = v[1] - v[0], du2 = u[2] - u[0], dv2 = v[2] - v[0];
    float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-12f) return false;
    float dx1 = x[1] - x[0], dy1 = y[1] - y[0], dx2 = x[2] - x[0], dy2 = y[2] - y[0];
    // [dx1 dx2] = [Ux Vx] [du1 du2; dv1 dv2], the same for y
    out[2] = (dx1 * dv2 - dx2 * dv1) / det, out[4] = (dx2 * du1 - dx1 * du2) / det;
    out[3] = (dy1 * dv2 - dy2 * dv1) / det, out[5] = (dy2 * du1 - dy1 * du2) / det;
    out[0] = x[0] - out[2] * u[0] - out[4] * v[0];
    out[1] = y[0] - out[3] * u[0] - out[5] * v[0];
    return true;
}

// The x extent of a convex four-cornered shape across the rows [top, bottom]; false when it does
// not reach them.
inline bool quad_span(const float* qx, const float* qy, float top, float bottom, float& lo, float& hi) {
    lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        float ax = qx[i], ay = qy[i], bx = qx[j], by = qy[j];
        if (ay >= top && ay <= bottom) lo = std::min(lo, ax), hi = std::max(hi, ax);
        for (float y : {top, bottom})
            if ((ay - y) * (by - y) < 0) {
                float x = ax + (bx - ax) * (y - ay) / (by - ay);
                lo = std::min(lo, x), hi = std::max(hi, x);
            }
    }
    return lo <= hi;
}

// Calls f(qx, qy) with the corners of each covered cell of the piece's image, or f(nullptr,
// nullptr) when the piece is taken whole (its bounds, or its quad).
template <class F>
void for_each_shape(const DrawnPiece& p, F&& f) {
    if (!p.coverage || p.coverage->all) return f(p.quad ? p.qx : nullptr, p.quad ? p.qy : nullptr);
    const Coverage& c = *p.coverage;
    for (int r = 0; r < c.rows; ++r)
        for (int k = 0; k < c.cols; ++k) {
            if (!c.cells[static_cast<size_t>(r) * c.cols + k]) continue;
            float u0 = static_cast<float>(k) / c.cols, u1 = static_cast<float>(k + 1) / c.cols;
            float v0 = static_cast<float>(r) / c.rows, v1 = static_cast<float>(r + 1) / c.rows;
            float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
            float qx[4], qy[4];
            for (int i = 0; i < 4; ++i)
                qx[i] = p.uv[0] + p.uv[2] * us[i] + p.uv[4] * vs[i],
                qy[i] = p.uv[1] + p.uv[3] * us[i] + p.uv[5] * vs[i];
            f(qx, qy);
        }
}

// Calls f(first_col, last_col, row) for every row of `tile`-pixel tiles that the piece touches,
// over the columns it touches there, a pixel of margin included; inside its bounds. A tile may
// come more than once.
template <class F>
void for_each_tile_span(const DrawnPiece& p, int tile, F&& f) {
    const PixelRect& b = p.bounds;
    if (b.empty()) return;
    for_each_shape(p, [&](const float* qx, const float* qy) {
        int y0 = b.y0, y1 = b.y1;
        if (qx) {
            float top = std::min(std::min(qy[0], qy[1]), std::min(qy[2], qy[3]));
            float bottom = std::max(std::max(qy[0], qy[1]), std::max(qy[2], qy[3]));
            y0 = std::max(y0, static_cast<int>(std::floor(top)) - 1);
            y1 = std::min(y1, static_cast<int>(std::ceil(bottom)) + 1);
            if (y1 <= y0) return;
        }
        for (int r = y0 / tile, r1 = (y1 - 1) / tile; r <= r1; ++r) {
            int x0 = b.x0, x1 = b.x1;
            float lo = 0, hi = 0;
            if (qx) {
                if (!quad_span(qx, qy, static_cast<float>(r * tile) - 1,
                               static_cast<float>((r + 1) * tile) + 1, lo, hi))
                    continue;
                x0 = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
                x1 = std::min(x1, static_cast<int>(std::ceil(hi)) + 1);
                if (x1 <= x0) continue;
            }
            f(x0 / tile, (x1 - 1) / tile, r);
        }
    });
}

// Whether the piece may touch a pixel of `r`.
inline bool touches(const DrawnPiece& p, const PixelRect& r) {
    if (!p.bounds.overlaps(r)) return false;
    bool any = false;
    for_each_shape(p, [&](const float* qx, const float* qy) {
        if (any) return;
        if (!qx) {
            any = true;
            return;
        }
        float lo = 0, hi = 0;
        if (quad_span(qx, qy, static_cast<float>(r.y0) - 1, static_cast<float>(r.y1) + 1, lo, hi))
            any = lo - 1 < r.x1 && hi + 1 > r.x0;
    });
    return any;
}

struct Damage {
    bool full = false;             // draw everything
    std::vector<PixelRect> rects;  // else: these; empty when nothing changed
    long pixels() const;
};

// Merges rectangles while the union of two adds fewer than `extra_px` pixels to theirs.
void merge_close_rects(std::vector<PixelRect>& rects, long extra_px);

// Rectangles covering the marked tiles of a cols x rows grid exactly: runs of marked tiles in
// each row, stacked runs of the same span merged; cut at width x height.
std::vector<PixelRect> rects_of_tiles(const std::vector<uint8_t>& tiles, int cols, int rows, int tile,
                                      int width, int height);

// A set of tiles of the game area.
class TileSet {
  public:
    TileSet() = default;
    TileSet(int width, int height, int tile);
    void add(const PixelRect& r);
    void fill();
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    int tile() const { return tile_; }
    bool same_grid(int cols, int rows, int tile) const {
        return cols == cols_ && rows == rows_ && tile == tile_;
    }
    bool at(int col, int row) const { return tiles_[static_cast<size_t>(row) * cols_ + col] != 0; }
    uint8_t& at(int col, int row) { return tiles_[static_cast<size_t>(row) * cols_ + col]; }
    std::vector<PixelRect> rects() const {
        return rects_of_tiles(tiles_, cols_, rows_, tile_, width_, height_);
    }

  private:
    int width_ = 0, height_ = 0, tile_ = 16, cols_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
};

// The rows of tiles each piece touches (for_each_tile_span, inside a cols x rows grid), gathered
// once a frame for everything that asks which tiles a piece covers.
struct TileSpan {
    int c0, c1, row;  // columns c0..c1 of one row
};
struct PieceSpans {
    std::vector<TileSpan> spans;
    std::vector<uint32_t> first;  // per piece, then one past the last: spans[first[i]..first[i + 1])
    void build(const std::vector<DrawnPiece>& pieces, int tile, int cols, int rows);
    const TileSpan* begin(size_t i) const { return spans.data() + first[i]; }
    const TileSpan* end(size_t i) const { return spans.data() + first[i + 1]; }
};

// Grows `tiles` until every piece flagged in `candidates` that touches them lies wholly in them
// (so that it can be drawn whole, without a clip, over what the tiles were cleared to); returns
// which pieces do. `spans` are the pieces' spans in the tiles of the set.
std::vector<uint8_t> close_over(TileSet& tiles, const PieceSpans& spans,
                                const std::vector<uint8_t>& candidates);

// The drawing order of `draw` (indices, in order) that keeps draws of the same state (`state`, by
// index: texture, blending, clip) together, so the renderer switches state less often. A draw moves
// ahead only past draws whose bounds it does not overlap, so every pixel sees the same draws in
// the same order: the picture is the same.
std::vector<uint32_t> batch_order(const std::vector<uint32_t>& draw, const std::vector<uint64_t>& state,
                                  const std::vector<DrawnPiece>& pieces);

class DamageGrid {
  public:
    static constexpr int kTile = 16;
    // Drawing one more rectangle costs about as much as this many pixels (a software renderer).
    static constexpr long kRectCostPx = 6000;

    // The next frame is drawn whole (first frame, new size, lost or unknown window contents).
    void invalidate() { valid_ = false; }
    // This frame's pieces in drawing order against the last frame's, which they then replace.
    Damage compare(int width, int height, std::vector<DrawnPiece> now);
    // For each piece of the last compare: for how many frames before it was unchanged, in the same
    // place and in the same order (0: new or changed this frame).
    const std::vector<uint32_t>& ages() const { return ages_; }
    // Adds the tiles the last compare marked to `into`, a set of this grid's size and tiles.
    void add_marked_to(TileSet& into) const;

  private:
    void mark(const DrawnPiece& p);

    bool valid_ = false;
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<DrawnPiece> last_;
    std::unordered_map<uint64_t, uint32_t> last_index_;
    std::vector<uint32_t> ages_, next_ages_;
    std::vector<uint8_t> tiles_;
    long marked_ = 0;
};

}  // namespace app
