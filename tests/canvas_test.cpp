// The software rasteriser: coverage, clipping, blending, tinting and sampling, on small frames.
#include "engine/canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using eng::Vertex;

struct Rgb {
  int r, g, b;
};

Rgb at(const eng::Canvas& canvas, int x, int y) {
  const std::uint32_t p = canvas.pixels()[y * canvas.width() + x];
  return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
          static_cast<int>(p & 255)};
}

Vertex corner(float x, float y, std::uint8_t a = 255, float u = 0, float v = 0) {
  return {x, y, 255, 255, 255, a, u, v};
}

// A quad as the engine emits one: corners clockwise from the top left, two triangles.
void quad(eng::Canvas& canvas, eng::TextureId texture, const Vertex (&v)[4]) {
  const int indices[] = {0, 1, 2, 0, 2, 3};
  canvas.drawTriangles(texture, v, 4, indices, 6);
}

int litPixels(const eng::Canvas& canvas) {
  int lit = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) lit += at(canvas, x, y).r > 0;
  return lit;
}

TEST(Canvas, TwoTrianglesSharingADiagonalBlendItOnce) {
  // Not upright, so each triangle is filled on its own.
  eng::Canvas canvas;
  canvas.resize(16, 16);
  const Vertex v[] = {corner(8, 1, 128), corner(15, 8, 128), corner(8, 15, 128), corner(1, 8, 128)};
  quad(canvas, 0, v);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int r = at(canvas, x, y).r;
      EXPECT_TRUE(r == 0 || r == 128) << x << "," << y << " is " << r;
    }
  EXPECT_EQ(at(canvas, 8, 8).r, 128);  // on the diagonal itself
}

TEST(Canvas, AFanCoversEachPixelOnce) {
  eng::Canvas canvas;
  canvas.resize(20, 20);
  std::vector<Vertex> v{corner(10, 10, 100)};
  for (int i = 0; i <= 12; ++i) {
    const double t = 2 * 3.14159265358979 * i / 12;
    v.push_back(corner(static_cast<float>(10 + 9 * std::cos(t)),
                       static_cast<float>(10 + 9 * std::sin(t)), 100));
  }
  std::vector<int> indices;
  for (int i = 1; i <= 12; ++i) indices.insert(indices.end(), {0, i, i + 1});
  canvas.drawTriangles(0, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int r = at(canvas, x, y).r;
      EXPECT_TRUE(r == 0 || r == 100) << x << "," << y << " is " << r;
    }
  EXPECT_GT(litPixels(canvas), 200);
}

TEST(Canvas, ClipAndOutputBoundWhatIsDrawn) {
  eng::Canvas canvas;
  canvas.resize(10, 10);
  const eng::IntRect clip{2, 3, 4, 5};
  canvas.setClip(&clip);
  const Vertex all[] = {corner(-50, -50), corner(60, -50), corner(60, 60), corner(-50, 60)};
  quad(canvas, 0, all);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(at(canvas, x, y).r > 0, x >= 2 && x < 6 && y >= 3 && y < 8) << x << "," << y;
  // Partly outside the output, no clip: only the part inside is drawn.
  canvas.setClip(nullptr);
  canvas.clear();
  const Vertex corner_[] = {corner(7, 7), corner(30, 7), corner(30, 30), corner(7, 30)};
  quad(canvas, 0, corner_);
  EXPECT_EQ(litPixels(canvas), 9);
  EXPECT_GT(at(canvas, 9, 9).r, 0);
  // A clip reaching past the output, or turned inside out, is held to the output.
  const eng::IntRect wild{std::numeric_limits<int>::max() - 1, -5, 1000, -3};
  canvas.setClip(&wild);
  canvas.clear();
  quad(canvas, 0, all);
  EXPECT_EQ(litPixels(canvas), 0);
}

TEST(Canvas, ABarThinnerThanAPixelShowsNothing) {
  // A meter a fraction of a pixel from empty.
  eng::Canvas canvas;
  canvas.resize(10, 10);
  const Vertex sliver[] = {corner(3, 2), corner(3.4f, 2), corner(3.4f, 8), corner(3, 8)};
  quad(canvas, 0, sliver);
  EXPECT_EQ(litPixels(canvas), 0);
  const Vertex bar[] = {corner(3, 2), corner(4.4f, 2), corner(4.4f, 8), corner(3, 8)};
  quad(canvas, 0, bar);
  EXPECT_EQ(litPixels(canvas), 6);
}

struct BlendCase {
  std::uint8_t r, g, b, a;  // vertex colour
  std::uint8_t texel[4];    // straight RGBA
  Rgb over;                 // on the grey below
};

class CanvasBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CanvasBlend, TintsTheTexelAndBlendsItOverWhatIsThere) {
  const BlendCase& c = GetParam();
  eng::Canvas canvas;
  canvas.resize(4, 4);
  const Vertex grey[] = {{0, 0, 100, 100, 100, 255, 0, 0},
                         {4, 0, 100, 100, 100, 255, 0, 0},
                         {4, 4, 100, 100, 100, 255, 0, 0},
                         {0, 4, 100, 100, 100, 255, 0, 0}};
  const eng::TextureId texture = canvas.createTexture(2, 2);
  std::uint8_t texels[16];
  for (int i = 0; i < 16; ++i) texels[i] = c.texel[i % 4];
  canvas.updateTexture(texture, {0, 0, 2, 2}, texels, 8);
  // Upright, and turned a little so that each triangle is sampled on its own.
  for (const float skew : {0.0f, 1e-3f}) {
    SCOPED_TRACE(skew == 0 ? "upright" : "turned");
    quad(canvas, 0, grey);
    const Vertex v[] = {{0, 0, c.r, c.g, c.b, c.a, 0, 0},
                        {4, skew, c.r, c.g, c.b, c.a, 1, 0},
                        {4, 4, c.r, c.g, c.b, c.a, 1, 1},
                        {skew, 4, c.r, c.g, c.b, c.a, 0, 1}};
    quad(canvas, texture, v);
    const Rgb p = at(canvas, 1, 2);
    EXPECT_NEAR(p.r, c.over.r, 1);
    EXPECT_NEAR(p.g, c.over.g, 1);
    EXPECT_NEAR(p.b, c.over.b, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, CanvasBlend,
    ::testing::Values(BlendCase{255, 255, 255, 255, {200, 50, 0, 255}, {200, 50, 0}},
                      BlendCase{255, 255, 255, 255, {200, 50, 0, 0}, {100, 100, 100}},
                      // half alpha: straight colour halfway to the grey
                      BlendCase{255, 255, 255, 255, {200, 50, 0, 128}, {150, 75, 50}},
                      // tinted: each channel scaled, then the vertex alpha on top
                      BlendCase{255, 128, 0, 255, {200, 200, 200, 255}, {200, 100, 0}},
                      BlendCase{255, 255, 255, 128, {0, 0, 0, 255}, {50, 50, 50}},
                      BlendCase{128, 255, 255, 128, {255, 255, 255, 128}, {107, 139, 139}}));

TEST(Canvas, SamplingSmoothlyStaysInsideTheTexture) {
  eng::Canvas canvas;
  canvas.resize(8, 1);
  // Two texels, black then white, stretched over eight pixels: a ramp held flat at both ends
  // rather than wrapping round to the other texel.
  const eng::TextureId texture = canvas.createTexture(2, 1);
  const std::uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
  canvas.updateTexture(texture, {0, 0, 2, 1}, texels, 8);
  const Vertex v[] = {corner(0, 0, 255, 0, 0), corner(8, 0, 255, 1, 0), corner(8, 1, 255, 1, 1),
                      corner(0, 1, 255, 0, 1)};
  quad(canvas, texture, v);
  EXPECT_EQ(at(canvas, 0, 0).r, 0);
  EXPECT_EQ(at(canvas, 1, 0).r, 0);
  EXPECT_EQ(at(canvas, 6, 0).r, 255);
  EXPECT_EQ(at(canvas, 7, 0).r, 255);
  for (int x = 1; x < 7; ++x) EXPECT_LE(at(canvas, x, 0).r, at(canvas, x + 1, 0).r);
  EXPECT_NEAR(at(canvas, 3, 0).r, 96, 2);
}

struct SamplingCase {
  const char* what;
  // A parallelogram's corners clockwise from the first, the fourth making it up; texture
  // coordinates at the first and the third, running along its sides.
  float x[3], y[3];
  float u0, v0, u1, v1;
};

void PrintTo(const SamplingCase& c, std::ostream* out) {
  *out << c.what;
}

class CanvasSampling : public ::testing::TestWithParam<SamplingCase> {};

// Every pixel whose centre is inside shows the texture sampled there as smooth sampling has it:
// the texel centres half a texel in from the edges, held at the edge texels beyond them.
TEST_P(CanvasSampling, EachPixelShowsTheTextureMixedAtItsCentre) {
  const SamplingCase& c = GetParam();
  // Four by three texels, red rising across, green down, blue in a checker.
  constexpr int kW = 4, kH = 3;
  std::uint8_t texels[kW * kH * 4];
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* t = texels + (y * kW + x) * 4;
      t[0] = static_cast<std::uint8_t>(40 + 60 * x);
      t[1] = static_cast<std::uint8_t>(30 + 90 * y);
      t[2] = (x + y) % 2 ? 230 : 20;
      t[3] = 255;
    }
  const auto expected = [&](double u, double v) {
    const double x = std::clamp(u * kW - 0.5, 0.0, kW - 1.0);
    const double y = std::clamp(v * kH - 0.5, 0.0, kH - 1.0);
    const int i = std::min(static_cast<int>(x), kW - 2), j = std::min(static_cast<int>(y), kH - 2);
    const double fx = x - i, fy = y - j;
    double rgb[3];
    for (int k = 0; k < 3; ++k) {
      const auto texel = [&](int tx, int ty) { return texels[(ty * kW + tx) * 4 + k]; };
      rgb[k] = (texel(i, j) * (1 - fx) + texel(i + 1, j) * fx) * (1 - fy) +
               (texel(i, j + 1) * (1 - fx) + texel(i + 1, j + 1) * fx) * fy;
    }
    return Rgb{static_cast<int>(std::lround(rgb[0])), static_cast<int>(std::lround(rgb[1])),
               static_cast<int>(std::lround(rgb[2]))};
  };
  eng::Canvas canvas;
  canvas.resize(320, 40);
  const eng::TextureId texture = canvas.createTexture(kW, kH);
  canvas.updateTexture(texture, {0, 0, kW, kH}, texels, kW * 4);
  const float x3 = c.x[0] + c.x[2] - c.x[1], y3 = c.y[0] + c.y[2] - c.y[1];
  const Vertex v[] = {corner(c.x[0], c.y[0], 255, c.u0, c.v0),
                      corner(c.x[1], c.y[1], 255, c.u1, c.v0),
                      corner(c.x[2], c.y[2], 255, c.u1, c.v1), corner(x3, y3, 255, c.u0, c.v1)};
  quad(canvas, texture, v);
  // Where a pixel centre falls along the two sides from the first corner, 0 to 1 on each.
  const double ax = c.x[1] - c.x[0], ay = c.y[1] - c.y[0], bx = x3 - c.x[0], by = y3 - c.y[0];
  const double det = ax * by - ay * bx;
  int inside = 0, wrong = 0;
  for (int py = 0; py < canvas.height(); ++py)
    for (int px = 0; px < canvas.width(); ++px) {
      const double dx = px + 0.5 - c.x[0], dy = py + 0.5 - c.y[0];
      const double s = (dx * by - dy * bx) / det, t = (ax * dy - ay * dx) / det;
      if (s <= 1e-9 || s >= 1 - 1e-9 || t <= 1e-9 || t >= 1 - 1e-9) continue;
      ++inside;
      const Rgb want = expected(c.u0 + s * (c.u1 - c.u0), c.v0 + t * (c.v1 - c.v0));
      const Rgb got = at(canvas, px, py);
      if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 ||
          std::abs(got.b - want.b) > 2) {
        if (wrong++ < 5)
          ADD_FAILURE() << px << "," << py << " shows " << got.r << "," << got.g << "," << got.b
                        << " for " << want.r << "," << want.g << "," << want.b;
      }
    }
  EXPECT_GT(inside, 5);
  EXPECT_EQ(wrong, 0) << "of " << inside;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CanvasSampling,
    ::testing::Values(
        SamplingCase{"upright, magnified", {2, 26, 26}, {2, 2, 20}, 0, 0, 1, 1},
        SamplingCase{
            "upright, held at the border", {2, 26, 26}, {2, 2, 20}, -0.5f, -0.5f, 1.5f, 1.5f},
        SamplingCase{"turned, magnified", {16, 31, 16}, {1, 16, 31}, 0, 0, 1, 1},
        SamplingCase{
            "turned, held at the border", {16, 31, 16}, {1, 16, 31}, -0.5f, -0.5f, 1.5f, 1.5f},
        SamplingCase{"turned and mirrored", {16, 31, 16}, {1, 16, 31}, 1, 0, 0, 1},
        SamplingCase{"turned, shrunk", {4, 7, 4}, {1, 4, 7}, 0, 0, 1, 1},
        SamplingCase{
            "turned, far beyond the texture", {16, 31, 16}, {1, 16, 31}, -1e6f, 2e6f, 3e6f, -4e6f},
        // The steps along a long span add up to no drift.
        SamplingCase{"a long span, turned a little", {2, 318, 318}, {2, 3, 38}, 0, 0, 1, 1}),
    [](const ::testing::TestParamInfo<SamplingCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

TEST(Canvas, SmoothSamplingOfARegionReachesNoFurtherThanTheRingAroundIt) {
  // A page row: a red region of four texels inside a ring of red copies, then blue neighbours.
  // Stretched twice over, the region's border pixels mix with the ring, never the neighbours.
  eng::Canvas canvas;
  canvas.resize(8, 2);
  const eng::TextureId texture = canvas.createTexture(8, 1);
  std::uint8_t texels[8 * 4] = {};
  for (int x = 0; x < 8; ++x) {
    texels[x * 4] = x < 6 ? 255 : 0;
    texels[x * 4 + 2] = x < 6 ? 0 : 255;
    texels[x * 4 + 3] = 255;
  }
  canvas.updateTexture(texture, {0, 0, 8, 1}, texels, 32);
  const Vertex v[] = {corner(0, 0, 255, 1 / 8.0f, 0), corner(8, 0, 255, 5 / 8.0f, 0),
                      corner(8, 2, 255, 5 / 8.0f, 1), corner(0, 2, 255, 1 / 8.0f, 1)};
  quad(canvas, texture, v);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(at(canvas, x, y).r, 255) << x << "," << y;
      EXPECT_EQ(at(canvas, x, y).b, 0) << x << "," << y;
    }
}

TEST(Canvas, BadGeometryDrawsNothingAndNeverReachesOutside) {
  eng::Canvas canvas;
  canvas.resize(8, 8);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vertex bad[] = {
      corner(1, 1),         corner(6, 6),        corner(3.5f, 3.5f),  // all on one line
      corner(nan, 1),       corner(6, 1),        corner(6, 6),        // not a number
      corner(1, 1),         corner(inf, 1),      corner(6, 6),        // infinitely far
      corner(-1e9f, -1e9f), corner(1e9f, -1e9f), corner(0, 1e9f),     // absurdly far
      corner(20, 20),       corner(30, 20),      corner(30, 30),      // off the output
      corner(-30, 2),       corner(-20, 2),      corner(-20, 6),      // off to the left
  };
  const int indices[] = {0,  1,  2,  3,  4,  5,  6, 7, 8,  9,  10, 11,
                         12, 13, 14, 15, 16, 17, 0, 1, 99, -1, 2,  3};  // indices out of range
  canvas.drawTriangles(0, bad, 18, indices, 24);
  EXPECT_EQ(litPixels(canvas), 0);
  // Texture coordinates that are not numbers sample an edge texel rather than anywhere.
  const eng::TextureId texture = canvas.createTexture(2, 2);
  const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255};
  canvas.updateTexture(texture, {0, 0, 2, 2}, white, 8);
  const Vertex wild[] = {corner(0, 0, 255, nan, inf), corner(8, 1, 255, -inf, 1e30f),
                         corner(2, 8, 255, 3e38f, -3e38f)};
  const int triangle[] = {0, 1, 2};
  canvas.drawTriangles(texture, wild, 3, triangle, 3);
  EXPECT_GT(litPixels(canvas), 0);
  // Writes outside a texture, and unknown textures, are left out.
  const std::vector<std::uint8_t> big(100 * 100 * 4, 255);
  canvas.updateTexture(texture, {-5, -5, 100, 100}, big.data(), 4 * 100);
  canvas.updateTexture(99, {0, 0, 2, 2}, white, 8);
  EXPECT_EQ(canvas.createTexture(0, 5), 0);
  EXPECT_EQ(canvas.createTexture(1 << 20, 1), 0);
}

}  // namespace

