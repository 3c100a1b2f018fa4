// SDL_Renderer backend: atlas textures, triangle batches, clipping and screenshots.
#include "engine/sdl/sdl_renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstddef>

namespace eng {

// The engine hands its vertex arrays to SDL_RenderGeometry as they are.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlRenderer::SdlRenderer(SDL_Window* window) : window_(window) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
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
  const SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  canvas_ = std::make_unique<Canvas>();
  canvas_->resize(surface->w, surface->h);
}

SdlRenderer::~SdlRenderer() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  IMG_Quit();
}

SDL_Texture* SdlRenderer::texture(TextureId id) const {
  return id >= 1 && id <= static_cast<TextureId>(textures_.size()) ? textures_[id - 1] : nullptr;
}

bool SdlRenderer::decodeImage(const std::string& path, DecodedImage& image) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
  SDL_FreeSurface(rgba);
  return true;
}

// The window's own layout, for which SDL has its fast blending blits.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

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
  textures_.push_back(t);
  return static_cast<TextureId>(textures_.size());
}

void SdlRenderer::updateTexture(TextureId id, const IntRect& area, const std::uint8_t* rgba,
                                int pitch) {
  if (canvas_) return canvas_->updateTexture(id, area, rgba, pitch);
  SDL_Texture* t = texture(id);
  if (!t || area.w <= 0 || area.h <= 0) return;
  scratch_.resize(static_cast<std::size_t>(area.w) * area.h * 4);
  SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, kTextureFormat,
                    scratch_.data(), area.w * 4);
  const SDL_Rect rect{area.x, area.y, area.w, area.h};
  SDL_UpdateTexture(t, &rect, scratch_.data(), area.w * 4);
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

void SdlRenderer::beginFrame() {
  if (canvas_) {
    int w = 0, h = 0;
    outputSize(w, h);
    if (w != canvas_->width() || h != canvas_->height()) canvas_->resize(w, h);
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

// The canvas's opaque 0xAARRGGBB pixels are also what a surface without alpha holds.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ARGB8888;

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
  const bool read = canvas_
                        ? SDL_ConvertPixels(w, h, kCanvasFormat, canvas_->pixels(), w * 4,
                                            SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0
                        : SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24,
                                               shot->pixels, shot->pitch) == 0;
  const bool ok = read && IMG_SavePNG(shot, path.c_str()) == 0;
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
  // Claiming the surface's own format where it is ours makes the copy a plain one.
  const Uint32 format = surface->format->format;
  const Uint32 from = format == SDL_PIXELFORMAT_RGB888 ? format : kCanvasFormat;
  const int w = std::min(surface->w, canvas_->width()), h = std::min(surface->h, canvas_->height());
  if (w <= 0 || h <= 0 ||
      SDL_ConvertPixels(w, h, from, canvas_->pixels(), canvas_->width() * 4, format,
                        surface->pixels, surface->pitch) != 0)
    return;
  SDL_UpdateWindowSurface(window_);
}

}  // namespace eng
