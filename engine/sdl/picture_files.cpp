// Both libraries report errors by a long jump back into the function that set it, past their
// own C frames only. That function keeps its state in a heap object made before the jump was
// set, so nothing a jump leaves behind is read again, and nothing is destroyed by a jump.
#include "engine/sdl/picture_files.hpp"

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace eng {

namespace {

// Rows are decoded into a band about this large before going to the sink.
constexpr std::size_t kBandBytes = 256 * 1024;
// Larger sides are refused before anything is allocated for them.
constexpr unsigned kLargestSide = 16384;

// Rows of a band, and the pointers to each that the libraries write through.
struct Band {
  std::vector<unsigned char> bytes;
  std::vector<unsigned char*> rows;

  void reserve(std::size_t rowBytes, unsigned count) {
    bytes.resize(rowBytes * count);
    rows.resize(count);
    for (unsigned i = 0; i < count; ++i) rows[i] = bytes.data() + i * rowBytes;
  }
  PixelRows pixels(std::size_t rowBytes, int channels) const {
    return {bytes.data(), static_cast<int>(rowBytes), channels};
  }
};

unsigned rowsPerBand(std::size_t rowBytes, unsigned height) {
  return static_cast<unsigned>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, height));
}

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const unsigned char* at = nullptr;
  std::size_t left = 0;
  Band band;
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void pngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (count > read->left) png_error(png, "the file ends early");
  std::memcpy(out, read->at, count);
  read->at += count;
  read->left -= count;
}

// The engine says which picture failed; the library's own words would only repeat it.
void pngFailed(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void pngWarned(png_structp, png_const_charp) {}

bool readPng(PngRead& r, PictureSink& sink) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, pngBytes);
  png_read_info(r.png, r.info);
  if (png_get_image_width(r.png, r.info) > kLargestSide ||
      png_get_image_height(r.png, r.info) > kLargestSide)
    return false;
  // Palettes, grey and transparency keys become RGB or RGBA of 8 bits a channel.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  const int passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  const unsigned width = png_get_image_width(r.png, r.info);
  const unsigned height = png_get_image_height(r.png, r.info);
  const int channels = png_get_channels(r.png, r.info);
  const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
  if ((channels != 3 && channels != 4) ||
      !sink.begin(static_cast<int>(width), static_cast<int>(height)))
    return false;
  // An interlaced picture is whole only after its last pass, so it is read whole.
  const unsigned count = passes > 1 ? height : rowsPerBand(rowBytes, height);
  r.band.reserve(rowBytes, count);
  for (unsigned first = 0; first < height; first += count) {
    const unsigned rows = std::min(count, height - first);
    if (passes > 1)
      png_read_image(r.png, r.band.rows.data());
    else
      png_read_rows(r.png, r.band.rows.data(), nullptr, rows);
    sink.rows(static_cast<int>(first), static_cast<int>(rows), r.band.pixels(rowBytes, channels));
  }
  png_read_end(r.png, nullptr);
  return true;
}

bool decodePng(std::string_view bytes, PictureSink& sink) {
  auto read = std::make_unique<PngRead>();
  read->at = reinterpret_cast<const unsigned char*>(bytes.data());
  read->left = bytes.size();
  read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  if (!read->png || !(read->info = png_create_info_struct(read->png))) return false;
  return readPng(*read, sink);
}

struct JpegRead {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf failed{};
  bool created = false;
  bool cut = false;  // the data ended early: libjpeg fills the rest grey and goes on
  Band band;
  ~JpegRead() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

void jpegFailed(j_common_ptr info) {
  std::longjmp(static_cast<JpegRead*>(info->client_data)->failed, 1);
}
void jpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    static_cast<JpegRead*>(info->client_data)->cut = true;
}

bool readJpeg(JpegRead& r, std::string_view bytes, PictureSink& sink) {
  if (setjmp(r.failed)) return false;
  jpeg_create_decompress(&r.info);
  r.created = true;
  r.info.client_data = &r;
  jpeg_mem_src(&r.info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK || r.info.image_width > kLargestSide ||
      r.info.image_height > kLargestSide)
    return false;
  r.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&r.info);
  const unsigned width = r.info.output_width, height = r.info.output_height;
  if (r.info.output_components != 3 ||
      !sink.begin(static_cast<int>(width), static_cast<int>(height)))
    return false;
  const std::size_t rowBytes = std::size_t{width} * 3;
  const unsigned count = rowsPerBand(rowBytes, height);
  r.band.reserve(rowBytes, count);
  while (r.info.output_scanline < height) {
    const unsigned first = r.info.output_scanline;
    const unsigned rows = std::min(count, height - first);
    unsigned done = 0;
    while (done < rows)
      done += jpeg_read_scanlines(&r.info, r.band.rows.data() + done, rows - done);
    sink.rows(static_cast<int>(first), static_cast<int>(rows), r.band.pixels(rowBytes, 3));
  }
  jpeg_finish_decompress(&r.info);
  return !r.cut;
}

bool decodeJpeg(std::string_view bytes, PictureSink& sink) {
  auto read = std::make_unique<JpegRead>();
  read->info.err = jpeg_std_error(&read->errors);
  read->errors.error_exit = jpegFailed;
  read->errors.emit_message = jpegMessage;
  read->info.client_data = read.get();
  return readJpeg(*read, bytes, sink);
}

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  ~PngWrite() {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

bool writeRows(PngWrite& w, int width, int height, const std::uint8_t* rgb, int pitch) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < height; ++y)
    png_write_row(w.png, rgb + static_cast<std::ptrdiff_t>(y) * pitch);
  png_write_end(w.png, nullptr);
  return true;
}

bool startsWith(std::string_view bytes, std::string_view signature) {
  return bytes.substr(0, signature.size()) == signature;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb, int pitch) {
  if (width <= 0 || height <= 0 || !rgb) return false;
  auto write = std::make_unique<PngWrite>();
  write->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  if (!write->png || !(write->info = png_create_info_struct(write->png))) return false;
  write->file = std::fopen(path.c_str(), "wb");
  if (!write->file) return false;
  const bool written = writeRows(*write, width, height, rgb, pitch);
  // A file that could not be closed whole is not written either.
  const bool closed = std::fclose(write->file) == 0;
  write->file = nullptr;
  return written && closed;
}

bool decodePicture(std::string_view bytes, PictureSink& sink) {
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return decodePng(bytes, sink);
  if (startsWith(bytes, "\xff\xd8\xff")) return decodeJpeg(bytes, sink);
  return false;
}

}  // namespace eng
