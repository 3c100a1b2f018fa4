// TrueType metrics, word wrap and glyph rasterization through stb_truetype.
#include "engine/text.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace eng {

// Needs i < s.size() on entry. It always consumes the lead byte, so a caller's loop makes progress
// even on bad input. A byte that should continue the sequence but does not is left unconsumed and
// is decoded afresh by the next call.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || c >= 0xF8) return 0xFFFD;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. E2 88 9E starts as 2, becomes 0x88, then 0x221E, "∞".
  std::uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

namespace {

// A glyph drawn as square cells of ink on a pixel font's grid, for a code point it lacks.
struct StandIn {
  std::vector<std::string> rows;  // from the top, '#' for ink; the last stands on the baseline
  float cell = 0;                 // em
  int columns = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its ink, in cells up from the baseline

  StandIn(const std::vector<std::string>& from, float cellEm) : rows(from), cell(cellEm) {
    const int count = static_cast<int>(rows.size());
    bool any = false;
    for (int r = 0; r < count; ++r) {
      const std::string& row = rows[static_cast<std::size_t>(r)];
      columns = std::max(columns, static_cast<int>(row.size()));
      for (int c = 0; c < static_cast<int>(row.size()); ++c) {
        if (row[static_cast<std::size_t>(c)] != '#') continue;
        const int bottom = count - 1 - r;
        x0 = any ? std::min(x0, c) : c;
        x1 = any ? std::max(x1, c + 1) : c + 1;
        y0 = any ? std::min(y0, bottom) : bottom;
        y1 = any ? std::max(y1, bottom + 1) : bottom + 1;
        any = true;
      }
    }
  }

  // The pixels its ink touches at a pixel size, from the pen on the baseline, y growing
  // downwards: as stb_truetype bounds a glyph.
  void pixelBox(int pixelSize, int& left, int& top, int& right, int& bottom) const {
    const float size = cell * static_cast<float>(pixelSize);
    left = static_cast<int>(std::floor(static_cast<float>(x0) * size));
    top = static_cast<int>(std::floor(static_cast<float>(-y1) * size));
    right = static_cast<int>(std::ceil(static_cast<float>(x1) * size));
    bottom = static_cast<int>(std::ceil(static_cast<float>(-y0) * size));
  }

  // The ink's coverage at a pixel size, as the font's own square pixels would rasterize: each
  // pixel covered by the share of it that cells cover, in the picture of w x h pixels whose
  // top-left corner lies at (left, top) from the pen on the baseline.
  void draw(int pixelSize, int left, int top, int w, int h, std::vector<std::uint8_t>& out) const {
    const float size = cell * static_cast<float>(pixelSize);
    std::vector<float> covered(static_cast<std::size_t>(w) * h, 0);
    const auto overlap = [](float a0, float a1, int pixel) {
      return std::max(0.0f, std::min(a1, pixel + 1.0f) - std::max(a0, static_cast<float>(pixel)));
    };
    const int count = static_cast<int>(rows.size());
    for (int r = 0; r < count; ++r)
      for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
        if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != '#') continue;
        const float cx0 = static_cast<float>(c) * size - static_cast<float>(left);
        const float cy0 = static_cast<float>(r - count) * size - static_cast<float>(top);
        for (int y = std::max(0, static_cast<int>(cy0));
             y < std::min(h, static_cast<int>(std::ceil(cy0 + size))); ++y)
          for (int x = std::max(0, static_cast<int>(cx0));
               x < std::min(w, static_cast<int>(std::ceil(cx0 + size))); ++x)
            covered[static_cast<std::size_t>(y) * w + x] +=
                overlap(cx0, cx0 + size, x) * overlap(cy0, cy0 + size, y);
      }
    out.resize(covered.size());
    for (std::size_t k = 0; k < covered.size(); ++k)
      out[k] = static_cast<std::uint8_t>(std::lround(std::min(covered[k], 1.0f) * 255.0f));
  }
};

}  // namespace

struct Fonts::Face {
  std::string path, shownAs;
  bool tried = false;
  bool ok = false;
  std::string bytes;
  stbtt_fontinfo info{};
  float unitsPerEm = 1;
  int ascent = 0, descent = 0, lineGap = 0;
  int id = 0;  // small and unique, for atlas keys
  std::string fallback;
  std::unordered_map<std::uint32_t, int> glyphIndex;
  std::unordered_map<std::uint32_t, StandIn> standIns;

  // Needs a loaded face. A missing glyph's 0 is cached like any other index.
  int indexOf(std::uint32_t cp) {
    auto it = glyphIndex.find(cp);
    if (it != glyphIndex.end()) return it->second;
    return glyphIndex[cp] = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  }

