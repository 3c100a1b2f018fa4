// PNG pictures decoded a band of rows at a time in the browser, where stb alone decodes a
// picture whole: inflating stops between symbols of the compressed stream and goes on at the
// next call, and each row is unfiltered as soon as it has come.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render.hpp"

namespace eng {

// nullptr for what it leaves to stb's whole decoding: anything but an 8-bit, non-interlaced RGB
// or RGBA PNG without a transparent colour (the game's large pictures are all such).
std::unique_ptr<PictureDecoding> startPngBands(std::string_view bytes, PictureSink& sink);

}  // namespace eng
