// Display tree: layers, stacking, removal, text layout and letterboxing.
#include "tests/harness.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/atlas.hpp"
#include "engine/files.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/media_info.hpp"
#include "engine/viewport.hpp"
#include "game/core/palette.hpp"

namespace {

using test::EngineTest;

TEST_F(EngineTest, NewLayerGoesInFrontAndToFrontReorders) {
  auto a = engine().newLayer("a");
  auto b = engine().newLayer("b");
  // A reference to the live list, ordered back to front, so back() is the frontmost layer before
  // and after the reorder.
  auto& layers = engine().stage()->children();
  EXPECT_EQ(layers.back(), b);
  a->toFront();
  EXPECT_EQ(layers.back(), a);
  EXPECT_EQ(engine().findLayer("b"), b);
}

TEST_F(EngineTest, RemovingALayerRemovesItsContentAndItsListeners) {
  auto layer = engine().newLayer("store");
  auto card = engine().newGroup(layer);
  auto picture = engine().newImage(card, "images/i-1.png");
  int touched = 0;
  picture->setTouch([&](const eng::TouchEvent&) { return ++touched > 0; });
  layer->removeSelf();
  EXPECT_TRUE(card->removed());
  EXPECT_TRUE(picture->removed());
  EXPECT_FALSE(picture->listens());
  EXPECT_EQ(engine().findLayer("store"), nullptr);
  // The removed handle still remembers its position, so the tap lands where the picture was.
  tapAt(picture->x, picture->y);
  EXPECT_EQ(touched, 0);
  EXPECT_TRUE(texts().empty());
  auto again = engine().newLayer("store");  // made anew, empty
  EXPECT_TRUE(again->children().empty());
  layer->insert(engine().newRect(nullptr, 0, 0, 1, 1));  // a no-op on a removed layer
  EXPECT_TRUE(layer->children().empty());
}

TEST_F(EngineTest, ImagesKeepTheirFileAndTrueSize) {
  struct Case {
    const char* file;
    float w, h;
  };
  for (const Case& c : {Case{"images/bg.png", 2333, 425}, Case{"images/sky2.jpg", 960, 640}}) {
    auto image = engine().newImage(nullptr, c.file);
    EXPECT_EQ(image->file(), c.file);
    EXPECT_FLOAT_EQ(image->width, c.w) << c.file;
    EXPECT_FLOAT_EQ(image->height, c.h) << c.file;
  }
}

TEST_F(EngineTest, MissingImageDrawsNothingButKeepsItsRequestedSizeForTouches) {
  auto image = engine().newImageRect(nullptr, "images/not-there.png", 120, 80);
  image->x = 200;
  image->y = 200;
  bool touched = false;
  image->setTouch([&](const eng::TouchEvent&) { return touched = true; });
  engine().draw();
  EXPECT_EQ(renderer().trianglesDrawn(), 0);
  // Centred on 200, 200 the box spans 140 to 260 and 160 to 240, so this point near its corner
  // hits through the requested size alone.
  tapAt(250, 230);
  EXPECT_TRUE(touched);
}

TEST_F(EngineTest, TextWrapsWithinItsBoxAndKeepsItsLaidOutSize) {
  const std::string story =
      "Congrats on your gently used RV purchase! Earn your fortune on the road, one trade at a "
      "time, and mind the mob cars.";
  auto t = engine().newText(nullptr,
                            {.text = story, .font = game::mainFont, .fontSize = 24, .width = 400});
  ASSERT_GT(t->lines().size(), 2u);
  for (const auto& line : t->lines()) EXPECT_LE(line.width, 400) << line.text;
  // The width is that of the box, even when no line fills it.
  EXPECT_FLOAT_EQ(t->width, 400);
  EXPECT_FLOAT_EQ(t->height, t->lineHeight() * static_cast<float>(t->lines().size()));
  std::string joined;
  // Wrapping drops the space at each break, so joining the lines with one space must give back the
  // whole story.
  for (const auto& line : t->lines()) joined += (joined.empty() ? "" : " ") + line.text;
  EXPECT_EQ(joined, story);

  auto one =
      engine().newText(nullptr, {.text = "NEW GAME", .font = game::mainFont, .fontSize = 70});
  EXPECT_EQ(one->lines().size(), 1u);
  EXPECT_FLOAT_EQ(one->width, engine().fonts.measure(game::mainFont, 70, "NEW GAME"));
  EXPECT_GT(one->width, 200);  // a real font, not the fallback guess
  one->setText("NEW GAME!!");
  EXPECT_GT(one->width, engine().fonts.measure(game::mainFont, 70, "NEW GAME"));
}

TEST_F(EngineTest, OverlongWordBreaksBetweenCharacters) {
  auto lines = engine().fonts.wrap(game::mainFont, 30, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA B", 200);
  // The B can fill at most one line, so more than two lines mean that the run of A was split.
  ASSERT_GT(lines.size(), 2u);
  for (const auto& l : lines) EXPECT_LE(l.width, 200) << l.text;
}

TEST_F(EngineTest, UnknownFontStillLaysOut) {
  auto t = engine().newText(nullptr, {.text = "abc", .font = "No Such Font", .fontSize = 10});
  EXPECT_GT(t->width, 0);
}

TEST(Viewport, LetterboxesTheContentAndKnowsTheScreenOrigin) {
  struct Case {
    int w, h;
    float scale, originX, originY, viewW, viewH;
  };
  // 1920 x 1080 takes the smaller of 1920 / 960 = 2 and 1080 / 640 = 1.6875. The content is 1620
  // pixels wide, leaving 150 on either side, and the left edge of the screen lies at -150 /
  // 1.6875, about -88.9 content units. 800 x 800 is limited by its width instead: the bars are
  // above and below, and the origin is at y = -160.
  const Case cases[] = {
      {960, 640, 1, 0, 0, 960, 640},
      {1920, 1280, 2, 0, 0, 960, 640},
      {1920, 1080, 1.6875f, -(1920 - 1620) / 2 / 1.6875f, 0, 1920 / 1.6875f, 640},
      {800, 800, 800 / 960.0f, 0, -(800 - 640 * 800 / 960.0f) / 2 / (800 / 960.0f), 960, 960},
  };
  for (const auto& c : cases) {
    const auto v = eng::Viewport::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(v.screenOriginX(), c.originX, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(v.screenOriginY(), c.originY, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(v.viewableContentWidth(), c.viewW, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(v.viewableContentHeight(), c.viewH, 1e-3) << c.w << "x" << c.h;
    float cx, cy;
    v.toContent(c.w / 2.0f, c.h / 2.0f, cx, cy);
    EXPECT_NEAR(cx, 480, 1e-3);
    EXPECT_NEAR(cy, 320, 1e-3);
  }
}

}  // namespace

namespace {

TEST_F(EngineTest, PrintedTextsAndObjectsAreOneJsonObjectEach) {
  auto layer = engine().newLayer("uiGroup");
  layer->x = 10;
  auto icon = engine().newImage(layer, "images/i-settings.png", 900, 40);
  icon->name = "settings";
  icon->myType = "settings";
  icon->id = 3;
  icon->setTouch([](const eng::TouchEvent&) { return true; });
  engine().newText(layer, {.text = "No New Messages", .x = 200, .y = 40, .font = game::mainFont});
  const auto objs = objects();
  ASSERT_EQ(objs.size(), 1u);
  const float w = icon->width, h = icon->height;
  EXPECT_EQ(eng::objectJson(objs[0]),
            "{\"name\":\"settings\",\"myType\":\"settings\",\"id\":3,\"image\":\"images/"
            "i-settings.png\",\"x\":910.0,\"y\":40.0,\"w\":" +
                nlohmann::json(w).dump() + ",\"h\":" + nlohmann::json(h).dump() +
                ",\"layer\":\"uiGroup\"}");
  const auto shown = eng::visibleTexts(engine());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(eng::textJson(shown[0]),
            "{\"text\":\"No New Messages\",\"x\":210.0,\"y\":40.0,\"h\":20.0,\"layer\":"
            "\"uiGroup\"}");
}

}  // namespace

namespace {

TEST_F(EngineTest, GlyphsAFontLacksComeFromItsFallback) {
  // A wrap width of 0 means no limit, so the text stays on one line. It has eight characters, the
  // infinity sign counting as one although it takes three bytes in UTF-8.
  auto lines = engine().fonts.wrap(game::mainFont, 30, "(\u221e left)", 0);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].glyphs.size(), 8u);
  EXPECT_FALSE(lines[0].glyphs[0].fallback);
  EXPECT_FALSE(lines[0].glyphs[1].fallback);  // no fallback yet: the font draws its own box
  engine().fonts.setFallback(game::mainFont, game::accentFont);
  // Lines hold the font choice from when they were wrapped, so the text is wrapped again.
  lines = engine().fonts.wrap(game::mainFont, 30, "(\u221e left)", 0);
  EXPECT_TRUE(lines[0].glyphs[1].fallback);
  EXPECT_FALSE(lines[0].glyphs[2].fallback);
}

// Keeps every upload into the atlas's pages, to read a picture's texels back.
class TexelRecorder : public eng::NullRenderer {
 public:
  struct Upload {
    eng::TextureId texture;
    eng::IntRect area;
    std::vector<std::uint8_t> rgba;  // its rows, packed
  };
  std::vector<Upload> uploads;
  void updateTexture(eng::TextureId texture, const eng::IntRect& area, const std::uint8_t* rgba,
                     int pitch) override {
    Upload up{texture, area, {}};
    for (int y = 0; y < area.h; ++y)
      up.rgba.insert(up.rgba.end(), rgba + static_cast<std::ptrdiff_t>(y) * pitch,
                     rgba + static_cast<std::ptrdiff_t>(y) * pitch + area.w * 4);
    uploads.push_back(std::move(up));
  }
  // The alpha of a region's texel, as last uploaded; -1 when none was.
  int alpha(const eng::AtlasRegion& r, int x, int y) const {
    const int px = r.x + x, py = r.y + y;
    for (auto it = uploads.rbegin(); it != uploads.rend(); ++it) {
      const eng::IntRect& a = it->area;
      if (it->texture == r.texture && px >= a.x && px < a.x + a.w && py >= a.y && py < a.y + a.h)
        return it->rgba[(static_cast<std::size_t>(py - a.y) * a.w + (px - a.x)) * 4 + 3];
    }
    return -1;
  }
};

TEST_F(EngineTest, AStandInDrawsACodePointTheFontLacksOnItsOwnPixelGrid) {
  const std::vector<std::string> rows = {"..##.##..", ".##.#.##.", "..##.##..", "........."};
  engine().fonts.setFallback(game::mainFont, game::accentFont);
  engine().fonts.setStandIn(game::mainFont, U'\u221e', rows, 1.0f / 8);
  const auto lines = engine().fonts.wrap(game::mainFont, 32, "(\u221e left)", 0);
  ASSERT_EQ(lines.size(), 1u);
  const auto& glyphs = lines[0].glyphs;
  ASSERT_EQ(glyphs.size(), 8u);
  EXPECT_FALSE(glyphs[1].fallback);
  // It advances its nine cells of 4 units, and its ink is the cells' rows above the baseline.
  EXPECT_FLOAT_EQ(glyphs[2].x - glyphs[1].x, 9 * 4);
  const eng::TextLine alone{"\u221e", 0, {glyphs[1]}};
  float top = 0, bottom = 0;
  ASSERT_TRUE(engine().fonts.inkBand(game::mainFont, 32, alone, top, bottom));
  EXPECT_FLOAT_EQ(top, -4 * 4);
  EXPECT_FLOAT_EQ(bottom, -4);

  // At 16 pixels a cell is 2 of them: the picture is the cells, each pixel wholly ink or clear.
  TexelRecorder pages;
  eng::Atlas atlas(pages);
  const auto g = *engine().fonts.glyph(atlas, game::mainFont, 16, glyphs[1]);
  ASSERT_FALSE(g.empty);
  EXPECT_EQ(g.x0, 2);
  EXPECT_EQ(g.y0, -8);
  EXPECT_EQ(g.x1, 16);
  EXPECT_EQ(g.y1, -2);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 14; ++x)
      EXPECT_EQ(pages.alpha(g.region, x, y),
                rows[static_cast<std::size_t>(y / 2)][static_cast<std::size_t>(x / 2 + 1)] == '#'
                    ? 255
                    : 0)
          << x << ", " << y;

  // The text stays one, read whole.
  engine().newText(nullptr, {.text = "Use Shortcut Gem? (\u221e left)",
                             .x = 480,
                             .y = 300,
                             .font = game::mainFont,
                             .fontSize = 30});
  const auto shown = eng::visibleTexts(engine());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Use Shortcut Gem? (\u221e left)");
}

}  // namespace

namespace {

TEST_F(EngineTest, OutlinedShapesDrawTheirStroke) {
  // A sharp rectangle fills with 2 triangles and its stroke ring adds 2 for each of 4 corners.
  auto frame = engine().newRect(nullptr, 100, 100, 280, 110);
  engine().draw();
  EXPECT_EQ(renderer().trianglesDrawn(), 2);
  frame->strokeWidth = 4;
  frame->strokeColor = {0, 0, 0, 1};
  engine().draw();
  // The count runs on across frames: 2 from the first draw, then 2 for the fill and 4 x 2 for the
  // ring.
  EXPECT_EQ(renderer().trianglesDrawn(), 2 + 2 + 8);
  // A rounded one's ring pairs its outer and inner outlines point by point.
  frame->removeSelf();
  auto bubble = engine().newRoundedRect(nullptr, 100, 300, 350, 80, 12);
  const long long before = renderer().trianglesDrawn();
  engine().draw();
  const long long fill = renderer().trianglesDrawn() - before;
  bubble->strokeWidth = 3;
  bubble->strokeColor = {0, 0, 0, 1};
  engine().draw();
  // Two fills have been drawn since `before`; the rest is the ring. A convex outline of n points
  // fills with n - 2 triangles, so fill + 2 is n, and the ring takes two triangles for each point.
  EXPECT_EQ(renderer().trianglesDrawn() - before - 2 * fill, 2 * (fill + 2));
}

TEST_F(EngineTest, AnOutlinedTextDrawsTwoQuadsAGlyph) {
  // The outline's eight offset copies of a glyph come baked into one picture.
  auto label = engine().newText(nullptr, {.text = "AB", .font = game::mainFont, .fontSize = 30});
  engine().draw();
  const long long plain = renderer().trianglesDrawn();
  EXPECT_EQ(plain, 2 * 2);
  label->strokeWidth = 3;
  label->strokeColor = {0, 0, 0, 1};
  engine().draw();
  EXPECT_EQ(renderer().trianglesDrawn() - plain, 2 * 2 * 2);
  // The outline's picture reaches a pixel past the stroke on every side of the glyph's.
  eng::NullRenderer pages;
  eng::Atlas atlas(pages);
  const eng::PlacedGlyph a{'A', 0};
  const auto fill = *engine().fonts.glyph(atlas, game::mainFont, 30, a);
  const auto ring = *engine().fonts.glyph(atlas, game::mainFont, 30, a, 3);
  EXPECT_EQ(fill.x0 - ring.x0, 4);
  EXPECT_EQ(ring.y1 - fill.y1, 4);
  EXPECT_NE(fill.region.u0, ring.region.u0);
}

// Keeps the textured vertices of the last frame, the area of everything drawn and of what was
// textured.
class PictureRecorder : public eng::NullRenderer {
 public:
  std::vector<eng::Vertex> textured;
  double area = 0, texturedArea = 0;
  void beginFrame() override {
    textured.clear();
    area = texturedArea = 0;
  }
  void drawTriangles(eng::TextureId texture, const eng::Vertex* v, int vertexCount,
                     const int* indices, int indexCount) override {
    for (int i = 0; i + 2 < indexCount; i += 3) {
      const eng::Vertex &a = v[indices[i]], &b = v[indices[i + 1]], &c = v[indices[i + 2]];
      const double triangle = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
      area += triangle;
      if (a.u != b.u || a.u != c.u || a.v != b.v) {
        texturedArea += triangle;
        for (const eng::Vertex* p : {&a, &b, &c}) textured.push_back(*p);
      }
    }
    eng::NullRenderer::drawTriangles(texture, v, vertexCount, indices, indexCount);
  }
};

// An engine on a 960 x 640 output that draws through renderer.
std::unique_ptr<eng::Engine> drawingEngine(eng::Renderer& renderer, eng::Mixer& mixer) {
  // The config holds plain pointers, so the caller's renderer and mixer have to outlive the
  // returned engine.
  eng::EngineConfig config;
  config.renderer = &renderer;
  config.mixer = &mixer;
  config.resourceDir = RVH_RESOURCE_DIR;
  auto engine = std::make_unique<eng::Engine>(config);
  // At this size the scale is 1 with no bars, so content units and output pixels are the same in
  // the tests' numbers.
  engine->setOutputSize(960, 640);
  return engine;
}

// The 400 x 200 picture the covers are tried over, its centre at (x, 300).
eng::Obj backdropAt(eng::Engine& engine, float x) {
  auto picture = engine.newImageRect(nullptr, "images/rememberedBg.png", 400, 200);
  picture->x = x;
  picture->y = 300;
  return picture;
}

TEST(DrawTest, APictureIsNotFilledWhereAnOpaqueRectangleInFrontHidesIt) {
  struct Case {
    const char* what;
    float xScale;
    float coverX, coverY, coverW, coverH, coverAlpha;
    double area;  // of the picture and the cover together
    float pictureX = 300;
  };
  // A 400 x 200 picture over x 100 to 500 and y 200 to 400. A cover's own edge pixels may blend
  // where the edge is off whole pixels, so the picture keeps what lies under them there.
  for (const Case& c : {
           Case{"left half hidden", 1, 195, 300, 210, 300, 1, 200 * 200 + 210 * 300},
           Case{"mirrored, right half hidden", -1, 405, 300, 210, 300, 1, 200 * 200 + 210 * 300},
           Case{"a hole in the middle", 1, 300, 300, 100, 50, 1, 400 * 200 - 100 * 50 + 100 * 50},
           Case{"an edge off whole pixels", 1, 195.5f, 300, 210, 300, 1, 201 * 200 + 210 * 300},
           Case{"a hole off whole pixels", 1, 300.5f, 300.5f, 100, 50, 1,
                400 * 200 - 97 * 47 + 100 * 50},
           Case{"a see-through cover hides nothing", 1, 195, 300, 210, 300, 0.5f,
                400 * 200 + 210 * 300},
           // Its pieces are placed by truncation, each losing a fraction of a pixel.
           Case{"a picture off whole pixels", 1, 195, 300, 210, 300, 1, 201.5 * 200 + 210 * 300,
                300.5f},
       }) {
    SCOPED_TRACE(c.what);
    PictureRecorder renderer;
    eng::NullMixer mixer;
    const auto engine = drawingEngine(renderer, mixer);
    backdropAt(*engine, c.pictureX)->xScale = c.xScale;
    engine->draw();
    // Where each output x and y sample the picture, before anything covers it.
    const std::vector<eng::Vertex> whole = renderer.textured;
    ASSERT_FALSE(whole.empty());
    const auto sampled = [&](float eng::Vertex::*place, float eng::Vertex::*texel, float at) {
      const auto [lo, hi] =
          std::minmax_element(whole.begin(), whole.end(),
                              [&](const auto& a, const auto& b) { return a.*place < b.*place; });
      return (*lo).*texel +
             (at - (*lo).*place) / ((*hi).*place - (*lo).*place) * ((*hi).*texel - (*lo).*texel);
    };
    auto cover = engine->newRect(nullptr, c.coverX, c.coverY, c.coverW, c.coverH);
    cover->fillColor = {0.2f, 0.2f, 0.2f, c.coverAlpha};
    engine->draw();
    EXPECT_NEAR(renderer.area, c.area, 1);
    for (const eng::Vertex& v : renderer.textured) {
      EXPECT_NEAR(v.u, sampled(&eng::Vertex::x, &eng::Vertex::u, v.x), 1e-6);
      EXPECT_NEAR(v.v, sampled(&eng::Vertex::y, &eng::Vertex::v, v.y), 1e-6);
    }
  }
}

TEST(DrawTest, AnOpaqueRoundedRectangleHidesWhatLiesUnderItsFillButTheCorners) {
  struct Case {
    const char* what;
    float pictureX, radius, alpha;
    double hidden;  // of the 400 x 200 picture
  };
  // A 100 x 100 rectangle at the picture's centre: a box between the corners' arcs as wide as it,
  // and one as high.
  for (const Case& c : {
           Case{"rounded", 300, 20, 1, 2 * 60 * 100 - 60 * 60},
           Case{"round all over, no straight side", 300, 80, 1, 0},
           Case{"a sharp one", 300, 0, 1, 100 * 100},
           Case{"see-through", 300, 20, 0.99f, 0},
           // Such a picture is cut by whole opaque objects alone.
           Case{"a picture off whole pixels", 300.5f, 20, 1, 0},
       }) {
    SCOPED_TRACE(c.what);
    PictureRecorder renderer;
    eng::NullMixer mixer;
    const auto engine = drawingEngine(renderer, mixer);
    backdropAt(*engine, c.pictureX);
    auto cover = engine->newRoundedRect(nullptr, 300, 300, 100, 100, c.radius);
    cover->fillColor = {0.2f, 0.2f, 0.2f, c.alpha};
    cover->strokeWidth = 4;
    engine->draw();
    EXPECT_NEAR(400 * 200 - renderer.texturedArea, c.hidden, 1);
  }
}

// Counts what is decoded (by the file's bytes, whole or a band at a time) and the textures given
// back, and keeps where each textured triangle samples, with its texture's width.
class AtlasRecorder : public PictureRecorder {
 public:
  std::map<std::size_t, int> decodedBySize;  // decodings begun, by the file's size in bytes
  int givenBack = 0, nextCalls = 0, mostRows = 0;
  std::map<eng::TextureId, int> widths;
  std::vector<float> sampledTexels;  // each textured triangle's span across, in texels

