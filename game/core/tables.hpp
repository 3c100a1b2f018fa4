// The fixed game tables, loaded from data/ and checked once at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "game/core/records.hpp"

namespace game {

// Lists are 0-based here; the game's rows and levels count from 1, so row n is [n - 1].
struct Tables {
  std::vector<CrewRecord> crewData;     // 18 people in their stored order (shuffled at run time)
  std::vector<LocationRecord> locData;  // 2 to 6 cities; row 1 starts a game, row 2 its first stop
  std::vector<UpgradeRecord> upgradeData;  // cargo, engine, weapons, kitchen
  double incrementalCost = 1;
  std::vector<OutfitRecord> uniformData;  // at least ten
  std::vector<std::string> repLevel;      // eleven titles, for playerLevel 1 to 11
  std::vector<StoryRecord> repStory;      // eleven end stories, the same way
  std::vector<std::string> crewDialog;    // at least one line
  std::vector<std::string> cLevelDescription, aLevelDescription, eLevelDescription;     // 5 each
  std::vector<std::string> kWindowDescription, wWindowDescription, eWindowDescription;  // 4 each
  std::vector<std::string> cargoLevelDesc, engineLevelDesc, weaponLevelDesc,
      kitchenLevelDesc;                     // 3 each
  std::vector<std::string> newsParagraphs;  // the two paragraphs of the Settings news panel
  std::string creditLine;                   // the maker's credit on the title screen
};

// The tables the run plays with, as start-up loaded them.
const Tables& tables();
void useTables(Tables loaded);
// The crew roster in the order of this run's shuffles (crewData's, shuffled by start-up and by
// every new day's prices).
std::vector<CrewRecord>& roster();

// Reads and checks every table file under "data/" of the resource folder. On a fault returns
// nullopt with "data/FILE: FIELD: what is wrong" in error.
std::optional<Tables> loadTables(const eng::Files& files, std::string& error);

// The row of locData whose name is name (1-based), 0 when no row has it.
int locationRow(const std::string& name);

}  // namespace game
