// stb's image decoder for the browser build; the desktop decodes through libpng and libjpeg.
// The band decoder lives here, since it drives stb's inflater through its internal pieces.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/web/picture_bands.hpp"

namespace eng {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// As large as stb decodes.
constexpr std::uint32_t kMostSide = 1 << 24;
constexpr std::size_t kMostBytes = std::size_t{1} << 30;

std::uint32_t bigEndian(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

constexpr std::uint32_t chunk(const char (&name)[5]) {
  return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
         static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
}

unsigned char paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
  return static_cast<unsigned char>(pb <= pc ? b : c);
}

class PngBands final : public PictureDecoding {
 public:
  PngBands(PictureSink& sink, int width, int height, int channels, std::vector<unsigned char> idat)
      : sink_(sink),
        width_(width),
        height_(height),
        channels_(channels),
        stride_(static_cast<std::size_t>(width) * channels + 1),
        idat_(std::move(idat)),
        raw_(new unsigned char[stride_ * static_cast<std::size_t>(height)]) {
    // stb reads zeros past the end; what it reads of the guard beyond its look-ahead of four
    // bytes tells a stream cut short.
    compressedEnd_ = idat_.size();
    idat_.resize(idat_.size() + kGuard);
    zlib_.zbuffer = idat_.data();
    zlib_.zbuffer_end = idat_.data() + idat_.size();
    zlib_.zout_start = zlib_.zout = reinterpret_cast<char*>(raw_.get());
    zlib_.zout_end = zlib_.zout_start + stride_ * static_cast<std::size_t>(height);
    zlib_.z_expandable = 0;
  }

  bool next(int rows) override {
    if (failed_ || done()) return !failed_;
    if (!begun_) {
      begun_ = true;
      failed_ = !stbi__parse_zlib_header(&zlib_) || !sink_.begin(width_, height_);
      if (failed_) return false;
    }
    const int until = rows >= height_ - rows_ ? height_ : rows_ + rows;
    failed_ = !inflateTo(raw_.get() + stride_ * static_cast<std::size_t>(until)) ||
              zlib_.zbuffer > idat_.data() + compressedEnd_ + 4;
    if (failed_) return false;
    const std::size_t width = stride_ - 1;
    band_.resize(width * static_cast<std::size_t>(until - rows_));
    for (int y = rows_; y < until && !failed_; ++y) {
      unsigned char* out = band_.data() + width * static_cast<std::size_t>(y - rows_);
      failed_ = !unfilter(raw_.get() + stride_ * static_cast<std::size_t>(y), out,
                          y == rows_ ? above_.data() : out - width);
    }
    if (failed_) return false;
    std::copy_n(band_.end() - static_cast<std::ptrdiff_t>(width), width, above_.begin());
    sink_.rows(rows_, until - rows_, {band_.data(), static_cast<int>(width), channels_});
    rows_ = until;
    return true;
  }

  bool done() const override { return rows_ == height_; }

 private:
  // Inflates until the output reaches end, block by block; false when the stream is bad or ends
  // short.
  bool inflateTo(const unsigned char* end) {
    const char* target = reinterpret_cast<const char*>(end);
    while (zlib_.zout < target) {
      if (!inBlock_) {
        if (lastBlock_) return false;
        lastBlock_ = stbi__zreceive(&zlib_, 1) != 0;
        const unsigned type = stbi__zreceive(&zlib_, 2);
        if (type == 0) {
          if (!stbi__parse_uncompressed_block(&zlib_)) return false;
          continue;
        }
        if (type == 3) return false;
        const bool built =
            type == 1
                ? stbi__zbuild_huffman(&zlib_.z_length, stbi__zdefault_length, STBI__ZNSYMS) &&
                      stbi__zbuild_huffman(&zlib_.z_distance, stbi__zdefault_distance, 32)
                : stbi__compute_huffman_codes(&zlib_);
        if (!built) return false;
        inBlock_ = true;
      }
      if (!symbolsUntil(target)) return false;
    }
    return true;
  }

