// The scenes: the title, the sky and the scenery layers, the RV interior, the map, the station
// pictures and the app icon.
//
// Pixel sizes (w x h), chosen for where the screens show them:
//   title.jpg, sky2.jpg, rememberedBg.png   960 x 640  full screen (the sky is stretched x2)
//   bg.png                                 2333 x 425  RV interior; floor surface at y 405; the
//                                                      glass and the cab's outline are transparent
//   tb.jpg                                  840 x 330  travel map under the 840-wide window
//   cook.png, attack.jpg, eBg.png           520 x 300  station pictures right of the divider
//   cloud.png 200 x 100, city.png 300 x 170, mountain.png 420 x 200: bottom edge on the horizon
//   uniBg.png 520 x 220, vorla.png 160 x 56
// and, in icons/ beside images/, the web app's icon-192.png and icon-512.png.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gen_images.hpp"

namespace {

using S = Shape;

// ---- Block letters for the logos ------------------------------------------------------------

struct Glyph {
  char letter;
  // Seven rows from the top down, where '#' marks a lit cell. drawWord indexes columns 0 to 4
  // without looking at the length, so a row needs five characters.
  const char* rows[7];
};

// Holds the capitals that the words RV, HUSTLE and VORLA need. A letter without an entry draws
// nothing in drawWord but still takes up its six-cell space, so a new logo word may need new
// glyphs here.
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
  // A letter is five cells wide plus a one-cell gap, and the last gap is not counted. RV with
  // 12-unit cells is 11 cells or 132 units wide, so around cx 480 it runs from 414 to 546.
  float x = cx - (word.size() * 6 - 1) * cell / 2;
  for (char ch : word) {
    for (const Glyph& g : kGlyphs) {
      if (g.letter != ch) continue;
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (g.rows[row][col] != '#') continue;
          float x0 = x + col * cell, y0 = top + row * cell;
          // The shadow spills to the right and downwards, into cells that the loops reach later,
          // so their faces are painted over it. Running the rows or columns backwards would put
          // shadows on top of lit cells.
          if (shadow.a) {
            pen.fill(
                S::box(x0 + cell * 0.3f, y0 + cell * 0.3f, x0 + cell * 1.35f, y0 + cell * 1.35f),
                shadow);
          }
          // The extra 0.6 laps over the neighbour to the right and the one below, so no seam shows
          // between lit cells.
          pen.fill(S::box(x0, y0, x0 + cell + 0.6f, y0 + cell + 0.6f), paint);
        }
      }
    }
    x += 6 * cell;
  }
}

// ---- Scenery and backdrops ------------------------------------------------------------------

void drawCloud(Canvas& c) {
  Pen p(c);
  // The shading runs from y 20 to y 92 of the picture, not of the single shape. Since the circles
  // and the base share this paint, they melt into one cloud where they overlap.
  Paint white(kWhite, {215, 225, 240}, 20, 92);
  for (auto [x, y, r] :
       {std::tuple{52.f, 62.f, 28.f}, {88.f, 44.f, 36.f}, {128.f, 50.f, 30.f}, {158.f, 66.f, 24.f}})
    p.fill(S::circle(x, y, r), white);
  // A radius of 17 is half the height of 34, which gives round ends. The bar fills the notches
  // between the circles and gives the cloud its flat base at y 92.
  p.fill(S::box(26, 58, 176, 92, 17), white);
}

