// What the picture files share: the palette, the fixed-seed randomness, the props that scenes
// borrow from the things, and the tables each topic lists its pictures in.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "gen_canvas.hpp"

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{35, 30, 40};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kSteel{170, 175, 185};
constexpr Rgba kGold{235, 190, 60};
constexpr Rgba kRed{215, 45, 45};
constexpr Rgba kWood{160, 105, 60};
constexpr Rgba kGlass{150, 200, 235};
// Worn by the crew and by the mob car's gunner.
constexpr Rgba kSkinTan{225, 170, 120};
constexpr Rgba kBlack{40, 40, 45};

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
inline Vec onEllipse(float cx, float cy, float rx, float ry, float degrees) {
  float a = degrees * std::numbers::pi_v<float> / 180;
  return {cx + rx * std::cos(a), cy + ry * std::sin(a)};
}

// ---- Props the scenes draw too (gen_things.cpp) ---------------------------------------------

// A cooking pot with a lid, in a 100 x 80 frame (base on y 80).
void drawPot(const Pen& p, Rgba body);
// Curling steam above a point, in pen units.
void drawSteam(const Pen& p, float x, float y);

struct Gun {
  Rgba body, metal;
  float barrel;  // muzzle x
  int barrels;
  bool scope, curvedMagazine, pump;
};

// A long gun pointing right, centred on (0, 0), about 150 x 60.
void drawGun(const Pen& p, const Gun& g);
// A saguaro, 28 wide and 52 high around its centre.
void drawCactus(const Pen& p);
// A charger battery with a bolt, in a 260 x 160 frame.
void drawBattery(const Pen& p);

// ---- What each topic draws ------------------------------------------------------------------

struct Picture {
  const char* file;
  int width, height;
  Rgba background;
  void (*draw)(Canvas&);
};

// Numbered pictures: prefix + 1..count + ".png", all of one size on a clear background.
struct Family {
  const char* prefix;
  int count, width, height;
  void (*draw)(Canvas&, int);
};

struct Gallery {
  std::span<const Picture> pictures;
  std::span<const Family> families;
};

Gallery sceneGallery();
Gallery thingGallery();
Gallery peopleGallery();

// The web app's icon, for any square canvas.
void drawAppIcon(Canvas& c);
