// The whole UI kit at once: the widgets drawn by the front end and the input targets that taps
// hit. Include the one file needed where only one is used.
#pragma once

#include "engine/ui/animated_sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/color_tags.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
