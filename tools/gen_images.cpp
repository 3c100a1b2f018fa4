// Every picture of the game, drawn from simple shapes.
//
// Pixel sizes (w x h), chosen for where the screens show them:
//   title.jpg, sky2.jpg, rememberedBg.png   960 x 640  full screen (the sky is stretched x2)
//   bg.png                                 2333 x 425  RV interior; floor surface at y 405; the
//                                                      glass and the cab's outline are transparent
//   tb.jpg                                  840 x 330  travel map under the 840-wide window
//   cook.png, attack.jpg, eBg.png           520 x 300  station pictures right of the divider
//   cBox.png, cBox2.png                     220 x 200  kitchen clickers (tap area 1.8 x wide)
//   t1.png                                  260 x 150  junkie van, facing left
//   enemy.png                               260 x 130  mob car, facing left
//   cover1.png                              300 x 200  engine clicker
//   player.png, u1-u12, c1-c17, gran.png    100 x 180  standing, feet on the bottom edge, facing
//                                                      right (mirror to face left)
//   rep1-rep6.png                           150 x 150  portraits (dorrin.png 200 x 200)
//   loc1-loc6.png                           110 x 110  town emblems (130 apart on the map)
//   up1-up4.png                             180 x 140  upgrades: cargo, engine, weapons, kitchen
//   i-1-i-8.png                             160 x 160  goods, shown at half scale
//   i-cargo.png                             150 x 150  cargo crate, shown at 0.2
//   bus.png                                 360 x 160  half scale on the title, facing left
//   cloud.png 200 x 100, city.png 300 x 170, mountain.png 420 x 200: bottom edge on the horizon
//   uniBg.png 520 x 220, rememberedImg.png 320 x 120, vorla.png 160 x 56
//   backArrow.png 80 x 100 (points left), MOVE.png 260 x 100 (pad centres at x 60 and 200)
//   mail.png 60 x 44, i-settings.png 56 x 56, time.png and health.png 40 x 40
//   askill.png, eskill.png, cskill.png 32 x 32, zap.png 40 x 48, fire.png 100 x 100
// and, in icons/ beside images/, the web app's icon-192.png and icon-512.png.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gen_assets.hpp"
#include "gen_canvas.hpp"

namespace {

using S = Shape;

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{35, 30, 40};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kSteel{170, 175, 185};
constexpr Rgba kGold{235, 190, 60};
constexpr Rgba kRed{215, 45, 45};
constexpr Rgba kWood{160, 105, 60};
constexpr Rgba kGlass{150, 200, 235};

// Fixed-seed xorshift, so every run draws the same windows, stars and planks.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ % 100000) / 100000.f;
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  uint32_t state_;
};

// The point at an angle (degrees, clockwise from the right) on an ellipse around (cx, cy).
Vec onEllipse(float cx, float cy, float rx, float ry, float degrees) {
  float a = degrees * std::numbers::pi_v<float> / 180;
  return {cx + rx * std::cos(a), cy + ry * std::sin(a)};
}

// ---- Block letters for the logos -------------------------------------------------------------

struct Glyph {
  char letter;
  const char* rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

// Centred on cx; each lit cell is a square of the given size. A shadow is drawn first when its
// colour is not transparent.
void drawWord(const Pen& pen, std::string_view word, float cx, float top, float cell,
              const Paint& paint, Rgba shadow) {
  float x = cx - (word.size() * 6 - 1) * cell / 2;
  for (char ch : word) {
    for (const Glyph& g : kGlyphs) {
      if (g.letter != ch) continue;
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (g.rows[row][col] != '#') continue;
          float x0 = x + col * cell, y0 = top + row * cell;
          if (shadow.a) {
            pen.fill(
                S::box(x0 + cell * 0.3f, y0 + cell * 0.3f, x0 + cell * 1.35f, y0 + cell * 1.35f),
                shadow);
          }
          pen.fill(S::box(x0, y0, x0 + cell + 0.6f, y0 + cell + 0.6f), paint);
        }
      }
    }
    x += 6 * cell;
  }
}

// ---- People ---------------------------------------------------------------------------------

enum class Hair { kBald, kShort, kLong, kSpiky, kBun, kCurly };
enum class Hat { kNone, kCap, kCowboy, kBeanie, kHelmet, kChef, kCrown, kTopHat, kBandana };

struct Look {
  Rgba skin{}, hair{}, shirt{}, pants{}, shoes{};
  Hair hairStyle = Hair::kShort;
  Hat hat = Hat::kNone;
  Rgba hatColor{};
  Rgba jacket = kClear;  // an open jacket over the shirt unless transparent
  Rgba tie = kClear;
  bool beard = false;
  bool glasses = false;
  float height = 1, width = 1;  // body proportions; the feet stay on the bottom edge
};

// Heads are drawn in their own frame: centre (0, 0), radius 19, looking right.
void drawHat(const Pen& p, const Look& l) {
  Rgba c = l.hatColor, dark = shade(c, 0.75f);
  switch (l.hat) {
    case Hat::kNone:
      break;
    case Hat::kCap:
      p.fill(S::box(-20, -24, 18, -7, 11), c);
      p.fill(S::box(8, -12, 32, -6, 3), dark);
      break;
    case Hat::kCowboy:
      p.fill(S::ellipse(0, -12, 34, 5.5f), dark);
      p.fill(S::box(-15, -33, 15, -10, 7), c);
      p.fill(S::box(-15, -17, 15, -13), shade(c, 0.5f));
      break;
    case Hat::kBeanie:
      p.fill(S::box(-20, -28, 20, -6, 13), c);
      p.fill(S::box(-21, -12, 21, -4, 3), dark);
      p.fill(S::circle(0, -29, 5), shade(c, 1.5f));
      break;
    case Hat::kHelmet:
      p.fill(S::box(-22, -27, 22, -5, 17), Paint(shade(c, 1.2f), c, -27, -5));
      p.fill(S::box(-23, -9, 25, -4, 2), dark);
      break;
    case Hat::kChef:
      for (float x : {-9.f, 0.f, 9.f}) p.fill(S::circle(x, -30 + std::abs(x) * 0.3f, 9), c);
      p.fill(S::box(-14, -31, 14, -11, 3), c);
      p.fill(S::box(-15, -16, 15, -9, 2), shade(c, 0.85f));
      break;
    case Hat::kCrown:
      p.fill(
          S::polygon({{-15, -10}, {-17, -34}, {-8, -21}, {0, -37}, {8, -21}, {17, -34}, {15, -10}}),
          c);
      for (float x : {-8.f, 0.f, 8.f}) p.fill(S::circle(x, -15, 2.6f), kRed);
      break;
    case Hat::kTopHat:
      p.fill(S::box(-13, -40, 13, -14, 3), c);
      p.fill(S::box(-13, -21, 13, -16), kRed);
      p.fill(S::box(-22, -17, 22, -12, 2), dark);
      break;
    case Hat::kBandana:
      p.fill(S::box(-20, -22, 19, -8, 9), c);
      p.fill(S::polygon({{-17, -14}, {-30, -6}, {-27, -19}}), dark);
      for (float x : {-10.f, 0.f, 10.f}) p.fill(S::circle(x, -15, 1.8f), kWhite);
      break;
  }
}

void drawHead(const Pen& p, const Look& l) {
  switch (l.hairStyle) {
    case Hair::kBald:
      break;
    case Hair::kLong:
      p.fill(S::box(-22, -10, 6, 30, 9), l.hair);
      p.fill(S::circle(-2, -4, 21), l.hair);
      break;
    case Hair::kSpiky: {
      std::vector<Vec> spikes;
      for (int i = 0; i <= 12; ++i) {
        float r = i % 2 ? 28 : 18;
        spikes.push_back(onEllipse(-3, -4, r, r, 190 + i * 14));
      }
      spikes.push_back({-3, 6});
      p.fill(S::polygon(spikes), l.hair);
      p.fill(S::circle(-3, -4, 20), l.hair);
      break;
    }
    case Hair::kBun:
      p.fill(S::circle(-17, -18, 9), l.hair);
      p.fill(S::circle(-3, -4, 20.5f), l.hair);
      break;
    case Hair::kCurly:
      for (int i = 0; i < 9; ++i) {
        Vec curl = onEllipse(-3, -3, 19, 19, 150 + i * 28);
        p.fill(S::circle(curl.x, curl.y, 8), l.hair);
      }
      break;
    case Hair::kShort:
      p.fill(S::circle(-3, -4, 20.5f), l.hair);
      break;
  }
  p.fill(S::circle(0, 0, 19), l.skin);
  p.fill(S::circle(-9, 3, 4), shade(l.skin, 0.9f));
  if (l.hairStyle != Hair::kBald) p.fill(S::ellipse(1, -14, 16, 6.5f), l.hair);
  Rgba eye{40, 30, 30};
  p.fill(S::circle(6, -2, 2.4f), eye);
  p.fill(S::circle(14, -2, 2.2f), eye);
  p.fill(S::segment(3, -7.5f, 9, -8, 1.8f), shade(l.hair, 0.8f));
  p.fill(S::segment(12, -8, 17, -7.5f, 1.8f), shade(l.hair, 0.8f));
  p.fill(S::ellipse(19, 3, 3.5f, 3), shade(l.skin, 0.88f));
  p.fill(S::circle(6, 6, 3), Rgba{240, 120, 120, 70});
  if (l.beard) p.fill(S::ellipse(5, 10, 15, 9), l.hair);
  p.fill(S::segment(7, 10.5f, 14, 10, 1.8f), l.beard ? shade(l.skin, 0.75f) : Rgba{150, 60, 60});
  if (l.glasses) {
    p.stroke(S::circle(6, -2, 4.5f), 1.5f, kInk);
    p.stroke(S::circle(15, -2, 4.5f), 1.5f, kInk);
    p.fill(S::segment(-8, -3, 1.5f, -2, 1.2f), kInk);
  }
  drawHat(p, l);
}

// Torso with shirt, optional jacket panels and tie, in the frame of a 100-wide figure.
void drawTorso(const Pen& p, const Look& l, float top, float bottom) {
  p.fill(S::box(26, top, 74, bottom, 11), l.shirt);
  p.fill(S::polygon({{44, top}, {56, top}, {50, top + 8}}), l.skin);
  if (l.tie.a) {
    p.fill(
        S::polygon({{48, top + 4}, {52, top + 4}, {55, top + 34}, {50, top + 40}, {45, top + 34}}),
        l.tie);
  }
  if (l.jacket.a) {
    p.fill(S::box(26, top, 43, bottom + 2, 9), l.jacket);
    p.fill(S::box(57, top, 74, bottom + 2, 9), l.jacket);
  }
}