  bool load() {
    if (tried) return ok;
    tried = true;
    auto data = readWholeFile(path);
    if (!data) {
      report("missing font " + shownAs + "; its texts are not drawn");
      return false;
    }
    bytes = std::move(*data);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(p, 0);
    if (offset < 0 || !stbtt_InitFont(&info, p, offset)) {
      report("undecodable font " + shownAs + "; its texts are not drawn");
      return false;
    }
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ok = true;
    return true;
  }
  float scale(float size) const { return size / unitsPerEm; }

  // The stand-in for a code point the font lacks (glyph index 0), if it has one.
  const StandIn* standInFor(std::uint32_t cp, int index) const {
    if (index != 0) return nullptr;
    auto it = standIns.find(cp);
    return it == standIns.end() ? nullptr : &it->second;
  }
  // In font units: how far a glyph moves the pen, and its ink box (growing upwards; false when
  // it has no ink).
  float advance(std::uint32_t cp, int index) const {
    if (const StandIn* s = standInFor(cp, index))
      return static_cast<float>(s->columns) * s->cell * unitsPerEm;
    int width = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &width, &bearing);
    return static_cast<float>(width);
  }
  bool inkBox(std::uint32_t cp, int index, float& x0, float& y0, float& x1, float& y1) const {
    if (const StandIn* s = standInFor(cp, index)) {
      const float unit = s->cell * unitsPerEm;
      x0 = static_cast<float>(s->x0) * unit;
      y0 = static_cast<float>(s->y0) * unit;
      x1 = static_cast<float>(s->x1) * unit;
      y1 = static_cast<float>(s->y1) * unit;
      return x1 > x0;
    }
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    if (!stbtt_GetGlyphBox(&info, index, &ix0, &iy0, &ix1, &iy1) || ix1 <= ix0 || iy1 <= iy0)
      return false;
    x0 = static_cast<float>(ix0);
    y0 = static_cast<float>(iy0);
    x1 = static_cast<float>(ix1);
    y1 = static_cast<float>(iy1);
    return true;
  }
};

// Defined here, where Face is complete: the map's unique_ptrs cannot delete a type that the header
// only declares.
Fonts::Fonts() = default;
Fonts::~Fonts() = default;

void Fonts::add(const std::string& name, const std::string& path, const std::string& shownAs) {
  auto f = std::make_unique<Face>();
  f->path = path;
  f->shownAs = shownAs.empty() ? path : shownAs;
  f->id = static_cast<int>(faces_.size()) + 1;
  faces_[name] = std::move(f);
}

// The font must already be added, or the call does nothing. The fallback is kept by name and
// looked up at use, so it may be added later.
void Fonts::setFallback(const std::string& name, const std::string& fallback) {
  auto it = faces_.find(name);
  if (it != faces_.end()) it->second->fallback = fallback;
}

void Fonts::setStandIn(const std::string& font, std::uint32_t codepoint,
                       const std::vector<std::string>& rows, float cell) {
  auto it = faces_.find(font);
  if (it != faces_.end()) it->second->standIns.insert_or_assign(codepoint, StandIn(rows, cell));
}

Fonts::Face* Fonts::faceFor(Face* font, std::uint32_t cp, int& index) {
  index = font->indexOf(cp);
  if (index != 0 || font->fallback.empty() || font->standIns.contains(cp)) return font;
  Face* other = face(font->fallback);
  if (!other) return font;
  const int otherIndex = other->indexOf(cp);
  if (otherIndex == 0) return font;
  index = otherIndex;
  return other;
}

// Null means an unknown name or a file that failed to load; each caller has its own answer to
// that.
Fonts::Face* Fonts::face(const std::string& name) {
  auto it = faces_.find(name);
  if (it == faces_.end()) {
    reportOnce("unknown font " + name + "; its texts are not drawn");
    return nullptr;
  }
  return it->second->load() ? it->second.get() : nullptr;
}

// A missing font still lays out, with a plain monospace guess, so touches land somewhere sane.
float Fonts::layoutLine(const std::string& font, float size, std::string_view text,
                        std::vector<PlacedGlyph>* glyphs) {
  Face* f = face(font);
  float pen = 0;
  int previous = 0;
  const Face* previousFace = nullptr;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::uint32_t cp = nextCodepoint(text, i);
    if (!f) {
      if (glyphs) glyphs->push_back({cp, pen});
      pen += size * 0.6f;
      continue;
    }
    int index = 0;
    Face* g = faceFor(f, cp, index);
    const float scale = g->scale(size);
    if (previous && previousFace == g)
      pen += stbtt_GetGlyphKernAdvance(&g->info, previous, index) * scale;
    if (glyphs) glyphs->push_back({cp, pen, g != f});
    pen += g->advance(cp, index) * scale;
    previous = index;
    previousFace = g;
  }
  return pen;
}

