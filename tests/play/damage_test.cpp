// What the window draws again between frames: pieces that moved, appeared, went or changed their
// order; turned rectangles and mostly empty images by the tiles they really cover.
#include "play/damage.h"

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

TEST(Coverage, an_image_without_a_clear_pixel_is_opaque) {
    std::vector<uint32_t> px(16 * 16, 0xFF102030u);
    EXPECT_TRUE(Coverage::of_pixels(px.data(), 16, 16, 16, 24).opaque);
    px[100] = 0xFE102030u;
    EXPECT_FALSE(Coverage::of_pixels(px.data(), 16, 16, 16, 24).opaque);
}

TEST(TileSet, its_rectangles_cover_the_marked_tiles_exactly) {
    app::TileSet t(100, 70, 16);  // 7 x 5 tiles, the last ones cut at the edge
    t.add({0, 0, 20, 20});        // tiles (0..1, 0..1)
    t.add({96, 64, 100, 70});     // the corner tile, 4 x 6 pixels
    t.add({40, 16, 41, 47});      // tiles (2, 1..2)
    std::vector<PixelRect> rects = t.rects();
    long area = 0;
    for (const PixelRect& r : rects) area += r.area();
    EXPECT_EQ(area, 32 * 32 + 4 * 6 + 16 * 32);
    auto inside = [&](int x, int y) {
        return std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) {
            return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
        });
    };
    EXPECT_TRUE(inside(31, 31));
    EXPECT_TRUE(inside(99, 69));
    EXPECT_TRUE(inside(47, 47));
    EXPECT_FALSE(inside(40, 5));
}

TEST(TileSet, grows_over_every_candidate_that_reaches_it_and_what_those_reach_in_turn) {
    app::TileSet t(W, H, 16);
    t.add({100, 100, 110, 110});
    std::vector<DrawnPiece> pieces = {
        piece(1, {90, 90, 200, 120}),    // reaches the marked tiles: taken in whole
        piece(2, {190, 100, 260, 110}),  // reaches only the first one's tiles: taken in too
        piece(3, {400, 400, 420, 420}),  // far away
        piece(4, {100, 100, 600, 600}),  // reaches them, but not a candidate (drawn clipped)
    };
    app::PieceSpans spans;
    spans.build(pieces, t.tile(), t.cols(), t.rows());
    std::vector<uint8_t> in = app::close_over(t, spans, {1, 1, 1, 0});
    EXPECT_EQ(in, (std::vector<uint8_t>{1, 1, 0, 0}));
    EXPECT_TRUE(t.at(255 / 16, 105 / 16));
    EXPECT_FALSE(t.at(410 / 16, 410 / 16));
    EXPECT_FALSE(t.at(500 / 16, 500 / 16));
}

TEST(BatchOrder, draws_of_one_texture_come_together_without_passing_a_draw_they_overlap) {
    // Monsters (texture 1) each with a bar (texture 2) over it; the third monster lies under the
    // second one's bar, so it must stay after that bar.
    std::vector<DrawnPiece> pieces = {
        piece(1, {0, 0, 50, 50}),     piece(2, {0, 40, 50, 45}),     // monster, bar
        piece(3, {100, 0, 150, 50}),  piece(4, {100, 40, 150, 45}),  // monster, bar
        piece(5, {120, 42, 170, 90}), piece(6, {120, 82, 170, 87}),  // monster under the last bar, bar
        piece(7, {300, 0, 350, 50}),                                 // monster apart from all
    };
    std::vector<uint64_t> state = {1, 2, 1, 2, 1, 2, 1};
    std::vector<uint32_t> order = app::batch_order({0, 1, 2, 3, 4, 5, 6}, state, pieces);
    ASSERT_EQ(order.size(), pieces.size());
    int switches = 0;
    for (size_t k = 1; k < order.size(); ++k) switches += state[order[k]] != state[order[k - 1]];
    EXPECT_EQ(switches, 3);  // monsters, bars, the monster under a bar with the one apart, its bar
    // Every pair that overlaps is drawn in the order given.
    auto at = [&](uint32_t i) { return std::find(order.begin(), order.end(), i) - order.begin(); };
    for (uint32_t a = 0; a < pieces.size(); ++a)
        for (uint32_t b = a + 1; b < pieces.size(); ++b) {
            if (pieces[a].bounds.overlaps(pieces[b].bounds)) {
                EXPECT_LT(at(a), at(b)) << a << " " << b;
            }
        }
}
