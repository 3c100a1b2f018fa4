// Renderer interface: what a backend must do to show the display tree (textured triangles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

using TextureId = int;  // 0 means "no texture"

// Same memory layout as SDL_Vertex, so the desktop backend passes vertices through untouched.
struct Vertex {
  float x, y;  // output pixels
  std::uint8_t r, g, b, a;
  float u, v;
};

struct IntRect {
  int x, y, w, h;
};

// A decoded image file: its size, and its pixels as straight RGBA rows when the backend draws
// (the headless one keeps the size alone).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Coverage as white RGBA with that alpha, the form glyphs are kept in; rgba is resized to
// width x height pixels.
void coverageToRgba(const std::uint8_t* coverage, int pitch, int width, int height,
                    std::vector<std::uint8_t>& rgba);

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Decodes an image file; false when it is missing or undecodable. The engine calls this once
  // per file and copies the pixels into its atlas.
  virtual bool decodeImage(const std::string& path, DecodedImage& image) = 0;

  // An RGBA texture of the given pixel size, transparent until written, tinted by the vertex
  // colour when drawn. The engine's atlas pages are such textures.
  virtual TextureId createTexture(int width, int height) = 0;
  // Writes straight RGBA rows (pitch in bytes) into an area of the texture.
  virtual void updateTexture(TextureId texture, const IntRect& area, const std::uint8_t* rgba,
                             int pitch) = 0;

  // Size of the drawable area in pixels.
  virtual void outputSize(int& width, int& height) = 0;

  virtual void beginFrame() = 0;                  // clears to black
  virtual void setClip(const IntRect* clip) = 0;  // output pixels; nullptr turns clipping off
  // A triangle whose corners share one texture coordinate is solid: the engine points such
  // triangles at white texels only, so a backend may fill them with their vertex colour.
  virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) = 0;
  // Writes what has been drawn since beginFrame to a PNG file; false when it cannot.
  virtual bool saveScreenshot(const std::string& path) = 0;
  virtual void endFrame() = 0;  // presents
};

}  // namespace eng