  bool decodeImage(std::string_view bytes, eng::PictureSink& sink) override {
    ++decodedBySize[bytes.size()];
    return PictureRecorder::decodeImage(bytes, sink);
  }
  // Bands of rows as asked, without pixels, as a decoder that can stop halfway gives them.
  std::unique_ptr<eng::PictureDecoding> startDecoding(std::string_view bytes,
                                                      eng::PictureSink& sink) override {
    ++decodedBySize[bytes.size()];
    class Bands : public eng::PictureDecoding {
     public:
      Bands(AtlasRecorder& r, std::string_view bytes, eng::PictureSink& sink)
          : r_(r), size_(eng::imageSize(bytes)), sink_(sink) {}
      bool next(int rows) override {
        ++r_.nextCalls;
        if (!size_ || (row_ == 0 && !sink_.begin(size_->width, size_->height))) return false;
        const int n = std::min(rows, size_->height - row_);
        r_.mostRows = std::max(r_.mostRows, n);
        sink_.rows(row_, n, {});
        row_ += n;
        return true;
      }
      bool done() const override { return size_ && row_ == size_->height; }

     private:
      AtlasRecorder& r_;
      std::optional<eng::PixelSize> size_;
      eng::PictureSink& sink_;
      int row_ = 0;
    };
    return std::make_unique<Bands>(*this, bytes, sink);
  }
  eng::TextureId createTexture(int width, int height) override {
    const eng::TextureId id = PictureRecorder::createTexture(width, height);
    widths[id] = width;
    return id;
  }
  void destroyTexture(eng::TextureId) override { ++givenBack; }
  void beginFrame() override {
    PictureRecorder::beginFrame();
    sampledTexels.clear();
  }
  void drawTriangles(eng::TextureId texture, const eng::Vertex* v, int vertexCount,
                     const int* indices, int indexCount) override {
    for (int i = 0; i + 2 < indexCount; i += 3) {
      const auto [lo, hi] =
          std::minmax({v[indices[i]].u, v[indices[i + 1]].u, v[indices[i + 2]].u});
      if (hi > lo) sampledTexels.push_back((hi - lo) * static_cast<float>(widths[texture]));
    }
    PictureRecorder::drawTriangles(texture, v, vertexCount, indices, indexCount);
  }

