// The browser's band decoders, compiled natively: against stb's whole decoding of every picture
// the game ships, and against damaged files.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/web/picture_bands.hpp"

namespace {

namespace fs = std::filesystem;

// Checks each band as it comes against the picture decoded whole, as straight RGBA.
class BandChecker : public eng::PictureSink {
 public:
  explicit BandChecker(const std::string& bytes) {
    pixels_ = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                    static_cast<int>(bytes.size()), &width_, &height_, nullptr, 4);
  }
  ~BandChecker() override { stbi_image_free(pixels_); }
  BandChecker(const BandChecker&) = delete;
  BandChecker& operator=(const BandChecker&) = delete;

  // What stb refuses is taken as it comes, to see where the band decoder stops.
  bool begin(int w, int h) override {
    if (pixels_) {
      EXPECT_EQ(w, width_);
      EXPECT_EQ(h, height_);
    }
    return true;
  }
  void rows(int first, int count, const eng::PixelRows& p) override {
    EXPECT_EQ(first, nextRow);
    nextRow = first + count;
    if (!pixels_) return;
    for (int y = 0; y < count; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::uint8_t* in = p.data + y * p.pitch + x * p.channels;
        const std::uint8_t* whole =
            pixels_ + (static_cast<std::size_t>(first + y) * width_ + x) * 4;
        const bool same =
            std::equal(in, in + 3, whole) && (p.channels == 4 ? in[3] : 255) == whole[3];
        if (!same) ++differing;
      }
  }

  int nextRow = 0, differing = 0;

 private:
  int width_ = 0, height_ = 0;
  stbi_uc* pixels_ = nullptr;
};

std::string resource(const std::string& name) {
  const auto bytes = eng::readWholeFile(std::string(RVH_RESOURCE_DIR) + "/" + name);
  return bytes ? *bytes : std::string();
}

// As the browser's renderer picks a decoder.
std::unique_ptr<eng::PictureDecoding> startBands(std::string_view bytes, eng::PictureSink& sink) {
  if (auto bands = eng::startPngBands(bytes, sink)) return bands;
  return eng::startJpegBands(bytes, sink);
}

TEST(PictureBands, EveryPictureInBandsTakingTurnsGivesThePixelsOfOneDecodedWhole) {
  std::vector<std::string> names;
  for (const char* folder : {"images", "icons"})
    for (const auto& entry : fs::directory_iterator(std::string(RVH_RESOURCE_DIR) + "/" + folder))
      if (entry.path().extension() == ".png" || entry.path().extension() == ".jpg")
        names.push_back(std::string(folder) + "/" + entry.path().filename().string());
  std::sort(names.begin(), names.end());
  int banded = 0;
  // Two at a time, as a picture decoded ahead and one shown meanwhile do.
  for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
    SCOPED_TRACE(names[i] + " and " + names[i + 1]);
    const std::string a = resource(names[i]), b = resource(names[i + 1]);
    BandChecker checkA(a), checkB(b);
    auto decodingA = startBands(a, checkA);
    auto decodingB = startBands(b, checkB);
    for (int calls = 0; (decodingA && !decodingA->done()) || (decodingB && !decodingB->done());) {
      ASSERT_LT(++calls, 100000);
      for (auto* decoding : {decodingA.get(), decodingB.get()})
        if (decoding && !decoding->done()) {
          ASSERT_TRUE(decoding->next(3));
        }
    }
    for (const auto* check : {&checkA, &checkB}) EXPECT_EQ(check->differing, 0);
    banded += (decodingA != nullptr) + (decodingB != nullptr);
  }
  // The large pictures are all ones it takes.
  for (const char* large : {"images/bg.png", "images/rememberedBg.png", "images/sky2.jpg",
                            "images/title.jpg", "images/tb.jpg", "images/attack.jpg"}) {
    SCOPED_TRACE(large);
    const std::string bytes = resource(large);
    BandChecker check(bytes);
    const auto decoding = startBands(bytes, check);
    ASSERT_TRUE(decoding);
    EXPECT_TRUE(decoding->next(1 << 30) && decoding->done());
    EXPECT_EQ(check.differing, 0);
  }
  EXPECT_GT(banded, 0);
}

// A damaged or foreign picture, and what the band decoder must make of it.
struct Damaged {
  const char* what;
  std::string bytes;
  bool taken;  // whether the band decoder takes it on
  bool decodes = false;
};
using StartBands = std::unique_ptr<eng::PictureDecoding> (*)(std::string_view, eng::PictureSink&);