// Eight towers drawn from left to right, with tops and widths read in step by index. The last
// tower ends at x 280, inside the 300-wide picture.
void drawCity(Canvas& c) {
  Pen p(c);
  // The seed is a constant, so nothing here varies the pattern between runs. A window takes one
  // number to decide whether it is lit, so adding a window or a draw shifts the pattern of those
  // after it.
  Random random(7);
  // Roof heights as y values, so a smaller number is a taller tower. Index 3, at y 14, is the
  // tallest and carries the mast below.
  const float tops[] = {80, 40, 96, 14, 60, 30, 88, 54};
  const float widths[] = {34, 40, 30, 38, 36, 42, 30, 40};
  float x = 4;
  for (int i = 0; i < 8; ++i) {
    Rgba wall = i % 2 ? Rgba{95, 110, 140} : Rgba{120, 135, 165};
    p.fill(S::box(x, tops[i], x + widths[i], 170), Paint(wall, shade(wall, 0.8f), 0, 170));
    // A window is 5 wide and must start more than 8 units before the right wall, which leaves a
    // margin. The first tower, from x 4 to 38, gets columns at 10 and 20; the next would start at
    // 30 and is refused.
    for (float y = tops[i] + 8; y < 160; y += 14)
      for (float wx = x + 6; wx < x + widths[i] - 8; wx += 10)
        p.fill(S::box(wx, y, wx + 5, y + 7),
               random.next() < 0.55f ? Rgba{255, 225, 120} : shade(wall, 0.7f));
    if (i == 3) p.fill(S::box(x + 17, 0, x + 20, tops[i]), shade(wall, 0.6f));
    // Stepping 2 units less than the width makes neighbours overlap, so no strip of sky shows
    // between two towers.
    x += widths[i] - 2;
  }
}

// Painted from back to front: the paler peak on the right with its snow comes first, then the
// nearer one, which hides part of its slope.
void drawMountain(Canvas& c) {
  Pen p(c);
  Rgba rock{140, 120, 115};
  p.fill(S::polygon({{130, 200}, {280, 46}, {418, 200}}), shade(rock, 1.15f));
  p.fill(S::polygon({{280, 46}, {252, 76}, {268, 70}, {282, 82}, {298, 66}, {312, 80}}),
         Rgba{245, 245, 250});
  p.fill(S::polygon({{2, 200}, {165, 8}, {335, 200}}), Paint(rock, shade(rock, 0.7f), 8, 200));
  // The zigzag lower edge is the snow line. Its left end at (124, 58) lies just inside the slope,
  // which passes x 122.6 at that height, so a change to the peak has to move these points too.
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
  // Squaring t crowds the dashes towards the horizon. On the title's road, from y 430 to 640, the
  // first dash is about 2.5 units long and the sixth and last about 26, from 581.7 to 607.7.
  for (float t = 0.05f; t < 1; t += 0.16f) {
    float u = t + 0.07f;
    float y0 = top + (bottom - top) * t * t, y1 = top + (bottom - top) * u * u;
    // The half width grows with t as well, from about 1.5 to nearly 10 on the title's road, so the
    // dashes widen as they come nearer.
    float w0 = 1 + bottomHalf * 0.03f * t, w1 = 1 + bottomHalf * 0.03f * u;
    p.fill(S::polygon({{cx - w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx - w1, y1}}), kGold);
  }
}

void drawSky(Canvas& c) {
  Pen p(c);
  // The horizon is at y 370, where the sky's gradient ends and the flat green ground begins.
  // Moving one of the two boxes means moving the other.
  p.fill(S::box(0, 0, 960, 370), Paint({60, 120, 210}, {195, 228, 250}, 0, 370));
  p.fill(S::box(0, 370, 960, 640), Rgba{110, 165, 85});
  // Two faint discs lie over each other, so the glow is stronger within radius 66 than out to 90.
  // The solid sun goes on top.
  for (float r : {90.f, 66.f}) p.fill(S::circle(840, 100, r), Rgba{255, 245, 200, 50});
  p.fill(S::circle(840, 100, 44), Rgba{255, 245, 205});
}

