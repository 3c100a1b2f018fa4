// Atlas pages packed with stb_rect_pack's skyline, which takes pictures one at a time as they
// are drawn. A page cannot give back one picture's room, so it is emptied whole; the largest
// pictures, which would cost the most to decode again, have textures they give back alone.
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
constexpr int kBandBytes = 64 * 1024;
// A large picture put in ahead of its need stays at least this many frames, drawn or not.
constexpr std::uint64_t kAheadFrames = 120;

std::int64_t ringedBytes(int width, int height) {
  return (std::int64_t{width} + 2) * (std::int64_t{height} + 2) * 4;
}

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
  empty();
}

Atlas::~Atlas() {
  for (const auto& p : pages_) renderer_.destroyTexture(p->texture);
  for (const Own& own : owns_) renderer_.destroyTexture(own.texture);
}

bool Atlas::holds(const AtlasRegion& region) const {
  return region.filling == filling_ || std::any_of(owns_.begin(), owns_.end(), [&](const Own& own) {
           return own.stamp == region.filling;
         });
}

void Atlas::empty() {
  for (const auto& p : pages_) renderer_.destroyTexture(p->texture);
  pages_.clear();
  filling_ = ++stamp_;
  held_ = drawing_ = 0;
  const std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize, 255);
  const AtlasRegion block = add(kWhiteSize, kWhiteSize, {white.data(), kWhiteSize, 1});
  white_ = block;
  white_.u0 = white_.u1 = (block.u0 + block.u1) / 2;
  white_.v0 = white_.v1 = (block.v0 + block.v1) / 2;
}

void Atlas::drawn(AtlasRegion& region) {
  if (region.drawn == frame_) return;
  region.drawn = frame_;
  if (region.filling == filling_) {
    drawing_ += ringedBytes(region.width, region.height);
    return;
  }
  for (Own& own : owns_)
    if (own.stamp == region.filling) own.drawn = frame_;
}

// Of the pictures last drawn together, the smallest that alone makes room goes, else the largest:
// a picture that costs more to decode again stays where a smaller one does.
bool Atlas::letGoDrawnBefore(std::uint64_t frame, std::int64_t need) {
  while (held() + need > kMostBytes) {
    const std::int64_t over = held() + need - kMostBytes;
    const auto better = [over](const Own& a, const Own& b) {
      if (a.drawn != b.drawn) return a.drawn < b.drawn;
      if ((a.bytes >= over) != (b.bytes >= over)) return a.bytes >= over;
      return a.bytes >= over ? a.bytes < b.bytes : a.bytes > b.bytes;
    };
    auto least = owns_.end();
    for (auto it = owns_.begin(); it != owns_.end(); ++it)
      if (it->drawn < frame && (least == owns_.end() || better(*it, *least))) least = it;
    if (least == owns_.end()) return false;
    renderer_.destroyTexture(least->texture);
    ownHeld_ -= least->bytes;
    owns_.erase(least);
  }
  return true;
}

void Atlas::beginFrame() {
  const std::int64_t lastFrame = drawing_;
  drawing_ = 0;
  if (!letGoDrawnBefore(frame_, 0) && 5 * (held_ - lastFrame) >= held_) empty();
  ++frame_;
}

void Atlas::makeRoom(int width, int height, const std::vector<int>& shown) {
  const std::int64_t need = ringedBytes(width, height);
  if (held() + need > kMostBytes)
    for (Own& own : owns_)
      if (own.drawn == frame_ && std::find(shown.begin(), shown.end(), own.stamp) == shown.end())
        own.drawn = frame_ - 1;
  // Once between two frames: what went in since has not had a frame to be drawn in. A large
  // picture that finds no room comes with a screen that changes, so what the last frame drew of
  // the page says little of what the next draws: the page goes before the picture comes, rather
  // than a few pictures later with the large one already in, which made the game's peak.
  const bool changing = need >= kOwnBytes;
  if (!letGoDrawnBefore(frame_, need) && emptied_ != frame_ &&
      (changing || 5 * (held_ - drawing_) >= held_)) {
    empty();
    emptied_ = frame_;
  }
}

