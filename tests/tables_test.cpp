// Fixed game tables: the shipped data keeps the game's rules, and a damaged file is refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.hpp"
#include "engine/text.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Checks the game's data tables from two sides. The first tests load the shipped files through the
// game's own loader and hold them to rules that the game depends on, such as counts, price ranges,
// picture names and text widths. The later ones copy those files to a temporary folder, spoil one
// of them and expect the loader to return no tables and an error that names the place. The city
// lookup reads the global tables, so its test swaps them in and puts the old ones back.
const std::string kShippedData = std::string(RVH_SOURCE_DIR) + "/data";

game::Tables shippedTables() {
  eng::Files files(fs::temp_directory_path().string(), RVH_SOURCE_DIR);
  std::string error;
  auto loaded = game::loadTables(files, error);
  EXPECT_TRUE(loaded.has_value()) << error;
  // A failed load is reported above, yet the caller still gets empty tables. That is why tests
  // assert a table's size before they index into it.
  return loaded.value_or(game::Tables{});
}

// The rules the roster must keep, whatever its rows: eighteen people in the three roles, a
// master (skill 5) of every station among them, and hires from a new game's money to the late
// game's millions.
TEST(TablesShipped, RosterOffersEveryStationAMasterAndAHireForEveryPurse) {
  const game::Tables t = shippedTables();
  ASSERT_EQ(t.crewData.size(), 18u);
  std::set<std::string> names;
  for (const auto& c : t.crewData) {
    SCOPED_TRACE(c.name);
    // The insert reports false when the name is already in the set, which is how a repeated name
    // shows up.
    EXPECT_TRUE(names.insert(c.name).second) << "a name twice";
    EXPECT_TRUE(c.position == "Tactical" || c.position == "Cook" || c.position == "Engineer")
        << c.position;
    for (int skill : {c.aSkill, c.eSkill, c.cSkill}) {
      EXPECT_GE(skill, 1);
      EXPECT_LE(skill, 5);
    }
  }
  // Pointers to members let one check serve all three skills; each skill needs at least one person
  // at 5, and it need not be the same person.
  for (int game::CrewRecord::*skill :
       {&game::CrewRecord::aSkill, &game::CrewRecord::eSkill, &game::CrewRecord::cSkill})
    EXPECT_TRUE(std::any_of(t.crewData.begin(), t.crewData.end(),
                            [skill](const game::CrewRecord& c) { return c.*skill == 5; }));
  const auto [cheapest, dearest] = std::minmax_element(
      t.crewData.begin(), t.crewData.end(),
      [](const game::CrewRecord& a, const game::CrewRecord& b) { return a.cost < b.cost; });
  // Someone must be affordable from the first day, so the cheapest hire is held against the money
  // of a default saved game.
  EXPECT_LE(cheapest->cost, game::SavedData{}.money);
  EXPECT_GE(dearest->cost, 1'000'000);
}

TEST(TablesShipped, RoadHopsTakeTwoToSixDaysAndTheRoadLeavesTimeToTrade) {
  const game::Tables t = shippedTables();
  ASSERT_EQ(t.locData.size(), 6u);
  // A new game stands in row 1 at the new-game road position.
  EXPECT_EQ(t.locData.front().xPos, game::SavedData{}.rvXPos);
  for (std::size_t i = 0; i < t.locData.size(); ++i) {
    // Picture names count rows from 1: the first city uses loc1 and rep1.
    EXPECT_EQ(t.locData[i].img, "loc" + std::to_string(i + 1));
    EXPECT_EQ(t.locData[i].repImg, "rep" + std::to_string(i + 1));
    if (i == 0) continue;
    // One road unit is two days at the new-game speed, as the travel screen's estimate says.
    const double days = 2 * (t.locData[i].xPos - t.locData[i - 1].xPos);
    // At two days a unit, neighbouring cities must lie 1 to 3 road units apart. The first city has
    // no earlier neighbour and is skipped above.
    EXPECT_GE(days, 2) << t.locData[i].name;
    EXPECT_LE(days, 6) << t.locData[i].name;
  }
  // Six cities make five hops, and five hops of at most 6 days give the 30 days allowed here, or
  // 15 road units.
  EXPECT_LE(2 * (t.locData.back().xPos - t.locData.front().xPos), 30);
}

