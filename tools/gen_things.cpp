// The things: goods, upgrades, town emblems, vehicles, the clickers and the small icons, with
// the props the scenes borrow.
//
// Pixel sizes (w x h):
//   cBox.png, cBox2.png                     220 x 200  kitchen clickers (tap area 1.8 x wide)
//   t1.png                                  260 x 150  junkie van, facing left
//   enemy.png                               260 x 130  mob car, facing left
//   cover1.png                              300 x 200  engine clicker
//   loc1-loc6.png                           110 x 110  town emblems (130 apart on the map)
//   up1-up4.png                             180 x 140  upgrades: cargo, engine, weapons, kitchen
//   i-1-i-8.png                             160 x 160  goods, shown at half scale
//   i-cargo.png                             150 x 150  cargo crate, shown at 0.2
//   bus.png                                 360 x 160  half scale on the title, facing left
//   rememberedImg.png 320 x 120
//   pointer.png 60 x 70 (points down)
//   backArrow.png 80 x 100 (points left), MOVE.png 260 x 100 (pad centres at x 60 and 200)
//   mail.png 60 x 44, i-settings.png 56 x 56, time.png and health.png 40 x 40
//   askill.png, eskill.png, cskill.png 32 x 32, zap.png 40 x 48, fire.png 100 x 100
//   shot.png 40 x 16 and spark.png 24 x 10 point right, the shot's head centred at (32, 8)
//   fireball.png 48 x 48, smoke.png 56 x 48, shard.png 28 x 22  explosion pieces
//   steam.png 64 x 64                                         the kitchen's puffs
//   priceUp.png, priceDown.png 20 x 20                        a price above or below the usual
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "gen_images.hpp"

