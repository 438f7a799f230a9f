// Geometry of the SDL front end that needs no SDL: the letterbox that fits the logical screen in a
// window, the bucket of sizes a sprite is rasterised at, and the triangles of a sprite's rectangle
// cropped by its fill amount (local units, with texture coordinates).
// Header-only so that it can be checked without a window.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math.h"
#include "engine/ui/sprite.h"

namespace app {

// Where the logical screen sits in a window's real pixels: centred, aspect kept, bars around it.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;  // real pixels
    int logical_w = 0, logical_h = 0;

    float scale() const { return logical_w > 0 ? static_cast<float>(w) / logical_w : 0.0f; }
    // A window pixel as a logical point; false in the bars (or outside the window).
    bool to_logical(float px, float py, engine::Vec2& out) const {
        if (w <= 0 || h <= 0) return false;
        float lx = (px - x) * logical_w / w, ly = (py - y) * logical_h / h;
        if (lx < 0 || ly < 0 || lx >= logical_w || ly >= logical_h) return false;
        out = {lx, ly};
        return true;
    }
};

inline Letterbox fit_letterbox(int out_w, int out_h, int logical_w, int logical_h) {
    Letterbox box;
    box.logical_w = logical_w, box.logical_h = logical_h;
    if (out_w <= 0 || out_h <= 0 || logical_w <= 0 || logical_h <= 0) return box;
    float s = std::min(static_cast<float>(out_w) / logical_w, static_cast<float>(out_h) / logical_h);
    box.w = std::clamp(static_cast<int>(std::lround(logical_w * s)), 1, out_w);
    box.h = std::clamp(static_cast<int>(std::lround(logical_h * s)), 1, out_h);
    box.x = (out_w - box.w) / 2;
    box.y = (out_h - box.h) / 2;
    return box;
}

// Sprites are rasterised at scales of 2^(bucket / 4): a quarter octave apart, so a drawing is at
// most 19% smaller than its texture and a tween of scale rasterises a handful of sizes, not one a frame.
constexpr int kBucketsPerOctave = 4;
inline int scale_bucket(float scale) {
    if (!(scale > 0)) return -64;
    return static_cast<int>(std::ceil(std::log2(scale) * kBucketsPerOctave - 1e-4f));
}
inline float bucket_scale(int bucket) {
    return std::exp2(static_cast<float>(bucket) / kBucketsPerOctave);
}

struct FillVertex {
    engine::Vec2 pos;  // local units
    engine::Vec2 uv;   // 0..1, v down the image
};

// Triangles (three vertices each) covering the part of the rectangle [lo, lo + size] that a sprite
// shows at `amount`: Horizontal keeps the left part, Vertical the bottom part, Radial a clockwise
// pie from 12 o'clock. flip_x mirrors the image, not the crop. Appends to `out`.
inline void fill_triangles(engine::Vec2 lo, engine::Vec2 size, engine::FillKind kind, float amount,
                           bool flip_x, std::vector<FillVertex>& out) {
    using engine::Vec2;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || size.x == 0 || size.y == 0) return;
    auto vertex = [&](float fx, float fy) {  // fx, fy: 0..1 across the rectangle from the bottom left
        FillVertex v;
        v.pos = {lo.x + fx * size.x, lo.y + fy * size.y};
        v.uv = {flip_x ? 1 - fx : fx, 1 - fy};
        return v;
    };
    auto quad = [&](float x0, float y0, float x1, float y1) {
        FillVertex a = vertex(x0, y0), b = vertex(x1, y0), c = vertex(x1, y1), d = vertex(x0, y1);
        out.insert(out.end(), {a, b, c, a, c, d});
    };
    if (amount >= 1 || kind == engine::FillKind::Horizontal) return quad(0, 0, amount, 1);
    if (kind == engine::FillKind::Vertical) return quad(0, 0, 1, amount);

    // Radial: a fan around the centre through the rectangle's edge, in a square of -1..1 that maps
    // onto the rectangle; its corners lie at 45, 135, 225 and 315 degrees clockwise from the top.
    auto edge = [&](float deg) {
        float r = deg * engine::kDegToRad, dx = std::sin(r), dy = std::cos(r);
        float m = std::max(std::fabs(dx), std::fabs(dy));
        return vertex((dx / m + 1) * 0.5f, (dy / m + 1) * 0.5f);
    };
    FillVertex centre = vertex(0.5f, 0.5f);
    float sweep = 360.0f * amount;
    FillVertex prev = edge(0);
    for (float corner = 45; corner < sweep; corner += 90) {
        FillVertex next = edge(corner);
        out.insert(out.end(), {centre, prev, next});
        prev = next;
    }
    out.insert(out.end(), {centre, prev, edge(sweep)});
}

}  // namespace app