float Fonts::measure(const std::string& font, float size, std::string_view text) {
  return layoutLine(font, size, text, nullptr);
}

float Fonts::lineHeight(const std::string& font, float size) {
  Face* f = face(font);
  if (!f) return size * 1.2f;
  // descent is negative below the baseline, so subtracting it adds. With 1600, -400, no gap and
  // 2000 units per em, size 20 gives 20.
  return (f->ascent - f->descent + f->lineGap) * f->scale(size);
}

float Fonts::ascent(const std::string& font, float size) {
  Face* f = face(font);
  if (!f) return size;
  return f->ascent * f->scale(size);
}

bool Fonts::inkBand(const std::string& font, float size, const TextLine& line, float& top,
                    float& bottom) {
  Face* f = face(font);
  if (!f) return false;
  bool any = false;
  for (const PlacedGlyph& placed : line.glyphs) {
    int index = 0;
    Face* g = faceFor(f, placed.codepoint, index);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!g->inkBox(placed.codepoint, index, x0, y0, x1, y1)) continue;
    const float scale = g->scale(size);  // font units grow upwards
    top = any ? std::min(top, -y1 * scale) : -y1 * scale;
    bottom = any ? std::max(bottom, -y0 * scale) : -y0 * scale;
    any = true;
  }
  return any;
}