bool Atlas::fits(int width, int height) const {
  return held() + ringedBytes(width, height) <= kMostBytes;
}

bool Atlas::roomAhead(int width, int height) {
  return letGoDrawnBefore(frame_ > kAheadFrames ? frame_ - kAheadFrames : 0,
                          ringedBytes(width, height));
}

void Atlas::keepAhead(const AtlasRegion& region) {
  for (Own& own : owns_)
    if (own.stamp == region.filling) own.drawn = frame_ + kAheadFrames;
}

namespace {

// A row of a picture as RGBA, ringed by a copy of its first and last pixel.
void ringedRow(const std::uint8_t* in, int width, int channels, std::uint8_t* out) {
  std::uint8_t* px = out + 4;
  for (int x = 0; x < width; ++x, in += channels, px += 4) {
    if (channels == 1) {
      px[0] = px[1] = px[2] = 255;
      px[3] = in[0];
    } else {
      px[0] = in[0];
      px[1] = in[1];
      px[2] = in[2];
      px[3] = channels == 4 ? in[3] : 255;
    }
  }
  std::copy_n(out + 4, 4, out);
  std::copy_n(px - 4, 4, px);
}

}  // namespace

AtlasRegion Atlas::add(int width, int height, const PixelRows& pixels) {
  const AtlasRegion region = place(width, height);
  if (region.texture && pixels.data) put(region, 0, height, pixels);
  return region;
}

AtlasRegion Atlas::placeOwn(int width, int height) {
  const int w = width + 2, h = height + 2;
  // While a frame is drawn, what the last one drew may yet be drawn: it stays, whatever the bound.
  letGoDrawnBefore(frame_ - 1, ringedBytes(width, height));
  const TextureId texture = renderer_.createTexture(w, h);
  AtlasRegion region;
  region.filling = filling_;
  if (!texture) return region;
  owns_.push_back({texture, ++stamp_, ringedBytes(width, height), frame_});
  ownHeld_ += owns_.back().bytes;
  const float su = 1.0f / static_cast<float>(w), sv = 1.0f / static_cast<float>(h);
  region.texture = texture;
  region.filling = owns_.back().stamp;
  region.u0 = su;
  region.v0 = sv;
  region.u1 = static_cast<float>(1 + width) * su;
  region.v1 = static_cast<float>(1 + height) * sv;
  region.x = region.y = 1;
  region.width = width;
  region.height = height;
  return region;
}

AtlasRegion Atlas::place(int width, int height) {
  // A picture that cannot go in is held as nothing, so it is not tried again every frame.
  AtlasRegion none;
  none.filling = filling_;
  if (width <= 0 || height <= 0) return none;
  if (ringedBytes(width, height) >= kOwnBytes) return placeOwn(width, height);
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
    if (!page->place(w, h, x, y)) return none;
  }
  held_ += ringedBytes(width, height);
  letGoDrawnBefore(frame_ - 1, 0);
  const float su = 1.0f / static_cast<float>(page->width),
              sv = 1.0f / static_cast<float>(page->height);
  AtlasRegion region = none;
  region.texture = page->texture;
  region.u0 = static_cast<float>(x + 1) * su;
  region.v0 = static_cast<float>(y + 1) * sv;
  region.u1 = static_cast<float>(x + 1 + width) * su;
  region.v1 = static_cast<float>(y + 1 + height) * sv;
  region.x = x + 1;
  region.y = y + 1;
  region.width = width;
  region.height = height;
  return region;
}

// Rows go up a band at a time with their ring (the first row also above them, the last also
// below, each row's end pixels beside it), so no upload needs a copy of a whole picture.
void Atlas::put(const AtlasRegion& region, int first, int count, const PixelRows& pixels) {
  if (!holds(region) || !region.texture || !pixels.data || first < 0 || count <= 0 ||
      first > region.height - count)
    return;
  const int w = region.width + 2;
  const int top = first == 0 ? -1 : first;
  const int end = first + count == region.height ? region.height + 1 : first + count;
  const int band = std::clamp(kBandBytes / (w * 4), 1, end - top);
  scratch_.resize(static_cast<std::size_t>(w) * band * 4);
  for (int row = top; row < end; row += band) {
    const int rows = std::min(band, end - row);
    for (int i = 0; i < rows; ++i) {
      const int from = std::clamp(row + i, first, first + count - 1) - first;
      ringedRow(pixels.data + static_cast<std::ptrdiff_t>(from) * pixels.pitch, region.width,
                pixels.channels, scratch_.data() + static_cast<std::ptrdiff_t>(i) * w * 4);
    }
    renderer_.updateTexture(region.texture, {region.x - 1, region.y + row, w, rows},
                            scratch_.data(), w * 4);
  }
}