namespace {

using S = Shape;

// ---- Goods and upgrades ---------------------------------------------------------------------

// An elliptic arc from angle a0 to a1 (degrees, clockwise from the right), as a thick line.
void drawArc(const Pen& p, float cx, float cy, float rx, float ry, float a0, float a1, float width,
             Rgba c) {
  constexpr int kSteps = 16;
  // Points are computed from the index, so the end of one chord is exactly the start of the next.
  // For the anchor, from 15 to 165 degrees, a step is 9.375 degrees.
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
  // The brace goes under the frame, which hides its tips; the nails come last, on the frame's
  // corners.
  p.fill(S::polygon({{12, 20}, {22, 12}, {88, 80}, {78, 88}}), dark);
  p.stroke(S::box(9, 9, 91, 91, 4), 8, dark);
  for (float x : {14.f, 86.f})
    for (float y : {14.f, 86.f}) p.fill(S::circle(x, y, 2.5f), kSteel);
}

// A lightning bolt in a 40 x 48 box.
void drawBolt(const Pen& p, Rgba c) {
  // One shape serves the fill and the outline, and the outline is a darker shade of the fill, so
  // callers choose a single colour.
  S bolt = S::polygon({{24, 2}, {6, 27}, {18, 27}, {13, 46}, {34, 18}, {22, 18}, {30, 2}});
  p.fill(bolt, c);
  p.stroke(bolt, 2.5f, shade(c, 0.6f));
}

// A medkit box with a red cross, in a 100 x 80 frame.
void drawMedkit(const Pen& p) {
  // The handle is drawn down to y 20 and the case begins at 14, so the case covers its lower end.
  p.stroke(S::box(34, 2, 66, 20, 6), 6, kInk);
  p.fill(S::box(4, 14, 96, 80, 10), Paint(kWhite, {215, 215, 220}, 14, 80));
  p.stroke(S::box(4, 14, 96, 80, 10), 4, kInk);
  // The two bars are 16 thick and 44 long and share the centre (50, 48), which makes the cross
  // even.
  p.fill(S::box(42, 26, 58, 70, 2), kRed);
  p.fill(S::box(28, 40, 72, 56, 2), kRed);
}

// Drawn around an origin near the trigger, with the muzzle to the right. The grip and the trigger
// guard come first so that the slide covers their upper edges.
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

// Blade and teeth first, then the grip over the blade's left end. The origin lies within the
// blade, so callers place the saw by its middle.
void drawSaw(const Pen& p, Rgba handle) {
  S blade = S::polygon({{-40, -16}, {72, -4}, {72, 12}, {-40, 22}});
  p.fill(blade, Paint(shade(kSteel, 1.2f), shade(kSteel, 0.8f), -16, 22));
  for (float x = -38; x < 70; x += 8) {
    // Follows the blade's lower edge, which rises from y 22 at x -40 to y 12 at x 72, 10 units
    // over 112. Changing the blade means changing this line too, or the teeth come loose.
    float y = 22 - (x + 40) * 10 / 112;
    p.fill(S::polygon({{x, y - 1}, {x + 8, y - 1}, {x + 4, y + 6}}), shade(kSteel, 0.7f));
  }
  S grip = S::box(-72, -26, -34, 28, 12);
  p.fill(grip, handle);
  // Clears the pixels down to transparent, whatever lies there, so the finger hole would also go
  // through a background drawn earlier.
  p.cut(S::box(-62, -14, -44, 14, 7), kClear);
  for (float y : {-8.f, 8.f}) p.fill(S::circle(-37, y, 3), kGold);
}

void drawMachete(const Pen& p, Rgba handle) {
  S blade = S::polygon({{-20, -9}, {50, -13}, {72, -8}, {76, 2}, {60, 12}, {-20, 9}});
  // The top of the blade takes a lighter shade of the handle's colour, so the whole picture
  // carries the colour of the goods.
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
  // Joins the lower halves of the two circles into one round base and darkens it.
  p.fill(S::ellipse(50, 70, 36, 22), shade(c, 0.8f));
  // The pen is moved to the leaf's middle and turned there, so the leaf can be drawn as a plain
  // ellipse around the origin.
  p.then(64, 16, 1, 1, -30).fill(S::ellipse(0, 0, 14, 6), Rgba{70, 170, 60});
  p.fill(S::ellipse(30, 44, 7, 12), Rgba{255, 255, 255, 110});
}

// Goods pictures in their goods colours, index 1 to 8.
void drawGoods(Canvas& c, int index) {
  Pen p(c, 0, 0, 1.6f, 1.6f);             // a 100-unit square
  Pen gun(c, 80, 82, 1.08f, 1.08f, -28);  // centred, muzzle up and right
  // The apple and the medkit are laid out from the corner of the 100-unit square, while the other
  // goods are drawn around their own origin and get a pen near the middle of the 160 x 160 canvas.
  // An index outside 1 to 8 draws nothing.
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
  // The track counts from 1 and is not checked, so it has to be 1 to 4 for this lookup.
  Rgba plate = plates[track - 1];
  p.fill(S::box(2, 2, 178, 138, 16), Paint(shade(plate, 1.25f), plate, 2, 138));
  switch (track) {
    case 1:
      drawCrate(p.then(22, 62, 0.62f, 0.62f), kWood);
      drawCrate(p.then(96, 62, 0.62f, 0.62f), shade(kWood, 1.15f));
      // The top crate comes last. Its lower edge at about y 65.5 slightly overlaps the upper edges
      // of the other two at 64.5, so it appears to rest on both.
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
      // The negative x scale flips this gun, so it faces the other way from the first, and it lies
      // on top.
      drawGun(p.then(90, 70, -0.95f, 0.95f, -25),
              {{90, 90, 95}, {60, 60, 70}, 72, 1, false, true, false});
      break;
    case 4:
      p.fill(S::box(24, 100, 156, 132, 4), kInk);
      // The pot's bottom comes to 30 + 80 * 0.9 = 102, on the black plate that starts at y 100,
      // and its middle to x 90, where the steam rises.
      drawPot(p.then(40, 30, 1, 0.9f), {220, 70, 60});
      drawSteam(p, 90, 36);
      break;
  }
  p.stroke(S::box(3, 3, 177, 137, 15), 4, shade(plate, 0.6f));
}

// ---- Emblems and icons ----------------------------------------------------------------------

enum class Emblem { kSkyline, kPalm, kFactory, kAnchor, kPines, kCactus };

// A round town badge; the picture inside sits in a 100-unit square.
void drawEmblem(Canvas& c, Emblem kind, Rgba sky, Rgba ring) {
  // Scales by the width alone, so the canvas should be square.
  float u = c.width() / 100.f;
  Pen p(c, 0, 0, u, u);
  p.fill(S::circle(50, 50, 41), Paint(shade(sky, 1.3f), sky, 10, 90));
  // The silhouettes take a dark shade of the sky, so they suit the town's colours without a
  // parameter of their own.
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
      // Five fronds around the top of the trunk. The ellipse starts one unit behind the pivot, so
      // the fronds stay joined there whatever their angle.
      for (float a : {-150.f, -110.f, -70.f, -30.f, 10.f})
        p.then(48, 36, 1, 1, a).fill(S::ellipse(13, 0, 14, 4), Rgba{40, 140, 60});
      break;
    case Emblem::kFactory:
      p.fill(S::polygon(
                 {{14, 84}, {14, 54}, {30, 44}, {30, 54}, {46, 44}, {46, 54}, {62, 44}, {62, 84}}),
             dark);
      p.fill(S::box(66, 26, 76, 84), dark);
      // The three puffs grow from radius 5 to 7 as they drift up and to the right, away from the
      // chimney.
      for (int i = 0; i < 3; ++i)
        p.fill(S::circle(74 + i * 5, 20 - i * 6, 5 + i), Rgba{230, 230, 230, 180});
      for (float x : {20.f, 36.f, 52.f}) p.fill(S::box(x, 64, x + 6, 70), kGold);
      break;
    case Emblem::kAnchor:
      p.stroke(S::circle(50, 24, 6), 4, dark);
      p.fill(S::box(47, 30, 53, 80, 2), dark);
      p.fill(S::box(34, 38, 66, 44, 2), dark);
      // Angles run clockwise from the right, so 15 to 165 passes through the bottom and gives the
      // anchor its curved arms. The two triangles below sit at its ends.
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
  // Trims the water, sand and towers that reach past the disc. It has to come before the ring,
  // which lies outside the disc and would be erased.
  p.cut(S::outside(S::circle(50, 50, 41)), kClear);
  // Radius 44.5 with a width of 7 covers 41 to 48, so the ring starts exactly where the disc and
  // the cut end.
  p.stroke(S::circle(50, 50, 44.5f), 7, ring);
}

// The order matters: drawSkillIcon uses the value as an index into its plate colours.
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
      // Four ticks from 4 to 12 units out cross the ring of radius 8 and make a gun sight.
      for (float a : {0.f, 90.f, 180.f, 270.f})
        p.then(16, 16, 1, 1, a).fill(S::segment(4, 0, 12, 0, 2.5f), kWhite);
      break;
    case Skill::kEngine:
      // At 0.46 the 40 x 48 bolt is about 18 x 22, so an origin of (7, 5) puts its middle close to
      // the badge's centre.
      drawBolt(p.then(7, 5, 0.46f, 0.46f), kWhite);
      break;
    case Skill::kCooking:
      for (float x : {11.f, 16.f, 21.f}) p.fill(S::circle(x, 12, 4.5f), kWhite);
      p.fill(S::box(10, 12, 22, 22, 1.5f), kWhite);
      // Starts one unit below the hat, so a thin line of the plate's colour separates the band
      // from it.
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
  // Eight teeth at 45 degree steps. They reach in to 14 units from the centre, under the disc of
  // radius 18, so no gap shows at their roots.
  for (int i = 0; i < 8; ++i)
    p.then(28, 28, 1, 1, i * 45.f).fill(S::box(-5, -26, 5, -14, 2), metal);
  p.fill(S::circle(28, 28, 18), metal);
  p.stroke(S::circle(28, 28, 11), 3, shade(metal, 0.75f));
  // Comes last so that the hole goes through the disc and is transparent.
  p.cut(S::circle(28, 28, 7), kClear);
}