void drawFigure(Canvas& c, const Look& l) {
  Pen p(c, 50 - 50 * l.width, 180 * (1 - l.height), l.width, l.height);
  Rgba sleeve = shade(l.jacket.a ? l.jacket : l.shirt, 0.85f);
  p.fill(S::box(31, 114, 48.5f, 174, 5), l.pants);
  p.fill(S::box(51.5f, 114, 69, 174, 5), l.pants);
  p.fill(S::box(28, 167, 52, 180, 5), l.shoes);
  p.fill(S::box(50, 167, 77, 180, 5), l.shoes);
  p.fill(S::box(15, 70, 29, 116, 7), sleeve);
  p.fill(S::box(71, 70, 85, 116, 7), sleeve);
  p.fill(S::circle(22, 118, 6.5f), l.skin);
  p.fill(S::circle(78, 118, 6.5f), l.skin);
  p.fill(S::box(43, 56, 57, 72, 3), shade(l.skin, 0.9f));
  drawTorso(p, l, 66, 120);
  p.fill(S::box(27, 112, 73, 119, 2), shade(l.pants, 0.55f));
  p.fill(S::box(46, 112.5f, 54, 118.5f, 1), kGold);
  drawHead(p.then(50, 46, 1, 1), l);
}

// Head and shoulders on a rounded card, for any square canvas.
void drawPortrait(Canvas& c, const Look& l, Rgba backdrop) {
  float u = c.width() / 100.f;
  Pen p(c, 0, 0, u, u);
  p.fill(S::box(0, 0, 100, 100, 14), Paint(shade(backdrop, 1.3f), backdrop, 0, 100));
  p.fill(S::box(42, 60, 58, 84, 4), shade(l.skin, 0.9f));
  drawTorso(p.then(-30, 2, 1.6f, 1), l, 78, 130);
  drawHead(p.then(50, 50, 1.25f, 1.25f), l);
  p.stroke(S::box(1.5f, 1.5f, 98.5f, 98.5f, 13), 3, shade(backdrop, 0.6f));
}

constexpr Rgba kSkinLight{245, 205, 170}, kSkinTan{225, 170, 120}, kSkinBrown{170, 110, 70},
    kSkinDark{110, 70, 45};
constexpr Rgba kBrownHair{95, 60, 35}, kBlackHair{35, 30, 30}, kBlonde{235, 200, 110},
    kGreyHair{190, 190, 195}, kRedHair{190, 80, 40};
constexpr Rgba kJeans{55, 85, 150}, kKhaki{175, 150, 100}, kBlack{40, 40, 45}, kOlive{95, 110, 60};

Look dressedPlayer(Look l) {
  l.skin = kSkinLight;
  l.hair = kBrownHair;
  return l;
}

// Row 2 is also the plain player figure.
const Look kOutfits[12] = {
    dressedPlayer({.shirt = kWhite, .pants = kJeans, .shoes = {230, 80, 60}}),
    dressedPlayer({.shirt = {210, 60, 50},
                   .pants = kJeans,
                   .shoes = kWhite,
                   .hat = Hat::kCap,
                   .hatColor = {40, 110, 200}}),
    dressedPlayer(
        {.shirt = kWhite, .pants = kBlack, .shoes = kBlack, .jacket = kBlack, .tie = kRed}),
    dressedPlayer({.shirt = kWhite,
                   .pants = {120, 120, 130},
                   .shoes = kBlack,
                   .hat = Hat::kChef,
                   .hatColor = kWhite}),
    dressedPlayer({.shirt = kOlive,
                   .pants = shade(kOlive, 0.8f),
                   .shoes = {70, 55, 40},
                   .hat = Hat::kHelmet,
                   .hatColor = kOlive}),
    dressedPlayer({.shirt = {215, 185, 130},
                   .pants = kJeans,
                   .shoes = {120, 70, 40},
                   .hat = Hat::kCowboy,
                   .hatColor = {150, 95, 50},
                   .jacket = {140, 85, 45}}),
    dressedPlayer({.shirt = {130, 130, 140},
                   .pants = kBlack,
                   .shoes = kBlack,
                   .hat = Hat::kBandana,
                   .hatColor = kRed,
                   .jacket = {30, 30, 35}}),
    dressedPlayer({.shirt = {245, 130, 30},
                   .pants = {245, 130, 30},
                   .shoes = kWhite,
                   .hat = Hat::kHelmet,
                   .hatColor = kWhite}),
    dressedPlayer({.shirt = {230, 70, 160},
                   .pants = {240, 230, 210},
                   .shoes = {200, 160, 110},
                   .hat = Hat::kCowboy,
                   .hatColor = {225, 200, 130}}),
    dressedPlayer({.shirt = {250, 220, 90},
                   .pants = {110, 40, 140},
                   .shoes = kGold,
                   .hat = Hat::kCrown,
                   .hatColor = kGold,
                   .jacket = {130, 40, 160}}),
    dressedPlayer({.shirt = {170, 210, 240},
                   .pants = {70, 70, 80},
                   .shoes = kBlack,
                   .jacket = {245, 245, 245},
                   .glasses = true}),
    dressedPlayer({.shirt = {200, 60, 60},
                   .pants = {100, 100, 110},
                   .shoes = {90, 60, 40},
                   .hat = Hat::kBeanie,
                   .hatColor = {60, 170, 170},
                   .jacket = {40, 90, 170}}),
};

// c1..c17 and gran, in roster order.
const Look kCrew[18] = {
    {.skin = kSkinTan,
     .hair = kRedHair,
     .shirt = {40, 40, 45},
     .pants = kOlive,
     .shoes = kBlack,
     .hairStyle = Hair::kLong},
    {.skin = kSkinLight,
     .hair = kBlonde,
     .shirt = kWhite,
     .pants = {60, 60, 70},
     .shoes = kBlack,
     .hairStyle = Hair::kBun,
     .jacket = {240, 240, 240}},
    {.skin = kSkinBrown,
     .hair = kBlackHair,
     .shirt = {60, 70, 60},
     .pants = kKhaki,
     .shoes = {80, 60, 40},
     .hairStyle = Hair::kBald,
     .beard = true,
     .width = 1.18f},
    {.skin = kSkinLight,
     .hair = kBrownHair,
     .shirt = {230, 230, 220},
     .pants = {40, 80, 160},
     .shoes = kBlack,
     .hat = Hat::kCap,
     .hatColor = {230, 130, 30},
     .jacket = {40, 80, 160}},
    {.skin = kSkinTan,
     .hair = kGreyHair,
     .shirt = {150, 40, 40},
     .pants = kJeans,
     .shoes = {90, 60, 40},
     .hat = Hat::kBeanie,
     .hatColor = {60, 60, 70},
     .beard = true},
    {.skin = kSkinLight,
     .hair = {150, 110, 70},
     .shirt = {200, 170, 120},
     .pants = {110, 80, 50},
     .shoes = {90, 55, 30},
     .hat = Hat::kCowboy,
     .hatColor = {170, 130, 80}},
    {.skin = kSkinDark,
     .hair = kBlackHair,
     .shirt = {230, 220, 190},
     .pants = kBlack,
     .shoes = kBlack,
     .hat = Hat::kCowboy,
     .hatColor = kBlack,
     .jacket = {90, 60, 40},
     .height = 1.02f},
    {.skin = kSkinLight,
     .hair = {240, 110, 170},
     .shirt = {250, 200, 60},
     .pants = {60, 150, 200},
     .shoes = kWhite,
     .hairStyle = Hair::kCurly,
     .height = 0.92f},
    {.skin = kSkinTan,
     .hair = kBlackHair,
     .shirt = {240, 240, 230},
     .pants = {120, 80, 50},
     .shoes = {70, 40, 25},
     .jacket = {140, 90, 55},
     .tie = {40, 90, 60}},
    {.skin = kSkinLight,
     .hair = kBlonde,
     .shirt = {240, 100, 170},
     .pants = kWhite,
     .shoes = {240, 100, 170},
     .hairStyle = Hair::kLong,
     .height = 0.95f},
    {.skin = kSkinLight,
     .hair = kBlackHair,
     .shirt = {200, 40, 40},
     .pants = kBlack,
     .shoes = kBlack,
     .hairStyle = Hair::kSpiky,
     .jacket = {25, 25, 30}},
    {.skin = kSkinTan,
     .hair = kGreyHair,
     .shirt = kWhite,
     .pants = {30, 40, 80},
     .shoes = kBlack,
     .hat = Hat::kCap,
     .hatColor = {30, 40, 80},
     .jacket = {30, 40, 80},
     .beard = true},
    {.skin = kSkinBrown,
     .hair = kGreyHair,
     .shirt = {150, 190, 230},
     .pants = {90, 90, 95},
     .shoes = {70, 40, 25},
     .hairStyle = Hair::kBald,
     .jacket = kWhite,
     .glasses = true},
    {.skin = kSkinTan,
     .hair = kBrownHair,
     .shirt = {235, 235, 225},
     .pants = kJeans,
     .shoes = {60, 45, 35},
     .hat = Hat::kBandana,
     .hatColor = {40, 60, 170},
     .beard = true,
     .width = 1.15f},
    {.skin = kSkinLight,
     .hair = kGreyHair,
     .shirt = {120, 40, 50},
     .pants = kKhaki,
     .shoes = {90, 60, 40},
     .glasses = true,
     .height = 0.97f},
    {.skin = kSkinDark,
     .hair = kBlackHair,
     .shirt = kOlive,
     .pants = kOlive,
     .shoes = kBlack,
     .hat = Hat::kHelmet,
     .hatColor = {80, 95, 50},
     .width = 1.08f},
    {.skin = kSkinBrown,
     .hair = kBlackHair,
     .shirt = {60, 170, 90},
     .pants = {50, 50, 60},
     .shoes = kWhite,
     .hairStyle = Hair::kCurly},
    {.skin = kSkinLight,
     .hair = kGreyHair,
     .shirt = {150, 90, 170},
     .pants = {110, 110, 120},
     .shoes = {120, 80, 60},
     .hairStyle = Hair::kBun,
     .jacket = {150, 90, 170},
     .glasses = true,
     .height = 0.86f,
     .width = 0.95f},
};

