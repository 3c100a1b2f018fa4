// The people: crew, the player in every outfit, the town representatives and the news anchor.
//
// Pixel sizes (w x h):
//   player.png, u1-u12, c1-c17, gran.png    100 x 180  standing, feet on the bottom edge, facing
//                                                      right (mirror to face left)
//   rep1-rep6.png                           150 x 150  portraits (dorrin.png 200 x 200)
#include <cmath>
#include <vector>

#include "gen_images.hpp"

namespace {

using S = Shape;

// Draws people as stacks of flat shapes, each person described by one Look row in a table. The
// picture and family lists at the end tie file names to functions that pick a row and hand it to
// drawFigure for a standing body or drawPortrait for a framed bust. Both go through drawTorso and
// drawHead, and drawHead finishes with drawHat, each working in its own frame set up by a Pen.
// Later fills cover earlier ones, so the order of calls decides what lies in front.
enum class Hair { kBald, kShort, kLong, kSpiky, kBun, kCurly };
enum class Hat { kNone, kCap, kCowboy, kBeanie, kHelmet, kChef, kCrown, kTopHat, kBandana };

// The tables use designated initializers, which must follow the order of these members, so moving
// a field breaks rows that name it. Members left out keep their defaults.
struct Look {
  // An empty Rgba is opaque black, not transparent. The portrait rows leave out pants and shoes
  // because drawPortrait never draws them.
  Rgba skin{}, hair{}, shirt{}, pants{}, shoes{};
  Hair hairStyle = Hair::kShort;
  Hat hat = Hat::kNone;
  Rgba hatColor{};
  Rgba jacket = kClear;  // an open jacket over the shirt unless transparent
  // Only a nonzero alpha makes drawTorso draw it, so the clear default means no tie.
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
      // The peak reaches x 32, well past the face edge at 19, on the side the head looks towards.
      p.fill(S::box(8, -12, 32, -6, 3), dark);
      break;
    case Hat::kCowboy:
      // The brim goes first so that the crown overlaps it, and the band then lies over the crown.
      p.fill(S::ellipse(0, -12, 34, 5.5f), dark);
      p.fill(S::box(-15, -33, 15, -10, 7), c);
      p.fill(S::box(-15, -17, 15, -13), shade(c, 0.5f));
      break;
    case Hat::kBeanie:
      p.fill(S::box(-20, -28, 20, -6, 13), c);
      p.fill(S::box(-21, -12, 21, -4, 3), dark);
      // Factor 1.5 goes halfway to white, so a hat of {60, 60, 70} gets a bobble of {158, 158,
      // 163}.
      p.fill(S::circle(0, -29, 5), shade(c, 1.5f));
      break;
    case Hat::kHelmet:
      // The radius of 17 is cut to 11, half the height of 22, which rounds the sides completely.
      // The gradient runs from lighter at the top to the plain colour at the rim.
      p.fill(S::box(-22, -27, 22, -5, 17), Paint(shade(c, 1.2f), c, -27, -5));
      p.fill(S::box(-23, -9, 25, -4, 2), dark);
      break;
    case Hat::kChef:
      // The outer puffs sit 2.7 lower than the middle one, at -27.3 against -30, which gives a
      // domed top. The box below fills the space beneath them.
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
      // Drawn last here, so the brim covers the lower edge of the band.
      p.fill(S::box(-22, -17, 22, -12, 2), dark);
      break;
    case Hat::kBandana:
      p.fill(S::box(-20, -22, 19, -8, 9), c);
      // The knot trails to the left, behind a head that looks right.
      p.fill(S::polygon({{-17, -14}, {-30, -6}, {-27, -19}}), dark);
      for (float x : {-10.f, 0.f, 10.f}) p.fill(S::circle(x, -15, 1.8f), kWhite);
      break;
  }
}

