// Both libraries report errors by a long jump back into the decoding's next(), which sets it at
// every call, past their own C frames and ours that hold nothing to destroy. A decoding keeps its
// state in itself, a heap object made before any jump was set, so nothing a jump leaves behind is
// read again.
#include "engine/sdl/picture_files.hpp"

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace eng {

namespace {

// Rows are decoded into a band about this large before going to the sink.
constexpr std::size_t kBandBytes = 64 * 1024;
// Larger sides are refused before anything is allocated for them.
constexpr unsigned kLargestSide = 16384;

// Rows of a band, and the pointers to each that the libraries write through.
struct Band {
  std::vector<unsigned char> bytes;
  std::vector<unsigned char*> rows;

  void reserve(std::size_t rowBytes, unsigned count) {
    bytes.resize(std::max(bytes.size(), rowBytes * count));
    rows.resize(std::max<std::size_t>(rows.size(), count));
    for (unsigned i = 0; i < count; ++i) rows[i] = bytes.data() + i * rowBytes;
  }
  PixelRows pixels(std::size_t rowBytes, int channels) const {
    return {bytes.data(), static_cast<int>(rowBytes), channels};
  }
};

// One band serves every decoding, as each hands its rows on before it returns: it is made once,
// rather than given back to the system after every picture and faulted in again for the next.
Band& sharedBand() {
  static Band band;
  return band;
}

unsigned rowsPerBand(std::size_t rowBytes, unsigned height) {
  return static_cast<unsigned>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, height));
}

void pngBytes(png_structp png, png_bytep out, png_size_t count);