// The six towns' representatives, then the news anchor.
const Look kReps[7] = {
    {.skin = kSkinLight,
     .hair = kBrownHair,
     .shirt = kWhite,
     .hat = Hat::kTopHat,
     .hatColor = kBlack,
     .jacket = {50, 70, 130},
     .tie = kRed},
    {.skin = kSkinBrown, .hair = kBlackHair, .shirt = {240, 150, 60}, .hairStyle = Hair::kCurly},
    {.skin = kSkinTan,
     .hair = kGreyHair,
     .shirt = {90, 90, 100},
     .hat = Hat::kHelmet,
     .hatColor = {240, 200, 40},
     .beard = true},
    {.skin = kSkinLight,
     .hair = kRedHair,
     .shirt = {30, 40, 80},
     .hat = Hat::kCap,
     .hatColor = kWhite,
     .beard = true},
    {.skin = kSkinDark,
     .hair = kBlackHair,
     .shirt = {60, 120, 60},
     .hairStyle = Hair::kLong,
     .glasses = true},
    {.skin = kSkinTan,
     .hair = kBlackHair,
     .shirt = {200, 170, 120},
     .hat = Hat::kCowboy,
     .hatColor = {120, 80, 40}},
    {.skin = kSkinLight,
     .hair = kBlackHair,
     .shirt = kWhite,
     .jacket = {60, 60, 70},
     .tie = {40, 120, 200},
     .glasses = true},
};

const Rgba kRepBackdrops[7] = {{120, 170, 230}, {250, 180, 90},  {160, 160, 170}, {80, 140, 200},
                               {120, 190, 110}, {230, 200, 130}, {200, 60, 60}};

// ---- Things ---------------------------------------------------------------------------------

// An elliptic arc from angle a0 to a1 (degrees, clockwise from the right), as a thick line.
void drawArc(const Pen& p, float cx, float cy, float rx, float ry, float a0, float a1, float width,
             Rgba c) {
  constexpr int kSteps = 16;
  auto at = [&](int i) { return onEllipse(cx, cy, rx, ry, a0 + (a1 - a0) * i / kSteps); };
  for (int i = 0; i < kSteps; ++i) {
    Vec u = at(i), v = at(i + 1);
    p.fill(S::segment(u.x, u.y, v.x, v.y, width), c);
  }
}

// A wooden crate in a 100-unit square.
void drawCrate(const Pen& p, Rgba wood) {
  Rgba dark = shade(wood, 0.7f);
  p.fill(S::box(4, 4, 96, 96, 6), wood);
  for (float y : {28.f, 50.f, 72.f}) p.fill(S::box(8, y - 1.5f, 92, y + 1.5f), shade(wood, 0.85f));
  p.fill(S::polygon({{12, 20}, {22, 12}, {88, 80}, {78, 88}}), dark);
  p.stroke(S::box(9, 9, 91, 91, 4), 8, dark);
  for (float x : {14.f, 86.f})
    for (float y : {14.f, 86.f}) p.fill(S::circle(x, y, 2.5f), kSteel);
}

// A lightning bolt in a 40 x 48 box.
void drawBolt(const Pen& p, Rgba c) {
  S bolt = S::polygon({{24, 2}, {6, 27}, {18, 27}, {13, 46}, {34, 18}, {22, 18}, {30, 2}});
  p.fill(bolt, c);
  p.stroke(bolt, 2.5f, shade(c, 0.6f));
}

// A cooking pot with a lid, in a 100 x 80 frame (base on y 80).
void drawPot(const Pen& p, Rgba body) {
  p.fill(S::box(-2, 28, 102, 38, 5), shade(body, 0.7f));
  p.fill(S::box(6, 30, 94, 80, 14), Paint(shade(body, 1.2f), shade(body, 0.75f), 30, 80));
  p.fill(S::ellipse(50, 28, 40, 9), shade(body, 0.9f));
  p.fill(S::box(42, 12, 58, 22, 4), kInk);
  p.fill(S::ellipse(24, 50, 6, 14), Rgba{255, 255, 255, 70});
}

// Curling steam above a point, in pen units.
void drawSteam(const Pen& p, float x, float y) {
  for (int i = 0; i < 3; ++i) {
    float cx = x + (i - 1) * 22;
    for (int k = 0; k < 4; ++k) {
      p.fill(S::circle(cx + (k % 2 ? 5 : -5), y - k * 14, 7 - k), Rgba{215, 225, 235, 170});
    }
  }
}

// A medkit box with a red cross, in a 100 x 80 frame.
void drawMedkit(const Pen& p) {
  p.stroke(S::box(34, 2, 66, 20, 6), 6, kInk);
  p.fill(S::box(4, 14, 96, 80, 10), Paint(kWhite, {215, 215, 220}, 14, 80));
  p.stroke(S::box(4, 14, 96, 80, 10), 4, kInk);
  p.fill(S::box(42, 26, 58, 70, 2), kRed);
  p.fill(S::box(28, 40, 72, 56, 2), kRed);
}

struct Gun {
  Rgba body, metal;
  float barrel;  // muzzle x
  int barrels;
  bool scope, curvedMagazine, pump;
};

// A long gun pointing right, centred on (0, 0), about 150 x 60.
void drawGun(const Pen& p, const Gun& g) {
  Rgba metalDark = shade(g.metal, 0.7f), edge = shade(g.body, 0.45f);
  auto piece = [&](const S& shape, Rgba c) {
    p.fill(shape, c);
    p.stroke(shape, 2, edge);
  };
  for (int i = 0; i < g.barrels; ++i)
    piece(S::box(0, -10 + i * 7, g.barrel, -3 + i * 7, 2), g.metal);
  piece(S::polygon({{-76, -9}, {-38, -14}, {-38, 10}, {-76, 24}}), g.body);
  if (g.curvedMagazine) piece(S::polygon({{-6, 6}, {8, 6}, {22, 34}, {8, 41}}), metalDark);
  if (!g.curvedMagazine && !g.pump) piece(S::box(-4, 6, 8, 26, 2), metalDark);
  piece(S::polygon({{-30, 6}, {-17, 6}, {-24, 30}, {-37, 30}}), g.body);
  p.stroke(S::ellipse(-10, 10, 8, 6), 2.5f, edge);
  piece(S::box(-44, -15, 14, 8, 3), g.metal);
  if (g.pump) piece(S::box(16, -4, 48, 11, 3), g.body);
  if (!g.pump && !g.scope) piece(S::box(14, -14, 44, 4, 3), g.body);
  if (g.scope) {
    p.fill(S::box(-22, -19, -14, -14), kInk);
    piece(S::box(-36, -30, 6, -17, 6), kInk);
    p.fill(S::circle(4, -23.5f, 4.5f), kGlass);
  }
  p.fill(S::box(g.barrel - 5, -16, g.barrel, -10), metalDark);
}

void drawPistol(const Pen& p, Rgba body) {
  S slide = S::box(-36, -16, 38, 0, 3);
  S grip = S::polygon({{-36, -2}, {-12, -2}, {-20, 38}, {-44, 34}});
  p.fill(grip, body);
  p.stroke(grip, 2, shade(body, 0.45f));
  p.stroke(S::ellipse(-4, 5, 9, 7), 3, kInk);
  p.fill(slide, Paint(shade(kSteel, 1.1f), shade(kSteel, 0.75f), -16, 0));
  p.stroke(slide, 2, shade(kSteel, 0.45f));
  for (float x = -30; x < -10; x += 5) p.fill(S::box(x, -14, x + 2, -2), shade(kSteel, 0.6f));
  p.fill(S::box(33, -21, 37, -16), kInk);
}

void drawSaw(const Pen& p, Rgba handle) {
  S blade = S::polygon({{-40, -16}, {72, -4}, {72, 12}, {-40, 22}});
  p.fill(blade, Paint(shade(kSteel, 1.2f), shade(kSteel, 0.8f), -16, 22));
  for (float x = -38; x < 70; x += 8) {
    float y = 22 - (x + 40) * 10 / 112;
    p.fill(S::polygon({{x, y - 1}, {x + 8, y - 1}, {x + 4, y + 6}}), shade(kSteel, 0.7f));
  }
  S grip = S::box(-72, -26, -34, 28, 12);
  p.fill(grip, handle);
  p.cut(S::box(-62, -14, -44, 14, 7), kClear);
  for (float y : {-8.f, 8.f}) p.fill(S::circle(-37, y, 3), kGold);
}

void drawMachete(const Pen& p, Rgba handle) {
  S blade = S::polygon({{-20, -9}, {50, -13}, {72, -8}, {76, 2}, {60, 12}, {-20, 9}});
  p.fill(blade, Paint(shade(handle, 1.6f), shade(kSteel, 0.9f), -13, 12));
  p.stroke(blade, 1.5f, shade(kSteel, 0.6f));
  p.fill(S::box(-26, -14, -18, 14, 2), kInk);
  p.fill(S::box(-72, -8, -24, 8, 7), handle);
  for (float x : {-60.f, -46.f, -33.f}) p.fill(S::circle(x, 0, 2.5f), kGold);
}

void drawApple(const Pen& p, Rgba c) {
  p.fill(S::segment(52, 22, 56, 8, 5), Rgba{110, 70, 30});
  p.fill(S::circle(36, 55, 28), Paint(shade(c, 1.1f), shade(c, 0.7f), 25, 85));
  p.fill(S::circle(64, 55, 28), Paint(shade(c, 1.1f), shade(c, 0.7f), 25, 85));
  p.fill(S::ellipse(50, 70, 36, 22), shade(c, 0.8f));
  p.then(64, 16, 1, 1, -30).fill(S::ellipse(0, 0, 14, 6), Rgba{70, 170, 60});
  p.fill(S::ellipse(30, 44, 7, 12), Rgba{255, 255, 255, 110});
}