// Built from the back: sky, stars, sun, haze, hills, ground, road, then the words. The ground
// covers the lower half of the sun, whose centre sits right on the horizon at y 430.
void drawTitle(Canvas& c) {
  Pen p(c);
  // Kept in a variable because the stripes across the sun are cut with this same paint. With
  // another gradient they would show as bars instead of gaps.
  Paint dusk({35, 25, 80}, {245, 130, 80}, 0, 430);
  p.fill(S::box(0, 0, 960, 430), dusk);
  Random random(11);
  // Star centres stay above y 260 while the sun's top is at 280, so neither the sun nor the
  // stripes cut through it wipe out a star.
  for (int i = 0; i < 90; ++i)
    p.fill(S::circle(random.range(0, 960), random.range(0, 260), random.range(0.8f, 2)),
           Rgba{255, 255, 255, static_cast<uint8_t>(random.range(90, 230))});
  p.fill(S::circle(480, 430, 150), Paint({255, 230, 110}, {250, 90, 110}, 280, 430));
  // Five stripes that thicken towards the horizon: the one at y 350 is 4 high, the one at 414
  // about 9.3. They run from x 300 to 660, a little past the sun's 330 to 630.
  for (float y = 350; y < 430; y += 16) p.cut(S::box(300, y, 660, y + 4 + (y - 350) / 12), dusk);
  // A haze that goes from alpha 0 at y 330 to the sky's own horizon colour at 430. It has to
  // follow the sun and its stripes, as it fades their lower part into the sky.
  p.fill(S::box(0, 0, 960, 430), Paint(withAlpha({35, 25, 80}, 0), {245, 130, 80}, 330, 430));
  p.fill(S::polygon({{0, 430}, {0, 360}, {120, 300}, {230, 380}, {330, 330}, {420, 430}}),
         Rgba{90, 40, 90});
  p.fill(S::polygon({{560, 430}, {660, 340}, {760, 390}, {860, 310}, {960, 370}, {960, 430}}),
         Rgba{90, 40, 90});
  p.fill(S::box(0, 430, 960, 640), Paint({120, 60, 90}, {60, 30, 60}, 430, 640));
  drawRoad(p, 480, 430, 640, 10, 340, {50, 45, 60});
  // One gradient spans both words. Letters are 7 cells of 12 units high, so RV covers y 56 to 140
  // and HUSTLE 152 to 236, and the gold darkens across the pair.
  Paint gold({255, 240, 120}, {250, 150, 40}, 56, 236);
  drawWord(p, "RV", 480, 56, 12, gold, {60, 20, 60});
  drawWord(p, "HUSTLE", 480, 152, 12, gold, {60, 20, 60});
}

void drawRememberedBg(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 960, 640), Paint({40, 40, 90}, {15, 15, 40}, 0, 640));
  // 24 rays at 15 degree steps make the full circle around (480, 170). A ray is 80 wide at its far
  // end, about 5 degrees, so roughly 10 degrees of background stay open between two. The length of
  // 900 reaches past the farthest corner, which is about 672 away.
  for (int i = 0; i < 24; ++i)
    p.then(480, 170, 1, 1, i * 15.f)
        .fill(S::polygon({{0, 0}, {-40, -900}, {40, -900}}), Rgba{255, 190, 60, 45});
  p.fill(S::circle(480, 170, 130), Rgba{255, 200, 90, 50});
  p.fill(S::circle(480, 170, 80), Rgba{255, 210, 110, 50});
}

// A striped wall and a wooden floor under a soft spotlight. The floor starts at y 182 and overlaps
// the wall, which ends at 190, so no gap can open; the two pale ellipses light the floor and the
// wall.
void drawWardrobe(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 520, 190), Paint({110, 85, 150}, {70, 50, 105}, 0, 190));
  for (float x = 0; x < 520; x += 40) p.fill(S::box(x, 0, x + 18, 190), Rgba{255, 255, 255, 14});
  p.fill(S::box(0, 182, 520, 220), Paint({150, 100, 60}, {100, 65, 40}, 182, 220));
  p.fill(S::ellipse(260, 200, 220, 16), Rgba{255, 240, 200, 60});
  p.fill(S::ellipse(260, 60, 200, 90), Rgba{255, 240, 200, 22});
}

