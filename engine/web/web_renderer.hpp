// Browser renderer: the engine's textured triangles drawn with WebGL (1 or 2) on the page's canvas.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render.hpp"

namespace eng {

class WebRenderer : public Renderer {
 public:
  // Draws on the canvas the page names with selector; ok() is false when the browser gives no
  // WebGL context at all.
  explicit WebRenderer(const char* selector);
  ~WebRenderer() override;
  WebRenderer(const WebRenderer&) = delete;
  WebRenderer& operator=(const WebRenderer&) = delete;

  bool ok() const { return program_ != 0; }
  // Frames drawn while unseen cost the page what any frame does, but reach no pixel: a scripted
  // run draws every game frame, while the display shows one of them.
  void setUnseen(bool unseen) { unseen_ = unseen; }
  // Waits until the browser has done what the GL calls of an unseen frame asked.
  void finishUnseen() {
    if (unseen_) glFinish();
  }
  // Builds every GL object and texture again after the browser gave back a lost context (a
  // phone may take it while the page is in the background).
  void restore();

  bool decodeImage(std::string_view bytes, PictureSink& sink) override;
  // PNGs and baseline JPEGs a band at a time, the rest whole.
  std::unique_ptr<PictureDecoding> startDecoding(std::string_view bytes,
                                                 PictureSink& sink) override;
  TextureId createTexture(int width, int height) override;
  void destroyTexture(TextureId texture) override;
  void updateTexture(TextureId texture, const IntRect& area, const std::uint8_t* rgba,
                     int pitch) override;
  void outputSize(int& width, int& height) override;
  void beginFrame() override;
  void setClip(const IntRect* clip) override;
  // Gathered into the frame's buffers; drawn at endFrame.
  void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  // The page shows the canvas itself; a file in the browser's memory would reach no one.
  bool saveScreenshot(const std::string&) override { return false; }
  // Clears, uploads the frame's vertices and indices once, then draws each batch's range: till
  // then the frame has touched no pixel, so a dropped one leaves the page showing the one before.
  void endFrame() override;
  // Forgets what was gathered, drawn or not.
  void dropFrame() override;

 private:
  // A texture with its pixels, so it can be made again; a width of 0 marks a free id.
  struct Texture {
    GLuint name;
    int width, height;
    std::vector<std::uint8_t> rgba;
  };
  // A run of the frame's indices on one texture, under one scissor (GL rows, from the bottom).
  struct Batch {
    GLuint texture;
    bool clipped;
    IntRect scissor;
    int firstIndex, indexCount;
  };

  void setUp();
  static GLuint upload(int width, int height, const std::uint8_t* rgba);

  const char* selector_;
  int context_ = 0;
  bool webgl1_ = false;
  GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLint scaleUniform_ = -1;
  int width_ = 0, height_ = 0;         // of the drawing buffer, at beginFrame
  std::vector<Texture> textures_;      // id n is textures_[n - 1]
  std::vector<std::uint8_t> scratch_;  // an area's rows made tight for an upload
  // The frame so far; kept with their capacity, as are the GL buffers, so a steady frame
  // allocates nothing.
  std::vector<Vertex> vertices_;
  std::vector<GLuint> indices_;
  std::vector<Batch> batches_;
  bool clipped_ = false;
  bool unseen_ = false;
  IntRect scissor_{};
  std::size_t vertexBytes_ = 0, indexBytes_ = 0;  // what the GL buffers hold room for
};

}  // namespace eng