// Decodes c, rows a call: it is taken on or refused as c says; one taken on fails at some call
// and is never done, unless it decodes, to stb's pixels; a call after its end says the same.
// Whether it was taken on.
bool decodeDamaged(const Damaged& c, StartBands start, int rows) {
  BandChecker check(c.bytes);
  const auto decoding = start(c.bytes, check);
  EXPECT_EQ(decoding != nullptr, c.taken);
  if (!decoding) return false;
  for (int calls = 0; decoding->next(rows) && !decoding->done();)
    if (++calls == 100000) {
      ADD_FAILURE() << "never ends";
      return true;
    }
  EXPECT_EQ(decoding->done(), c.decodes);
  EXPECT_EQ(decoding->next(rows), c.decodes);
  if (c.decodes) {
    EXPECT_EQ(check.differing, 0);
  }
  return true;
}

TEST(PictureBands, DamagedOrForeignPngsAreRefusedOrLeftToStb) {
  const std::string png = resource("images/bg.png");
  const std::string jpeg = resource("images/sky2.jpg");
  ASSERT_FALSE(png.empty() || jpeg.empty());
  // The header of the real file, then the given pixel data and the end.
  const auto withPixels = [&png](const std::string& data) {
    const auto chunk = [](const char* type, const std::string& body) {
      const auto n = static_cast<std::uint32_t>(body.size());
      std::string c{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 8), static_cast<char>(n)};
      return c + type + body + std::string(4, '\0');
    };
    return png.substr(0, 33) + chunk("IDAT", data) + chunk("IEND", "");
  };
  // Its pixel data, from every IDAT chunk.
  std::string pixels;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length =
        static_cast<std::size_t>(static_cast<unsigned char>(png[at])) << 24 |
        static_cast<std::size_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
        static_cast<std::size_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
        static_cast<unsigned char>(png[at + 3]);
    if (png.compare(at + 4, 4, "IDAT") == 0) pixels += png.substr(at + 8, length);
    at += length + 12;
  }
  for (const Damaged& c : {
           Damaged{"nothing", "", false},
           Damaged{"the same pixels in one chunk", withPixels(pixels), true, true},
           Damaged{"a JPEG", jpeg, false},
           Damaged{"a PNG signature alone", png.substr(0, 8), false},
           Damaged{"a PNG cut after its header", png.substr(0, 33), false},
           Damaged{"a PNG cut in half", png.substr(0, png.size() / 2), false},
           Damaged{"pixels that are not compressed data", withPixels(std::string(2000, 'x')), true},
           Damaged{"pixels cut in half", withPixels(pixels.substr(0, pixels.size() / 2)), true},
           Damaged{"pixels scrambled halfway",
                   withPixels(pixels.substr(0, pixels.size() / 2) +
                              std::string(pixels.size() / 2, '\x5a')),
                   true},
       }) {
    SCOPED_TRACE(c.what);
    decodeDamaged(c, eng::startPngBands, 1);  // a row at a time
  }
}

TEST(PictureBands, DamagedOrForeignJpegsAreRefusedOrLeftToStb) {
  const std::string jpeg = resource("images/sky2.jpg");
  ASSERT_GT(jpeg.size(), 2000u);
  // Where its one scan's compressed data begins: after the scan header that follows the marker.
  const std::size_t scan = jpeg.find("\xff\xda");
  ASSERT_NE(scan, std::string::npos);
  const std::size_t data = scan + 2 +
                           (static_cast<unsigned char>(jpeg[scan + 2]) << 8 |
                            static_cast<unsigned char>(jpeg[scan + 3]));
  const std::size_t frame = jpeg.find("\xff\xc0");
  ASSERT_LT(frame, scan);
  std::string progressive = jpeg;
  progressive[frame + 1] = '\xc2';
  // Ones from halfway, stuffed as the format stuffs them: no Huffman code is all ones.
  std::string scrambled = jpeg.substr(0, (data + jpeg.size()) / 2);
  while (scrambled.size() < jpeg.size() - 2) scrambled += std::string("\xff\x00", 2);
  scrambled += "\xff\xd9";
  for (const Damaged& c : {
           Damaged{"nothing", "", false},
           Damaged{"a PNG", resource("images/bg.png"), false},
           Damaged{"its start marker alone", jpeg.substr(0, 2), false},
           Damaged{"cut before its scan", jpeg.substr(0, scan), false},
           Damaged{"a progressive frame", progressive, false},
           Damaged{"cut in half", jpeg.substr(0, (data + jpeg.size()) / 2), true},
           Damaged{"its end marker cut off", jpeg.substr(0, jpeg.size() - 2), true},
           Damaged{"its second half scrambled", scrambled, true},
           Damaged{"whole", jpeg, true, true},
       }) {
    SCOPED_TRACE(c.what);
    if (!decodeDamaged(c, eng::startJpegBands, 5)) continue;
    // Whatever stb's whole decoding refuses never comes to its end in bands either.
    const auto* bytes = reinterpret_cast<const stbi_uc*>(c.bytes.data());
    int w = 0, h = 0;
    stbi_uc* whole =
        stbi_load_from_memory(bytes, static_cast<int>(c.bytes.size()), &w, &h, nullptr, 4);
    EXPECT_EQ(whole != nullptr, c.decodes);
    stbi_image_free(whole);
  }
}

}  // namespace