// Paper, grid, terrain marks, dashed trail and compass, in that order, at fixed coordinates for an
// 840 x 330 canvas.
void drawMap(Canvas& c) {
  Pen p(c);
  p.fill(S::box(0, 0, 840, 330), Paint({240, 225, 185}, {215, 195, 150}, 0, 330));
  for (float x = 0; x < 840; x += 60) p.fill(S::box(x, 0, x + 1.5f, 330), Rgba{120, 90, 60, 40});
  for (float y = 0; y < 330; y += 60) p.fill(S::box(0, y, 840, y + 1.5f), Rgba{120, 90, 60, 40});
  Random random(5);
  for (int i = 0; i < 14; ++i) {
    // The marks stay between y 220 and 310, clear of the trail, which swings 26 units either way
    // around y 160.
    float x = random.range(20, 820), y = random.range(220, 310);
    p.fill(S::polygon({{x, y - 16}, {x + 14, y + 8}, {x - 14, y + 8}}), Rgba{150, 120, 80, 120});
  }
  // Walks a sine curve in steps of 20 and draws the odd steps, which leaves dashes and gaps of the
  // same length. The first dash runs from x 0 to 20, the next from 40 to 60, and the last one ends
  // at 820.
  Vec last{0, 160};
  for (float x = 20; x <= 840; x += 20) {
    Vec next{x, 160 + 26 * std::sin(x / 90)};
    if (static_cast<int>(x / 20) % 2)
      p.fill(S::segment(last.x, last.y, next.x, next.y, 5), Rgba{150, 70, 40});
    // Has to move on for skipped steps too, or the next dash would start at the end of the
    // previous one and close the gap.
    last = next;
  }
  p.stroke(S::circle(770, 60, 28), 3, {120, 80, 50});
  // The needle is a thin diamond from y 26 to 94, so its tips stick out past the ring, which has a
  // radius of 28 around y 60.
  p.fill(S::polygon({{770, 26}, {778, 60}, {770, 94}, {762, 60}}), Rgba{180, 50, 40});
}

void drawMakerLogo(Canvas& c) {
  Pen p(c);
  p.fill(S::box(2, 2, 158, 54, 12), Paint({60, 60, 80, 220}, {25, 25, 40, 220}, 2, 54));
  p.stroke(S::box(3, 3, 157, 53, 11), 2.5f, kGold);
  // Five letters of 4.6-unit cells are 133.4 wide and 32.2 high, which fits inside the gold
  // border. kClear has no alpha, so drawWord skips the shadow.
  drawWord(p, "VORLA", 80, 12, 4.6f, kGold, kClear);
}

// ---- The RV interior and the station pictures -----------------------------------------------

