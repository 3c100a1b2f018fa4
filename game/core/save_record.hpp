// The saved game: the whole persistent game state, and its save file.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.hpp"
#include "engine/files.hpp"
#include "game/core/records.hpp"

namespace game {

using CrewMember = std::shared_ptr<CrewRecord>;  // a station slot and its list entry share one

// The upgrade tracks, in the order of upgradeLevels and of the upgrade table.
enum class UpgradeTrack { Cargo, Engine, Weapons, Kitchen };

// Locations are rows of the location table (1-based); the file carries copies of the rows.
struct SavedData {
  bool newGame = true;
  double money = 500;
  double debtMoney = 20000;
  int cargoSpace = 100;
  int tonsUsed = 0;
  std::array<int, 8> goodsHave{};
  double rvHealth = 100;
  double rvXPos = 0;
  double rvSpeed = 1.0 / 3600;
  std::array<int, 4> upgradeLevels{};  // by UpgradeTrack: 0 to 3
  double boost = 0;
  int boostLevel = 1;  // 1 to 11
  int minimumBoostLevel = 1;
  double boostStrength = 1;
  double mealStrength = 1;
  double foodPallet = 1;
  double mealPreperationNum = 1;
  int currentLoc = 1;  // 0 while on the road ("Travel" in the file)
  int travelDest = 2;
  long long statDaysPassed = 0;  // frames driven
  std::array<bool, 14> daySwitch{true};
  long long statLastAttack = 0;
  CrewMember crewCook, crewTactical, crewEngineer;  // null when the station is empty
  std::vector<CrewMember> crewHolderArray;
  std::vector<eng::Obj> crewArray;  // the figures, parallel to crewHolderArray; not read back
  int playerLevel = 1;              // 1 to 11
  OutfitRecord playerUniform;
  std::vector<OutfitRecord> uniformData;
  bool notificationEventOn = false;
  std::optional<std::string> eventType;  // "Outbreak", "Rebellion" or "Blockade"
  int eventTarget = 0;                   // 0 when absent
  long long eventTimer = 0;
  std::array<long long, 8> statItemNumSold{};
  long long statMealsMade = 0;
  double statGoodsTraded = 0;
  long long statCarsDestroyed = 0;
  long long statEngineBoosts = 0;
  long long statBlockadesRan = 0;

  // Fields of the file the game does not know: each key's value as the file's text.
  std::map<std::string, std::string> unknown;

  int& upgradeLevel(UpgradeTrack track) { return upgradeLevels[static_cast<std::size_t>(track)]; }
  int upgradeLevel(UpgradeTrack track) const {
    return upgradeLevels[static_cast<std::size_t>(track)];
  }
};

// The game on record, kept through every game of the run: load() and the play make it.
SavedData& savedGame();

// The file's text of a record: compact JSON with its keys sorted, the unknown fields of the file
// it came from among them unchanged. Replaces what out held, in the room it already has.
void writeText(const SavedData& data, std::string& out);
// A save file's text as a record; nullopt when it is no saved game: not a JSON object, larger
// than any real save, or nested deeper. A field of the wrong type or out of range keeps its
// new-game value and is reported on standard error; indices stay within their tables.
std::optional<SavedData> readSave(std::string_view text);

// The new-game values of every field (money, debt, cargo, crew, stats, outfits ...), without
// the HUD refresh and the save that the play scene does after them.
void newGameValues(SavedData& data);

// load(): "savedData.txt" of the documents folder, else "saveData.txt" of the resources, else
// a built-in default. Where writes can be lost the save has a synced copy beside it: the newer of
// the two that reads as a save is taken, so an empty or cut file continues from the copy. A
// documents file that is no saved game is moved aside as "savedData.txt.corrupt" (".corrupt.2"
// and on when earlier copies are kept; never deleted); one that cannot be read (no permission,
// not a regular file) is left untouched and the game runs unsaved. Each is reported, with its
// cause. What cut-short writes left beside the file is removed.
void load(eng::Files& files);
// save(): the whole record, replacing the documents file atomically.
void save(eng::Files& files);

}  // namespace game