// The engine says which picture failed; the library's own words would only repeat it.
void pngFailed(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void pngWarned(png_structp, png_const_charp) {}

class PngDecoding final : public PictureDecoding {
 public:
  PngDecoding(std::string_view bytes, PictureSink& sink)
      : at_(reinterpret_cast<const unsigned char*>(bytes.data())),
        left_(bytes.size()),
        sink_(sink) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngDecoding() override { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngDecoding(const PngDecoding&) = delete;
  PngDecoding& operator=(const PngDecoding&) = delete;

  bool next(int rows) override {
    if (done_ || failed_ || !info_) return done_;
    if (setjmp(png_jmpbuf(png_))) {
      failed_ = true;
      return false;
    }
    if (!started_ && !start()) {
      failed_ = true;
      return false;
    }
    read(rows);
    return true;
  }
  bool done() const override { return done_; }

  // Where libpng reads the file's bytes from.
  void take(png_structp png, png_bytep out, png_size_t count) {
    if (count > left_) png_error(png, "the file ends early");
    std::memcpy(out, at_, count);
    at_ += count;
    left_ -= count;
  }

 private:
  bool start() {
    started_ = true;
    png_set_read_fn(png_, this, pngBytes);
    png_read_info(png_, info_);
    if (png_get_image_width(png_, info_) > kLargestSide ||
        png_get_image_height(png_, info_) > kLargestSide)
      return false;
    // Palettes, grey and transparency keys become RGB or RGBA of 8 bits a channel.
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_gray_to_rgb(png_);
    passes_ = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    width_ = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    channels_ = png_get_channels(png_, info_);
    rowBytes_ = png_get_rowbytes(png_, info_);
    return (channels_ == 3 || channels_ == 4) &&
           sink_.begin(static_cast<int>(width_), static_cast<int>(height_));
  }

  // Called only from next, under its jump: nothing here has a destructor to miss.
  void read(int rows) {
    // An interlaced picture is whole only after its last pass, so it is read whole, into a band
    // of its own that goes with it.
    Band& band = passes_ > 1 ? whole_ : sharedBand();
    const unsigned count = passes_ > 1 ? height_ : rowsPerBand(rowBytes_, height_);
    band.reserve(rowBytes_, count);
    for (unsigned decoded = 0; first_ < height_ && (decoded < static_cast<unsigned>(rows));) {
      const unsigned n = std::min(count, height_ - first_);
      if (passes_ > 1)
        png_read_image(png_, band.rows.data());
      else
        png_read_rows(png_, band.rows.data(), nullptr, n);
      sink_.rows(static_cast<int>(first_), static_cast<int>(n), band.pixels(rowBytes_, channels_));
      first_ += n;
      decoded += n;
    }
    if (first_ < height_) return;
    png_read_end(png_, nullptr);
    done_ = true;
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  const unsigned char* at_;
  std::size_t left_;
  PictureSink& sink_;
  Band whole_;
  unsigned width_ = 0, height_ = 0, first_ = 0;
  int channels_ = 0, passes_ = 1;
  std::size_t rowBytes_ = 0;
  bool started_ = false, done_ = false, failed_ = false;
};

void pngBytes(png_structp png, png_bytep out, png_size_t count) {
  static_cast<PngDecoding*>(png_get_io_ptr(png))->take(png, out, count);
}

class JpegDecoding final : public PictureDecoding {
 public:
  JpegDecoding(std::string_view bytes, PictureSink& sink) : bytes_(bytes), sink_(sink) {
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = failed;
    errors_.emit_message = message;
    info_.client_data = this;
  }
  ~JpegDecoding() override {
    if (created_) jpeg_destroy_decompress(&info_);
  }
  JpegDecoding(const JpegDecoding&) = delete;
  JpegDecoding& operator=(const JpegDecoding&) = delete;

  bool next(int rows) override {
    if (done_ || failed_) return done_;
    if (setjmp(jump_)) {
      failed_ = true;
      return false;
    }
    if (!started_ && !start()) {
      failed_ = true;
      return false;
    }
    read(rows);
    return !failed_;
  }
  bool done() const override { return done_; }

 private:
  static void failed(j_common_ptr info) {
    std::longjmp(static_cast<JpegDecoding*>(info->client_data)->jump_, 1);
  }
  static void message(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
      static_cast<JpegDecoding*>(info->client_data)->cut_ = true;
  }

  bool start() {
    started_ = true;
    jpeg_create_decompress(&info_);
    created_ = true;
    info_.client_data = this;
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()),
                 static_cast<unsigned long>(bytes_.size()));
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK || info_.image_width > kLargestSide ||
        info_.image_height > kLargestSide)
      return false;
    info_.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info_);
    return info_.output_components == 3 &&
           sink_.begin(static_cast<int>(info_.output_width), static_cast<int>(info_.output_height));
  }

  // Called only from next, under its jump: nothing here has a destructor to miss.
  void read(int rows) {
    const unsigned height = info_.output_height;
    const std::size_t rowBytes = std::size_t{info_.output_width} * 3;
    const unsigned count = rowsPerBand(rowBytes, height);
    Band& band = sharedBand();
    band.reserve(rowBytes, count);
    for (unsigned decoded = 0;
         info_.output_scanline < height && decoded < static_cast<unsigned>(rows);) {
      const unsigned first = info_.output_scanline;
      const unsigned n = std::min(count, height - first);
      unsigned got = 0;
      while (got < n) got += jpeg_read_scanlines(&info_, band.rows.data() + got, n - got);
      sink_.rows(static_cast<int>(first), static_cast<int>(n), band.pixels(rowBytes, 3));
      decoded += n;
    }
    if (info_.output_scanline < height) return;
    jpeg_finish_decompress(&info_);
    // The data ended early: libjpeg filled the rest grey and went on.
    failed_ = cut_;
    done_ = !cut_;
  }

  std::string_view bytes_;
  PictureSink& sink_;
  jpeg_decompress_struct info_{};
  jpeg_error_mgr errors_{};
  std::jmp_buf jump_{};
  bool created_ = false, started_ = false, done_ = false, failed_ = false, cut_ = false;
};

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

std::unique_ptr<PictureDecoding> startPictureDecoding(std::string_view bytes, PictureSink& sink) {
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return std::make_unique<PngDecoding>(bytes, sink);
  if (startsWith(bytes, "\xff\xd8\xff")) return std::make_unique<JpegDecoding>(bytes, sink);
  return nullptr;
}

bool decodePicture(std::string_view bytes, PictureSink& sink) {
  const auto decoding = startPictureDecoding(bytes, sink);
  return decoding && decoding->next(std::numeric_limits<int>::max()) && decoding->done();
}

}  // namespace eng
