// A widget showing text with a font and size; inline colour tags "[FFC60B]" .. "[-]" colour
// runs (see color_tags.h).
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

enum class Align { Left, Center, Right };

enum class Font { NanumGothic, NanumGothicBold, NanumSquare, NanumSquareBold, NanumSquareRound };

class Label : public Widget {
  public:
    std::string text;
    Font font = Font::NanumGothicBold;
    int font_size = 32;  // logical pixels
    Align align = Align::Center;
    bool outline = true;        // dark edge for readability on busy backgrounds
    bool shrink_to_fit = true;  // scale the text down when it does not fit `size`
};

}  // namespace engine
