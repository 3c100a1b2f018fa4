// Atlas pages packed with stb_rect_pack's skyline, which takes pictures one at a time as they
// load.
#include "engine/atlas.hpp"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstddef>

namespace eng {

namespace {

// One page holds every picture and glyph of the game, the widest picture too, so that a screen
// is one batch. The software canvas keeps only what is packed; a GPU, 32 MB, less than a 2048
// page and the widest picture's own page took. Where a renderer cannot make a texture that
// large, pages are the size every renderer can make.
constexpr int kPageWidth = 4096, kPageHeight = 2048, kSmallPage = 2048;
constexpr int kWhiteSize = 4;

}  // namespace

struct Atlas::Page {
  TextureId texture = 0;
  int width = 0, height = 0;
  stbrp_context packer{};
  std::vector<stbrp_node> nodes;

  Page(Renderer& renderer, int w, int h)
      : texture(renderer.createTexture(w, h)), width(w), height(h), nodes(w) {
    stbrp_init_target(&packer, w, h, nodes.data(), static_cast<int>(nodes.size()));
  }

  bool place(int w, int h, int& x, int& y) {
    stbrp_rect r{};
    r.w = w;
    r.h = h;
    if (!stbrp_pack_rects(&packer, &r, 1)) return false;
    x = r.x;
    y = r.y;
    return true;
  }
};

Atlas::Atlas(Renderer& renderer) : renderer_(renderer) {
  const std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize * 4, 255);
  const AtlasRegion block = add(kWhiteSize, kWhiteSize, white.data());
  white_ = {block.texture, (block.u0 + block.u1) / 2, (block.v0 + block.v1) / 2,
            (block.u0 + block.u1) / 2, (block.v0 + block.v1) / 2};
}

Atlas::~Atlas() = default;

AtlasRegion Atlas::add(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0) return {};
  const int w = width + 2, h = height + 2;
  int x = 0, y = 0;
  Page* page = nullptr;
  for (const auto& p : pages_)
    if (p->place(w, h, x, y)) {
      page = p.get();
      break;
    }
  if (!page) {
    auto fresh =
        std::make_unique<Page>(renderer_, std::max(w, kPageWidth), std::max(h, kPageHeight));
    if (fresh->texture == 0)
      fresh = std::make_unique<Page>(renderer_, std::max(w, kSmallPage), std::max(h, kSmallPage));
    pages_.push_back(std::move(fresh));
    page = pages_.back().get();
    if (!page->place(w, h, x, y)) return {};
  }
  if (rgba) {
    scratch_.resize(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
      const int from = std::clamp(row - 1, 0, height - 1);
      const std::uint8_t* in = rgba + static_cast<std::ptrdiff_t>(from) * width * 4;
      std::uint8_t* out = scratch_.data() + static_cast<std::ptrdiff_t>(row) * w * 4;
      std::copy_n(in, 4, out);
      std::copy_n(in, static_cast<std::size_t>(width) * 4, out + 4);
      std::copy_n(in + (width - 1) * 4, 4, out + (w - 1) * 4);
    }
    renderer_.updateTexture(page->texture, {x, y, w, h}, scratch_.data(), w * 4);
  }
  const float su = 1.0f / static_cast<float>(page->width),
              sv = 1.0f / static_cast<float>(page->height);
  return {page->texture, static_cast<float>(x + 1) * su, static_cast<float>(y + 1) * sv,
          static_cast<float>(x + 1 + width) * su, static_cast<float>(y + 1 + height) * sv};
}

}  // namespace eng
