// Renderer interface: what a backend must do to show the display tree (textured triangles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

using TextureId = int;  // 0 means "no texture": the triangles take their vertex colour

// Same memory layout as SDL_Vertex, so the desktop backend passes vertices through untouched.
struct Vertex {
  float x, y;  // output pixels
  std::uint8_t r, g, b, a;
  float u, v;
};

struct IntRect {
  int x, y, w, h;
};

struct ImageInfo {
  TextureId texture = 0;
  int width = 0;
  int height = 0;
  bool ok = false;
};

// Coverage as white RGBA with that alpha, the form both GPU backends upload glyphs in; rgba is
// resized to width x height pixels.
void coverageToRgba(const std::uint8_t* coverage, int pitch, int width, int height,
                    std::vector<std::uint8_t>& rgba);

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Decodes an image file into a texture; ok is false when the file is missing or undecodable.
  // The engine calls this once per file and caches the result.
  virtual ImageInfo loadImage(const std::string& path) = 0;

  // A texture of the given pixel size holding 8-bit coverage: drawn as white with that alpha,
  // tinted by the vertex colour. The glyph atlas lives in such textures.
  virtual TextureId createAlphaTexture(int width, int height) = 0;
  virtual void updateAlphaTexture(TextureId texture, const IntRect& area,
                                  const std::uint8_t* coverage, int pitch) = 0;

  // Size of the drawable area in pixels.
  virtual void outputSize(int& width, int& height) = 0;

  virtual void beginFrame() = 0;                  // clears to black
  virtual void setClip(const IntRect* clip) = 0;  // output pixels; nullptr turns clipping off
  virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) = 0;
  // Writes what has been drawn since beginFrame to a PNG file; false when it cannot.
  virtual bool saveScreenshot(const std::string& path) = 0;
  virtual void endFrame() = 0;  // presents
};

}  // namespace eng