void drawClock(Canvas& c) {
  Pen p(c);
  p.fill(S::circle(20, 20, 18), kWhite);
  p.stroke(S::circle(20, 20, 17), 3, {70, 130, 210});
  // Steps by three hours, so marks appear at 12, 3, 6 and 9.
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
  // The triangle begins at y 19, where the two circles together still span about x 4.9 to 35.1, so
  // its sides continue theirs almost without a step.
  p.fill(S::polygon({{5.5f, 19}, {34.5f, 19}, {20, 36}}), red);
  p.fill(S::ellipse(11, 12, 3, 4), Rgba{255, 255, 255, 140});
}

void drawFlame(const Pen& p) {
  const Rgba layers[] = {{215, 40, 30}, {245, 130, 30}, {255, 220, 80}};
  // Largest layer first, then 0.72 and 0.44 of its size. The pen's origin is at the foot of the
  // flame, so the layers share a base and the hotter colours stay low.
  for (int i = 0; i < 3; ++i) {
    float s = 1 - i * 0.28f;
    Pen l = p.then(50, 96, s, s);
    l.fill(S::circle(0, -32, 30), layers[i]);
    l.fill(S::polygon({{-29, -38}, {-8, -92}, {2, -70}, {14, -96}, {29, -38}}), layers[i]);
  }
}