  // stb's Huffman block, stopping between two symbols once the output reaches target.
  bool symbolsUntil(const char* target) {
    char* out = zlib_.zout;
    while (out < target) {
      int z = stbi__zhuffman_decode(&zlib_, &zlib_.z_length);
      if (z < 0) return false;
      if (z < 256) {
        if (out >= zlib_.zout_end) return false;
        *out++ = static_cast<char>(z);
        continue;
      }
      if (z == 256) {
        inBlock_ = false;
        break;
      }
      z -= 257;
      if (z >= 29) return false;
      int length = stbi__zlength_base[z];
      if (stbi__zlength_extra[z])
        length += static_cast<int>(stbi__zreceive(&zlib_, stbi__zlength_extra[z]));
      z = stbi__zhuffman_decode(&zlib_, &zlib_.z_distance);
      if (z < 0 || z >= 30) return false;
      int distance = stbi__zdist_base[z];
      if (stbi__zdist_extra[z])
        distance += static_cast<int>(stbi__zreceive(&zlib_, stbi__zdist_extra[z]));
      if (out - zlib_.zout_start < distance || zlib_.zout_end - out < length) return false;
      const char* from = out - distance;
      while (length-- > 0) *out++ = *from++;
    }
    zlib_.zout = out;
    return true;
  }

  // A filtered row (its filter byte first) into out, given the row above unfiltered. The
  // filtered rows stay as they are: the inflater copies from them.
  bool unfilter(const unsigned char* filtered, unsigned char* row, const unsigned char* above) {
    const unsigned char filter = *filtered++;
    const auto n = static_cast<std::ptrdiff_t>(stride_ - 1);
    const std::ptrdiff_t left = channels_;
    std::copy_n(filtered, n, row);
    const auto add = [](unsigned char& to, int by) { to = static_cast<unsigned char>(to + by); };
    switch (filter) {
      case 0:
        return true;
      case 1:
        for (std::ptrdiff_t i = left; i < n; ++i) add(row[i], row[i - left]);
        return true;
      case 2:
        for (std::ptrdiff_t i = 0; i < n; ++i) add(row[i], above[i]);
        return true;
      case 3:
        for (std::ptrdiff_t i = 0; i < left; ++i) add(row[i], above[i] >> 1);
        for (std::ptrdiff_t i = left; i < n; ++i) add(row[i], (row[i - left] + above[i]) >> 1);
        return true;
      case 4:
        for (std::ptrdiff_t i = 0; i < left; ++i) add(row[i], above[i]);
        for (std::ptrdiff_t i = left; i < n; ++i)
          add(row[i], paeth(row[i - left], above[i], above[i - left]));
        return true;
      default:
        return false;
    }
  }

  PictureSink& sink_;
  int width_, height_, channels_;
  std::size_t stride_;  // a row with its filter byte
  static constexpr std::size_t kGuard = 8;
  std::vector<unsigned char> idat_;
  std::size_t compressedEnd_ = 0;
  // The inflated rows, still filtered; left unset, as they are written before they are read.
  std::unique_ptr<unsigned char[]> raw_;
  std::vector<unsigned char> band_;  // the rows of the band, unfiltered
  std::vector<unsigned char> above_ = std::vector<unsigned char>(stride_ - 1);  // zeros first
  stbi__zbuf zlib_{};
  bool begun_ = false, failed_ = false, inBlock_ = false, lastBlock_ = false;
  int rows_ = 0;  // handed to the sink
};

// stb's baseline JPEG decoding, its loop over rows of MCUs and its loop over output rows taken
// apart: each call decodes the MCU rows its output rows stand on, then resamples and colours
// those rows as stb does, with stb's own kernels.
class JpegBands final : public PictureDecoding {
 public:
  JpegBands(PictureSink& sink, std::unique_ptr<stbi__context> context,
            std::unique_ptr<stbi__jpeg> jpeg)
      : sink_(sink), context_(std::move(context)), jpeg_(std::move(jpeg)) {
    stbi__jpeg& z = *jpeg_;
    width_ = static_cast<int>(context_->img_x);
    height_ = static_cast<int>(context_->img_y);
    rgb_ = z.rgb == 3 || (z.app14_color_transform == 0 && !z.jfif);
    for (int k = 0; k < kComponents; ++k) {
      stbi__resample& r = resample_[k];
      lines_[k].resize(static_cast<std::size_t>(width_) + 3);
      r.hs = z.img_h_max / z.img_comp[k].h;
      r.vs = z.img_v_max / z.img_comp[k].v;
      r.ystep = r.vs >> 1;
      r.w_lores = (width_ + r.hs - 1) / r.hs;
      r.ypos = 0;
      r.line0 = r.line1 = z.img_comp[k].data;
      if (r.hs == 1 && r.vs == 1)
        r.resample = resample_row_1;
      else if (r.hs == 1 && r.vs == 2)
        r.resample = stbi__resample_row_v_2;
      else if (r.hs == 2 && r.vs == 1)
        r.resample = stbi__resample_row_h_2;
      else if (r.hs == 2 && r.vs == 2)
        r.resample = z.resample_row_hv_2_kernel;
      else
        r.resample = stbi__resample_row_generic;
    }
    stbi__jpeg_reset(&z);
  }
  ~JpegBands() override { stbi__free_jpeg_components(jpeg_.get(), kComponents, 0); }
  JpegBands(const JpegBands&) = delete;
  JpegBands& operator=(const JpegBands&) = delete;

