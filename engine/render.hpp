// Renderer interface: what a backend must do to show the display tree (textured triangles).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// A picture's pixels: rows pitch bytes apart, each pixel straight RGBA (4 channels), RGB (3,
// opaque) or a coverage (1: white with that alpha, the form glyphs come in).
struct PixelRows {
  const std::uint8_t* data = nullptr;
  int pitch = 0;
  int channels = 4;
};

// Where a decoder puts a picture: its size first, then its rows from the top, a band at a time,
// so that no decoded picture is ever held whole on its way into the atlas.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // Once, before any rows; false ends the decoding there.
  virtual bool begin(int width, int height) = 0;
  // Rows first to first + count - 1.
  virtual void rows(int first, int count, const PixelRows& pixels) = 0;
};

// A picture on its way into a sink a band of rows at a time, across as many calls as it takes,
// so that decoding a large one can be spread over frames.
class PictureDecoding {
 public:
  virtual ~PictureDecoding() = default;
  // Decodes at least rows more rows, or the rest; the sink's begin comes with the first call.
  // False once the bytes turned out bad or the sink refused them; nothing more comes then.
  virtual bool next(int rows) = 0;
  // Every row has gone to the sink.
  virtual bool done() const = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Decodes an image file's bytes into the sink (its size alone where the backend keeps no
  // pixels); false when they are not a whole image. The engine keeps the bytes and decodes them
  // whenever its atlas takes the picture in.
  virtual bool decodeImage(std::string_view bytes, PictureSink& sink) = 0;
  // The same, a band at a time; bytes and sink outlive it. A backend whose decoder cannot stop
  // halfway decodes the whole picture in the first next().
  virtual std::unique_ptr<PictureDecoding> startDecoding(std::string_view bytes, PictureSink& sink);

  // An RGBA texture of the given pixel size, transparent until written, tinted by the vertex
  // colour when drawn. The engine's atlas pages are such textures.
  virtual TextureId createTexture(int width, int height) = 0;
  // Gives a texture back; its id may be handed out again.
  virtual void destroyTexture(TextureId texture) = 0;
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
  // Forgets the frame begun, unpresented: the display keeps the frame before.
  virtual void dropFrame() {}
};

}  // namespace eng
