// SDL_Renderer backend: atlas textures, triangle batches, clipping and screenshots.
#include "engine/sdl/sdl_renderer.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/sdl/picture_files.hpp"

namespace eng {

// The engine hands its vertex arrays to SDL_RenderGeometry as they are.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlRenderer::SdlRenderer(SDL_Window* window) : window_(window) {
  renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE)) {
    // SDL's software renderer makes a surface for every blended triangle; ours draws them in
    // place.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (renderer_) {
    // Untextured triangles blend by the draw blend mode, which starts as "none".
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  if (SDL_GetWindowSurface(window)) canvas_ = std::make_unique<Canvas>();
}

SdlRenderer::~SdlRenderer() {
  for (SDL_Texture* t : textures_)
    if (t) SDL_DestroyTexture(t);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

SDL_Texture* SdlRenderer::texture(TextureId id) const {
  return id >= 1 && id <= static_cast<TextureId>(textures_.size()) ? textures_[id - 1] : nullptr;
}

bool SdlRenderer::decodeImage(std::string_view bytes, PictureSink& sink) {
  return decodePicture(bytes, sink);
}

std::unique_ptr<PictureDecoding> SdlRenderer::startDecoding(std::string_view bytes,
                                                            PictureSink& sink) {
  if (auto decoding = startPictureDecoding(bytes, sink)) return decoding;
  return Renderer::startDecoding(bytes, sink);
}

// The engine's own byte order, so pixels go up as they are; SDL converts where a GPU wants
// another.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_RGBA32;

TextureId SdlRenderer::createTexture(int width, int height) {
  if (canvas_) return canvas_->createTexture(width, height);
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) return 0;
  // A new texture's pixels are undefined; what is not yet written must be transparent. Cleared a
  // band of rows at a time, so a page costs no copy of itself in zeros.
  constexpr int kBand = 64;
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>(width) * kBand * 4, 0);
  for (int y = 0; y < height; y += kBand) {
    const SDL_Rect band{0, y, width, std::min(kBand, height - y)};
    SDL_UpdateTexture(t, &band, clear.data(), width * 4);
  }
  // The content is scaled to the window, so sample smoothly rather than by nearest pixel.
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  const auto free = std::find(textures_.begin(), textures_.end(), nullptr);
  if (free == textures_.end()) {
    textures_.push_back(t);
    return static_cast<TextureId>(textures_.size());
  }
  *free = t;
  return static_cast<TextureId>(free - textures_.begin() + 1);
}

void SdlRenderer::destroyTexture(TextureId id) {
  if (canvas_) return canvas_->destroyTexture(id);
  if (SDL_Texture* t = texture(id)) {
    SDL_DestroyTexture(t);
    textures_[static_cast<std::size_t>(id - 1)] = nullptr;
  }
}

void SdlRenderer::updateTexture(TextureId id, const IntRect& area, const std::uint8_t* rgba,
                                int pitch) {
  if (canvas_) return canvas_->updateTexture(id, area, rgba, pitch);
  SDL_Texture* t = texture(id);
  if (!t || area.w <= 0 || area.h <= 0) return;
  const SDL_Rect rect{area.x, area.y, area.w, area.h};
  SDL_UpdateTexture(t, &rect, rgba, pitch);
}

void SdlRenderer::outputSize(int& width, int& height) {
  if (!canvas_) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return;
  }
  // The window's surface follows its size, made anew after a resize.
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  width = surface ? surface->w : canvas_->width();
  height = surface ? surface->h : canvas_->height();
}

// The canvas's opaque 0xAARRGGBB pixels are also what a surface without alpha holds.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ARGB8888;

// A surface in the canvas's own layout is drawn in; any other gets a copy of the canvas's frame.
static bool drawsInPlace(const SDL_Surface& surface) {
  const Uint32 format = surface.format->format;
  return (format == kCanvasFormat || format == SDL_PIXELFORMAT_RGB888) && !SDL_MUSTLOCK(&surface) &&
         surface.pitch % 4 == 0;
}

void SdlRenderer::beginFrame() {
  if (canvas_) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const bool inPlace = surface && drawsInPlace(*surface);
    if (inPlace)
      canvas_->target(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                      surface->pitch / 4);
    else if (surface &&
             (inPlace_ || surface->w != canvas_->width() || surface->h != canvas_->height()))
      canvas_->resize(surface->w, surface->h);
    inPlace_ = inPlace;
    canvas_->clear();
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::setClip(const IntRect* clip) {
  if (canvas_) return canvas_->setClip(clip);
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::drawTriangles(TextureId id, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
  if (canvas_) return canvas_->drawTriangles(id, vertices, vertexCount, indices, indexCount);
  SDL_RenderGeometry(renderer_, texture(id), reinterpret_cast<const SDL_Vertex*>(vertices),
                     vertexCount, indices, indexCount);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  if (canvas_) {
    w = canvas_->width();
    h = canvas_->height();
  } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    return false;
  }
  if (w <= 0 || h <= 0) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!shot) return false;
  const bool read =
      canvas_ ? SDL_ConvertPixels(w, h, kCanvasFormat, canvas_->pixels(), canvas_->stride() * 4,
                                  SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0
              : SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                     shot->pitch) == 0;
  const bool ok =
      read && writePng(path, w, h, static_cast<const std::uint8_t*>(shot->pixels), shot->pitch);
  SDL_FreeSurface(shot);
  return ok;
}

void SdlRenderer::endFrame() {
  if (!canvas_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (inPlace_) {
    if (surface->pixels == canvas_->pixels()) SDL_UpdateWindowSurface(window_);
    return;
  }
  const int w = std::min(surface->w, canvas_->width()), h = std::min(surface->h, canvas_->height());
  if (w <= 0 || h <= 0 ||
      SDL_ConvertPixels(w, h, kCanvasFormat, canvas_->pixels(), canvas_->stride() * 4,
                        surface->format->format, surface->pixels, surface->pitch) != 0)
    return;
  SDL_UpdateWindowSurface(window_);
}

}  // namespace eng
