// Inline colour tags in label texts: "[FFC60B]gold[-]" colours a run of text.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// A run of text in one colour, from the inline colour tags.
struct TextRun {
    std::string text;
    bool has_color = false;
    Color color;
};
// Splits "[FFC60B]gold[-] left" into runs; malformed tags stay as text.
std::vector<TextRun> parse_color_tags(const std::string& text);
// The text without its colour tags.
std::string strip_color_tags(const std::string& text);

}  // namespace engine