namespace {

// Opaque parts of a picture are found in cells this many texels on a side.
constexpr int kCellShift = 5, kCell = 1 << kCellShift;
// Parts smaller than this on a side hide too little to be worth cutting around; a picture
// keeps its largest few.
constexpr int kSmallestPart = 2 * kCell;
constexpr std::size_t kMostParts = 16;

}  // namespace

bool AtlasPlacer::begin(int width, int height) {
  region = atlas_.place(width, height);
  if (ahead_) atlas_.keepAhead(region);
  across_ = (width + kCell - 1) >> kCellShift;
  down_ = (height + kCell - 1) >> kCellShift;
  seeThrough_.assign(learn_ ? static_cast<std::size_t>(across_) * down_ : 0, false);
  return region.texture != 0;
}

void AtlasPlacer::rows(int first, int count, const PixelRows& pixels) {
  if (!pixels.data) return;  // a backend that keeps no pixels
  atlas_.put(region, first, count, pixels);
  sawPixels_ = true;
  if (!learn_ || pixels.channels == 3) return;
  for (int y = 0; y < count; ++y) {
    const std::uint8_t* row = pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
    const auto cells =
        seeThrough_.begin() + static_cast<std::ptrdiff_t>((first + y) >> kCellShift) * across_;
    for (int x = 0; x < region.width; ++x) {
      auto cell = cells[x >> kCellShift];
      if (cell || pixels.channels == 1 || row[x * 4 + 3] != 255) {
        cell = true;
        x |= kCell - 1;  // the rest of the cell's row need not be looked at
      }
    }
  }
}

bool AtlasPlacer::opaque() const {
  return learn_ && sawPixels_ &&
         std::find(seeThrough_.begin(), seeThrough_.end(), true) == seeThrough_.end();
}

// Runs of opaque cells across that go on unchanged down make the boxes.
std::vector<IntRect> AtlasPlacer::opaqueParts() const {
  std::vector<IntRect> parts;
  if (!sawPixels_ || opaque()) return parts;
  struct Run {
    int x0, x1, y0;
  };
  std::vector<Run> open, still;
  const auto close = [&](const Run& r, int y1) {
    const int x = r.x0 << kCellShift, y = r.y0 << kCellShift;
    const IntRect box{x, y, std::min(r.x1 << kCellShift, region.width) - x,
                      std::min(y1 << kCellShift, region.height) - y};
    if (box.w >= kSmallestPart && box.h >= kSmallestPart) parts.push_back(box);
  };
  const auto seeThrough = [&](int cx, int cy) {
    return seeThrough_[static_cast<std::size_t>(cy) * across_ + cx];
  };
  for (int cy = 0; cy <= down_; ++cy) {
    still.clear();
    for (int cx = 0; cy < down_ && cx < across_;) {
      if (seeThrough(cx, cy)) {
        ++cx;
        continue;
      }
      const int x0 = cx;
      while (cx < across_ && !seeThrough(cx, cy)) ++cx;
      const auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Run& r) { return r.x0 == x0 && r.x1 == cx; });
      still.push_back({x0, cx, same == open.end() ? cy : same->y0});
    }
    for (const Run& r : open)
      if (std::none_of(still.begin(), still.end(),
                       [&](const Run& s) { return s.x0 == r.x0 && s.x1 == r.x1; }))
        close(r, cy);
    std::swap(open, still);
  }
  std::sort(parts.begin(), parts.end(),
            [](const IntRect& a, const IntRect& b) { return a.w * a.h > b.w * b.h; });
  if (parts.size() > kMostParts) parts.resize(kMostParts);
  return parts;
}

}  // namespace eng
