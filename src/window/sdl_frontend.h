// The SDL front end: a portrait window showing the engine's tree (sprites from SVG by sprite name,
// Korean text with the Nanum fonts and inline colour tags, rotation, tint, fill amount), the fade
// cover, and input (mouse, touch, Escape as the back key) turned into engine taps.
// Only app/ code touches SDL; the engine and the game know nothing of it.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct WindowOptions {
    std::string title = "Rimguard";
    int width = 540;  // window size in real pixels; the 720 x 1280 logical screen is letterboxed in it
    int height = 960;
    bool vsync = true;
    std::string asset_dir;                                     // holds sprites/NAME.svg
    std::string font_dir = "/usr/share/fonts/truetype/nanum";  // the Nanum .ttf files
    bool hidden = false;  // no window on screen (frames are still drawn and can be saved)
    // Where the renderer is a software rasteriser that keeps the window's pixels, draw again only
    // what changed since the last frame (off: every frame whole).
    bool redraw_changes_only = true;
};

// What the front end did in its last frame, for benchmarks and checks.
struct FrameStats {
    int sprites = 0, labels = 0;  // drawn this frame
    // Labels whose text fits its box only below the smallest size it may shrink to this frame.
    int cramped_labels = 0;
    int width = 0, height = 0;  // the game area in real pixels (the saved PNG's size)
    size_t sprite_textures = 0, text_textures = 0;
    size_t sprite_bytes = 0, text_bytes = 0;            // pixels of the sprite and text textures
    size_t sprites_rasterised = 0, texts_rendered = 0;  // since open
    bool vsync = false;
    std::string renderer;               // SDL's name of the render driver
    std::string gl_renderer;            // the OpenGL renderer's own name, when there is one
    bool redraws_changes_only = false;  // see WindowOptions
    long redrawn_px = 0;                // pixels of the game area drawn again this frame
    int redrawn_rects = 0;
    // Pixels sent to the renderer this frame (clipped draws, the bounds of triangles), and of them
    // those blended with what was under them.
    long shaded_px = 0, blended_px = 0;
    int draws = 0;      // draw calls sent
    int switches = 0;   // of them, those that change the texture, the clip or the blending
    long layer_px = 0;  // of the pixels, those drawn into the still layer
};

class SdlFrontend {
  public:
    SdlFrontend();
    ~SdlFrontend();
    // False, with a message on stderr, when no window can be opened.
    bool open(const WindowOptions& options);
    // Reads pending events: taps and the back key go to the engine. False once the window closes.
    bool pump_events(engine::Engine& engine);
    // Draws the scene, the kept nodes and the fade cover, and presents. Without vsync it then waits
    // out the rest of the frame at the engine's target frame rate (unless pacing is off).
    void render(engine::Engine& engine);
    // Writes what the last render drew as a PNG. False, with a message, on failure.
    bool save_png(const std::string& path);
    // How many pixels of what the window shows differ from the last frame drawn whole; -1 when
    // they cannot be read. A check that drawing only the changes misses nothing.
    long pixels_unlike_a_whole_redraw();
    void close();

    // Frame pacing when vsync is off or not to be had (on by default); off to run flat out.
    void set_frame_pacing(bool on);
    const FrameStats& stats() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