// Goods pictures in their goods colours, index 1 to 8.
void drawGoods(Canvas& c, int index) {
  Pen p(c, 0, 0, 1.6f, 1.6f);             // a 100-unit square
  Pen gun(c, 80, 82, 1.08f, 1.08f, -28);  // centred, muzzle up and right
  switch (index) {
    case 1:
      drawApple(p.then(0, 4, 1, 1), {235, 70, 70});
      break;
    case 2:
      drawGun(gun, {{200, 100, 250}, {90, 90, 100}, 78, 1, true, false, false});
      break;
    case 3:
      drawSaw(Pen(c, 82, 84, 1.1f, 1.1f, -20), {80, 100, 245});
      break;
    case 4:
      drawMachete(Pen(c, 82, 82, 1.12f, 1.4f, -35), {90, 190, 245});
      break;
    case 5:
      drawGun(gun, {{70, 200, 80}, {110, 110, 120}, 76, 2, false, false, true});
      break;
    case 6:
      drawPistol(Pen(c, 84, 70, 1.6f, 1.6f, -8), {175, 170, 80});
      break;
    case 7:
      drawGun(gun, {{245, 140, 80}, {70, 70, 80}, 72, 1, false, true, false});
      break;
    case 8:
      drawMedkit(p.then(0, 14, 1, 1));
      break;
  }
}

// Upgrade card pictures: 1 cargo, 2 engine, 3 weapons, 4 kitchen.
void drawUpgrade(Canvas& c, int track) {
  const Rgba plates[4] = {{140, 200, 240}, {250, 210, 90}, {240, 120, 110}, {150, 210, 130}};
  Pen p(c);
  Rgba plate = plates[track - 1];
  p.fill(S::box(2, 2, 178, 138, 16), Paint(shade(plate, 1.25f), plate, 2, 138));
  switch (track) {
    case 1:
      drawCrate(p.then(22, 62, 0.62f, 0.62f), kWood);
      drawCrate(p.then(96, 62, 0.62f, 0.62f), shade(kWood, 1.15f));
      drawCrate(p.then(58, 6, 0.62f, 0.62f), shade(kWood, 0.9f));
      break;
    case 2:
      p.fill(S::box(30, 46, 150, 120, 10), Paint(kSteel, shade(kSteel, 0.6f), 46, 120));
      for (float x : {44.f, 76.f, 108.f}) p.fill(S::box(x, 24, x + 28, 52, 5), shade(kSteel, 0.8f));
      drawBolt(p.then(70, 58, 1, 1), kGold);
      break;
    case 3:
      drawGun(p.then(90, 70, 0.95f, 0.95f, -25),
              {{120, 90, 70}, {80, 80, 90}, 76, 1, true, false, false});
      drawGun(p.then(90, 70, -0.95f, 0.95f, -25),
              {{90, 90, 95}, {60, 60, 70}, 72, 1, false, true, false});
      break;
    case 4:
      p.fill(S::box(24, 100, 156, 132, 4), kInk);
      drawPot(p.then(40, 30, 1, 0.9f), {220, 70, 60});
      drawSteam(p, 90, 36);
      break;
  }
  p.stroke(S::box(3, 3, 177, 137, 15), 4, shade(plate, 0.6f));
}

// A saguaro, 28 wide and 52 high around its centre.
void drawCactus(const Pen& p) {
  Rgba green{60, 140, 70};
  p.fill(S::box(-6, -26, 6, 26, 6), green);
  p.fill(S::box(-14, -12, -8, 8, 3), green);
  p.fill(S::box(-14, 3, -2, 8, 2.5f), green);
  p.fill(S::box(8, -18, 14, 0, 3), green);
  p.fill(S::box(2, -5, 14, 0, 2.5f), green);
}

// ---- Emblems and icons ----------------------------------------------------------------------

enum class Emblem { kSkyline, kPalm, kFactory, kAnchor, kPines, kCactus };

// A round town badge; the picture inside sits in a 100-unit square.
void drawEmblem(Canvas& c, Emblem kind, Rgba sky, Rgba ring) {
  float u = c.width() / 100.f;
  Pen p(c, 0, 0, u, u);
  p.fill(S::circle(50, 50, 41), Paint(shade(sky, 1.3f), sky, 10, 90));
  Rgba dark = shade(sky, 0.45f);
  switch (kind) {
    case Emblem::kSkyline: {
      const float tops[] = {48, 30, 40, 22, 44, 34};
      for (int i = 0; i < 6; ++i) {
        float x = 16 + i * 11.5f;
        p.fill(S::box(x, tops[i], x + 10, 84), dark);
        for (float y = tops[i] + 5; y < 78; y += 8) p.fill(S::box(x + 3, y, x + 7, y + 3), kGold);
      }
      break;
    }
    case Emblem::kPalm:
      p.fill(S::circle(64, 46, 14), Rgba{255, 230, 120});
      p.fill(S::box(10, 72, 90, 92), Rgba{60, 120, 190});
      p.fill(S::polygon({{38, 78}, {44, 78}, {50, 36}, {46, 35}}), Rgba{120, 80, 40});
      for (float a : {-150.f, -110.f, -70.f, -30.f, 10.f})
        p.then(48, 36, 1, 1, a).fill(S::ellipse(13, 0, 14, 4), Rgba{40, 140, 60});
      break;
    case Emblem::kFactory:
      p.fill(S::polygon(
                 {{14, 84}, {14, 54}, {30, 44}, {30, 54}, {46, 44}, {46, 54}, {62, 44}, {62, 84}}),
             dark);
      p.fill(S::box(66, 26, 76, 84), dark);
      for (int i = 0; i < 3; ++i)
        p.fill(S::circle(74 + i * 5, 20 - i * 6, 5 + i), Rgba{230, 230, 230, 180});
      for (float x : {20.f, 36.f, 52.f}) p.fill(S::box(x, 64, x + 6, 70), kGold);
      break;
    case Emblem::kAnchor:
      p.stroke(S::circle(50, 24, 6), 4, dark);
      p.fill(S::box(47, 30, 53, 80, 2), dark);
      p.fill(S::box(34, 38, 66, 44, 2), dark);
      drawArc(p, 50, 56, 24, 24, 15, 165, 6, dark);
      p.fill(S::polygon({{18, 56}, {30, 60}, {22, 68}}), dark);
      p.fill(S::polygon({{82, 56}, {70, 60}, {78, 68}}), dark);
      break;
    case Emblem::kPines:
      for (int i = 0; i < 3; ++i) {
        float x = 28 + i * 22, top = i == 1 ? 22 : 34;
        p.fill(S::polygon({{x, top}, {x + 15, 78}, {x - 15, 78}}), Rgba{30, 110, 60});
        p.fill(S::box(x - 3, 76, x + 3, 86), Rgba{100, 65, 35});
      }
      break;
    case Emblem::kCactus:
      p.fill(S::circle(30, 32, 9), Rgba{255, 240, 170});
      p.fill(S::box(10, 76, 90, 92), Rgba{215, 175, 110});
      drawCactus(p.then(50, 56, 1, 1));
      break;
  }
  p.cut(S::outside(S::circle(50, 50, 41)), kClear);
  p.stroke(S::circle(50, 50, 44.5f), 7, ring);
}

enum class Skill { kWeapons, kEngine, kCooking };

// The round skill badges of the crew cards, in the skill colours red, amber and green.
void drawSkillIcon(Canvas& c, Skill skill) {
  Pen p(c, 0, 0, c.width() / 32.f, c.height() / 32.f);
  const Rgba plates[] = {{215, 50, 50}, {240, 165, 20}, {60, 165, 70}};
  Rgba plate = plates[static_cast<int>(skill)];
  p.fill(S::circle(16, 16, 15), plate);
  p.stroke(S::circle(16, 16, 15), 2, shade(plate, 0.6f));
  switch (skill) {
    case Skill::kWeapons:
      p.stroke(S::circle(16, 16, 8), 2.5f, kWhite);
      for (float a : {0.f, 90.f, 180.f, 270.f})
        p.then(16, 16, 1, 1, a).fill(S::segment(4, 0, 12, 0, 2.5f), kWhite);
      break;
    case Skill::kEngine:
      drawBolt(p.then(7, 5, 0.46f, 0.46f), kWhite);
      break;
    case Skill::kCooking:
      for (float x : {11.f, 16.f, 21.f}) p.fill(S::circle(x, 12, 4.5f), kWhite);
      p.fill(S::box(10, 12, 22, 22, 1.5f), kWhite);
      p.fill(S::box(10, 23, 22, 26, 1), kWhite);
      break;
  }
}

void drawMail(Canvas& c) {
  Pen p(c);
  S envelope = S::box(3, 5, 57, 41, 4);
  p.fill(envelope, Paint(kWhite, {220, 225, 235}, 5, 41));
  p.fill(S::polygon({{5, 8}, {55, 8}, {30, 27}}), Rgba{200, 210, 225});
  p.stroke(envelope, 2.5f, {90, 100, 120});
  p.fill(S::segment(6, 9, 30, 27, 2), Rgba{90, 100, 120});
  p.fill(S::segment(54, 9, 30, 27, 2), Rgba{90, 100, 120});
}

void drawGear(Canvas& c) {
  Pen p(c);
  Rgba metal{200, 205, 215};
  for (int i = 0; i < 8; ++i)
    p.then(28, 28, 1, 1, i * 45.f).fill(S::box(-5, -26, 5, -14, 2), metal);
  p.fill(S::circle(28, 28, 18), metal);
  p.stroke(S::circle(28, 28, 11), 3, shade(metal, 0.75f));
  p.cut(S::circle(28, 28, 7), kClear);
}

void drawClock(Canvas& c) {
  Pen p(c);
  p.fill(S::circle(20, 20, 18), kWhite);
  p.stroke(S::circle(20, 20, 17), 3, {70, 130, 210});
  for (int i = 0; i < 12; i += 3)
    p.then(20, 20, 1, 1, i * 30.f).fill(S::circle(0, -12, 1.6f), kInk);
  p.fill(S::segment(20, 20, 20, 9, 2.5f), kInk);
  p.fill(S::segment(20, 20, 28, 22, 2.5f), kInk);
}

void drawHeart(Canvas& c) {
  Pen p(c);
  Rgba red{230, 50, 70};
  p.fill(S::circle(13, 15, 9), red);
  p.fill(S::circle(27, 15, 9), red);
  p.fill(S::polygon({{5.5f, 19}, {34.5f, 19}, {20, 36}}), red);
  p.fill(S::ellipse(11, 12, 3, 4), Rgba{255, 255, 255, 140});
}

void drawFlame(const Pen& p) {
  const Rgba layers[] = {{215, 40, 30}, {245, 130, 30}, {255, 220, 80}};
  for (int i = 0; i < 3; ++i) {
    float s = 1 - i * 0.28f;
    Pen l = p.then(50, 96, s, s);
    l.fill(S::circle(0, -32, 30), layers[i]);
    l.fill(S::polygon({{-29, -38}, {-8, -92}, {2, -70}, {14, -96}, {29, -38}}), layers[i]);
  }
}