TEST(TablesShipped, LocationRowFindsCitiesByName) {
  // The lookup works on the global tables, so the present ones are copied first. The checks below
  // do not stop the test when they fail, so the last line still restores them for later tests.
  const game::Tables kept = game::tables();
  game::useTables(shippedTables());
  for (std::size_t i = 0; i < game::tables().locData.size(); ++i) {
    // Rows count from 1, which leaves 0 free to mean that no city has that name.
    EXPECT_EQ(game::locationRow(game::tables().locData[i].name), static_cast<int>(i) + 1);
  }
  EXPECT_EQ(game::locationRow("Nowhere"), 0);
  EXPECT_EQ(game::locationRow(""), 0);
  game::useTables(kept);
}

TEST(TablesShipped, OutfitRowsFiveToTenAreLockedAndSayHowToWinThem) {
  // The figure each unlock rule needs, as the hint must tell it.
  const std::pair<std::size_t, const char*> hints[] = {
      {5, "10 "}, {6, "100 "}, {7, "150 "}, {8, "50 "}, {9, "10,000 "}, {10, "$999,999,999 "}};
  const game::Tables t = shippedTables();
  // The hints below index up to row 10, so a shorter table must stop the test here.
  ASSERT_GE(t.uniformData.size(), 10u);
  for (std::size_t row = 1; row <= t.uniformData.size(); ++row) {
    const game::OutfitRecord& outfit = t.uniformData[row - 1];
    // The picker shows "u" + row, the title figures show img: the two must agree.
    EXPECT_EQ(outfit.img, "u" + std::to_string(row));
    // An outfit without an unlock rule keeps its lock all game, so it must come unlocked.
    EXPECT_EQ(outfit.lock, row >= 5 && row <= 10) << "row " << row;
  }
  for (const auto& [row, figure] : hints) {
    // The space after each figure ends the number: "10 " is not found in "100 " or "10,000 ", so a
    // hint with a longer figure cannot pass for a shorter one.
    EXPECT_NE(t.uniformData[row - 1].msg.find(figure), std::string::npos)
        << "row " << row << ": " << t.uniformData[row - 1].msg;
  }
}

TEST(TablesShipped, UpgradeLevelsClimbFromAFewTradesToTheLateGame) {
  const game::Tables t = shippedTables();
  ASSERT_EQ(t.upgradeData.size(), 4u);
  // With a factor of 1 or less, later levels would cost no more than the first.
  EXPECT_GT(t.incrementalCost, 1);
  const game::SavedData newGame;
  for (std::size_t i = 0; i < t.upgradeData.size(); ++i) {
    const game::UpgradeRecord& track = t.upgradeData[i];
    EXPECT_EQ(track.img, "up" + std::to_string(i + 1));
    // Level 1 within ten times the starting money; level 3 worth ten times the starting loan.
    EXPECT_LE(track.baseCost, 10 * newGame.money) << track.name;
    // Level 3 is bought with two levels owned, so its price is the base times the factor twice. A
    // base of 2000 and a factor of 3 would give 18000.
    EXPECT_GE(track.baseCost * t.incrementalCost * t.incrementalCost, 10 * newGame.debtMoney)
        << track.name;
  }
}

TEST(TablesShipped, EveryPictureTheTablesNameExists) {
  const game::Tables t = shippedTables();
  std::vector<std::string> pictures;
  for (const auto& c : t.crewData) pictures.push_back(c.img);
  for (const auto& l : t.locData) pictures.insert(pictures.end(), {l.img, l.repImg});
  for (const auto& u : t.uniformData) pictures.push_back(u.img);
  for (const auto& u : t.upgradeData) pictures.push_back(u.img);
  for (const std::string& p : pictures) {
    // The tables hold bare names, so "loc1" stands for images/loc1.png. A missing picture does not
    // end the loop, so one run lists them all.
    EXPECT_TRUE(fs::exists(std::string(RVH_RESOURCE_DIR) + "/images/" + p + ".png")) << p;
  }
}

