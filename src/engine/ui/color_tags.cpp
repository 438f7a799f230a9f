// Colour tags: hex colours and the runs of text between tags.
#include "engine/ui/color_tags.h"

#include <string_view>

namespace engine {

// Reads hex colours and cuts a text into runs at its colour tags. parse_color_tags() scans left to
// right, asks parse_hex() whether a bracketed body is a colour, and keeps open colours on a stack
// so that nested tags return to the outer one. strip_color_tags() joins those same runs, so both
// agree on what counts as a tag.
bool Color::parse_hex(const char* hex, int len, Color& out) {
    if (len != 6 && len != 8) return false;
    // Alpha starts opaque for the six-digit form: "FFC60B" gives 255, 198, 11, 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (int i = 0; i < len; i += 2) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = hex[i + k];
            byte <<= 4;
            if (ch >= '0' && ch <= '9')
                byte |= ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                byte |= ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                byte |= ch - 'A' + 10;
            else
                return false;
        }
        v[i / 2] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

std::vector<TextRun> parse_color_tags(const std::string& text) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    TextRun cur;
    // Must run before the stack changes, so that the collected text keeps the colour it was read
    // under.
    auto flush = [&] {
        if (!cur.text.empty()) runs.push_back(cur);
        cur.text.clear();
        cur.has_color = !stack.empty();
        if (cur.has_color) cur.color = stack.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            size_t close = text.find(']', i);
            if (close != std::string::npos) {
                std::string_view body(text.data() + i + 1, close - i - 1);
                Color c;
                if (body == "-") {
                    flush();
                    // A "[-]" with no colour open is still dropped from the text.
                    if (!stack.empty()) stack.pop_back();
                    cur.has_color = !stack.empty();
                    if (cur.has_color) cur.color = stack.back();
                    i = close + 1;
                    continue;
                }
                if (Color::parse_hex(body.data(), static_cast<int>(body.size()), c)) {
                    flush();
                    stack.push_back(c);
                    cur.has_color = true;
                    cur.color = c;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is taken as text, so in "[[FFC60B]gold" the first bracket stays
        // and the tag after it is still recognised.
        cur.text += text[i++];
    }
    flush();
    return runs;
}

std::string strip_color_tags(const std::string& text) {
    std::string out;
    for (auto& r : parse_color_tags(text)) out += r.text;
    return out;
}

}  // namespace engine