// Works from back to front: hair behind the head, the face disc, the fringe, the features and
// finally the hat. The first switch draws only hair that the face disc may partly cover.
void drawHead(const Pen& p, const Look& l) {
  switch (l.hairStyle) {
    case Hair::kBald:
      // Bald heads also skip the fringe below, but the hair colour still tints the brows and any
      // beard.
      break;
    case Hair::kLong:
      // Reaches y 30, below the chin at 19. In drawFigure the head comes after the torso, so this
      // hair falls over the shoulder.
      p.fill(S::box(-22, -10, 6, 30, 9), l.hair);
      p.fill(S::circle(-2, -4, 21), l.hair);
      break;
    case Hair::kSpiky: {
      std::vector<Vec> spikes;
      for (int i = 0; i <= 12; ++i) {
        // Odd steps are tips at radius 28, even ones are valleys at 18. Thirteen points from 190
        // to 358 degrees make six spikes across the top of the head.
        float r = i % 2 ? 28 : 18;
        spikes.push_back(onEllipse(-3, -4, r, r, 190 + i * 14));
      }
      // Closes the fan below its centre and brings the polygon to 14 corners, within the limit of
      // 16. More spikes would soon exceed it and make Shape::polygon throw.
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
      // Nine curls run from 150 to 374 degrees, from the lower left over the top to just past the
      // right. Neighbours are about 9 apart with radius 8, so they overlap into one rim, and the
      // face disc covers the middle.
      for (int i = 0; i < 9; ++i) {
        Vec curl = onEllipse(-3, -3, 19, 19, 150 + i * 28);
        p.fill(S::circle(curl.x, curl.y, 8), l.hair);
      }
      break;
    case Hair::kShort:
      // The centre is 5 away from the face centre, so the hair shows up to 6.5 beyond the face at
      // the upper left and disappears behind it at the lower right.
      p.fill(S::circle(-3, -4, 20.5f), l.hair);
      break;
  }
  p.fill(S::circle(0, 0, 19), l.skin);
  p.fill(S::circle(-9, 3, 4), shade(l.skin, 0.9f));
  // Laid over the face disc, which has just covered the front of the hair.
  if (l.hairStyle != Hair::kBald) p.fill(S::ellipse(1, -14, 16, 6.5f), l.hair);
  Rgba eye{40, 30, 30};
  // Both eyes sit right of the centre, which turns the face to the right.
  p.fill(S::circle(6, -2, 2.4f), eye);
  p.fill(S::circle(14, -2, 2.2f), eye);
  p.fill(S::segment(3, -7.5f, 9, -8, 1.8f), shade(l.hair, 0.8f));
  p.fill(S::segment(12, -8, 17, -7.5f, 1.8f), shade(l.hair, 0.8f));
  // The nose reaches x 22.5, past the face edge at 19, and so shows in the outline.
  p.fill(S::ellipse(19, 3, 3.5f, 3), shade(l.skin, 0.88f));
  // Alpha 70 lets about 73 percent of the skin through, so one blush suits every skin tone.
  p.fill(S::circle(6, 6, 3), Rgba{240, 120, 120, 70});
  if (l.beard) p.fill(S::ellipse(5, 10, 15, 9), l.hair);
  // Drawn after the beard so that it stays visible, in a shade of the skin when there is a beard.
  p.fill(S::segment(7, 10.5f, 14, 10, 1.8f), l.beard ? shade(l.skin, 0.75f) : Rgba{150, 60, 60});
  if (l.glasses) {
    p.stroke(S::circle(6, -2, 4.5f), 1.5f, kInk);
    p.stroke(S::circle(15, -2, 4.5f), 1.5f, kInk);
    // The arm ends at x 1.5, exactly where the left lens outline is centred.
    p.fill(S::segment(-8, -3, 1.5f, -2, 1.2f), kInk);
  }
  // The hat comes last so that it covers the fringe and hair beneath it.
  drawHat(p, l);
}

// Torso with shirt, optional jacket panels and tie, in the frame of a 100-wide figure.
void drawTorso(const Pen& p, const Look& l, float top, float bottom) {
  p.fill(S::box(26, top, 74, bottom, 11), l.shirt);
  // A notch of skin, 8 deep, forms the open collar; the tie starts 4 below its top edge and covers
  // its tip.
  p.fill(S::polygon({{44, top}, {56, top}, {50, top + 8}}), l.skin);
  if (l.tie.a) {
    p.fill(
        S::polygon({{48, top + 4}, {52, top + 4}, {55, top + 34}, {50, top + 40}, {45, top + 34}}),
        l.tie);
  }
  if (l.jacket.a) {
    // The two panels leave x 43 to 57 open, so the shirt and the tie, at most 10 wide, stay
    // visible. They reach 2 below the shirt so that its hem does not show under them.
    p.fill(S::box(26, top, 43, bottom + 2, 9), l.jacket);
    p.fill(S::box(57, top, 74, bottom + 2, 9), l.jacket);
  }
}

void drawFigure(Canvas& c, const Look& l) {
  // The offsets keep the body centred on x 50 and the feet on y 180 at any size. For height 0.86
  // and width 0.95 the pen starts at (2.5, 25.2), and 25.2 + 180 * 0.86 is 180 again.
  Pen p(c, 50 - 50 * l.width, 180 * (1 - l.height), l.width, l.height);
  // Sleeves follow the jacket if there is one, else the shirt, and are darker so that the arms
  // stand out from the torso.
  Rgba sleeve = shade(l.jacket.a ? l.jacket : l.shirt, 0.85f);
  p.fill(S::box(31, 114, 48.5f, 174, 5), l.pants);
  p.fill(S::box(51.5f, 114, 69, 174, 5), l.pants);
  p.fill(S::box(28, 167, 52, 180, 5), l.shoes);
  p.fill(S::box(50, 167, 77, 180, 5), l.shoes);
  // The arms come before the torso, which overlaps the inner 3 units of each and hides the joint.
  p.fill(S::box(15, 70, 29, 116, 7), sleeve);
  p.fill(S::box(71, 70, 85, 116, 7), sleeve);
  p.fill(S::circle(22, 118, 6.5f), l.skin);
  p.fill(S::circle(78, 118, 6.5f), l.skin);
  // The neck spans y 56 to 72; the torso from 66 and the head down to 65 are drawn later and cover
  // both its ends.
  p.fill(S::box(43, 56, 57, 72, 3), shade(l.skin, 0.9f));
  drawTorso(p, l, 66, 120);
  // The belt follows the torso so that it crosses both the shirt and the jacket panels.
  p.fill(S::box(27, 112, 73, 119, 2), shade(l.pants, 0.55f));
  p.fill(S::box(46, 112.5f, 54, 118.5f, 1), kGold);
  drawHead(p.then(50, 46, 1, 1), l);
}

// Head and shoulders on a rounded card, for any square canvas.
void drawPortrait(Canvas& c, const Look& l, Rgba backdrop) {
  // Makes the card 100 units wide on any size: 1.5 pixels per unit at 150, 2 at 200. The height
  // and width of the Look are not used here.
  float u = c.width() / 100.f;
  Pen p(c, 0, 0, u, u);
  p.fill(S::box(0, 0, 100, 100, 14), Paint(shade(backdrop, 1.3f), backdrop, 0, 100));
  p.fill(S::box(42, 60, 58, 84, 4), shade(l.skin, 0.9f));
  // Widens the torso to shoulders from x 11.6 to 88.4, still centred on 50. Its lower end lands at
  // y 132, beyond the card, and is cut off by the canvas edge.
  drawTorso(p.then(-30, 2, 1.6f, 1), l, 78, 130);
  drawHead(p.then(50, 50, 1.25f, 1.25f), l);
  // Drawn last so that the frame lies over the shoulders. A stroke is centred on its outline, so
  // an inset of 1.5 with width 3 fills exactly the outer 3 units.
  p.stroke(S::box(1.5f, 1.5f, 98.5f, 98.5f, 13), 3, shade(backdrop, 0.6f));
}

constexpr Rgba kSkinLight{245, 205, 170}, kSkinBrown{170, 110, 70}, kSkinDark{110, 70, 45};
constexpr Rgba kBrownHair{95, 60, 35}, kBlackHair{35, 30, 30}, kBlonde{235, 200, 110},
    kGreyHair{190, 190, 195}, kRedHair{190, 80, 40};
constexpr Rgba kJeans{55, 85, 150}, kKhaki{175, 150, 100}, kOlive{95, 110, 60};

// Skin and hair are set after the row is built, so all outfits show the same person and values
// given in a row for these two would be overwritten.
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

// Matched to kReps by position, so both tables must be reordered together.
const Rgba kRepBackdrops[7] = {{120, 170, 230}, {250, 180, 90},  {160, 160, 170}, {80, 140, 200},
                               {120, 190, 110}, {230, 200, 130}, {200, 60, 60}};

// The lambdas capture nothing, which lets them convert to the plain function pointers in Picture.
// player.png shows the same row as u2.png, while gran and dorrin use the last rows of their
// tables.
constexpr Picture kPictures[] = {
    {"player.png", 100, 180, kClear, [](Canvas& c) { drawFigure(c, kOutfits[1]); }},
    {"gran.png", 100, 180, kClear, [](Canvas& c) { drawFigure(c, kCrew[17]); }},
    {"dorrin.png", 200, 200, kClear,
     [](Canvas& c) { drawPortrait(c, kReps[6], kRepBackdrops[6]); }},
};

// Numbering starts at 1, hence i - 1 into the tables. A count must not exceed its table: 12 of 12
// outfits, 17 of 18 crew rows and 6 of 7 portraits, the remaining rows being drawn by kPictures.
constexpr Family kFamilies[] = {
    {"u", 12, 100, 180, [](Canvas& c, int i) { drawFigure(c, kOutfits[i - 1]); }},
    {"c", 17, 100, 180, [](Canvas& c, int i) { drawFigure(c, kCrew[i - 1]); }},
    {"rep", 6, 150, 150,
     [](Canvas& c, int i) { drawPortrait(c, kReps[i - 1], kRepBackdrops[i - 1]); }},
};

}  // namespace

Gallery peopleGallery() {
  // The gallery holds spans over the two static arrays, not copies; they stay valid because the
  // arrays last as long as the program.
  return {kPictures, kFamilies};
}
