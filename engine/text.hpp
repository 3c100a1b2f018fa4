// Fonts: the one source of text metrics and line wrapping for every backend, and the glyph atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/atlas.hpp"
#include "engine/frame_clock.hpp"

namespace eng {

// A glyph of a laid-out line: its code point, its pen position from the line's start, and
// whether it comes from the font's fallback (the font itself has no such glyph).
struct PlacedGlyph {
  std::uint32_t codepoint;
  float x;
  bool fallback = false;
};

// A line of laid-out text and its width in content units.
struct TextLine {
  std::string text;
  float width;
  std::vector<PlacedGlyph> glyphs;
};

// Decodes one UTF-8 code point at i and advances i; bad bytes decode as U+FFFD.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

class Fonts {
 public:
  Fonts();
  ~Fonts();

  // Makes a font name known, with its TrueType file; the file is read on first use. Messages
  // call the file shownAs (its resource name), or path when that is empty.
  void add(const std::string& name, const std::string& path, const std::string& shownAs = "");
  // Glyphs a font lacks (and has no stand-in for, below) are taken from another known font.
  void setFallback(const std::string& name, const std::string& fallback);
  // The smallest size texts are laid out at, for a reader who wants larger type; 0 for none.
  // Engine::setMinimumTextSize sets it and lays the texts on the stage out again.
  float minimumSize() const { return minimumSize_; }
  void setMinimumSize(float size) { minimumSize_ = size; }

  // Width of one line of text at a font size in content units (the size is the em height).
  float measure(const std::string& font, float size, std::string_view text);
  float lineHeight(const std::string& font, float size);
  float ascent(const std::string& font, float size);
  // How far a laid-out line's glyphs reach above (top, negative) and below its baseline; false
  // when it has no ink.
  bool inkBand(const std::string& font, float size, const TextLine& line, float& top,
               float& bottom);
  // Breaks text at spaces (and at "\n") into lines no wider than maxWidth; a word wider than
  // maxWidth is broken between characters. maxWidth 0 breaks only at "\n".
  std::vector<TextLine> wrap(const std::string& font, float size, std::string_view text,
                             float maxWidth);

  // One glyph placed for drawing: its place in the atlas, and a quad relative to the pen on the
  // baseline, in pixels.
  struct Glyph {
    AtlasRegion region;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
  };
  // Rasterizes a code point at a pixel size into the given atlas, once while the atlas holds it,
  // and counts it as drawn in this frame. With an outline reach
  // (in pixels) it is the glyph's outline instead: the glyph drawn at eight offsets that far
  // around it, in one picture, so an outlined text costs two quads a glyph rather than nine.
  // Null when it is not in the atlas and the budget is spent.
  const Glyph* glyph(Atlas& atlas, const std::string& font, int pixelSize,
                     const PlacedGlyph& placed, float outline = 0, const WorkBudget& budget = {});
  // Places the glyphs of one line and returns its width; glyphs may be null.
  float layoutLine(const std::string& font, float size, std::string_view text,
                   std::vector<PlacedGlyph>* glyphs);
  // Draws a code point the font lacks in its own pixel style rather than from the fallback: a
  // picture of square cells `cell` em wide, a string a row from the top with '#' for ink, the
  // last row standing on the baseline; its width, blank columns too, is the glyph's advance.
  void setStandIn(const std::string& font, std::uint32_t codepoint,
                  const std::vector<std::string>& rows, float cell);

 private:
  struct Face;
  Face* face(const std::string& name);
  // The face that draws a code point for a font: the font, or its fallback when only that has it.
  Face* faceFor(Face* font, std::uint32_t codepoint, int& index);

  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  float minimumSize_ = 0;
  const Atlas* atlas_ = nullptr;  // the one the glyphs below are in
  int filling_ = 0;               // of that atlas, when they went in
  // By face id, pixel size, outline reach in eighths of a pixel and code point.
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<std::uint8_t> coverage_, outline_;  // one glyph on its way into the atlas
};

}  // namespace eng
