// Header readers for PNG, JPEG and MP3 files.
#include "engine/media_info.hpp"

#include <cstdint>
#include <cstring>

namespace eng {

namespace {

// Reads picture sizes and MP3 playing times from header fields alone, without decoding a pixel or
// a sample. imageSize tries the PNG reader first and the JPEG one when that gives nothing.
// mp3DurationMs steps over an ID3 tag, then moves from frame to frame by the length parseFrame
// computes, unless headerSampleCount finds a total in the first frame. The byte readers and
// parseFrame check no lengths, so callers make sure the bytes are there before calling them.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
int be16(const unsigned char* p) {
  return (p[0] << 8) | p[1];
}

std::optional<PixelSize> pngSize(const unsigned char* p, std::size_t n) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The 24 bytes are the signature (8), the chunk's length and type (4 each), then width and
  // height, so this one check covers every read below.
  if (n < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
    return std::nullopt;
  const auto w = be32(p + 16), h = be32(p + 20);
  // The cap of 1048576 a side also keeps both casts to int exact.
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return std::nullopt;
  return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PixelSize> jpegSize(const unsigned char* p, std::size_t n) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return std::nullopt;
    const unsigned char marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone with no length field; reading one would take the next marker's
    // bytes for a size.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker: FF E0 00 10 moves i on by 2 + 16 =
    // 18.
    const int length = be16(p + i + 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie within the frame range but are not frame headers, so their segments are
    // skipped like the rest.
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (i + 9 > n) return std::nullopt;
      const int h = be16(p + i + 5), w = be16(p + i + 7);
      if (w == 0 || h == 0) return std::nullopt;
      return PixelSize{w, h};
    }
    i += 2 + static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

struct FrameHeader {
  int bytes;
  int samples;
  int sampleRate;
  bool mono;
  int version;  // 1 for MPEG-1, 2 for MPEG-2 and 2.5
};

std::optional<FrameHeader> parseFrame(const unsigned char* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layerBits = (p[1] >> 1) & 3;    // 1: layer III
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  // Reserved versions and rates, other layers, and bitrates that are free or invalid give no frame
  // length; the check also keeps the table indexes below in range.
  if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return std::nullopt;
  static const int kBitrateV1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                     112, 128, 160, 192, 224, 256, 320};
  static const int kBitrateV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool v1 = versionBits == 3;
  const int divisor = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 4;
  FrameHeader h;
  h.sampleRate = kRates[rateIndex] / divisor;
  h.samples = v1 ? 1152 : 576;
  const int bitrate = (v1 ? kBitrateV1 : kBitrateV2)[bitrateIndex] * 1000;
  const int padding = (p[2] >> 1) & 1;
  // MPEG-1 at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with padding.
  // The result is never zero, so a walk by it moves on.
  h.bytes = (v1 ? 144 : 72) * bitrate / h.sampleRate + padding;
  h.mono = (p[3] >> 6) == 3;
  h.version = v1 ? 1 : 2;
  return h;
}

// Decoded sample count from a "Xing"/"Info" header frame, which encoders write at the start;
// the encoder's delay and padding, when its extension records them, are not heard.
std::optional<double> headerSampleCount(const unsigned char* frame, const FrameHeader& h,
                                        std::size_t available) {
  // The tag sits after the 4-byte header and the side information, whose size depends on version
  // and channels: offset 36 for MPEG-1 stereo.
  const std::size_t sideInfo = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
  const std::size_t at = 4 + sideInfo;
  if (at + 12 > available) return std::nullopt;
  const unsigned char* tag = frame + at;
  if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) return std::nullopt;
  const std::uint32_t flags = be32(tag + 4);
  if (!(flags & 1)) return std::nullopt;
  double samples = static_cast<double>(be32(tag + 8)) * h.samples;
  // Each optional field takes room only when its flag is set; with all three the extension starts
  // 120 bytes after the tag.
  std::size_t ext = at + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
  if (ext + 24 <= available && std::memcmp(frame + ext, "LAME", 4) == 0) {
    const unsigned char* gap = frame + ext + 21;
    // Two 12-bit numbers share three bytes: 24 03 E8 is a delay of 576 and a padding of 1000.
    const int delay = (gap[0] << 4) | (gap[1] >> 4);
    const int padding = ((gap[1] & 0x0F) << 8) | gap[2];
    if (delay + padding < samples) samples -= delay + padding;
  }
  return samples;
}

}  // namespace

std::optional<PixelSize> imageSize(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (auto s = pngSize(p, bytes.size())) return s;
  return jpegSize(p, bytes.size());
}

std::optional<double> mp3DurationMs(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  if (n >= 10 && std::memcmp(p, "ID3", 3) == 0) {
    // Each size byte carries seven bits, and the total leaves out the 10-byte tag header.
    const std::size_t tagSize = (std::size_t{p[6]} & 0x7F) << 21 |
                                (std::size_t{p[7]} & 0x7F) << 14 | (std::size_t{p[8]} & 0x7F) << 7 |
                                (std::size_t{p[9]} & 0x7F);
    i = 10 + tagSize;
  }
  bool first = true;
  double samples = 0;
  int sampleRate = 0;
  while (i + 4 <= n) {
    auto h = parseFrame(p + i);
    if (!h) {
      if (sampleRate != 0) break;  // trailing tags after the last frame
      ++i;                         // junk before the first frame
      continue;
    }
    if (first) {
      first = false;
      sampleRate = h->sampleRate;
      if (auto total = headerSampleCount(p + i, *h, n - i)) return *total * 1000.0 / h->sampleRate;
    }
    samples += h->samples;
    i += static_cast<std::size_t>(h->bytes);
  }
  if (sampleRate == 0) return std::nullopt;
  return samples * 1000.0 / sampleRate;
}

}  // namespace eng
