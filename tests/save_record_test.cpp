// The save record through the game: reading back what was saved, damaged files, continuing.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/crew_popup.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SaveRecordTest : public test::GameTest {
 protected:
  fs::path file() const { return fs::path(documents()) / "savedData.txt"; }
  // Quits, puts these bytes in the save file, and launches the game again.
  void relaunchWith(const std::string& bytes) {
    restartGame([&] {
      fs::remove(fs::path(documents()) / "savedData.txt.corrupt");
      std::ofstream(file(), std::ios::binary) << bytes;
    });
  }
  json savedFile() {
    engine().files.flush();
    return json::parse(test::readFile(file().string()));
  }
  static json crew(const char* name, const char* img, int skill) {
    return {{"name", name},    {"position", "Cook"}, {"cost", 500}, {"img", img},
            {"aSkill", skill}, {"eSkill", 2},        {"cSkill", 3}, {"xPos", 1234}};
  }
};

TEST_F(SaveRecordTest, UnknownFieldsSurviveAnyNumberOfLoadsAndSaves) {
  const json extra = {{"a", {1, 2.5, "three", nullptr}}, {"b", {{"nested", true}}}};
  relaunchWith(json{{"statDaysPassed", 30}, {"futureField", extra}, {"money", 42}}.dump());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game::savedData.money, 42);
    EXPECT_EQ(savedFile()["futureField"], extra);
    restartGame();
  }
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  runFrames(2);
  EXPECT_EQ(savedFile()["futureField"], extra);
}

TEST_F(SaveRecordTest, StationCrewAreTheirListEntriesAndLocationsAreRowsByName) {
  json doc = {{"statDaysPassed", 4000},
              {"crewCook", crew("Sal", "c5", 4)},
              {"crewEngineer", crew("Gran", "gran", 9)},  // a skill out of range
              {"crewHolderArray", {crew("Sal", "c5", 4)}},
              {"currentLoc", "Travel"},
              {"shipXPos", 3.3},
              {"travelDest", {{"name", "Dustvale"}}},
              {"eventTarget", {{"name", "Atlantis"}}}};
  relaunchWith(doc.dump());
  const auto& d = game::savedData;
  ASSERT_TRUE(d.crewCook);
  ASSERT_TRUE(d.crewEngineer);
  EXPECT_EQ(d.crewEngineer->aSkill, 5);
  auto holds = [&](const game::CrewMember& m) {
    return std::count(d.crewHolderArray.begin(), d.crewHolderArray.end(), m) == 1;
  };
  EXPECT_TRUE(holds(d.crewCook));
  EXPECT_TRUE(holds(d.crewEngineer));
  EXPECT_EQ(d.travelDest, game::locationRow("Dustvale"));
  EXPECT_EQ(d.eventTarget, 0);

  // Continued: parked at row 1, the trip's position kept, the crew at their stations in order.
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  EXPECT_TRUE(showsText("Welcome Back!"));
  EXPECT_EQ(d.currentLoc, 1);
  EXPECT_DOUBLE_EQ(d.shipXPos, 3.3);
  EXPECT_FALSE(game::rt.travel);
  ASSERT_EQ(d.crewArray.size(), 2u);
  EXPECT_EQ(d.crewHolderArray[0], d.crewCook);
  EXPECT_EQ(d.crewHolderArray[1], d.crewEngineer);
  EXPECT_FLOAT_EQ(d.crewArray[0]->x, game::cookDefaultX);
  EXPECT_FLOAT_EQ(d.crewArray[1]->x, game::engineerDefaultX);
  EXPECT_EQ(d.crewArray[0]->id, 1);
  EXPECT_EQ(d.crewArray[1]->id, 2);
  runFrames(1);  // the tick copies each figure's place into its record
  EXPECT_EQ(savedFile()["crewEngineer"]["xPos"], game::engineerDefaultX);
  d.crewCook->name = "Sally";  // one object: a change through the slot shows in the list
  EXPECT_EQ(d.crewHolderArray[0]->name, "Sally");
}

TEST_F(SaveRecordTest, AHoldFilledPastItsSpaceIsFullAndSaidSo) {
  testing::internal::CaptureStderr();
  relaunchWith(json{{"statDaysPassed", 10}, {"cargoSpace", 100}, {"cargoRoom", 150}}.dump());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(game::savedData.cargoRoom, 100);
  EXPECT_EQ(game::savedData.cargoSpace, 100);
  EXPECT_NE(err.find("cargoRoom"), std::string::npos) << err;
}

TEST_F(SaveRecordTest, UnsetFieldsAreAbsentFromTheFile) {
  ASSERT_TRUE(tapText("NEW GAME"));
  runFrames(1);
  const json saved = savedFile();
  for (const char* absent :
       {"crewCook", "crewTactical", "crewEngineer", "eventType", "eventTarget"})
    EXPECT_FALSE(saved.contains(absent)) << absent;
  EXPECT_EQ(saved["currentLoc"]["name"], game::tables.locData[0].name);
  EXPECT_EQ(saved["daySwitch"].size(), 14u);
  EXPECT_EQ(saved["daySwitch"][0], true);
}

TEST_F(SaveRecordTest, EveryDocumentOfTheJsonCorpusStartsTheGame) {
  const fs::path corpus = fs::path(RVH_TESTDATA_DIR) / "jsontestsuite" / "test_parsing";
  ASSERT_TRUE(fs::exists(corpus));
  int objects = 0, others = 0;
  testing::internal::CaptureStderr();
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string bytes = test::readFile(entry.path().string());
    relaunchWith(bytes);
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(showsText("NEW GAME")) << name;
    EXPECT_GE(game::savedData.boostLevel, 1) << name;
    EXPECT_LE(game::savedData.boostLevel, 11) << name;
    const json parsed = json::parse(bytes, nullptr, false);
    if (parsed.is_object()) {
      ++objects;
      EXPECT_TRUE(fs::exists(file())) << name;
    } else {
      ++others;
      EXPECT_EQ(test::readFile((fs::path(documents()) / "savedData.txt.corrupt").string()), bytes)
          << name;
    }
  }
  testing::internal::GetCapturedStderr();
  EXPECT_GT(objects, 5);
  EXPECT_GT(others, 100);
}

}  // namespace