// Texts whose boxes the game fixes: each must fit its box in the game's own font metrics.
TEST(TablesShipped, TextsFitTheBoxesThatShowThem) {
  const game::Tables t = shippedTables();
  eng::Fonts fonts;
  fonts.add(game::mainFont, std::string(RVH_RESOURCE_DIR) + "/fonts/Silkscreen-Bold.ttf");
  // Returns how many lines the text takes when wrapped at the given width, so the limits below are
  // line counts and not lengths.
  const auto lines = [&](const std::string& s, float size, float width) {
    return fonts.wrap(game::mainFont, size, s, width).size();
  };
  // Two size-20 lines fill the speech bubble's 350 x 50 text box.
  for (const auto& s : t.crewDialog) EXPECT_LE(lines(s, 20, 350), 2u) << s;
  // Station window 1 (280 x 110, 4-unit frame) has room for two size-20 lines under its title.
  for (const auto* table : {&t.kWindowDescription, &t.wWindowDescription, &t.eWindowDescription}) {
    // The frame takes 4 units on each side, which leaves 272 of the window's 280 for text.
    for (const auto& s : *table) EXPECT_LE(lines(s, 20, 280 - 8), 2u) << s;
  }
  for (const auto& l : t.locData) {
    // Travel screen: names at size 15 under pictures 130 apart.
    EXPECT_LE(fonts.measure(game::mainFont, 15, l.name), 130) << l.name;
    // Arrived popup heading at size 50, clear of the back button on the left.
    EXPECT_LE(fonts.measure(game::mainFont, 50, "Welcome to " + l.name + "!"), 820) << l.name;
  }
  // Titles are measured as one unwrapped line at size 50 and must stay within 900 units.
  for (const auto& title : t.repLevel) EXPECT_LE(fonts.measure(game::mainFont, 50, title), 900);
}

// A resource folder holding copies of the shipped tables, one of which a test may damage.
class TablesBroken : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in the string itself, so the pattern has to be writable, and
    // afterwards it holds the real folder name. Each test gets a folder of its own.
    std::string pattern = (fs::temp_directory_path() / "rvhustle-tables-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // Passing an error code keeps a failed clean-up from throwing out of the tear-down.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Wipes the data folder before copying, so nothing that an earlier case wrote there can reach
  // the next one. Only the .json files are taken.
  void copyShipped() {
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(kShippedData)) {
      if (entry.path().extension() == ".json") {
        fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
      }
    }
  }
  void write(const std::string& file, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the loader opens the file. Any earlier content is replaced.
    std::ofstream(root_ / "data" / file, std::ios::binary) << bytes;
  }
  // Parses the shipped file and not the copy, so every edit starts from undamaged data.
  Json shipped(const std::string& file) {
    std::ifstream in(fs::path(kShippedData) / file);
    return Json::parse(in);
  }
  // Points both folders at the temporary one, so the damaged copies are read in place of the
  // shipped tables. On refusal the result is empty and the reason is in error.
  std::optional<game::Tables> load(std::string& error) {
    eng::Files files(root_.string(), root_.string());
    return game::loadTables(files, error);
  }

  fs::path root_;
};

// One way to spoil a table: edit changes the parsed file in place, and error is the complete
// message expected, not just a part of it.
struct Damage {
  const char* file;
  std::function<void(Json&)> edit;
  const char* error;
};