// Diagonal yellow and black warning stripes across a box.
void drawHazard(const Pen& p, float x0, float y0, float x1, float y1) {
  p.fill(S::box(x0, y0, x1, y1), Rgba{245, 190, 30});
  // A stripe leans by the height of the box and is as wide as that height, and the next one starts
  // two heights further on, so black and yellow take equal shares.
  float h = y1 - y0;
  for (float x = x0; x < x1; x += 2 * h) {
    // The limit keeps the upper right corner of the last stripe inside the box. In the engine bay,
    // 7 high and ending at x 1896, the last stripe starts at 1888 and that corner would otherwise
    // land on 1902.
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
  // A circle squeezed to 0.45 of its width, so the steering wheel is seen nearly edge on: 68 high
  // but only about 31 wide.
  p.then(126, 262, 0.45f, 1).stroke(S::circle(0, 0, 34), 9, {40, 40, 45});
  // The back, the cushion and the post make up the seat. The post ends at y 405, the floor
  // surface, like the other furniture.
  p.fill(S::box(180, 236, 232, 398, 16), Paint({170, 60, 50}, {120, 40, 35}, 236, 398));
  p.fill(S::box(150, 330, 236, 362, 12), Rgba{150, 50, 40});
  p.fill(S::box(182, 362, 214, 405), Rgba{60, 60, 65});
}

// The trade radio (image x 412).
void drawTradeRadio(const Pen& p) {
  p.fill(S::box(356, 158, 468, 405, 10), Paint({85, 90, 110}, {55, 58, 72}, 158, 405));
  p.fill(S::box(368, 172, 456, 234, 6), Rgba{20, 55, 40});
  // Six heights make five line segments, so the loop stops one short of the array's size because
  // it reads chart[i + 1]. The values are y positions, so falling numbers draw a rising curve.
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
  // The inclusive limit gives the thirteenth line at x 956, which closes the tiled panel on the
  // right.
  for (float x = 656; x <= 956; x += 25) p.fill(S::box(x, 222, x + 1.5f, 296), Rgba{190, 190, 185});
  for (float y = 222; y <= 296; y += 25) p.fill(S::box(656, y, 956, y + 1.5f), Rgba{190, 190, 185});
  p.fill(S::polygon({{700, 170}, {820, 170}, {840, 222}, {680, 222}}),
         Paint(kSteel, shade(kSteel, 0.75f), 170, 222));
  p.fill(S::box(850, 190, 950, 198, 2), kWood);
  const Rgba jars[] = {{220, 70, 60}, {240, 200, 60}, {90, 170, 80}, {120, 90, 200}};
  // Jars are 20 wide and 24 apart; the last ends at x 948, just inside the shelf. A lid is one
  // unit wider than its jar on either side.
  for (int i = 0; i < 4; ++i) {
    p.fill(S::box(856 + i * 24, 160, 876 + i * 24, 190, 4), jars[i]);
    p.fill(S::box(855 + i * 24, 156, 877 + i * 24, 163, 2), shade(jars[i], 0.6f));
  }
  p.fill(S::box(650, 290, 962, 302, 3), Rgba{90, 90, 100});
  p.fill(S::box(656, 302, 956, 405), Paint({185, 125, 70}, {150, 95, 55}, 302, 405));
  // Two cupboard doors, 88 wide, leave room for the oven from x 762 to 850, with a gap of 12 on
  // both sides of it.
  for (float x : {662.f, 862.f}) {
    p.stroke(S::box(x, 310, x + 88, 398, 6), 3, {120, 75, 40});
    p.fill(S::circle(x + 76, 354, 4), kGold);
  }
  p.fill(S::box(762, 310, 850, 398, 6), Rgba{60, 60, 66});
  p.fill(S::box(772, 330, 840, 380, 5), Rgba{230, 140, 60, 200});
  for (float x : {730.f, 800.f}) p.fill(S::ellipse(x, 290, 26, 4), kInk);
  // Placed by drawPot's 100 x 80 frame: the middle is at 700 + 50 * 0.6 = 730, the centre of the
  // left burner, and the bottom at 244 + 80 * 0.58 = 290.4, on top of it. Changing the scale means
  // working out the origin again.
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
  // Turned by -90 degrees, the guns stand with their muzzles up. At 0.78 a barrel of 76 reaches
  // from y 272 up to about 213 and the stock down to 331, inside the dark panel from 204 to 340.
  // The first gun has none of the three flags set and the others have one each, so the four look
  // different.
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
  // The pipes come before the block and the cylinders, which hide their lower ends. Each of the
  // four x positions has to fall inside a cylinder drawn below.
  for (float x : {1676.f, 1726.f, 1806.f, 1856.f}) p.fill(S::segment(x, 210, x, 30, 12), copper);
  p.fill(S::segment(1676, 30, 1856, 30, 12), copper);
  p.fill(S::box(1650, 250, 1882, 398, 12),
         Paint(shade(kSteel, 1.1f), shade(kSteel, 0.6f), 250, 398));
  for (int i = 0; i < 4; ++i) {
    float x = 1662 + i * 54;
    p.fill(S::box(x, 204, x + 44, 256, 6), shade(kSteel, 0.85f));
    // Four cooling fins per cylinder, sticking out by 3 units on both sides.
    for (float y = 214; y < 250; y += 9)
      p.fill(S::box(x - 3, y, x + 47, y + 3), shade(kSteel, 0.65f));
  }
  // The battery's 260 x 160 frame shrinks to about 109 x 67 here, which leaves the right side of
  // the block free for the gauge.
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
  // Has to follow the door's fill: the cut replaces door and wall with the nearly clear glass
  // colour, while a fill would only tint them.
  p.cut(S::box(2252, 130, 2288, 200, 6), kRvGlass);
  p.fill(S::box(2250, 260, 2262, 272, 3), kSteel);
}

// The RV interior. Stations stand on the floor (y 405) at image x 156 nav, 412 trade, 806 kitchen,
// 1391 weapons and 1766 engine; the scenery shows through the glass.
void drawInterior(Canvas& c) {
  Pen p(c);
  Rgba hull{240, 232, 215};
  // The sloping nose is a polygon and the rest a rounded box. The polygon runs on to x 320, so it
  // hides the box's rounded left corners, which begin at x 200.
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
  // cut writes the glass colour with its low alpha in place of the wall, so the pixels become
  // see-through. The frame is stroked afterwards because it lies half over the opening.
  p.cut(windshield, kRvGlass);
  p.stroke(windshield, 8, kRvFrame);
  for (auto [x0, x1] :
       {std::pair{500.f, 640.f}, {990.f, 1230.f}, {1300.f, 1482.f}, {1960.f, 2220.f}}) {
    S window = S::box(x0, 50, x1, 210, 16);
    p.cut(window, kRvGlass);
    p.stroke(window, 8, kRvFrame);
    // Only windows wider than 200 get a middle bar. The widths are 140, 240, 182 and 260, so that
    // means the second and the fourth.
    if (x1 - x0 > 200) p.fill(S::box((x0 + x1) / 2 - 3, 50, (x0 + x1) / 2 + 3, 210), kRvFrame);
  }
  // Curtains hang over both edges of the first and the last window; their rods come next and cover
  // the tops.
  for (float x : {488.f, 626.f, 1948.f, 2206.f})
    p.fill(S::box(x, 40, x + 26, 226, 8), Paint({200, 60, 60}, {150, 40, 40}, 40, 226));
  p.fill(S::box(470, 36, 670, 44, 3), kRvFrame);
  p.fill(S::box(1930, 36, 2250, 44, 3), kRvFrame);

  p.fill(S::box(0, 405, 2333, 425), Rgba{115, 75, 45});
  for (float x = 30; x < 2333; x += 70) p.fill(S::box(x, 407, x + 2, 425), Rgba{85, 55, 35});
  p.fill(S::box(18, 403, 2313, 408), Rgba{80, 50, 30});

  // The furniture has to follow the window cuts. The locker starts at y 190, while the window
  // behind it reaches down to 210, so a later cut would open a hole in the locker.
  drawCab(p);
  drawTradeRadio(p);
  drawGalley(p);
  drawDinette(p);
  drawLocker(p);
  drawEngineBay(p);
  drawLounge(p);

  // The line is 4 wide and runs 2 units inside the picture's edge, so its outer half is not
  // clipped. It comes last to lie over the floor's ends.
  S hullLine = S::polygon(
      {{2, 423}, {2, 252}, {30, 204}, {110, 32}, {190, 2}, {2307, 2}, {2331, 26}, {2331, 423}});
  p.stroke(hullLine, 4, kRvFrame);
}

// The wall, shelf and hanging tools come first, then the stove front from y 200 down, and last the
// flames, the pot and its steam.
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
  // Eight flames, drawn before the pot so that it covers their upper halves.
  for (float x = 185; x < 340; x += 22) p.fill(S::ellipse(x, 196, 7, 5), Rgba{80, 150, 255});
  // Scaled to 220 wide from x 150, so the pot is centred on 260 like the steam, and its bottom is
  // at 72 + 80 * 1.55 = 196, level with the middle of the flames.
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
  // The size follows the distance: the cactus at y 175 is drawn at 0.8 and the one at y 240,
  // nearer to the viewer, at 1.2.
  for (auto [x, y, s] :
       {std::tuple{70.f, 190.f, 1.f}, {450.f, 175.f, 0.8f}, {410.f, 240.f, 1.2f}}) {
    drawCactus(p.then(x, y, s, s));
  }
  for (float side : {-1.f, 1.f}) {
    // The origin is a bottom corner, x 0 or 520, and the negative x scale mirrors the left gun, so
    // one set of coordinates serves both sides and both guns point inwards.
    Pen gun = p.then(260 + side * 260, 300, side, 1);
    gun.fill(S::segment(-24, -10, -70, -44, 16), Rgba{50, 50, 55});
    gun.fill(S::segment(-70, -44, -96, -62, 7), Rgba{30, 30, 35});
  }
  // The 28-wide line is centred on the picture's edge, so 14 units of it show. The thin dark line
  // below follows its inner border, and both come last to frame the scene.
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
  // At this scale the battery is 260 x 168, which leaves 20 units at the sides of the block and
  // about 14 above and 10 below.
  drawBattery(p.then(130, 84, 1, 1.05f));
  drawHazard(p, 0, 272, 520, 300);
}

