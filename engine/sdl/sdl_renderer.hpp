// Desktop renderer: the engine's textured triangles drawn through a hardware SDL_Renderer, or
// by our own rasteriser into the window's surface where SDL has only its software one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/render.hpp"

namespace eng {

class SdlRenderer : public Renderer {
 public:
  // Draws into the window: a vsynced hardware renderer when there is one, else the canvas on
  // the window's surface. ok() is false when neither can be had (SDL_GetError() says why).
  explicit SdlRenderer(SDL_Window* window);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  bool ok() const { return renderer_ || canvas_; }

  bool decodeImage(std::string_view bytes, PictureSink& sink) override;
  std::unique_ptr<PictureDecoding> startDecoding(std::string_view bytes,
                                                 PictureSink& sink) override;
  TextureId createTexture(int width, int height) override;
  void destroyTexture(TextureId texture) override;
  void updateTexture(TextureId texture, const IntRect& area, const std::uint8_t* rgba,
                     int pitch) override;
  void outputSize(int& width, int& height) override;
  void beginFrame() override;
  void setClip(const IntRect* clip) override;
  void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  bool saveScreenshot(const std::string& path) override;
  void endFrame() override;

 private:
  SDL_Texture* texture(TextureId id) const;

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;  // id n is textures_[n - 1]; null once given back
  std::unique_ptr<Canvas> canvas_;      // instead of the renderer
  bool inPlace_ = false;                // the canvas draws straight into the window's surface
};

}  // namespace eng