TEST(Canvas, ATextureOfManyTilesDrawsTexelForPixelIntoTheCallersRows) {
  // Wider and taller than a tile of texels, each texel its own colour; drawn 1:1, upright and
  // turned a little (each triangle alone), into rows that are longer than the frame.
  constexpr int kW = 150, kH = 40, kStride = 160;
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 5),
                               static_cast<std::uint8_t>((x + y) & 255), 255});
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    eng::Canvas canvas;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(kStride) * kH, 0x12345678u);
    canvas.target(rows.data(), kW, kH, kStride);
    canvas.clear();
    const eng::TextureId texture = canvas.createTexture(kW, kH);
    canvas.updateTexture(texture, {0, 0, kW, kH}, rgba.data(), kW * 4);
    const float skew = turned ? 1e-3f : 0;
    const Vertex v[4] = {corner(0, 0, 255, 0, 0), corner(kW, skew, 255, 1, 0),
                         corner(kW, kH, 255, 1, 1), corner(skew, kH, 255, 0, 1)};
    quad(canvas, texture, v);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t p = rows[static_cast<std::size_t>(y) * kStride + x];
        wrong += (p >> 16 & 255) != static_cast<std::uint32_t>(x) ||
                 (p >> 8 & 255) != static_cast<std::uint32_t>(y * 5) ||
                 (p & 255) != static_cast<std::uint32_t>((x + y) & 255);
      }
      for (int x = kW; x < kStride; ++x)
        wrong += rows[static_cast<std::size_t>(y) * kStride + x] != 0x12345678u;
    }
    EXPECT_EQ(wrong, 0);
  }
}