// Places in the messages count from 0, as in the JSON: setting d[4]["aSkill"] to 6 is reported at
// [4].aSkill. Limits are tried at their edge too: a city at the same xPos as the one before is
// refused, and so is a factor of exactly 1. Some messages quote shipped values, such as "Jess" in
// crew row 0 and "Palmera" in city row 1, so renaming those rows means changing the messages here.
const Damage kDamages[] = {
    {"crew.json", [](Json& d) { d.erase(17); }, "data/crew.json: has 17, needs exactly 18"},
    {"crew.json", [](Json& d) { d[0].erase("cost"); }, "data/crew.json: [0].cost: missing"},
    {"crew.json", [](Json& d) { d[4]["aSkill"] = 6; },
     "data/crew.json: [4].aSkill: must be from 1 to 5"},
    {"crew.json", [](Json& d) { d[4]["eSkill"] = 2.5; },
     "data/crew.json: [4].eSkill: not a whole number"},
    {"crew.json", [](Json& d) { d[9]["cost"] = "500000"; },
     "data/crew.json: [9].cost: not a number"},
    {"crew.json", [](Json& d) { d[17]["name"] = "Jess"; },
     "data/crew.json: [17].name: \"Jess\" again, as in [0]"},
    {"crew.json", [](Json& d) { d[3] = "Mikey"; }, "data/crew.json: [3]: not an object"},
    {"crew.json", [](Json& d) { d = Json::object(); }, "data/crew.json: not a list"},
    {"locations.json", [](Json& d) { d[3]["xPos"] = "far"; },
     "data/locations.json: [3].xPos: not a number"},
    {"locations.json", [](Json& d) { d = Json::array({d[0]}); },
     "data/locations.json: has 1, needs 2 to 6"},
    {"locations.json",
     [](Json& d) {
       // The seventh row is complete and lies beyond the other cities, so the count is what the
       // loader has to object to.
       d.push_back({{"name", "Farpoint"}, {"img", "loc6"}, {"repImg", "rep6"}, {"xPos", 99}});
     },
     "data/locations.json: has 7, needs 2 to 6"},
    {"locations.json", [](Json& d) { d[2]["xPos"] = d[1]["xPos"]; },
     "data/locations.json: [2].xPos: must be greater than [1].xPos"},
    {"locations.json", [](Json& d) { d[0]["xPos"] = -1; },
     "data/locations.json: [0].xPos: must be 0"},
    {"locations.json", [](Json& d) { d[5]["name"] = d[1]["name"]; },
     "data/locations.json: [5].name: \"Palmera\" again, as in [1]"},
    {"locations.json", [](Json& d) { d[5]["repImg"] = 6; },
     "data/locations.json: [5].repImg: not a text"},
    {"upgrades.json", [](Json& d) { d["incrementalCost"] = 1; },
     "data/upgrades.json: incrementalCost: must be above 1"},
    {"upgrades.json", [](Json& d) { d.erase("tracks"); }, "data/upgrades.json: tracks: missing"},
    {"upgrades.json", [](Json& d) { d["tracks"].erase(3); },
     "data/upgrades.json: tracks: has 3, needs exactly 4"},
    {"upgrades.json", [](Json& d) { d["tracks"][1]["baseCost"] = -5; },
     "data/upgrades.json: tracks[1].baseCost: must be 0 or more"},
    {"upgrades.json", [](Json& d) { d["tracks"][2]["name"] = ""; },
     "data/upgrades.json: tracks[2].name: empty"},
    {"outfits.json", [](Json& d) { d.erase(d.begin() + 9, d.end()); },
     "data/outfits.json: has 9, needs at least 10"},
    {"outfits.json", [](Json& d) { d[4]["lock"] = "yes"; },
     "data/outfits.json: [4].lock: not true or false"},
    {"outfits.json", [](Json& d) { d[5]["msg"] = ""; },
     "data/outfits.json: [5].msg: empty, while the outfit is locked"},
    {"reputation.json", [](Json& d) { d["titles"].erase(10); },
     "data/reputation.json: titles: has 10, needs exactly 11"},
    {"reputation.json", [](Json& d) { d["titles"][2] = 7; },
     "data/reputation.json: titles[2]: not a text"},
    {"reputation.json", [](Json& d) { d["stories"][3].erase("p2"); },
     "data/reputation.json: stories[3].p2: missing"},
    {"texts.json", [](Json& d) { d["crewDialog"] = Json::array(); },
     "data/texts.json: crewDialog: has 0, needs at least 1"},
    {"texts.json", [](Json& d) { d["kWindowDescription"].push_back("Spare"); },
     "data/texts.json: kWindowDescription: has 5, needs exactly 4"},
    {"texts.json", [](Json& d) { d["newsParagraphs"][1] = ""; },
     "data/texts.json: newsParagraphs[1]: empty"},
    {"texts.json", [](Json& d) { d.erase("creditLine"); }, "data/texts.json: creditLine: missing"},
    {"texts.json", [](Json& d) { d = Json::array(); }, "data/texts.json: not an object"},
};

TEST_F(TablesBroken, EachDamageIsRefusedNamingItsFileAndField) {
  std::string error;
  copyShipped();
  // The untouched copy must load first; otherwise the refusals below could come from the copying
  // and not from the damage.
  ASSERT_TRUE(load(error).has_value()) << error;
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.error);
    copyShipped();
    Json doc = shipped(damage.file);
    damage.edit(doc);
    write(damage.file, doc.dump(2));
    // Cleared so that a message left by the case before cannot satisfy the comparison.
    error.clear();
    EXPECT_FALSE(load(error).has_value());
    EXPECT_EQ(error, damage.error);
  }
}

TEST_F(TablesBroken, MalformedJsonIsRefusedWithWhereItBreaks) {
  copyShipped();
  // The comma before the closing brace is the mistake, and it stands on the second line of the
  // text, which is where the message must point.
  write("locations.json", "[\n  {\"name\": \"Skyreach\",}\n]\n");
  std::string error;
  EXPECT_FALSE(load(error).has_value());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The rest is the parser's own wording, of which only the line number is checked.
  EXPECT_EQ(error.rfind("data/locations.json: not valid JSON: ", 0), 0u) << error;
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST_F(TablesBroken, MissingFileIsRefused) {
  copyShipped();
  // Only this file goes, after a full copy, so the message must name it and not another table.
  fs::remove(root_ / "data" / "outfits.json");
  std::string error;
  EXPECT_FALSE(load(error).has_value());
  EXPECT_EQ(error, "data/outfits.json: cannot be read");
}

}  // namespace