// The sizes belong to the drawing code: these functions use fixed pixel coordinates and do not
// scale with the canvas. The pictures listed with kInk are painted over completely, while those
// with kClear leave parts open.
constexpr Picture kPictures[] = {
    {"title.jpg", 960, 640, kInk, drawTitle},
    {"sky2.jpg", 960, 640, kInk, drawSky},
    {"rememberedBg.png", 960, 640, kInk, drawRememberedBg},
    {"bg.png", 2333, 425, kClear, drawInterior},
    {"tb.jpg", 840, 330, kInk, drawMap},
    {"uniBg.png", 520, 220, kInk, drawWardrobe},
    {"cook.png", 520, 300, kInk, drawKitchenPicture},
    {"attack.jpg", 520, 300, kInk, drawRearView},
    {"eBg.png", 520, 300, kInk, drawEnginePicture},
    {"cloud.png", 200, 100, kClear, drawCloud},
    {"city.png", 300, 170, kClear, drawCity},
    {"mountain.png", 420, 200, kClear, drawMountain},
    {"vorla.png", 160, 56, kClear, drawMakerLogo},
};

}  // namespace

// The second member stays empty because no scene comes as a numbered family, unlike the goods and
// emblems in thingGallery. The app icon is not in the table; drawAppIcon is called on its own.
Gallery sceneGallery() {
  return {kPictures, {}};
}