  bool next(int rows) override {
    if (failed_ || done()) return !failed_;
    if (!begun_) {
      begun_ = true;
      failed_ = !sink_.begin(width_, height_);
      if (failed_) return false;
    }
    const int until = rows >= height_ - rows_ ? height_ : rows_ + rows;
    const auto pitch = static_cast<std::size_t>(width_) * 4;
    band_.resize(pitch * static_cast<std::size_t>(until - rows_));
    for (int y = rows_; y < until; ++y) {
      const stbi_uc* from[kComponents];
      for (int k = 0; k < kComponents; ++k) {
        const auto& c = jpeg_->img_comp[k];
        const auto row = static_cast<int>((resample_[k].line1 - c.data) / c.w2);
        failed_ = !decodeTo(row / (c.v * 8) + 1);
        if (failed_) return false;
        from[k] = resampled(k);
      }
      stbi_uc* out = band_.data() + pitch * static_cast<std::size_t>(y - rows_);
      if (rgb_) {
        for (int x = 0; x < width_; ++x, out += 4) {
          out[0] = from[0][x];
          out[1] = from[1][x];
          out[2] = from[2][x];
          out[3] = 255;
        }
      } else {
        jpeg_->YCbCr_to_RGB_kernel(out, from[0], from[1], from[2], width_, 4);
      }
    }
    // The last band waits for the file to be read to its end, as stb's decoding does.
    failed_ = until == height_ && !decodeTo(jpeg_->img_mcu_y);
    if (failed_) return false;
    sink_.rows(rows_, until - rows_, {band_.data(), static_cast<int>(pitch), 4});
    rows_ = until;
    return true;
  }

  bool done() const override { return rows_ == height_; }

 private:
  static constexpr int kComponents = 3;

  // Decodes MCU rows up to mcuRows, and after the last one reads the rest of the file as stb
  // does; false when the bytes are bad.
  bool decodeTo(int mcuRows) {
    while (mcuRows_ < mcuRows)
      if (!decodeMcuRow() || (mcuRows_ == jpeg_->img_mcu_y && !readToTheEnd())) return false;
    return true;
  }

  // One row of interleaved MCUs, as stb's baseline loop decodes it.
  bool decodeMcuRow() {
    stbi__jpeg& z = *jpeg_;
    STBI_SIMD_ALIGN(short, data[64]);
    const int j = mcuRows_++;
    for (int i = 0; i < z.img_mcu_x; ++i) {
      for (int k = 0; k < z.scan_n; ++k) {
        const int n = z.order[k];
        auto& c = z.img_comp[n];
        for (int y = 0; y < c.v; ++y)
          for (int x = 0; x < c.h; ++x) {
            const int x2 = (i * c.h + x) * 8;
            const int y2 = (j * c.v + y) * 8;
            if (!stbi__jpeg_decode_block(&z, data, z.huff_dc + c.hd, z.huff_ac + c.ha,
                                         z.fast_ac[c.ha], n, z.dequant[c.tq]))
              return false;
            z.idct_block_kernel(c.data + c.w2 * y2 + x2, c.w2, data);
          }
      }
      if (--z.todo <= 0) {
        if (z.code_bits < 24) stbi__grow_buffer_unsafe(&z);
        // stb stops there, leaving the rest of the picture undecoded: left to it.
        if (!STBI__RESTART(z.marker)) return false;
        stbi__jpeg_reset(&z);
      }
    }
    return true;
  }

  // What follows the scan up to the end marker, read as stb reads it; a second scan would
  // overwrite rows already handed on, so such a file fails here and stb decodes it whole.
  bool readToTheEnd() {
    stbi__jpeg& z = *jpeg_;
    if (z.marker == STBI__MARKER_none)
      while (!stbi__at_eof(z.s))
        if (stbi__get8(z.s) == 255) {
          z.marker = stbi__get8(z.s);
          break;
        }
    for (int m = stbi__get_marker(&z); !stbi__EOI(m); m = stbi__get_marker(&z)) {
      if (stbi__SOS(m)) return false;
      if (stbi__DNL(m)) {
        const int length = stbi__get16be(z.s);
        const stbi__uint32 lines = static_cast<stbi__uint32>(stbi__get16be(z.s));
        if (length != 4 || lines != z.s->img_y) return false;
      } else if (!stbi__process_marker(&z, m)) {
        return false;
      }
    }
    return true;
  }

