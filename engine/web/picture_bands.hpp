// Pictures decoded a band of rows at a time in the browser, where stb alone decodes a picture
// whole. A PNG's inflating stops between symbols of the compressed stream and goes on at the next
// call, each row unfiltered as soon as it has come; a JPEG is decoded a row of MCUs at a time,
// its rows resampled and coloured as soon as the rows they stand on have come.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render.hpp"

namespace eng {

// nullptr for what it leaves to stb's whole decoding: anything but an 8-bit, non-interlaced RGB
// or RGBA PNG without a transparent colour (the game's large pictures are all such).
std::unique_ptr<PictureDecoding> startPngBands(std::string_view bytes, PictureSink& sink);

// nullptr for what it leaves to stb's whole decoding: anything but a baseline colour JPEG whose
// three components come in one scan (the game's JPEGs are all such).
std::unique_ptr<PictureDecoding> startJpegBands(std::string_view bytes, PictureSink& sink);

}  // namespace eng