// The app icon in 512 units: the RV at dusk on a rounded square that fills the canvas. The RV
// stays inside the central circle of 40 % radius, the part every launcher's mask keeps.
void drawAppIcon(Canvas& c) {
  // The scale maps 512 units to whatever canvas is passed in; at 192 pixels a unit is 0.375
  // pixels.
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
  // The gradient is taken from the bounds of the pane at hand, so large and small panes run
  // through the same range of shades.
  for (S glass : {S::polygon({{62, 76}, {78, 58}, {98, 58}, {98, 76}}), S::box(36, 22, 80, 40, 6),
                  S::box(160, 58, 220, 92, 6), S::box(240, 58, 306, 92, 6)}) {
    rv.fill(glass, Paint(shade(kGlass, 1.2f), shade(kGlass, 0.75f), glass.lo().y, glass.hi().y));
    rv.stroke(glass, 4, dark);
  }
  S door = S::box(112, 58, 144, 152, 4);
  rv.fill(door, shade(cream, 0.92f));
  rv.stroke(door, 4, dark);
  rv.fill(S::box(119, 66, 137, 88, 3), shade(kGlass, 0.9f));
  // Outlined after the stripes, windows and door, so the line stays unbroken. The lamps and wheels
  // come later and lie over it.
  rv.stroke(body, 6, dark);
  rv.fill(S::ellipse(12, 130, 6, 9), Rgba{255, 230, 120});
  rv.fill(S::box(316, 124, 324, 146, 2), kRed);
  for (float x : {72.f, 264.f}) {
    rv.fill(S::circle(x, 160, 34), dark);
    rv.fill(S::circle(x, 160, 28), Rgba{30, 30, 32});
    rv.fill(S::circle(x, 160, 13), kSteel);
  }
  // Rounds the corners and has to come last, since the sky and the ground are painted right into
  // them.
  p.cut(S::outside(S::box(0, 0, 512, 512, 92)), kClear);
}