// Left-pointing chevron arrow; the bars turn it as they need.
void drawBackArrow(Canvas& c) {
  Pen p(c);
  S arrow = S::polygon({{8, 50}, {46, 10}, {46, 34}, {74, 34}, {74, 66}, {46, 66}, {46, 90}});
  p.fill(arrow, kWhite);
  p.stroke(arrow, 3, {40, 60, 90});
}

void drawMovePads(Canvas& c) {
  Pen p(c);
  for (float x : {60.f, 200.f}) {
    p.fill(S::circle(x, 50, 44), Rgba{0, 0, 0, 110});
    p.stroke(S::circle(x, 50, 42), 4, Rgba{255, 255, 255, 220});
    Pen arrow = p.then(x, 50, x < 100 ? -1.f : 1.f, 1);
    arrow.fill(S::polygon({{-14, -22}, {20, 0}, {-14, 22}}), Rgba{255, 255, 255, 235});
  }
}

struct Vehicle {
  std::vector<Vec> body;  // side view, front to the left
  std::vector<std::vector<Vec>> windows;
  std::vector<float> wheels;  // centre x of each wheel; wheels touch the bottom edge
  float wheelRadius;
  Rgba paint, trim;
  float stripeTop, stripeBottom;
  int rust;     // patches of a neglected junker
  bool gunner;  // a mobster leaning out of the rear window
};

void drawVehicle(Canvas& c, const Vehicle& v) {
  Pen p(c);
  S body = S::polygon(v.body);
  float top = body.lo().y, axle = c.height() - v.wheelRadius;
  p.fill(body, Paint(shade(v.paint, 1.25f), shade(v.paint, 0.8f), top, axle));
  p.fill(S::box(0, v.stripeTop, c.width(), v.stripeBottom), v.trim);
  Random random(static_cast<uint32_t>(c.width() * 31 + v.rust));
  for (int i = 0; i < v.rust; ++i) {
    p.fill(S::ellipse(random.range(20, c.width() - 20.f), random.range(top + 20, axle),
                      random.range(6, 16), random.range(4, 10)),
           Rgba{120, 60, 30, 170});
  }
  for (const auto& window : v.windows) {
    S glass = S::polygon(window);
    p.fill(glass, Paint(shade(kGlass, 1.2f), shade(kGlass, 0.7f), glass.lo().y, glass.hi().y));
    p.stroke(glass, 2, shade(v.paint, 0.5f));
  }
  p.cut(S::outside(body), kClear);
  p.stroke(body, 2.5f, shade(v.paint, 0.45f));
  p.fill(S::ellipse(v.body.front().x + 6, axle - 18, 5, 6), Rgba{255, 230, 120});
  p.fill(S::box(c.width() - 8.f, axle - 30, c.width() - 2.f, axle - 18, 2), kRed);
  for (float x : v.wheels) {
    p.fill(S::circle(x, axle, v.wheelRadius + 3), shade(v.paint, 0.35f));
    p.fill(S::circle(x, axle, v.wheelRadius), Rgba{30, 30, 32});
    p.fill(S::circle(x, axle, v.wheelRadius * 0.5f), kSteel);
    p.fill(S::circle(x, axle, v.wheelRadius * 0.18f), shade(kSteel, 0.6f));
  }
  if (v.gunner) {
    p.fill(S::box(150, 34, 170, 52, 6), kBlack);
    p.fill(S::circle(160, 26, 9), kSkinTan);
    p.fill(S::box(150, 14, 170, 22, 3), kBlack);
    p.fill(S::segment(156, 40, 112, 30, 5), Rgba{70, 70, 75});
    p.fill(S::segment(150, 40, 140, 46, 5), kBlack);
  }
}

void drawCloud(Canvas& c) {
  Pen p(c);
  Paint white(kWhite, {215, 225, 240}, 20, 92);
  for (auto [x, y, r] :
       {std::tuple{52.f, 62.f, 28.f}, {88.f, 44.f, 36.f}, {128.f, 50.f, 30.f}, {158.f, 66.f, 24.f}})
    p.fill(S::circle(x, y, r), white);
  p.fill(S::box(26, 58, 176, 92, 17), white);
}

void drawCity(Canvas& c) {
  Pen p(c);
  Random random(7);
  const float tops[] = {80, 40, 96, 14, 60, 30, 88, 54};
  const float widths[] = {34, 40, 30, 38, 36, 42, 30, 40};
  float x = 4;
  for (int i = 0; i < 8; ++i) {
    Rgba wall = i % 2 ? Rgba{95, 110, 140} : Rgba{120, 135, 165};
    p.fill(S::box(x, tops[i], x + widths[i], 170), Paint(wall, shade(wall, 0.8f), 0, 170));
    for (float y = tops[i] + 8; y < 160; y += 14)
      for (float wx = x + 6; wx < x + widths[i] - 8; wx += 10)
        p.fill(S::box(wx, y, wx + 5, y + 7),
               random.next() < 0.55f ? Rgba{255, 225, 120} : shade(wall, 0.7f));
    if (i == 3) p.fill(S::box(x + 17, 0, x + 20, tops[i]), shade(wall, 0.6f));
    x += widths[i] - 2;
  }
}

void drawMountain(Canvas& c) {
  Pen p(c);
  Rgba rock{140, 120, 115};
  p.fill(S::polygon({{130, 200}, {280, 46}, {418, 200}}), shade(rock, 1.15f));
  p.fill(S::polygon({{280, 46}, {252, 76}, {268, 70}, {282, 82}, {298, 66}, {312, 80}}),
         Rgba{245, 245, 250});
  p.fill(S::polygon({{2, 200}, {165, 8}, {335, 200}}), Paint(rock, shade(rock, 0.7f), 8, 200));
  p.fill(S::polygon({{165, 8}, {124, 58}, {142, 50}, {160, 66}, {180, 48}, {200, 62}}),
         Rgba{250, 250, 255});
}

// A straight road running off to the horizon, its centre line dashed in perspective.
void drawRoad(const Pen& p, float cx, float top, float bottom, float topHalf, float bottomHalf,
              Rgba asphalt) {
  p.fill(S::polygon({{cx - topHalf, top},
                     {cx + topHalf, top},
                     {cx + bottomHalf, bottom},
                     {cx - bottomHalf, bottom}}),
         asphalt);
  for (float t = 0.05f; t < 1; t += 0.16f) {
    float u = t + 0.07f;
    float y0 = top + (bottom - top) * t * t, y1 = top + (bottom - top) * u * u;
    float w0 = 1 + bottomHalf * 0.03f * t, w1 = 1 + bottomHalf * 0.03f * u;
    p.fill(S::polygon({{cx - w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx - w1, y1}}), kGold);
  }
}

void drawSky(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 960, 370), Paint({60, 120, 210}, {195, 228, 250}, 0, 370));
  p.fill(S::box(0, 370, 960, 640), Rgba{110, 165, 85});
  for (float r : {90.f, 66.f}) p.fill(S::circle(840, 100, r), Rgba{255, 245, 200, 50});
  p.fill(S::circle(840, 100, 44), Rgba{255, 245, 205});
}

void drawTitle(Canvas& c) {
  Pen p(c);
  Paint dusk({35, 25, 80}, {245, 130, 80}, 0, 430);
  p.fill(S::box(0, 0, 960, 430), dusk);
  Random random(11);
  for (int i = 0; i < 90; ++i)
    p.fill(S::circle(random.range(0, 960), random.range(0, 260), random.range(0.8f, 2)),
           Rgba{255, 255, 255, static_cast<uint8_t>(random.range(90, 230))});
  p.fill(S::circle(480, 430, 150), Paint({255, 230, 110}, {250, 90, 110}, 280, 430));
  for (float y = 350; y < 430; y += 16) p.cut(S::box(300, y, 660, y + 4 + (y - 350) / 12), dusk);
  p.fill(S::box(0, 0, 960, 430), Paint(withAlpha({35, 25, 80}, 0), {245, 130, 80}, 330, 430));
  p.fill(S::polygon({{0, 430}, {0, 360}, {120, 300}, {230, 380}, {330, 330}, {420, 430}}),
         Rgba{90, 40, 90});
  p.fill(S::polygon({{560, 430}, {660, 340}, {760, 390}, {860, 310}, {960, 370}, {960, 430}}),
         Rgba{90, 40, 90});
  p.fill(S::box(0, 430, 960, 640), Paint({120, 60, 90}, {60, 30, 60}, 430, 640));
  drawRoad(p, 480, 430, 640, 10, 340, {50, 45, 60});
  Paint gold({255, 240, 120}, {250, 150, 40}, 56, 236);
  drawWord(p, "RV", 480, 56, 12, gold, {60, 20, 60});
  drawWord(p, "HUSTLE", 480, 152, 12, gold, {60, 20, 60});
}

void drawRememberedBg(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 960, 640), Paint({40, 40, 90}, {15, 15, 40}, 0, 640));
  for (int i = 0; i < 24; ++i)
    p.then(480, 170, 1, 1, i * 15.f)
        .fill(S::polygon({{0, 0}, {-40, -900}, {40, -900}}), Rgba{255, 190, 60, 45});
  p.fill(S::circle(480, 170, 130), Rgba{255, 200, 90, 50});
  p.fill(S::circle(480, 170, 80), Rgba{255, 210, 110, 50});
}

void drawRememberedImg(Canvas& c) {
  Pen p(c);
  Rgba ribbon{200, 40, 50};
  for (float side : {-1.f, 1.f}) {
    Pen half = p.then(160, 0, side, 1);
    half.fill(S::polygon({{40, 44}, {150, 50}, {136, 72}, {150, 94}, {40, 88}}),
              shade(ribbon, 0.8f));
    for (int i = 0; i < 5; ++i)
      half.then(52 + i * 14, 92 - i * 13, 1, 1, -50 + i * 14)
          .fill(S::ellipse(0, 0, 10, 4.5f), Rgba{80, 160, 70});
  }
  p.fill(S::box(70, 40, 250, 92, 6), ribbon);
  p.fill(S::circle(160, 62, 46), Paint({255, 230, 120}, {210, 150, 40}, 16, 108));
  p.stroke(S::circle(160, 62, 40), 3, {170, 120, 30});
  std::vector<Vec> star;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? 13 : 30;
    star.push_back(onEllipse(160, 64, r, r, -90 + i * 36));
  }
  p.fill(S::polygon(star), Rgba{255, 250, 220});
}