// ---- Effects --------------------------------------------------------------------------------

// The price hints: an orange arrow up for dear, a blue one down for cheap. Colour-blind readers
// tell them apart by the direction alone.
void drawPriceArrow(Canvas& c, bool up) {
  Pen p(c);
  const Rgba fill = up ? Rgba{235, 120, 20} : Rgba{30, 110, 230};
  // The down arrow is the up arrow with y replaced by 20 - y; keep the two lists in step when
  // changing the shape.
  S arrow =
      up ? S::polygon(
               {{10, 1.5f}, {18.5f, 11}, {13, 11}, {13, 18.5f}, {7, 18.5f}, {7, 11}, {1.5f, 11}})
         : S::polygon({{10, 18.5f}, {18.5f, 9}, {13, 9}, {13, 1.5f}, {7, 1.5f}, {7, 9}, {1.5f, 9}});
  p.fill(arrow, fill);
  p.stroke(arrow, 1.5f, {20, 20, 25});
}

// A tracer round with its glowing trail behind it, flying right.
void drawShot(Canvas& c) {
  Pen p(c);
  p.fill(S::polygon({{1, 8}, {30, 3}, {30, 13}}), Rgba{255, 150, 40, 120});
  p.fill(S::polygon({{12, 8}, {30, 5}, {30, 11}}), Rgba{255, 210, 90, 170});
  // Drawn over the blunt ends of both trail wedges at x 30.
  S head = S::circle(32, 8, 5.5f);
  p.fill(head, Rgba{255, 190, 50});
  p.stroke(head, 1.5f, {200, 90, 20});
  p.fill(S::circle(33, 7, 2.5f), Rgba{255, 250, 210});
}

// A hot streak thrown off by the blast, flying right.
void drawSpark(Canvas& c) {
  Pen p(c);
  p.fill(S::polygon({{1, 5}, {16, 1.5f}, {23, 5}, {16, 8.5f}}), Rgba{255, 150, 40});
  p.fill(S::polygon({{8, 5}, {17, 3.2f}, {21, 5}, {17, 6.8f}}), Rgba{255, 245, 190});
}

// A lumpy ball of flame in the colours of the fire icon, hottest in the middle.
void drawFireball(Canvas& c) {
  const Rgba layers[] = {{215, 40, 30}, {245, 130, 30}, {255, 220, 80}};
  const float lobes[] = {9, 7, 10, 8, 9.5f, 7, 8.5f};
  for (int i = 0; i < 3; ++i) {
    const float s = 1 - i * 0.3f;
    // The inner layers are smaller, sit a little further up and to the left, and are turned by 20
    // degrees a step so that their bumps do not line up with those outside.
    Pen l(c, 24 - i, 25 - i * 1.5f, s, s, i * 20.f);
    l.fill(S::circle(0, 0, 14), layers[i]);
    for (int k = 0; k < 7; ++k) {
      // Seven lobes around a circle of radius 12. The largest has radius 10, so the ball reaches
      // at most 22 units from its centre and stays inside the 48-unit canvas.
      Vec v = onEllipse(0, 0, 12, 12, k * 360.f / 7);
      l.fill(S::circle(v.x, v.y, lobes[k]), layers[i]);
    }
  }
}

// A billow of dark smoke, shaded like the clouds.
void drawSmoke(Canvas& c) {
  Pen p(c);
  // Shared by the four circles, so the shading follows the whole cloud and no edges show where
  // they overlap.
  Paint grey({150, 148, 152}, {88, 85, 92}, 6, 44);
  for (auto [x, y, r] :
       {std::tuple{17.f, 29.f, 12.f}, {29.f, 19.f, 14.f}, {41.f, 27.f, 12.f}, {29.f, 33.f, 12.f}})
    p.fill(S::circle(x, y, r), grey);
  p.fill(S::ellipse(24, 15, 6, 4), Rgba{255, 255, 255, 45});
}

// A charred scrap of bodywork with a glint on one face.
void drawShard(Canvas& c) {
  Pen p(c);
  S shard = S::polygon({{1, 13}, {10, 2}, {15, 7}, {27, 4}, {20, 15}, {8, 21}});
  p.fill(shard, Paint({125, 112, 95}, {65, 58, 52}, 2, 20));
  p.fill(S::polygon({{10, 4}, {14, 8.5f}, {24, 6}, {17, 11}}), Rgba{220, 210, 190, 150});
  p.stroke(shard, 1.5f, kInk);
}