  // The component's row for the next output row, moving on as stb's loop does.
  const stbi_uc* resampled(int k) {
    stbi__resample& r = resample_[k];
    const auto& c = jpeg_->img_comp[k];
    const bool bottom = r.ystep >= (r.vs >> 1);
    const stbi_uc* row = r.resample(lines_[k].data(), bottom ? r.line1 : r.line0,
                                    bottom ? r.line0 : r.line1, r.w_lores, r.hs);
    if (++r.ystep >= r.vs) {
      r.ystep = 0;
      r.line0 = r.line1;
      if (++r.ypos < c.y) r.line1 += c.w2;
    }
    return row;
  }

  PictureSink& sink_;
  std::unique_ptr<stbi__context> context_;  // reads the bytes, which outlive it
  std::unique_ptr<stbi__jpeg> jpeg_;        // holds the decoded components whole
  int width_ = 0, height_ = 0;
  bool rgb_ = false;
  stbi__resample resample_[kComponents]{};
  std::vector<stbi_uc> lines_[kComponents];  // resampled rows
  std::vector<stbi_uc> band_;                // the band's rows as RGBA
  bool begun_ = false, failed_ = false;
  int mcuRows_ = 0;  // decoded
  int rows_ = 0;     // handed to the sink
};

}  // namespace

std::unique_ptr<PictureDecoding> startPngBands(std::string_view bytes, PictureSink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  if (bytes.size() < 8 + 25 || !std::equal(kSignature, kSignature + 8, p)) return nullptr;
  p += 8;
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<unsigned char> idat;
  while (end - p >= 12) {
    const std::uint32_t length = bigEndian(p);
    const std::uint32_t type = bigEndian(p + 4);
    const unsigned char* data = p + 8;
    if (length > static_cast<std::size_t>(end - data) - 4) return nullptr;
    p = data + length + 4;
    if (type == chunk("IHDR")) {
      if (length != 13 || channels) return nullptr;
      width = bigEndian(data);
      height = bigEndian(data + 4);
      // 8 bits, RGB or RGBA, the standard compression and filters, not interlaced.
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12])
        return nullptr;
      channels = data[9] == 2 ? 3 : 4;
    } else if (type == chunk("IDAT")) {
      idat.insert(idat.end(), data, data + length);
    } else if (type == chunk("IEND")) {
      break;
    } else if (type == chunk("tRNS") || type == chunk("CgBI")) {
      return nullptr;
    }
  }
  if (!channels || width == 0 || height == 0 || width > kMostSide || height > kMostSide ||
      idat.empty())
    return nullptr;
  if ((static_cast<std::size_t>(width) * channels + 1) * height > kMostBytes) return nullptr;
  return std::make_unique<PngBands>(sink, static_cast<int>(width), static_cast<int>(height),
                                    channels, std::move(idat));
}

std::unique_ptr<PictureDecoding> startJpegBands(std::string_view bytes, PictureSink& sink) {
  if (bytes.size() < 4 ||
      bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      static_cast<unsigned char>(bytes[0]) != 0xff || static_cast<unsigned char>(bytes[1]) != 0xd8)
    return nullptr;
  auto context = std::make_unique<stbi__context>();
  stbi__start_mem(context.get(), reinterpret_cast<const stbi_uc*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  auto jpeg = std::make_unique<stbi__jpeg>();
  stbi__jpeg& z = *jpeg;
  z.s = context.get();
  stbi__setup_jpeg(&z);
  z.restart_interval = 0;
  // As stb's own decoding begins, up to the first scan's header.
  bool taken =
      stbi__decode_jpeg_header(&z, STBI__SCAN_load) && !z.progressive && context->img_n == 3;
  int m = taken ? stbi__get_marker(&z) : 0;
  while (taken && !stbi__SOS(m)) {
    taken = !stbi__EOI(m) && !stbi__DNL(m) && stbi__process_marker(&z, m);
    m = stbi__get_marker(&z);
  }
  taken = taken && stbi__process_scan_header(&z) && z.scan_n == 3;
  if (!taken) {
    stbi__free_jpeg_components(&z, 3, 0);
    return nullptr;
  }
  return std::make_unique<JpegBands>(sink, std::move(context), std::move(jpeg));
}

}  // namespace eng