void drawWardrobe(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 520, 190), Paint({110, 85, 150}, {70, 50, 105}, 0, 190));
  for (float x = 0; x < 520; x += 40) p.fill(S::box(x, 0, x + 18, 190), Rgba{255, 255, 255, 14});
  p.fill(S::box(0, 182, 520, 220), Paint({150, 100, 60}, {100, 65, 40}, 182, 220));
  p.fill(S::ellipse(260, 200, 220, 16), Rgba{255, 240, 200, 60});
  p.fill(S::ellipse(260, 60, 200, 90), Rgba{255, 240, 200, 22});
}

void drawMap(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 840, 330), Paint({240, 225, 185}, {215, 195, 150}, 0, 330));
  for (float x = 0; x < 840; x += 60) p.fill(S::box(x, 0, x + 1.5f, 330), Rgba{120, 90, 60, 40});
  for (float y = 0; y < 330; y += 60) p.fill(S::box(0, y, 840, y + 1.5f), Rgba{120, 90, 60, 40});
  Random random(5);
  for (int i = 0; i < 14; ++i) {
    float x = random.range(20, 820), y = random.range(220, 310);
    p.fill(S::polygon({{x, y - 16}, {x + 14, y + 8}, {x - 14, y + 8}}), Rgba{150, 120, 80, 120});
  }
  Vec last{0, 160};
  for (float x = 20; x <= 840; x += 20) {
    Vec next{x, 160 + 26 * std::sin(x / 90)};
    if (static_cast<int>(x / 20) % 2)
      p.fill(S::segment(last.x, last.y, next.x, next.y, 5), Rgba{150, 70, 40});
    last = next;
  }
  p.stroke(S::circle(770, 60, 28), 3, {120, 80, 50});
  p.fill(S::polygon({{770, 26}, {778, 60}, {770, 94}, {762, 60}}), Rgba{180, 50, 40});
}

void drawMakerLogo(Canvas& c) {
  Pen p(c);
  p.fill(S::box(2, 2, 158, 54, 12), Paint({60, 60, 80, 220}, {25, 25, 40, 220}, 2, 54));
  p.stroke(S::box(3, 3, 157, 53, 11), 2.5f, kGold);
  drawWord(p, "VORLA", 80, 12, 4.6f, kGold, kClear);
}

// A charger battery with a bolt, in a 260 x 160 frame.
void drawBattery(const Pen& p) {
  for (float x : {50.f, 210.f}) p.fill(S::box(x - 16, 0, x + 16, 20, 4), kSteel);
  p.fill(S::box(0, 14, 260, 160, 18), Paint({70, 70, 80}, {30, 30, 36}, 14, 160));
  p.fill(S::box(0, 14, 260, 44, 14), Rgba{245, 190, 30});
  p.stroke(S::box(0, 14, 260, 160, 18), 4, kInk);
  drawBolt(p.then(100, 50, 1.6f, 1.6f), {255, 220, 60});
}

// Diagonal yellow and black warning stripes across a box.
void drawHazard(const Pen& p, float x0, float y0, float x1, float y1) {
  p.fill(S::box(x0, y0, x1, y1), Rgba{245, 190, 30});
  float h = y1 - y0;
  for (float x = x0; x < x1; x += 2 * h) {
    p.fill(S::polygon({{x, y1}, {x + h, y0}, {std::min(x + 2 * h, x1), y0}, {x + h, y1}}), kInk);
  }
}

constexpr Rgba kRvFrame{125, 110, 100};
constexpr Rgba kRvGlass{170, 215, 245, 45};  // mostly clear: the scenery layers show through

// The driver's seat behind the windshield (nav, image x 156).
void drawCab(const Pen& p) {
  p.fill(S::polygon({{20, 222}, {236, 222}, {236, 262}, {16, 278}}), Rgba{60, 60, 70});
  for (float x : {60.f, 100.f}) {
    p.fill(S::circle(x, 240, 9), Rgba{240, 240, 230});
    p.fill(S::segment(x, 240, x + 5, 234, 2), kRed);
  }
  p.fill(S::segment(126, 268, 158, 318, 9), Rgba{50, 50, 55});
  p.then(126, 262, 0.45f, 1).stroke(S::circle(0, 0, 34), 9, {40, 40, 45});
  p.fill(S::box(180, 236, 232, 398, 16), Paint({170, 60, 50}, {120, 40, 35}, 236, 398));
  p.fill(S::box(150, 330, 236, 362, 12), Rgba{150, 50, 40});
  p.fill(S::box(182, 362, 214, 405), Rgba{60, 60, 65});
}

// The trade radio (image x 412).
void drawTradeRadio(const Pen& p) {
  p.fill(S::box(356, 158, 468, 405, 10), Paint({85, 90, 110}, {55, 58, 72}, 158, 405));
  p.fill(S::box(368, 172, 456, 234, 6), Rgba{20, 55, 40});
  const float chart[] = {220, 206, 212, 192, 198, 184};
  for (int i = 0; i < 5; ++i)
    p.fill(S::segment(376 + i * 15, chart[i], 391 + i * 15, chart[i + 1], 3), Rgba{90, 240, 120});
  for (float x : {386.f, 438.f}) {
    p.fill(S::circle(x, 262, 12), kSteel);
    p.fill(S::segment(x, 262, x + 6, 254, 3), kInk);
  }
  p.fill(S::box(368, 290, 456, 380, 8), Rgba{40, 42, 52});
  for (float y = 300; y < 375; y += 10) p.fill(S::box(376, y, 448, y + 4, 2), Rgba{75, 78, 95});
  p.fill(S::segment(450, 160, 474, 96, 3), kSteel);
  p.fill(S::circle(474, 96, 5), kRed);
}

// The kitchen counter with the stove (image x 806).
void drawGalley(const Pen& p) {
  p.fill(S::box(656, 222, 956, 296), Rgba{245, 245, 240});
  for (float x = 656; x <= 956; x += 25) p.fill(S::box(x, 222, x + 1.5f, 296), Rgba{190, 190, 185});
  for (float y = 222; y <= 296; y += 25) p.fill(S::box(656, y, 956, y + 1.5f), Rgba{190, 190, 185});
  p.fill(S::polygon({{700, 170}, {820, 170}, {840, 222}, {680, 222}}),
         Paint(kSteel, shade(kSteel, 0.75f), 170, 222));
  p.fill(S::box(850, 190, 950, 198, 2), kWood);
  const Rgba jars[] = {{220, 70, 60}, {240, 200, 60}, {90, 170, 80}, {120, 90, 200}};
  for (int i = 0; i < 4; ++i) {
    p.fill(S::box(856 + i * 24, 160, 876 + i * 24, 190, 4), jars[i]);
    p.fill(S::box(855 + i * 24, 156, 877 + i * 24, 163, 2), shade(jars[i], 0.6f));
  }
  p.fill(S::box(650, 290, 962, 302, 3), Rgba{90, 90, 100});
  p.fill(S::box(656, 302, 956, 405), Paint({185, 125, 70}, {150, 95, 55}, 302, 405));
  for (float x : {662.f, 862.f}) {
    p.stroke(S::box(x, 310, x + 88, 398, 6), 3, {120, 75, 40});
    p.fill(S::circle(x + 76, 354, 4), kGold);
  }
  p.fill(S::box(762, 310, 850, 398, 6), Rgba{60, 60, 66});
  p.fill(S::box(772, 330, 840, 380, 5), Rgba{230, 140, 60, 200});
  for (float x : {730.f, 800.f}) p.fill(S::ellipse(x, 290, 26, 4), kInk);
  drawPot(p.then(700, 244, 0.6f, 0.58f), {210, 60, 50});
  drawSteam(p.then(730, 240, 0.6f, 0.6f), 0, 0);
  p.fill(S::ellipse(800, 284, 26, 7), Rgba{45, 45, 50});
  p.fill(S::segment(824, 284, 858, 280, 5), Rgba{45, 45, 50});
}

// A table between the kitchen and the weapons locker.
void drawDinette(const Pen& p) {
  p.fill(S::box(1040, 298, 1180, 308, 3), kWood);
  p.fill(S::box(1104, 308, 1116, 405), shade(kWood, 0.7f));
  for (float x : {1010.f, 1180.f}) p.fill(S::box(x, 330, x + 30, 405, 6), Rgba{70, 110, 160});
}

// The weapons locker (image x 1391).
void drawLocker(const Pen& p) {
  p.fill(S::box(1268, 190, 1514, 405, 8), Paint({110, 120, 95}, {80, 88, 70}, 190, 405));
  p.fill(S::box(1280, 204, 1502, 340, 4), Rgba{45, 50, 42});
  for (int i = 0; i < 4; ++i)
    drawGun(p.then(1312 + i * 52, 272, 0.78f, 0.78f, -90),
            {{140, 95, 60}, {70, 70, 75}, 76, 1, i == 1, i == 2, i == 3});
  for (float x : {1286.f, 1400.f}) {
    p.fill(S::box(x, 350, x + 96, 400, 4), Rgba{95, 105, 65});
    p.fill(S::box(x + 8, 368, x + 88, 374), kGold);
  }
}

// The engine (image x 1766).
void drawEngineBay(const Pen& p) {
  const Rgba copper{200, 120, 60};
  for (float x : {1676.f, 1726.f, 1806.f, 1856.f}) p.fill(S::segment(x, 210, x, 30, 12), copper);
  p.fill(S::segment(1676, 30, 1856, 30, 12), copper);
  p.fill(S::box(1650, 250, 1882, 398, 12),
         Paint(shade(kSteel, 1.1f), shade(kSteel, 0.6f), 250, 398));
  for (int i = 0; i < 4; ++i) {
    float x = 1662 + i * 54;
    p.fill(S::box(x, 204, x + 44, 256, 6), shade(kSteel, 0.85f));
    for (float y = 214; y < 250; y += 9)
      p.fill(S::box(x - 3, y, x + 47, y + 3), shade(kSteel, 0.65f));
  }
  drawBattery(p.then(1670, 290, 0.42f, 0.42f));
  p.fill(S::circle(1830, 320, 26), kWhite);
  p.stroke(S::circle(1830, 320, 26), 5, kInk);
  p.fill(S::segment(1830, 320, 1846, 304, 3), kRed);
  drawHazard(p, 1636, 398, 1896, 405);
}