  int decoded(const char* file) {
    return decodedBySize[eng::readWholeFile(std::string(RVH_RESOURCE_DIR) + "/" + file)->size()];
  }
  bool samples(float texels) const {
    return std::any_of(sampledTexels.begin(), sampledTexels.end(),
                       [&](float w) { return std::fabs(w - texels) < 0.01f; });
  }
};

TEST(DrawTest, TheLargePicturesOnScreenStayWhileLargerScreensComeAndGoOverThem) {
  AtlasRecorder renderer;
  eng::NullMixer mixer;
  const auto engine = drawingEngine(renderer, mixer);
  // The RV and the sky stay on screen while screens come and go over them, more than the atlas
  // keeps in all.
  engine->newImage(nullptr, "images/sky2.jpg");
  engine->newImage(nullptr, "images/bg.png");
  engine->draw();
  const double area = renderer.area;
  for (const char* file : {"images/rememberedBg.png", "images/title.jpg", "images/tb.jpg",
                           "images/cook.png", "images/eBg.png", "images/uniBg.png"}) {
    auto screen = engine->newImage(nullptr, file);
    engine->draw();
    screen->removeSelf();
    EXPECT_LE(engine->atlasBytes(), eng::Atlas::kMostBytes) << file;
  }
  EXPECT_GE(renderer.givenBack, 2);
  engine->draw();
  EXPECT_EQ(renderer.area, area);
  // Neither was decoded again, and each still samples a texel per pixel of its own.
  EXPECT_EQ(renderer.decoded("images/sky2.jpg"), 1);
  EXPECT_EQ(renderer.decoded("images/bg.png"), 1);
  EXPECT_TRUE(renderer.samples(960));
  EXPECT_TRUE(renderer.samples(2333));
  // A screen let go goes back in when shown again, and draws as it did.
  auto again = engine->newImage(nullptr, "images/rememberedBg.png");
  engine->draw();
  EXPECT_EQ(renderer.decoded("images/rememberedBg.png"), 2);
  EXPECT_TRUE(renderer.samples(960));
}

TEST(DrawTest, PicturesOfAnEmptiedPageGoBackInWhenNextDrawnAndDrawAsBefore) {
  AtlasRecorder renderer;
  eng::NullMixer mixer;
  const auto engine = drawingEngine(renderer, mixer);
  engine->newImage(nullptr, "images/sky2.jpg");
  engine->newImage(nullptr, "images/bg.png");
  auto hud = engine->newImage(nullptr, "images/MOVE.png", 200, 500);
  engine->draw();
  const double area = renderer.area;
  // Small pictures, each shown for a frame, more than the page has room for beside the two.
  for (const char* family : {"i-", "c", "u", "up", "rep"})
    for (int i = 1; i <= 17; ++i) {
      const std::string file = std::string("images/") + family + std::to_string(i) + ".png";
      if (!std::filesystem::exists(std::string(RVH_RESOURCE_DIR) + "/" + file)) continue;
      auto screen = engine->newImage(nullptr, file, 600, 300);
      engine->draw();
      screen->removeSelf();
    }
  engine->draw();
  const int decodedHud = renderer.decoded("images/MOVE.png");
  EXPECT_GE(decodedHud, 2);  // the page it was in was emptied, and it went back in
  engine->draw();
  EXPECT_EQ(renderer.decoded("images/MOVE.png"), decodedHud);
  EXPECT_EQ(renderer.area, area);
  EXPECT_TRUE(renderer.samples(hud->width));
  EXPECT_EQ(renderer.decoded("images/bg.png"), 1);
  EXPECT_LE(engine->atlasBytes(), eng::Atlas::kMostBytes);
}

TEST(DrawTest, AScreenWithALargePictureEmptiesThePageBeforeThePictureGoesIn) {
  // Textures made and given back, in order: a large picture that finds no room must not go in
  // beside a full page that is about to go, or both are held at once.
  struct Order : AtlasRecorder {
    std::vector<std::string> events;
    eng::TextureId createTexture(int width, int height) override {
      events.push_back("make " + std::to_string(width));
      return AtlasRecorder::createTexture(width, height);
    }
    void destroyTexture(eng::TextureId id) override {
      events.push_back("give back " + std::to_string(widths[id]));
      AtlasRecorder::destroyTexture(id);
    }
  } renderer;
  eng::NullMixer mixer;
  const auto engine = drawingEngine(renderer, mixer);
  // The title over the RV's interior, with a page of small pictures all drawn.
  engine->newImage(nullptr, "images/bg.png");
  engine->newImage(nullptr, "images/title.jpg");
  for (const char* family : {"i-", "rep", "c"})
    for (int i = 1; i <= 12; ++i) {
      const std::string file = std::string("images/") + family + std::to_string(i) + ".png";
      if (std::filesystem::exists(std::string(RVH_RESOURCE_DIR) + "/" + file))
        engine->newImage(nullptr, file, 600, 300);
    }
  engine->draw();
  ASSERT_GT(engine->atlasBytes() + 962 * 642 * 4, eng::Atlas::kMostBytes);
  // The game's screen is built while the title is still up.
  renderer.events.clear();
  engine->newImage(nullptr, "images/sky2.jpg");
  const auto sky = std::find(renderer.events.begin(), renderer.events.end(), "make 962");
  ASSERT_NE(sky, renderer.events.end());
  EXPECT_NE(std::find(renderer.events.begin(), sky, "give back 4096"), sky);
  engine->draw();
  EXPECT_EQ(renderer.decoded("images/sky2.jpg"), 1);
}

// What a draw of the picture at 100, 100 samples, whether decoded ahead or when shown.
struct Drawn {
  double area;
  std::vector<eng::Vertex> textured;
};
Drawn drawnAlone(const char* file, int framesAhead) {
  AtlasRecorder renderer;
  eng::NullMixer mixer;
  const auto engine = drawingEngine(renderer, mixer);
  if (framesAhead > 0) engine->prepareImage(file);
  for (int i = 0; i < framesAhead; ++i) engine->frame();
  engine->newImage(nullptr, file, 100, 100);
  engine->draw();
  EXPECT_EQ(renderer.decoded(file), 1) << framesAhead;
  return {renderer.area, renderer.textured};
}

TEST(DecodeAheadTest, APictureIsDecodedABandAFrameAndDrawsAsOneDecodedWhenShown) {
  AtlasRecorder renderer;
  eng::NullMixer mixer;
  const auto engine = drawingEngine(renderer, mixer);
  engine->prepareImage("images/bg.png");
  const auto asked = [&] {
    const auto all = engine->resourcesAsked();
    return std::any_of(all.begin(), all.end(),
                       [](const auto& a) { return a.file == "images/bg.png"; });
  };
  int frames = 0;
  for (; frames < 60 && renderer.nextCalls < 100; ++frames) {
    const int before = renderer.nextCalls;
    engine->frame();
    if (renderer.nextCalls == before) break;
  }
  // 425 rows of 2333 texels, a band of them a frame.
  EXPECT_GE(frames, 4);
  EXPECT_LE(renderer.mostRows, 64);
  EXPECT_FALSE(asked());  // decoding ahead is no ask
  const auto held = engine->atlasBytes();
  const int calls = renderer.nextCalls;
  engine->newImage(nullptr, "images/bg.png", 100, 100);
  engine->draw();
  EXPECT_TRUE(asked());
  EXPECT_EQ(renderer.nextCalls, calls);
  EXPECT_EQ(engine->atlasBytes(), held);
  EXPECT_EQ(renderer.decoded("images/bg.png"), 1);
}

TEST(DecodeAheadTest, WhatIsDrawnIsTheSameDecodedAheadHalfwayOrNot) {
  const Drawn shownAtOnce = drawnAlone("images/bg.png", 0);
  // Done ahead; shown two frames in, the rest decoded at once.
  for (int framesAhead : {60, 2}) {
    SCOPED_TRACE(framesAhead);
    const Drawn ahead = drawnAlone("images/bg.png", framesAhead);
    EXPECT_EQ(ahead.area, shownAtOnce.area);
    ASSERT_EQ(ahead.textured.size(), shownAtOnce.textured.size());
    for (std::size_t i = 0; i < ahead.textured.size(); ++i) {
      EXPECT_EQ(ahead.textured[i].x, shownAtOnce.textured[i].x);
      EXPECT_EQ(ahead.textured[i].u, shownAtOnce.textured[i].u);
      EXPECT_EQ(ahead.textured[i].v, shownAtOnce.textured[i].v);
    }
  }
}

TEST(DecodeAheadTest, NothingDrawnLatelyMakesRoomForAPictureAhead) {
  AtlasRecorder renderer;
  eng::NullMixer mixer;
  const auto engine = drawingEngine(renderer, mixer);
  for (const char* file :
       {"images/bg.png", "images/sky2.jpg", "images/title.jpg", "images/rememberedBg.png"})
    engine->newImage(nullptr, file);
  engine->draw();
  engine->prepareImage("images/tb.jpg");
  for (int i = 0; i < 10; ++i) {
    engine->frame();
    engine->draw();
  }
  EXPECT_EQ(renderer.decoded("images/tb.jpg"), 0);
  for (const char* file :
       {"images/bg.png", "images/sky2.jpg", "images/title.jpg", "images/rememberedBg.png"})
    EXPECT_EQ(renderer.decoded(file), 1) << file;
  // Shown, it goes in at once all the same.
  engine->newImage(nullptr, "images/tb.jpg");
  engine->draw();
  EXPECT_EQ(renderer.decoded("images/tb.jpg"), 1);
}

// Where the draws decode, with budgets that let only a draw's first piece of work through: the
// picture goes in a band a draw and its outlined text a glyph a draw, each unfinished draw is
// dropped, and the whole one draws what a draw that decodes everything at once draws.
TEST(DecodeInDrawsTest, APictureAndATextGoInAPieceADrawAndDrawAsIfAtOnce) {
  const auto scene = [](eng::Engine& engine) {
    engine.fonts.add("Main", engine.files.resourcePath("fonts/Silkscreen-Bold.ttf"));
    engine.newImage(nullptr, "images/bg.png", 100, 100);
    auto text = engine.newText(nullptr, {.text = "Sell", .font = "Main", .fontSize = 30});
    text->strokeWidth = 2;
  };
  const auto textured = [](const AtlasRecorder& r) {
    std::vector<std::array<float, 4>> all;
    for (const eng::Vertex& v : r.textured) all.push_back({v.x, v.y, v.u, v.v});
    return all;
  };
  AtlasRecorder atOnce;
  eng::NullMixer mixer;
  const auto reference = drawingEngine(atOnce, mixer);
  scene(*reference);
  ASSERT_TRUE(reference->draw());

  AtlasRecorder renderer;
  const auto engine = drawingEngine(renderer, mixer);
  engine->decodeInDraws(true);
  scene(*engine);
  EXPECT_EQ(renderer.decoded("images/bg.png"), 0) << "shown, not yet decoded";
  EXPECT_EQ(engine->image("images/bg.png").width, 2333) << "its size from its header";
  double now = 0;
  const std::function<double()> clock = [&now] { return now += 1; };
  int dropped = 0;
  while (!engine->draw(eng::WorkBudget(clock, now, true)) && dropped < 200) ++dropped;
  // 425 rows of 2333 texels in bands, then "Sell" twice: its outline, then its fill.
  EXPECT_GE(dropped, 4 + 8);
  EXPECT_LT(dropped, 200);
  EXPECT_LE(renderer.mostRows, 64);
  EXPECT_EQ(renderer.decoded("images/bg.png"), 1) << "one decoding, taken up again each draw";
  EXPECT_EQ(renderer.area, atOnce.area);
  EXPECT_EQ(textured(renderer), textured(atOnce));
}

TEST(DrawTest, ARendererWithSmallTexturesGetsSmallPages) {
  // Some GPUs make nothing wider than 2048: the atlas falls back to pages of that size.
  class SmallTextures : public eng::NullRenderer {
   public:
    eng::TextureId createTexture(int width, int height) override {
      // 0 is the answer for a texture that cannot be made; the atlas has to take it as a sign to
      // try a smaller page.
      return width > 2048 || height > 2048 ? 0 : eng::NullRenderer::createTexture(width, height);
    }
  } renderer;
  eng::Atlas atlas(renderer);
  EXPECT_NE(atlas.white().texture, 0);
  // Two squares of 1500 do not fit side by side in 2048, as 3000 would be needed, so the second
  // has to open another page.
  const eng::AtlasRegion a = atlas.add(1500, 1500, {});
  const eng::AtlasRegion b = atlas.add(1500, 1500, {});
  EXPECT_NE(a.texture, 0);
  EXPECT_NE(b.texture, 0);
  EXPECT_NE(a.texture, b.texture);
}

}  // namespace