// A round puff of steam, shaded like the clouds; its rim keeps it apart from a pale wall.
void drawSteamPuff(Canvas& c) {
  Pen p(c);
  const std::tuple<float, float, float> lobes[] = {
      {20, 38, 14}, {33, 24, 17}, {46, 37, 13}, {32, 42, 15}};
  // The rims need a pass of their own. In a single loop, the rim of a later lobe would be drawn
  // across the white of an earlier one.
  for (auto [x, y, r] : lobes) p.fill(S::circle(x, y, r + 2), Rgba{170, 185, 205});
  Paint white(kWhite, {205, 215, 230}, 10, 58);
  for (auto [x, y, r] : lobes) p.fill(S::circle(x, y, r), white);
  p.fill(S::ellipse(27, 18, 7, 4), Rgba{255, 255, 255, 120});
}

// Left-pointing chevron arrow; the bars turn it as they need.
void drawBackArrow(Canvas& c) {
  Pen p(c);
  S arrow = S::polygon({{8, 50}, {46, 10}, {46, 34}, {74, 34}, {74, 66}, {46, 66}, {46, 90}});
  p.fill(arrow, kWhite);
  p.stroke(arrow, 3, {40, 60, 90});
}

// The tutorial's pointer at a spot of the RV: a yellow arrow down.
void drawPointer(Canvas& c) {
  Pen p(c);
  S arrow = S::polygon({{30, 66}, {4, 36}, {19, 36}, {19, 4}, {41, 4}, {41, 36}, {56, 36}});
  p.fill(arrow, Rgba{255, 210, 40});
  p.stroke(arrow, 3, {60, 40, 10});
}

// The two pads share their code; the arrow is drawn pointing right and mirrored for the pad whose
// centre is left of x 100.
void drawMovePads(Canvas& c) {
  Pen p(c);
  for (float x : {60.f, 200.f}) {
    p.fill(S::circle(x, 50, 44), Rgba{0, 0, 0, 110});
    p.stroke(S::circle(x, 50, 42), 4, Rgba{255, 255, 255, 220});
    Pen arrow = p.then(x, 50, x < 100 ? -1.f : 1.f, 1);
    arrow.fill(S::polygon({{-14, -22}, {20, 0}, {-14, 22}}), Rgba{255, 255, 255, 235});
  }
}

// The vehicles below fill this by position, so reordering the fields changes their meaning.
// Coordinates are canvas pixels.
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

// Paints the body, stripe, rust and windows, trims to the outline, then adds what may stick out.
// The list of body points must not be empty, since its first point places the headlight.
void drawVehicle(Canvas& c, const Vehicle& v) {
  Pen p(c);
  S body = S::polygon(v.body);
  // The axle is one wheel radius above the bottom edge: 130 for the van, from a height of 150 and
  // a radius of 20. The lamps and the body's shading are placed from it as well.
  float top = body.lo().y, axle = c.height() - v.wheelRadius;
  p.fill(body, Paint(shade(v.paint, 1.25f), shade(v.paint, 0.8f), top, axle));
  // Runs across the whole canvas and relies on the later cut to end at the body.
  p.fill(S::box(0, v.stripeTop, c.width(), v.stripeBottom), v.trim);
  // Only the rust draws on these numbers. The seed depends on the width and the patch count, so
  // changing either gives the patches other places; a count of zero draws none.
  Random random(static_cast<uint32_t>(c.width() * 31 + v.rust));
  for (int i = 0; i < v.rust; ++i) {
    p.fill(S::ellipse(random.range(20, c.width() - 20.f), random.range(top + 20, axle),
                      random.range(6, 16), random.range(4, 10)),
           Rgba{120, 60, 30, 170});
  }
  // Windows follow the rust, so the glass covers patches that fall on it.
  for (const auto& window : v.windows) {
    S glass = S::polygon(window);
    p.fill(glass, Paint(shade(kGlass, 1.2f), shade(kGlass, 0.7f), glass.lo().y, glass.hi().y));
    p.stroke(glass, 2, shade(v.paint, 0.5f));
  }
  // Removes the stripe and rust outside the body. The outline, wheels and gunner have to come
  // later, because parts of them lie outside it and would be erased.
  p.cut(S::outside(body), kClear);
  p.stroke(body, 2.5f, shade(v.paint, 0.45f));
  // Takes its x from the first body point, so that point has to be on the front edge. The van
  // starts at (6, 72), which puts the lamp at x 12.
  p.fill(S::ellipse(v.body.front().x + 6, axle - 18, 5, 6), Rgba{255, 230, 120});
  p.fill(S::box(c.width() - 8.f, axle - 30, c.width() - 2.f, axle - 18, 2), kRed);
  for (float x : v.wheels) {
    // A dark ring 3 units larger than the tyre reads as the wheel arch. Below the axle it runs
    // past the bottom of the canvas and is cut off there.
    p.fill(S::circle(x, axle, v.wheelRadius + 3), shade(v.paint, 0.35f));
    p.fill(S::circle(x, axle, v.wheelRadius), Rgba{30, 30, 32});
    p.fill(S::circle(x, axle, v.wheelRadius * 0.5f), kSteel);
    p.fill(S::circle(x, axle, v.wheelRadius * 0.18f), shade(kSteel, 0.6f));
  }
  // These are fixed coordinates that fit the rear window of mobCar, from x 142 to 198, so the flag
  // suits no other body as it stands.
  if (v.gunner) {
    p.fill(S::box(150, 34, 170, 52, 6), kBlack);
    p.fill(S::circle(160, 26, 9), kSkinTan);
    p.fill(S::box(150, 14, 170, 22, 3), kBlack);
    p.fill(S::segment(156, 40, 112, 30, 5), Rgba{70, 70, 75});
    p.fill(S::segment(150, 40, 140, 46, 5), kBlack);
  }
}

