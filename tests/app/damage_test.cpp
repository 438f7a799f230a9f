// What the window draws again between frames: pieces that moved, appeared, went or changed their
// order; turned rectangles and mostly empty images by the tiles they really cover.
#include "app/damage.h"

#include <gtest/gtest.h>

#include <cmath>

using app::Coverage;
using app::Damage;
using app::DamageGrid;
using app::DrawnPiece;
using app::PixelRect;

namespace {

constexpr int W = 720, H = 1280;

DrawnPiece piece(uint64_t key, PixelRect r, uint64_t hash = 1) {
    DrawnPiece p;
    p.key = key, p.hash = hash, p.bounds = r;
    return p;
}

bool covered(const Damage& d, int x, int y) {
    if (d.full) return true;
    for (const PixelRect& r : d.rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

}  // namespace

TEST(DamageGrid, redraws_where_pieces_moved_appeared_went_or_changed_and_nowhere_else) {
    DamageGrid g;
    const PixelRect back{0, 0, W, H}, a{100, 100, 140, 140}, b{500, 900, 540, 940}, c{300, 600, 340, 640};
    EXPECT_TRUE(g.compare(W, H, {piece(1, back), piece(2, a), piece(3, b)}).full);  // the first frame

    Damage same = g.compare(W, H, {piece(1, back), piece(2, a), piece(3, b)});
    EXPECT_FALSE(same.full);
    EXPECT_TRUE(same.rects.empty());
    EXPECT_EQ(g.ages()[1], 1u);

    const PixelRect a2{160, 100, 200, 140};  // a moves right, b changes its look, c appears
    Damage d = g.compare(W, H, {piece(1, back), piece(2, a2), piece(3, b, 7), piece(4, c)});
    ASSERT_FALSE(d.full);
    for (auto [x, y] : {std::pair{100, 100}, {199, 139}, {520, 920}, {320, 620}})
        EXPECT_TRUE(covered(d, x, y)) << x << "," << y;
    EXPECT_FALSE(covered(d, 600, 200));
    EXPECT_LT(d.pixels(), 40000);
    EXPECT_EQ(g.ages()[1], 0u);
    EXPECT_EQ(g.ages()[0], 2u);

    Damage gone = g.compare(W, H, {piece(1, back), piece(2, a2), piece(3, b, 7)});
    EXPECT_TRUE(covered(gone, 320, 620));
    EXPECT_FALSE(covered(gone, 180, 120));
}

TEST(DamageGrid, two_pieces_that_swap_places_in_the_drawing_order_are_redrawn) {
    DamageGrid g;
    const PixelRect a{100, 100, 200, 200}, b{150, 150, 250, 250};
    g.compare(W, H, {piece(1, a), piece(2, b)});
    g.compare(W, H, {piece(1, a), piece(2, b)});
    Damage d = g.compare(W, H, {piece(2, b), piece(1, a)});
    EXPECT_TRUE(covered(d, 175, 175));
}

TEST(DamageGrid, a_new_size_or_lost_window_pixels_redraw_everything) {
    DamageGrid g;
    g.compare(W, H, {piece(1, {0, 0, 10, 10})});
    EXPECT_TRUE(g.compare(W / 2, H / 2, {piece(1, {0, 0, 10, 10})}).full);
    g.invalidate();
    EXPECT_TRUE(g.compare(W / 2, H / 2, {piece(1, {0, 0, 10, 10})}).full);
    // More than half of the tiles: one whole redraw.
    EXPECT_TRUE(g.compare(W / 2, H / 2, {piece(1, {0, 0, W / 2, H / 2}, 9)}).full);
}

TEST(DamageGrid, a_turned_beam_and_a_ring_redraw_the_tiles_they_cover_not_their_bounds) {
    DamageGrid g;
    // A beam 20 pixels thick from the top left to the bottom right of a 600 x 600 square.
    DrawnPiece beam = piece(1, {0, 0, 600, 600});
    beam.quad = true;
    float qx[4] = {0, 14, 600, 586}, qy[4] = {14, 0, 586, 600};
    std::copy(qx, qx + 4, beam.qx), std::copy(qy, qy + 4, beam.qy);
    g.compare(W, H, {});
    Damage d = g.compare(W, H, {beam});
    EXPECT_TRUE(covered(d, 300, 300));
    EXPECT_FALSE(covered(d, 500, 100));
    EXPECT_LT(d.pixels(), 600 * 600 / 2);

    // A ring image: opaque only in a band around its edge.
    const int n = 256;
    std::vector<uint32_t> px(n * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float r = std::hypot(x - n / 2 + 0.5f, y - n / 2 + 0.5f);
            if (r > 118 && r < 124) px[y * n + x] = 0xFF000000u;
        }
    Coverage c = Coverage::of_pixels(px.data(), n, n, n, 24);
    EXPECT_FALSE(c.all);
    EXPECT_FALSE(c.cells[(c.rows / 2) * c.cols + c.cols / 2]);  // the empty middle
    DrawnPiece ring = piece(2, {100, 100, 612, 612});
    ring.coverage = std::make_shared<const Coverage>(c);
    float uv[6] = {100, 100, 512, 0, 0, 512};  // the image drawn at twice its size
    std::copy(uv, uv + 6, ring.uv);
    DamageGrid g2;
    g2.compare(W, H, {});
    Damage r = g2.compare(W, H, {ring});
    EXPECT_TRUE(covered(r, 356, 110));   // on the band at the top
    EXPECT_FALSE(covered(r, 356, 356));  // the middle
    EXPECT_LT(r.pixels(), 512 * 512 * 3 / 4);
    EXPECT_FALSE(app::touches(ring, {340, 340, 372, 372}));
    EXPECT_TRUE(app::touches(ring, {340, 100, 372, 120}));
}

TEST(Coverage, counts_the_cells_next_to_a_pixel_that_filtering_reaches) {
    // 64 x 64 texels in 8 x 8 cells; one opaque texel at the right edge of cell (3, 3).
    std::vector<uint32_t> px(64 * 64, 0x00FFFFFFu);
    px[31 * 64 + 31] = 0x80FFFFFFu;
    Coverage c = Coverage::of_pixels(px.data(), 64, 64, 64, 24);
    ASSERT_EQ(c.cols, 8);
    auto at = [&](int col, int row) { return c.cells[row * c.cols + col] != 0; };
    EXPECT_TRUE(at(3, 3));
    EXPECT_TRUE(at(4, 4));  // the texel beyond the corner lies there
    EXPECT_FALSE(at(2, 2));
    EXPECT_FALSE(at(5, 5));
}

TEST(DamageRects, rectangles_close_together_merge_and_far_ones_stay_apart) {
    std::vector<PixelRect> rects = {{0, 0, 32, 32}, {32, 0, 64, 32}, {0, 32, 64, 64}, {600, 600, 632, 632}};
    app::merge_close_rects(rects, 6000);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(std::find(rects.begin(), rects.end(), PixelRect{0, 0, 64, 64}) != rects.end());
}
