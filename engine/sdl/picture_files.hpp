// The desktop's picture files: PNG through libpng and JPEG through libjpeg, decoded from bytes in
// memory into a sink a band of rows at a time, and screenshots written as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render.hpp"

namespace eng {

// False when the bytes are neither a whole PNG nor a whole JPEG file, or the sink refused them.
bool decodePicture(std::string_view bytes, PictureSink& sink);
// The same a band at a time; nullptr when the bytes are neither PNG nor JPEG.
std::unique_ptr<PictureDecoding> startPictureDecoding(std::string_view bytes, PictureSink& sink);

// Writes width x height RGB pixels, rows pitch bytes apart, as a PNG file; false when it cannot.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch);

}  // namespace eng