void drawRememberedImg(Canvas& c) {
  Pen p(c);
  Rgba ribbon{200, 40, 50};
  for (float side : {-1.f, 1.f}) {
    // The origin is the middle line at x 160 and the x scale of -1 mirrors the left side, so the
    // ribbon tail and the leaves are described once.
    Pen half = p.then(160, 0, side, 1);
    half.fill(S::polygon({{40, 44}, {150, 50}, {136, 72}, {150, 94}, {40, 88}}),
              shade(ribbon, 0.8f));
    for (int i = 0; i < 5; ++i)
      half.then(52 + i * 14, 92 - i * 13, 1, 1, -50 + i * 14)
          .fill(S::ellipse(0, 0, 10, 4.5f), Rgba{80, 160, 70});
  }
  // The band reaches 90 units from the middle while the tails begin at 40, so it hides their inner
  // ends. The medal then covers the band's middle.
  p.fill(S::box(70, 40, 250, 92, 6), ribbon);
  p.fill(S::circle(160, 62, 46), Paint({255, 230, 120}, {210, 150, 40}, 16, 108));
  p.stroke(S::circle(160, 62, 40), 3, {170, 120, 30});
  std::vector<Vec> star;
  // Ten points, 36 degrees apart, switch between radius 30 and 13 and give a five-pointed star.
  // Starting at -90 degrees puts the first tip at the top.
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? 13 : 30;
    star.push_back(onEllipse(160, 64, r, r, -90 + i * 36));
  }
  p.fill(S::polygon(star), Rgba{255, 250, 220});
}

void drawKitchenClicker(Canvas& c, bool medkit) {
  Pen p(c);
  // The two clickers share a canvas size and nearly the same outline: medkit and pot are both 180
  // wide from x 20, and both frames end at y 188.
  if (medkit) {
    drawMedkit(p.then(20, 44, 1.8f, 1.8f));
    for (auto [x, y] : {std::pair{24.f, 30.f}, {196.f, 24.f}}) {
      p.fill(S::polygon({{x, y - 14}, {x + 4, y}, {x, y + 14}, {x - 4, y}}), kGold);
      p.fill(S::polygon({{x - 14, y}, {x, y - 4}, {x + 14, y}, {x, y + 4}}), kGold);
    }
    return;
  }
  // Six flames, the last at exactly x 180 thanks to the inclusive limit. They come before the pot,
  // whose bottom at y 188 hides their upper part.
  for (float x = 40; x <= 180; x += 28) p.fill(S::ellipse(x, 190, 9, 7), Rgba{80, 150, 255});
  drawPot(p.then(20, 76, 1.8f, 1.4f), {210, 60, 50});
  drawSteam(p.then(110, 66, 1.1f, 1.1f), 0, 0);
}

void drawEngineClicker(Canvas& c) {
  // The battery measures 260 x 176 at this scale and leaves 20 units free at the left and right of
  // the 300-wide canvas.
  drawBattery(Pen(c).then(20, 20, 1, 1.1f));
}