// The sofa and the back door.
void drawLounge(const Pen& p) {
  p.fill(S::box(1960, 268, 2200, 340, 18), Rgba{90, 130, 120});
  p.fill(S::box(1950, 330, 2210, 398, 14), Paint({110, 155, 140}, {80, 115, 105}, 330, 398));
  for (float x : {2020.f, 2140.f})
    p.fill(S::box(x - 40, 286, x + 40, 330, 12), Rgba{120, 165, 150});
  p.fill(S::box(2240, 110, 2300, 405, 6), Rgba{200, 185, 160});
  p.stroke(S::box(2240, 110, 2300, 405, 6), 4, kRvFrame);
  p.cut(S::box(2252, 130, 2288, 200, 6), kRvGlass);
  p.fill(S::box(2250, 260, 2262, 272, 3), kSteel);
}

// The RV interior. Stations stand on the floor (y 405) at image x 156 nav, 412 trade, 806 kitchen,
// 1391 weapons and 1766 engine; the scenery shows through the glass.
void drawInterior(Canvas& c) {
  Pen p(c);
  Rgba hull{240, 232, 215};
  p.fill(S::polygon({{0, 425}, {0, 252}, {28, 204}, {108, 30}, {190, 0}, {320, 0}, {320, 425}}),
         hull);
  p.fill(S::box(200, 0, 2333, 425, 26), hull);
  S inside =
      S::polygon({{18, 405}, {18, 258}, {44, 212}, {122, 44}, {198, 18}, {2313, 18}, {2313, 405}});
  p.fill(inside, Paint({238, 220, 185}, {210, 185, 145}, 18, 405));
  p.fill(S::box(30, 300, 2313, 405), Rgba{175, 120, 75});
  for (float x = 60; x < 2313; x += 46) p.fill(S::box(x, 300, x + 2, 405), Rgba{140, 95, 60});
  p.fill(S::box(30, 296, 2313, 302), Rgba{120, 80, 50});
  p.fill(S::box(150, 18, 2313, 34), Rgba{195, 175, 145});
  for (float x = 420; x < 2300; x += 330) {
    p.fill(S::ellipse(x, 40, 60, 18), Rgba{255, 240, 190, 60});
    p.fill(S::ellipse(x, 36, 28, 7), Rgba{255, 245, 210});
  }

  S windshield = S::polygon({{34, 214}, {122, 56}, {192, 40}, {232, 40}, {232, 214}});
  p.cut(windshield, kRvGlass);
  p.stroke(windshield, 8, kRvFrame);
  for (auto [x0, x1] :
       {std::pair{500.f, 640.f}, {990.f, 1230.f}, {1300.f, 1482.f}, {1960.f, 2220.f}}) {
    S window = S::box(x0, 50, x1, 210, 16);
    p.cut(window, kRvGlass);
    p.stroke(window, 8, kRvFrame);
    if (x1 - x0 > 200) p.fill(S::box((x0 + x1) / 2 - 3, 50, (x0 + x1) / 2 + 3, 210), kRvFrame);
  }
  for (float x : {488.f, 626.f, 1948.f, 2206.f})
    p.fill(S::box(x, 40, x + 26, 226, 8), Paint({200, 60, 60}, {150, 40, 40}, 40, 226));
  p.fill(S::box(470, 36, 670, 44, 3), kRvFrame);
  p.fill(S::box(1930, 36, 2250, 44, 3), kRvFrame);

  p.fill(S::box(0, 405, 2333, 425), Rgba{115, 75, 45});
  for (float x = 30; x < 2333; x += 70) p.fill(S::box(x, 407, x + 2, 425), Rgba{85, 55, 35});
  p.fill(S::box(18, 403, 2313, 408), Rgba{80, 50, 30});

  drawCab(p);
  drawTradeRadio(p);
  drawGalley(p);
  drawDinette(p);
  drawLocker(p);
  drawEngineBay(p);
  drawLounge(p);

  S hullLine = S::polygon(
      {{2, 423}, {2, 252}, {30, 204}, {110, 32}, {190, 2}, {2307, 2}, {2331, 26}, {2331, 423}});
  p.stroke(hullLine, 4, kRvFrame);
}

void drawKitchenPicture(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 520, 300), Paint({250, 242, 225}, {232, 214, 186}, 0, 200));
  for (float x = 0; x < 520; x += 40) p.fill(S::box(x, 0, x + 2, 200), Rgba{200, 185, 160});
  for (float y = 0; y < 200; y += 40) p.fill(S::box(0, y, 520, y + 2), Rgba{200, 185, 160});
  p.fill(S::box(20, 58, 160, 66, 2), kWood);
  const Rgba jars[] = {
      {220, 70, 60}, {240, 200, 60}, {90, 170, 80}, {120, 90, 200}, {240, 140, 50}};
  for (int i = 0; i < 5; ++i) {
    p.fill(S::box(26 + i * 27, 22, 46 + i * 27, 58, 5), jars[i]);
    p.fill(S::box(25 + i * 27, 17, 47 + i * 27, 25, 2), shade(jars[i], 0.6f));
  }
  p.fill(S::box(380, 30, 500, 36, 2), kSteel);
  p.fill(S::segment(404, 34, 404, 100, 4), kSteel);
  p.fill(S::ellipse(404, 108, 12, 9), kSteel);
  p.fill(S::segment(446, 34, 446, 96, 4), kInk);
  p.fill(S::box(434, 94, 458, 124, 3), kInk);
  p.fill(S::segment(480, 34, 480, 110, 5), kWood);
  p.fill(S::box(0, 200, 520, 300), Paint({95, 95, 105}, {60, 60, 68}, 200, 300));
  p.fill(S::box(40, 194, 480, 212, 5), Rgba{45, 45, 50});
  for (float x : {100.f, 150.f, 370.f, 420.f}) {
    p.fill(S::circle(x, 236, 9), kSteel);
    p.fill(S::segment(x, 236, x, 228, 3), kInk);
  }
  p.fill(S::box(180, 222, 340, 292, 8), Rgba{40, 40, 45});
  p.fill(S::box(192, 234, 328, 280, 6), Rgba{240, 150, 70, 210});
  for (float x = 185; x < 340; x += 22) p.fill(S::ellipse(x, 196, 7, 5), Rgba{80, 150, 255});
  drawPot(p.then(150, 72, 2.2f, 1.55f), {210, 60, 50});
  drawSteam(p.then(260, 80, 1.3f, 1.3f), 0, 0);
}

void drawRearView(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 520, 140), Paint({110, 165, 230}, {245, 205, 150}, 0, 140));
  p.fill(S::box(0, 140, 520, 300), Paint({215, 175, 115}, {170, 120, 75}, 140, 300));
  p.fill(S::polygon({{20, 140}, {60, 108}, {120, 108}, {150, 140}}), Rgba{185, 110, 80});
  p.fill(S::polygon({{360, 140}, {390, 96}, {470, 96}, {500, 140}}), Rgba{175, 100, 75});
  drawRoad(p, 260, 140, 300, 16, 210, {75, 72, 78});
  for (auto [x, y, s] :
       {std::tuple{70.f, 190.f, 1.f}, {450.f, 175.f, 0.8f}, {410.f, 240.f, 1.2f}}) {
    drawCactus(p.then(x, y, s, s));
  }
  for (float side : {-1.f, 1.f}) {
    Pen gun = p.then(260 + side * 260, 300, side, 1);
    gun.fill(S::segment(-24, -10, -70, -44, 16), Rgba{50, 50, 55});
    gun.fill(S::segment(-70, -44, -96, -62, 7), Rgba{30, 30, 35});
  }
  p.stroke(S::box(0, 0, 520, 300, 26), 28, {70, 60, 60});
  p.stroke(S::box(14, 14, 506, 286, 18), 3, {40, 35, 35});
}

void drawEnginePicture(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 520, 300), Paint({70, 75, 88}, {35, 38, 46}, 0, 300));
  for (float x = 20; x < 520; x += 60)
    for (float y : {12.f, 288.f}) p.fill(S::circle(x, y, 3), Rgba{120, 125, 140});
  const Rgba copper{200, 120, 60};
  p.fill(S::segment(0, 40, 520, 40, 16), copper);
  p.fill(S::segment(40, 40, 40, 300, 16), copper);
  p.fill(S::segment(480, 40, 480, 300, 16), copper);
  for (float x : {60.f, 460.f}) {
    p.fill(S::circle(x, 110, 30), kWhite);
    p.stroke(S::circle(x, 110, 30), 5, kInk);
    p.fill(S::segment(x, 110, x + 14, 94, 3), kRed);
  }
  p.fill(S::box(110, 70, 410, 262, 16), Paint(shade(kSteel, 1.1f), shade(kSteel, 0.55f), 70, 262));
  drawBattery(p.then(130, 84, 1, 1.05f));
  drawHazard(p, 0, 272, 520, 300);
}

void drawKitchenClicker(Canvas& c, bool medkit) {
  Pen p(c);
  if (medkit) {
    drawMedkit(p.then(20, 44, 1.8f, 1.8f));
    for (auto [x, y] : {std::pair{24.f, 30.f}, {196.f, 24.f}}) {
      p.fill(S::polygon({{x, y - 14}, {x + 4, y}, {x, y + 14}, {x - 4, y}}), kGold);
      p.fill(S::polygon({{x - 14, y}, {x, y - 4}, {x + 14, y}, {x, y + 4}}), kGold);
    }
    return;
  }
  for (float x = 40; x <= 180; x += 28) p.fill(S::ellipse(x, 190, 9, 7), Rgba{80, 150, 255});
  drawPot(p.then(20, 76, 1.8f, 1.4f), {210, 60, 50});
  drawSteam(p.then(110, 66, 1.1f, 1.1f), 0, 0);
}

void drawEngineClicker(Canvas& c) {
  drawBattery(Pen(c).then(20, 20, 1, 1.1f));
}

// Built piecewise: GCC 12 warns falsely on chained string + at -O3.
std::string numbered(const char* prefix, int n) {
  std::string name = prefix;
  name += std::to_string(n);
  name += ".png";
  return name;
}

Vehicle junkerVan() {
  return {{{6, 72}, {30, 24}, {70, 14}, {252, 14}, {256, 124}, {6, 124}},
          {{{36, 32}, {70, 22}, {80, 22}, {80, 64}, {22, 64}},
           {{90, 24}, {150, 24}, {150, 60}, {90, 60}}},
          {58, 200},
          20,
          {150, 130, 80},
          {110, 70, 40},
          78,
          88,
          7,
          false};
}