// Fills lines greedily, with line as the text in progress shared by both lambdas. Even empty text
// yields one line, an empty one.
std::vector<TextLine> Fonts::wrap(const std::string& font, float size, std::string_view text,
                                  float maxWidth) {
  std::vector<TextLine> lines;
  std::string line;
  auto flush = [&] {
    TextLine placed{line, 0, {}};
    // The finished line is laid out as a whole, so its width and pen positions include kerning
    // across words.
    placed.width = layoutLine(font, size, line, &placed.glyphs);
    lines.push_back(std::move(placed));
    line.clear();
  };
  // Starts a line with a word, breaking it between characters when even alone it is too wide.
  auto startLine = [&](std::string_view word) {
    // Expects line to be empty. The first character is accepted however wide it is, which
    // guarantees progress; the last piece stays in line for the next words to join.
    std::size_t k = 0;
    while (k < word.size()) {
      std::size_t next = k;
      nextCodepoint(word, next);
      std::string grown = line + std::string(word.substr(k, next - k));
      if (!line.empty() && measure(font, size, grown) > maxWidth) {
        flush();
        line = std::string(word.substr(k, next - k));
      } else {
        line = std::move(grown);
      }
      k = next;
    }
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view para =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (maxWidth <= 0) {
      line = std::string(para);
    } else {
      std::size_t i = 0;
      bool first = true;
      // The bound includes para.size() so that a trailing space still yields its final empty word.
      // For "a b", i goes 0, 2, 4 and the loop ends.
      while (i <= para.size()) {
        std::size_t sp = para.find(' ', i);
        if (sp == std::string_view::npos) sp = para.size();
        const std::string_view word = para.substr(i, sp - i);
        i = sp + 1;
        // A flag rather than a test for an empty line: a leading space makes the first word empty,
        // and the space must still be added before the second.
        if (first) {
          startLine(word);
          first = false;
        } else if (measure(font, size, line + " " + std::string(word)) <= maxWidth) {
          line += " ";
          line += word;
        } else {
          // The space at the break goes into neither line.
          flush();
          startLine(word);
        }
      }
    }
    flush();
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {

// Coverage of a w x h glyph picture, smoothly sampled at a point in texel units (texel k's
// centre at k), as a quad exactly the picture's size draws it: nothing outside the quad, the
// edge texels stretched to its border.
float sampleCoverage(const std::uint8_t* coverage, int w, int h, float u, float v) {
  // Texel centres lie at whole numbers, so a picture 4 wide spans -0.5 to 3.5.
  if (u < -0.5f || v < -0.5f || u >= static_cast<float>(w) - 0.5f ||
      v >= static_cast<float>(h) - 0.5f)
    return 0;
  // Floor, not truncation: u = -0.25 must give texel -1 with fraction 0.75. Clamping then reads
  // texel 0 on both sides, which stretches the edge.
  const float fu = std::floor(u), fv = std::floor(v);
  const float tu = u - fu, tv = v - fv;
  const int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
  const auto at = [&](int x, int y) {
    return static_cast<float>(coverage[static_cast<std::ptrdiff_t>(std::clamp(y, 0, h - 1)) * w +
                                       std::clamp(x, 0, w - 1)]);
  };
  const float top = at(iu, iv) + (at(iu + 1, iv) - at(iu, iv)) * tu;
  const float bottom = at(iu, iv + 1) + (at(iu + 1, iv + 1) - at(iu, iv + 1)) * tu;
  return (top + (bottom - top) * tv) / 255.0f;
}

// The outline of a glyph: its coverage at the eight offsets of the given reach, composed as
// eight blends of one colour would compose them (the alphas' union, 1 - product of 1 - a), in a
// picture widened by pad on every side.
void outlineCoverage(const std::vector<std::uint8_t>& coverage, int w, int h, float reach, int pad,
                     std::vector<std::uint8_t>& out) {
  const int ow = w + 2 * pad, oh = h + 2 * pad;
  out.assign(static_cast<std::size_t>(ow) * oh, 0);
  // Shortens the diagonal offsets so that all eight lie equally far from the glyph.
  const float d = reach * 0.7071f;
  const float offsets[8][2] = {{reach, 0}, {-reach, 0}, {0, reach}, {0, -reach},
                               {d, d},     {-d, d},     {d, -d},    {-d, -d}};
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      // The share still uncovered. Two copies at half coverage leave 0.25, which is stored as 191.
      float clear = 1;
      for (const auto& o : offsets)
        clear *= 1 - sampleCoverage(coverage.data(), w, h, static_cast<float>(x - pad) - o[0],
                                    static_cast<float>(y - pad) - o[1]);
      out[static_cast<std::size_t>(y) * ow + x] =
          static_cast<std::uint8_t>(std::lround((1 - clear) * 255.0f));
    }
}

}  // namespace

const Fonts::Glyph* Fonts::glyph(Atlas& atlas, const std::string& font, int pixelSize,
                                 const PlacedGlyph& placed, float outline,
                                 const WorkBudget& budget) {
  static const Glyph kNone;
  const std::uint32_t cp = placed.codepoint;
  Face* f = face(font);
  if (f && placed.fallback) f = face(f->fallback);
  if (!f || pixelSize <= 0) return &kNone;
  // An atlas emptied since has let every glyph go; they go back in as they are drawn.
  if (atlas_ != &atlas || filling_ != atlas.filling()) {
    atlas_ = &atlas;
    filling_ = atlas.filling();
    glyphs_.clear();
  }
  // Code points take 21 bits; the outline's eighths of a pixel the 11 above them.
  const std::uint64_t eighths = std::clamp<long>(std::lround(outline * 8), 0, 2047);
  const std::uint64_t key = (static_cast<std::uint64_t>(f->id) << 48) |
                            (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) |
                            (eighths << 21) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) {
    atlas.drawn(it->second.region);
    return &it->second;
  }
  if (!budget.left()) return nullptr;

  Glyph g;
  const float scale = f->scale(static_cast<float>(pixelSize));
  int x0, y0, x1, y1;
  const int index = f->indexOf(cp);
  const StandIn* standIn = f->standInFor(cp, index);
  if (standIn)
    standIn->pixelBox(pixelSize, x0, y0, x1, y1);
  else
    stbtt_GetGlyphBitmapBox(&f->info, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    coverage_.resize(static_cast<std::size_t>(w) * h);
    if (standIn)
      standIn->draw(pixelSize, x0, y0, w, h, coverage_);
    else
      stbtt_MakeGlyphBitmap(&f->info, coverage_.data(), w, h, w, scale, scale, index);
    const std::vector<std::uint8_t>* ink = &coverage_;
    if (eighths > 0) {
      const float reach = static_cast<float>(eighths) / 8;
      const int pad = static_cast<int>(std::ceil(reach)) + 1;
      outlineCoverage(coverage_, w, h, reach, pad, outline_);
      ink = &outline_;
      x0 -= pad;
      y0 -= pad;
      x1 += pad;
      y1 += pad;
      w += 2 * pad;
      h += 2 * pad;
    }
    g.region = atlas.add(w, h, {ink->data(), w, 1});
    atlas.drawn(g.region);
    g.x0 = static_cast<float>(x0);
    g.y0 = static_cast<float>(y0);
    g.x1 = static_cast<float>(x1);
    g.y1 = static_cast<float>(y1);
    g.empty = g.region.texture == 0;
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace eng