// The one vehicle with rust: seven patches that drawVehicle scatters over the body.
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

// A low car whose second window is the one the gunner uses; move that window and his coordinates
// in drawVehicle have to follow.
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
  // Six side windows, 38 wide with 8 units of wall between them. The last starts at x 292 and ends
  // at 330, short of the rear edge at 354.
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

// This table and the two colour tables below are read with the same index, so an emblem, its sky
// and its ring must keep the same place in all three.
const Emblem kEmblems[6] = {Emblem::kSkyline, Emblem::kPalm,  Emblem::kFactory,
                            Emblem::kAnchor,  Emblem::kPines, Emblem::kCactus};
const Rgba kEmblemSkies[6] = {{90, 150, 230}, {250, 150, 80},  {150, 150, 165},
                              {70, 130, 200}, {140, 200, 150}, {240, 200, 120}};
const Rgba kEmblemRings[6] = {{40, 70, 140},   {200, 80, 40}, {80, 80, 90},
                              {220, 220, 230}, {40, 110, 60}, {170, 110, 50}};

// Lambdas without captures wrap the functions that need an extra argument, which gives the table
// entries one common form. The sizes have to suit the fixed coordinates in the drawing functions.
constexpr Picture kPictures[] = {
    {"rememberedImg.png", 320, 120, kClear, drawRememberedImg},
    {"cBox.png", 220, 200, kClear, [](Canvas& c) { drawKitchenClicker(c, false); }},
    {"cBox2.png", 220, 200, kClear, [](Canvas& c) { drawKitchenClicker(c, true); }},
    {"cover1.png", 300, 200, kClear, drawEngineClicker},
    {"t1.png", 260, 150, kClear, [](Canvas& c) { drawVehicle(c, junkerVan()); }},
    {"enemy.png", 260, 130, kClear, [](Canvas& c) { drawVehicle(c, mobCar()); }},
    {"bus.png", 360, 160, kClear, [](Canvas& c) { drawVehicle(c, tourBus()); }},
    {"i-cargo.png", 150, 150, kClear,
     [](Canvas& c) { drawCrate(Pen(c, 0, 0, 1.5f, 1.5f), kWood); }},
    {"backArrow.png", 80, 100, kClear, drawBackArrow},
    {"pointer.png", 60, 70, kClear, drawPointer},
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
    {"shot.png", 40, 16, kClear, drawShot},
    {"spark.png", 24, 10, kClear, drawSpark},
    {"fireball.png", 48, 48, kClear, drawFireball},
    {"smoke.png", 56, 48, kClear, drawSmoke},
    {"shard.png", 28, 22, kClear, drawShard},
    {"steam.png", 64, 64, kClear, drawSteamPuff},
    {"priceUp.png", 20, 20, kClear, [](Canvas& c) { drawPriceArrow(c, true); }},
    {"priceDown.png", 20, 20, kClear, [](Canvas& c) { drawPriceArrow(c, false); }},
    {"askill.png", 32, 32, kClear, [](Canvas& c) { drawSkillIcon(c, Skill::kWeapons); }},
    {"eskill.png", 32, 32, kClear, [](Canvas& c) { drawSkillIcon(c, Skill::kEngine); }},
    {"cskill.png", 32, 32, kClear, [](Canvas& c) { drawSkillIcon(c, Skill::kCooking); }},
};

// A prefix, a count, a size and a function that gets the number, counted from 1. Raising the count
// for loc or up also needs longer tables, as their lookups do not check the number.
constexpr Family kFamilies[] = {
    {"i-", 8, 160, 160, drawGoods},
    {"loc", 6, 110, 110,
     [](Canvas& c, int i) {
       drawEmblem(c, kEmblems[i - 1], kEmblemSkies[i - 1], kEmblemRings[i - 1]);
     }},
    {"up", 4, 180, 140, drawUpgrade},
};

}  // namespace

// The props the scenes draw too, described in gen_images.hpp.

void drawPot(const Pen& p, Rgba body) {
  // The base lies at y 80 and the middle at x 50, and callers use these to stand the pot on a
  // burner. The bar for the two handles comes first, so the body hides all but its ends.
  p.fill(S::box(-2, 28, 102, 38, 5), shade(body, 0.7f));
  p.fill(S::box(6, 30, 94, 80, 14), Paint(shade(body, 1.2f), shade(body, 0.75f), 30, 80));
  p.fill(S::ellipse(50, 28, 40, 9), shade(body, 0.9f));
  p.fill(S::box(42, 12, 58, 22, 4), kInk);
  p.fill(S::ellipse(24, 50, 6, 14), Rgba{255, 255, 255, 70});
}