Vehicle mobCar() {
  return {
      {{4, 84},
       {12, 62},
       {62, 54},
       {94, 26},
       {176, 26},
       {210, 54},
       {254, 60},
       {256, 100},
       {4, 100}},
      {{{100, 34}, {134, 34}, {134, 54}, {76, 54}}, {{142, 34}, {172, 34}, {198, 54}, {142, 54}}},
      {56, 204},
      18,
      {40, 40, 46},
      {200, 30, 30},
      64,
      70,
      0,
      true};
}

Vehicle tourBus() {
  std::vector<std::vector<Vec>> windows = {{{14, 44}, {26, 24}, {52, 24}, {52, 70}, {14, 70}}};
  for (float x = 62; x < 300; x += 46)
    windows.push_back({{x, 26}, {x + 38, 26}, {x + 38, 70}, {x, 70}});
  return {{{8, 40}, {22, 14}, {346, 14}, {354, 22}, {354, 134}, {8, 134}},
          windows,
          {72, 290},
          22,
          {245, 150, 40},
          {250, 240, 220},
          84,
          98,
          0,
          false};
}

// The app icon in 512 units: the RV at dusk on a rounded square that fills the canvas. The RV
// stays inside the central circle of 40 % radius, the part every launcher's mask keeps.
void drawIcon(Canvas& c) {
  Pen p(c, 0, 0, c.width() / 512.f, c.height() / 512.f);
  Paint dusk({45, 30, 95}, {245, 135, 85}, 0, 360);
  p.fill(S::box(0, 0, 512, 512), dusk);
  p.fill(S::circle(256, 190, 100), Paint({255, 230, 110}, {250, 110, 100}, 90, 190));
  p.fill(S::polygon({{0, 360}, {0, 300}, {90, 255}, {180, 330}, {260, 360}}), Rgba{90, 40, 90});
  p.fill(S::polygon({{300, 360}, {400, 280}, {512, 320}, {512, 360}}), Rgba{90, 40, 90});
  p.fill(S::box(0, 352, 512, 512), Paint({120, 60, 90}, {60, 30, 60}, 352, 512));
  p.fill(S::ellipse(256, 366, 180, 14), Rgba{30, 15, 35, 140});

  // Side view, front to the left, wheels on the road at y 366.
  Pen rv = p.then(91, 178, 1, 1);
  Rgba cream{250, 240, 220}, dark{50, 35, 55};
  S body = S::polygon({{4, 160},
                       {4, 112},
                       {14, 86},
                       {54, 80},
                       {76, 54},
                       {30, 52},
                       {20, 24},
                       {40, 8},
                       {318, 8},
                       {326, 18},
                       {326, 160}});
  rv.fill(body, Paint(kWhite, shade(cream, 0.85f), 8, 160));
  rv.fill(S::box(10, 104, 324, 116), Rgba{230, 90, 50});
  rv.fill(S::box(10, 122, 324, 128), kGold);
  for (S glass : {S::polygon({{62, 76}, {78, 58}, {98, 58}, {98, 76}}), S::box(36, 22, 80, 40, 6),
                  S::box(160, 58, 220, 92, 6), S::box(240, 58, 306, 92, 6)}) {
    rv.fill(glass, Paint(shade(kGlass, 1.2f), shade(kGlass, 0.75f), glass.lo().y, glass.hi().y));
    rv.stroke(glass, 4, dark);
  }
  S door = S::box(112, 58, 144, 152, 4);
  rv.fill(door, shade(cream, 0.92f));
  rv.stroke(door, 4, dark);
  rv.fill(S::box(119, 66, 137, 88, 3), shade(kGlass, 0.9f));
  rv.stroke(body, 6, dark);
  rv.fill(S::ellipse(12, 130, 6, 9), Rgba{255, 230, 120});
  rv.fill(S::box(316, 124, 324, 146, 2), kRed);
  for (float x : {72.f, 264.f}) {
    rv.fill(S::circle(x, 160, 34), dark);
    rv.fill(S::circle(x, 160, 28), Rgba{30, 30, 32});
    rv.fill(S::circle(x, 160, 13), kSteel);
  }
  p.cut(S::outside(S::box(0, 0, 512, 512, 92)), kClear);
}

const Emblem kEmblems[6] = {Emblem::kSkyline, Emblem::kPalm,  Emblem::kFactory,
                            Emblem::kAnchor,  Emblem::kPines, Emblem::kCactus};
const Rgba kEmblemSkies[6] = {{90, 150, 230}, {250, 150, 80},  {150, 150, 165},
                              {70, 130, 200}, {140, 200, 150}, {240, 200, 120}};
const Rgba kEmblemRings[6] = {{40, 70, 140},   {200, 80, 40}, {80, 80, 90},
                              {220, 220, 230}, {40, 110, 60}, {170, 110, 50}};

struct Picture {
  const char* file;
  int width, height;
  Rgba background;
  void (*draw)(Canvas&);
};

constexpr Picture kPictures[] = {
    {"title.jpg", 960, 640, kInk, drawTitle},
    {"sky2.jpg", 960, 640, kInk, drawSky},
    {"rememberedBg.png", 960, 640, kInk, drawRememberedBg},
    {"rememberedImg.png", 320, 120, kClear, drawRememberedImg},
    {"bg.png", 2333, 425, kClear, drawInterior},
    {"tb.jpg", 840, 330, kInk, drawMap},
    {"uniBg.png", 520, 220, kInk, drawWardrobe},
    {"cook.png", 520, 300, kInk, drawKitchenPicture},
    {"attack.jpg", 520, 300, kInk, drawRearView},
    {"eBg.png", 520, 300, kInk, drawEnginePicture},
    {"cBox.png", 220, 200, kClear, [](Canvas& c) { drawKitchenClicker(c, false); }},
    {"cBox2.png", 220, 200, kClear, [](Canvas& c) { drawKitchenClicker(c, true); }},
    {"cover1.png", 300, 200, kClear, drawEngineClicker},
    {"t1.png", 260, 150, kClear, [](Canvas& c) { drawVehicle(c, junkerVan()); }},
    {"enemy.png", 260, 130, kClear, [](Canvas& c) { drawVehicle(c, mobCar()); }},
    {"bus.png", 360, 160, kClear, [](Canvas& c) { drawVehicle(c, tourBus()); }},
    {"cloud.png", 200, 100, kClear, drawCloud},
    {"city.png", 300, 170, kClear, drawCity},
    {"mountain.png", 420, 200, kClear, drawMountain},
    {"player.png", 100, 180, kClear, [](Canvas& c) { drawFigure(c, kOutfits[1]); }},
    {"gran.png", 100, 180, kClear, [](Canvas& c) { drawFigure(c, kCrew[17]); }},
    {"dorrin.png", 200, 200, kClear,
     [](Canvas& c) { drawPortrait(c, kReps[6], kRepBackdrops[6]); }},
    {"i-cargo.png", 150, 150, kClear,
     [](Canvas& c) { drawCrate(Pen(c, 0, 0, 1.5f, 1.5f), kWood); }},
    {"vorla.png", 160, 56, kClear, drawMakerLogo},
    {"backArrow.png", 80, 100, kClear, drawBackArrow},
    {"MOVE.png", 260, 100, kClear, drawMovePads},
    {"mail.png", 60, 44, kClear, drawMail},
    {"i-settings.png", 56, 56, kClear, drawGear},
    {"time.png", 40, 40, kClear, drawClock},
    {"health.png", 40, 40, kClear, drawHeart},
    {"zap.png", 40, 48, kClear,
     [](Canvas& c) {
       drawBolt(Pen(c), {255, 225, 60});
     }},
    {"fire.png", 100, 100, kClear, [](Canvas& c) { drawFlame(Pen(c)); }},
    {"askill.png", 32, 32, kClear, [](Canvas& c) { drawSkillIcon(c, Skill::kWeapons); }},
    {"eskill.png", 32, 32, kClear, [](Canvas& c) { drawSkillIcon(c, Skill::kEngine); }},
    {"cskill.png", 32, 32, kClear, [](Canvas& c) { drawSkillIcon(c, Skill::kCooking); }},
};

// Numbered pictures: prefix + 1..count + ".png", all of one size on a clear background.
struct Family {
  const char* prefix;
  int count, width, height;
  void (*draw)(Canvas&, int);
};

constexpr Family kFamilies[] = {
    {"i-", 8, 160, 160, drawGoods},
    {"u", 12, 100, 180, [](Canvas& c, int i) { drawFigure(c, kOutfits[i - 1]); }},
    {"c", 17, 100, 180, [](Canvas& c, int i) { drawFigure(c, kCrew[i - 1]); }},
    {"rep", 6, 150, 150,
     [](Canvas& c, int i) { drawPortrait(c, kReps[i - 1], kRepBackdrops[i - 1]); }},
    {"loc", 6, 110, 110,
     [](Canvas& c, int i) {
       drawEmblem(c, kEmblems[i - 1], kEmblemSkies[i - 1], kEmblemRings[i - 1]);
     }},
    {"up", 4, 180, 140, drawUpgrade},
};

void writePicture(const std::string& path, const Canvas& canvas) {
  if (path.ends_with(".jpg")) {
    writeJpeg(path, canvas, 90);
  } else {
    writePng(path, canvas);
  }
}

}  // namespace

std::vector<Job> imageJobs(const std::string& dir) {
  std::vector<Job> jobs;
  for (const Picture& p : kPictures) {
    jobs.push_back([dir, p] {
      Canvas canvas(p.width, p.height, p.background);
      p.draw(canvas);
      writePicture(dir + "/images/" + p.file, canvas);
    });
  }
  for (const Family& f : kFamilies) {
    for (int i = 1; i <= f.count; ++i) {
      jobs.push_back([dir, f, i] {
        Canvas canvas(f.width, f.height);
        f.draw(canvas, i);
        writePicture(dir + "/images/" + numbered(f.prefix, i), canvas);
      });
    }
  }
  return jobs;
}

std::vector<Job> iconJobs(const std::string& dir) {
  std::vector<Job> jobs;
  for (int size : {192, 512}) {
    jobs.push_back([dir, size] {
      Canvas canvas(size, size);
      drawIcon(canvas);
      writePng(dir + "/icons/icon-" + std::to_string(size) + ".png", canvas);
    });
  }
  return jobs;
}
