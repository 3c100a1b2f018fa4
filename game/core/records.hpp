// Records of the fixed tables that the save file also carries as copies.
#pragma once

#include <string>

namespace game {

struct CrewRecord {
  std::string name{};
  std::string position{};  // a label only: the station is chosen at hiring
  double cost = 0;
  std::string img{};
  int aSkill = 1, eSkill = 1, cSkill = 1;  // weapons, engine, cooking: 1 to 5
  double xPos = 2;
};

struct LocationRecord {
  std::string name{};
  std::string img{};
  std::string repImg{};
  double xPos = 0;  // road units
  bool operator==(const LocationRecord&) const = default;
};

struct OutfitRecord {
  std::string img{};
  bool lock = false;
  std::string msg{};
  bool operator==(const OutfitRecord&) const = default;
};

struct UpgradeRecord {
  std::string name{};
  std::string img{};
  std::string description{};
  double baseCost = 0;
};

struct StoryRecord {
  std::string p1{}, p2{};
};

}  // namespace game
