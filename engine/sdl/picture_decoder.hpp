// The desktop's picture decoder: PNG through libpng and JPEG through libjpeg, from bytes in
// memory, into a sink a band of rows at a time.
#pragma once

#include <string_view>

#include "engine/render.hpp"

namespace eng {

// False when the bytes are neither a whole PNG nor a whole JPEG file, or the sink refused them.
bool decodePicture(std::string_view bytes, PictureSink& sink);

}  // namespace eng
