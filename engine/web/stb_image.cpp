// stb's image decoder for the browser build; the desktop decodes through libpng and libjpeg.
// The band decoder lives here, since it drives stb's inflater through its internal pieces.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/web/png_bands.hpp"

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
        raw_(stride_ * static_cast<std::size_t>(height)) {
    // stb reads zeros past the end; what it reads of the guard beyond its look-ahead of four
    // bytes tells a stream cut short.
    compressedEnd_ = idat_.size();
    idat_.resize(idat_.size() + kGuard);
    zlib_.zbuffer = idat_.data();
    zlib_.zbuffer_end = idat_.data() + idat_.size();
    zlib_.zout_start = zlib_.zout = reinterpret_cast<char*>(raw_.data());
    zlib_.zout_end = zlib_.zout_start + raw_.size();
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
    failed_ = !inflateTo(raw_.data() + stride_ * static_cast<std::size_t>(until)) ||
              zlib_.zbuffer > idat_.data() + compressedEnd_ + 4;
    if (failed_) return false;
    const std::size_t width = stride_ - 1;
    band_.resize(width * static_cast<std::size_t>(until - rows_));
    for (int y = rows_; y < until && !failed_; ++y) {
      unsigned char* out = band_.data() + width * static_cast<std::size_t>(y - rows_);
      failed_ = !unfilter(raw_.data() + stride_ * static_cast<std::size_t>(y), out,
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
  std::vector<unsigned char> raw_;   // the inflated rows, still filtered
  std::vector<unsigned char> band_;  // the rows of the band, unfiltered
  std::vector<unsigned char> above_ = std::vector<unsigned char>(stride_ - 1);  // zeros first
  stbi__zbuf zlib_{};
  bool begun_ = false, failed_ = false, inBlock_ = false, lastBlock_ = false;
  int rows_ = 0;  // handed to the sink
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

}  // namespace eng
