// SDL_Renderer backend: image and glyph textures, triangle batches, clipping and screenshots.
#include "engine/sdl/sdl_renderer.hpp"

#include <SDL_image.h>

#include <cstddef>

namespace eng {

// The engine hands its vertex arrays to SDL_RenderGeometry as they are.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlRenderer::SdlRenderer(SDL_Window* window) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  // Untextured triangles blend by the draw blend mode, which starts as "none".
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

SdlRenderer::~SdlRenderer() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  IMG_Quit();
}

TextureId SdlRenderer::add(SDL_Texture* texture) {
  // The content is scaled to the window, so sample smoothly rather than by nearest pixel.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textures_.push_back(texture);
  return static_cast<TextureId>(textures_.size());
}

SDL_Texture* SdlRenderer::texture(TextureId id) const {
  return id >= 1 && id <= static_cast<TextureId>(textures_.size()) ? textures_[id - 1] : nullptr;
}

ImageInfo SdlRenderer::loadImage(const std::string& path) {
  ImageInfo info;
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) return info;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  info.width = surface->w;
  info.height = surface->h;
  SDL_FreeSurface(surface);
  if (!t) return {};
  info.texture = add(t);
  info.ok = true;
  return info;
}

TextureId SdlRenderer::createAlphaTexture(int width, int height) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) return 0;
  // A new texture's pixels are undefined; glyphs not yet rasterised must be transparent.
  scratch_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  SDL_UpdateTexture(t, nullptr, scratch_.data(), width * 4);
  return add(t);
}

void SdlRenderer::updateAlphaTexture(TextureId id, const IntRect& area,
                                     const std::uint8_t* coverage, int pitch) {
  SDL_Texture* t = texture(id);
  if (!t || area.w <= 0 || area.h <= 0) return;
  coverageToRgba(coverage, pitch, area.w, area.h, scratch_);
  const SDL_Rect rect{area.x, area.y, area.w, area.h};
  SDL_UpdateTexture(t, &rect, scratch_.data(), area.w * 4);
}

void SdlRenderer::outputSize(int& width, int& height) {
  SDL_GetRendererOutputSize(renderer_, &width, &height);
}

void SdlRenderer::beginFrame() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::setClip(const IntRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::drawTriangles(TextureId id, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
  SDL_RenderGeometry(renderer_, texture(id), reinterpret_cast<const SDL_Vertex*>(vertices),
                     vertexCount, indices, indexCount);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!shot) return false;
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                       shot->pitch) == 0 &&
                  IMG_SavePNG(shot, path.c_str()) == 0;
  SDL_FreeSurface(shot);
  return ok;
}

void SdlRenderer::endFrame() {
  SDL_RenderPresent(renderer_);
}

}  // namespace eng