void drawSteam(const Pen& p, float x, float y) {
  // Three columns, 22 apart, rise from (x, y). The four puffs in a column step up by 14, sway 5
  // units left and right in turn, and shrink from radius 7 to 4.
  for (int i = 0; i < 3; ++i) {
    float cx = x + (i - 1) * 22;
    for (int k = 0; k < 4; ++k) {
      p.fill(S::circle(cx + (k % 2 ? 5 : -5), y - k * 14, 7 - k), Rgba{215, 225, 235, 170});
    }
  }
}

void drawGun(const Pen& p, const Gun& g) {
  Rgba metalDark = shade(g.metal, 0.7f), edge = shade(g.body, 0.45f);
  // Fills a part and outlines it at once, so a part covers the outlines of those before it. The
  // order of the calls below is therefore the order of depth.
  auto piece = [&](const S& shape, Rgba c) {
    p.fill(shape, c);
    p.stroke(shape, 2, edge);
  };
  // A second barrel lies 7 units below the first and touches it. The muzzle is at x g.barrel; with
  // 76 the gun is centred on the origin, as the stock ends at -76.
  for (int i = 0; i < g.barrels; ++i)
    piece(S::box(0, -10 + i * 7, g.barrel, -3 + i * 7, 2), g.metal);
  piece(S::polygon({{-76, -9}, {-38, -14}, {-38, 10}, {-76, 24}}), g.body);
  if (g.curvedMagazine) piece(S::polygon({{-6, 6}, {8, 6}, {22, 34}, {8, 41}}), metalDark);
  // The straight magazine is the default: a curved one replaces it and a pump gun has none.
  if (!g.curvedMagazine && !g.pump) piece(S::box(-4, 6, 8, 26, 2), metalDark);
  piece(S::polygon({{-30, 6}, {-17, 6}, {-24, 30}, {-37, 30}}), g.body);
  p.stroke(S::ellipse(-10, 10, 8, 6), 2.5f, edge);
  piece(S::box(-44, -15, 14, 8, 3), g.metal);
  if (g.pump) piece(S::box(16, -4, 48, 11, 3), g.body);
  // The fixed fore-end appears only on guns with neither pump nor scope; a scoped gun shows its
  // bare barrel.
  if (!g.pump && !g.scope) piece(S::box(14, -14, 44, 4, 3), g.body);
  if (g.scope) {
    p.fill(S::box(-22, -19, -14, -14), kInk);
    piece(S::box(-36, -30, 6, -17, 6), kInk);
    p.fill(S::circle(4, -23.5f, 4.5f), kGlass);
  }
  // The front sight is measured from the muzzle, so it moves along with the barrel's length.
  p.fill(S::box(g.barrel - 5, -16, g.barrel, -10), metalDark);
}

// Centred on the origin with its foot at y 26, which callers have to add when they plant it. The
// two arms are an upright and a short bar that reaches into the trunk.
void drawCactus(const Pen& p) {
  Rgba green{60, 140, 70};
  p.fill(S::box(-6, -26, 6, 26, 6), green);
  p.fill(S::box(-14, -12, -8, 8, 3), green);
  p.fill(S::box(-14, 3, -2, 8, 2.5f), green);
  p.fill(S::box(8, -18, 14, 0, 3), green);
  p.fill(S::box(2, -5, 14, 0, 2.5f), green);
}

void drawBattery(const Pen& p) {
  // The terminals extend to y 20 and the case starts at 14, so it covers their lower ends.
  for (float x : {50.f, 210.f}) p.fill(S::box(x - 16, 0, x + 16, 20, 4), kSteel);
  p.fill(S::box(0, 14, 260, 160, 18), Paint({70, 70, 80}, {30, 30, 36}, 14, 160));
  p.fill(S::box(0, 14, 260, 44, 14), Rgba{245, 190, 30});
  // Stroked after the yellow band so that the outline runs over the band's edges too.
  p.stroke(S::box(0, 14, 260, 160, 18), 4, kInk);
  drawBolt(p.then(100, 50, 1.6f, 1.6f), {255, 220, 60});
}

Gallery thingGallery() {
  return {kPictures, kFamilies};
}
