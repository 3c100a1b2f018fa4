// The save record through the game: reading back what was saved, damaged files, continuing.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/script.hpp"

#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/crew_popup.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The file as the game wrote it when it built a tree and dumped it: the bytes its saves must keep.
json locationTree(int row) {
  // Rows count from 1, so row 1 reads locData[0]. Row 0 would wrap to a huge index, so callers
  // must keep it out.
  const game::LocationRecord& l = game::tables().locData[static_cast<std::size_t>(row - 1)];
  return {{"name", l.name}, {"img", l.img}, {"repImg", l.repImg}, {"xPos", l.xPos}};
}

// The order of the pairs here is free: json keeps an object's keys sorted, so the dump comes out
// in key order whatever order they are given in.
json crewTree(const game::CrewRecord& c) {
  return {{"name", c.name},     {"position", c.position}, {"cost", c.cost},     {"img", c.img},
          {"aSkill", c.aSkill}, {"eSkill", c.eSkill},     {"cSkill", c.cSkill}, {"xPos", c.xPos}};
}

json outfitTree(const game::OutfitRecord& o) {
  return {{"img", o.img}, {"lock", o.lock}, {"msg", o.msg}};
}

// Builds the expected text the slow way, as a whole tree, for comparison with what writeText
// produces. The tree sorts its keys, so fields of unknown names land among the game's own: "crewB"
// falls between "crewArray" and "crewCook". The caller's record must have a travelDest of at least
// 1.
std::string dumpedTree(const game::SavedData& d) {
  json j = json::object();
  // Each unknown value is held as JSON text, so a string must carry its own quotes; text that does
  // not parse throws here. The game's own fields are set afterwards and would win over an unknown
  // one of the same name.
  for (const auto& [key, text] : d.unknown) j[key] = json::parse(text);
  j["newGame"] = d.newGame;
  j["money"] = d.money;
  j["debtMoney"] = d.debtMoney;
  j["cargoSpace"] = d.cargoSpace;
  // The key and the member differ in name: the file's cargoRoom holds the tons in use, not the
  // tons left. The ship keys likewise hold the rv members, and these keys must stay for existing
  // saves to load.
  j["cargoRoom"] = d.tonsUsed;
  j["goodsHave"] = d.goodsHave;
  j["shipHealth"] = d.rvHealth;
  j["shipXPos"] = d.rvXPos;
  j["shipSpeed"] = d.rvSpeed;
  j["upgradeLevels"] = d.upgradeLevels;
  j["boost"] = d.boost;
  j["boostLevel"] = d.boostLevel;
  j["minimumBoostLevel"] = d.minimumBoostLevel;
  j["boostStrength"] = d.boostStrength;
  j["mealStrength"] = d.mealStrength;
  j["foodPallet"] = d.foodPallet;
  j["mealPreperationNum"] = d.mealPreperationNum;
  // The type of this field varies: row 0 is the plain string "Travel", while a real row is an
  // object describing the location.
  j["currentLoc"] = d.currentLoc == 0 ? json("Travel") : locationTree(d.currentLoc);
  j["travelDest"] = locationTree(d.travelDest);
  j["statDaysPassed"] = d.statDaysPassed;
  j["daySwitch"] = d.daySwitch;
  j["statLastAttack"] = d.statLastAttack;
  // An empty station leaves its key out altogether; it is not written as null.
  if (d.crewCook) j["crewCook"] = crewTree(*d.crewCook);
  if (d.crewTactical) j["crewTactical"] = crewTree(*d.crewTactical);
  if (d.crewEngineer) j["crewEngineer"] = crewTree(*d.crewEngineer);
  j["crewHolderArray"] = json::array();
  // List entries are dereferenced unchecked, so the crew list must hold no empty pointers. The
  // figures in crewArray may be empty, and then count as id 0.
  for (const auto& m : d.crewHolderArray) j["crewHolderArray"].push_back(crewTree(*m));
  j["crewArray"] = json::array();
  for (const auto& figure : d.crewArray) j["crewArray"].push_back(figure ? figure->id : 0);
  j["playerLevel"] = d.playerLevel;
  j["playerUniform"] = outfitTree(d.playerUniform);
  j["uniformData"] = json::array();
  for (const auto& o : d.uniformData) j["uniformData"].push_back(outfitTree(o));
  j["notificationEventOn"] = d.notificationEventOn;
  if (d.eventType) j["eventType"] = *d.eventType;
  if (d.eventTarget > 0) j["eventTarget"] = locationTree(d.eventTarget);
  j["eventTimer"] = d.eventTimer;
  j["statItemNumSold"] = d.statItemNumSold;
  j["statMealsMade"] = d.statMealsMade;
  j["statGoodsTraded"] = d.statGoodsTraded;
  j["statShipsDestroyed"] = d.statCarsDestroyed;
  j["statEngineBoosts"] = d.statEngineBoosts;
  j["statBlockadesRan"] = d.statBlockadesRan;
  // No indent gives the compact one-line form. The replace handler turns broken UTF-8 into the
  // replacement character, where the default handler would throw.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The text starts out filled, so a writeText that appended to it, or left its tail in place, would
// fail every comparison.
std::string writtenText(const game::SavedData& d) {
  std::string text = "left over from an earlier save";
  game::writeText(d, text);
  return text;
}

class SaveRecordTest : public test::GameTest {
 protected:
  fs::path file() const { return fs::path(documents()) / "savedData.txt"; }
  // Quits, puts these bytes in the save file, and launches the game again.
  void relaunchWith(const std::string& bytes) {
    // The bytes go in between the quit and the launch, so the old run's last save cannot overwrite
    // them and the new run loads them.
    restartGame([&] {
      // Cleared so that a corrupt file found later comes from this launch and not from an earlier
      // one in the same test. Removing a file that does not exist is no error.
      fs::remove(fs::path(documents()) / "savedData.txt.corrupt");
      // Binary mode keeps the bytes untranslated, and the temporary stream closes at the end of
      // the statement, so the file is complete before the launch.
      std::ofstream(file(), std::ios::binary) << bytes;
    });
  }
  json savedFile() {
    // Saves still waiting to be written must reach the disk before the file is read. The parse
    // then throws if the file is not JSON, which fails the test.
    engine().files.flush();
    return json::parse(test::readFile(file().string()));
  }
  // The position is "Cook" whichever station the record is put in. The xPos of 1234 stands out, so
  // a test can tell when the game has replaced it.
  static json crew(const char* name, const char* img, int skill) {
    return {{"name", name},    {"position", "Cook"}, {"cost", 500}, {"img", img},
            {"aSkill", skill}, {"eSkill", 2},        {"cSkill", 3}, {"xPos", 1234}};
  }
};

TEST_F(SaveRecordTest, UnknownFieldsSurviveAnyNumberOfLoadsAndSaves) {
  const json extra = {{"a", {1, 2.5, "three", nullptr}}, {"b", {{"nested", true}}}};
  relaunchWith(json{{"statDaysPassed", 30}, {"futureField", extra}, {"money", 42}}.dump());
  // A restart given no bytes loads whatever file the last run left, so each pass reads the outcome
  // of the one before.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game::savedGame().money, 42);
    EXPECT_EQ(savedFile()["futureField"], extra);
    restartGame();
  }
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  runFrames(2);
  EXPECT_EQ(savedFile()["futureField"], extra);
}

// Plays a scripted game frame by frame and compares the two writers as the record changes.
// Sampling every 16th frame gives at least 6,250 comparisons over the 100,000 frames required
// below.
TEST_F(SaveRecordTest, TheFileKeepsItsBytesThroughAWholeGame) {
  std::string error;
  auto script = eng::parseScript(
      test::readFile(std::string(RVH_SOURCE_DIR) + "/tests/scripts/whole_game.script"), error);
  ASSERT_TRUE(script) << error;
  std::ostringstream out, err;
  eng::ScriptRunner runner(engine(), std::move(*script), out, err);
  int frames = 0;
  while (runner.beforeFrame()) {
    engine().frame();
    if (++frames % 16 == 0) {
      // An assertion, not an expectation, so the run stops at the first difference instead of
      // repeating it thousands of times.
      ASSERT_EQ(writtenText(game::savedGame()), dumpedTree(game::savedGame()));
    }
  }
  ASSERT_EQ(runner.exitCode(), 0) << err.str();
  // Keeps the test from passing on a script that finishes cleanly but far too early.
  EXPECT_GT(frames, 100000);
  EXPECT_EQ(writtenText(game::savedGame()), dumpedTree(game::savedGame()));
  // The file is parsed and dumped again here, so this compares its content; the raw bytes on disk
  // are compared in the next test.
  EXPECT_EQ(savedFile().dump(-1, ' ', false, json::error_handler_t::replace),
            dumpedTree(game::savedGame()));
}

TEST_F(SaveRecordTest, OddFieldsAndStringsKeepTheirBytes) {
  // The numbers are ones whose printed form is easy to get wrong: exponents, long fractions,
  // negative zero and the limits of 64-bit integers. The strings mix quotes, backslashes, control
  // characters and characters of two, three and four bytes.
  json odd = {{"statDaysPassed", 30},
              {"money", 1e21},
              {"debtMoney", -20021.41134597086},
              {"shipXPos", 0.1},
              {"statGoodsTraded", -123456789012345678.0},
              {"crewCook", crew("Say \"Sal\"\t\x01", "c5", 4)},
              {"crewHolderArray", {crew("Z\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x90", "c6", 2)}},
              {"playerUniform", {{"img", "u1"}, {"lock", false}, {"msg", "a\\b\nc\x7f"}}}};
  // Unknown keys that sort before, between and after the game's own, with odd values.
  for (const char* key : {"", "Zed", "aa", "crewB", "money2", "statz", "zz", "\xc3\xa9t\xc3\xa9",
                          "\"quoted\"", "tab\tkey"})
    odd[key] = {{"big", 18446744073709551615ULL},
                {"small", -9223372036854775807LL - 1},
                {"doubles", {0.1, 1e21, 20021.41134597086, -0.0, 5e-324}},
                {"text", "\x1f\\\"\xc3\xa9"},
                {"none", nullptr}};
  relaunchWith(odd.dump());
  game::SavedData& d = game::savedGame();
  // One for each key of the loop above, the empty name included. A field of the game's own that
  // the loader did not recognise would push the count past ten.
  EXPECT_EQ(d.unknown.size(), 10u);
  EXPECT_EQ(writtenText(d), dumpedTree(d));
  engine().files.flush();
  EXPECT_EQ(test::readFile(file().string()), dumpedTree(d));

  // Strings the game itself may hold that no parsed file can: broken UTF-8.
  d.crewCook->name = "bad \xff byte, cut \xe2\x82";
  // These three bytes encode a lone surrogate, which UTF-8 does not allow.
  d.playerUniform.msg = "\xed\xa0\x80 surrogate";
  // An overlong encoding of "/", also invalid. Setting the field brings in a key that was absent
  // from the text compared above.
  d.eventType = "\xc0\xaf";
  EXPECT_EQ(writtenText(d), dumpedTree(d));
  // The parts that seldom change, changed after they were written.
  d.uniformData[4].lock = !d.uniformData[4].lock;
  // The list gets shorter as well as changing in one entry, so text kept from the earlier writes
  // would show in the comparison.
  d.uniformData.pop_back();
  // Location names come from the tables and not from the record, so the written text must follow a
  // change of tables even though the record's row number stays the same.
  game::Tables renamed = game::tables();
  renamed.locData[static_cast<std::size_t>(d.travelDest - 1)].name = "Renamed \"Town\"";
  game::useTables(std::move(renamed));
  EXPECT_EQ(writtenText(d), dumpedTree(d));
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
  const auto& d = game::savedGame();
  ASSERT_TRUE(d.crewCook);
  ASSERT_TRUE(d.crewEngineer);
  // A skill of 9 is brought down to 5 and the member is kept.
  EXPECT_EQ(d.crewEngineer->aSkill, 5);
  // Compares pointers, not names. The file describes Sal twice, at the station and in the list,
  // and loading must make that one object. Gran is missing from the file's list and must be added
  // to it exactly once.
  auto holds = [&](const game::CrewMember& m) {
    return std::count(d.crewHolderArray.begin(), d.crewHolderArray.end(), m) == 1;
  };
  EXPECT_TRUE(holds(d.crewCook));
  EXPECT_TRUE(holds(d.crewEngineer));
  EXPECT_EQ(d.travelDest, game::locationRow("Dustvale"));
  // A name that is in no row gives 0, which stands for no target.
  EXPECT_EQ(d.eventTarget, 0);

  // Continued: parked at row 1, the trip's position kept, the crew at their stations in order.
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  EXPECT_TRUE(showsText("Welcome Back!"));
  EXPECT_EQ(d.currentLoc, 1);
  EXPECT_DOUBLE_EQ(d.rvXPos, 3.3);
  EXPECT_FALSE(game::driving());
  ASSERT_EQ(d.crewArray.size(), 2u);
  EXPECT_EQ(d.crewHolderArray[0], d.crewCook);
  EXPECT_EQ(d.crewHolderArray[1], d.crewEngineer);
  // The figures stand at their stations' default places, not at the 1234 stored in the file.
  EXPECT_FLOAT_EQ(d.crewArray[0]->x, game::cookDefaultX);
  EXPECT_FLOAT_EQ(d.crewArray[1]->x, game::engineerDefaultX);
  EXPECT_EQ(d.crewArray[0]->id, 1);
  EXPECT_EQ(d.crewArray[1]->id, 2);
  runFrames(1);  // the tick copies each figure's place into its record
  EXPECT_EQ(savedFile()["crewEngineer"]["xPos"], game::engineerDefaultX);
  d.crewCook->name = "Sally";  // one object: a change through the slot shows in the list
  EXPECT_EQ(d.crewHolderArray[0]->name, "Sally");
}

// Fields that must agree are made to on load, each repair said on standard error, and numbers
// beyond what play reaches keep their new-game values.
TEST_F(SaveRecordTest, ALoadedRecordIsMadeConsistentAndEachRepairIsSaid) {
  const json member = {{"name", "Jess"}, {"img", "c1"}, {"position", "Tactical"},
                       {"cost", 250000}, {"aSkill", 4}, {"eSkill", 4},
                       {"cSkill", 4},    {"xPos", 280}};
  // The fields go into a save file, check looks at the record as loaded, and said must appear
  // somewhere in what the load printed on standard error.
  struct Case {
    const char* what;
    json fields;
    std::function<void(const game::SavedData&)> check;
    const char* said;
  };
  // The goods add up to 50 + 50 = 100 tons, which agrees with the cargoRoom of 100 in the case
  // that uses them. The space of 0 is then the value that has to give way.
  const std::vector<long long> someGoods = {50, 50, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"more room taken than there is, and no goods",
       {{"cargoSpace", 100}, {"cargoRoom", 150}},
       [](const game::SavedData& d) {
         // The file lists no goods, so the 150 tons are not cut to the space of 100 but dropped to
         // 0.
         EXPECT_EQ(d.tonsUsed, 0);
         EXPECT_EQ(d.cargoSpace, 100);
       },
       "cargoRoom"},
      {"room taken with no goods",
       {{"goodsHave", std::vector<int>(8, 0)}, {"cargoRoom", 100}, {"cargoSpace", 200}},
       [](const game::SavedData& d) { EXPECT_EQ(d.tonsUsed, 0); },
       "cargoRoom"},
      {"goods in a hold of no space",
       {{"goodsHave", someGoods}, {"cargoRoom", 100}, {"cargoSpace", 0}},
       [](const game::SavedData& d) {
         EXPECT_EQ(d.tonsUsed, 100);
         EXPECT_EQ(d.cargoSpace, 100);
       },
       "cargoSpace"},
      {"a boost below its floor",
       {{"boostLevel", 1}, {"minimumBoostLevel", 5}},
       [](const game::SavedData& d) { EXPECT_EQ(d.boostLevel, 5); },
       "boostLevel"},
      {"one member at three stations",
       {{"crewCook", member},
        {"crewTactical", member},
        {"crewEngineer", member},
        {"crewHolderArray", {member}}},
       [](const game::SavedData& d) {
         // Of the three claims the cook's station wins, although the member's own position says
         // "Tactical".
         EXPECT_TRUE(d.crewCook);
         EXPECT_FALSE(d.crewTactical);
         EXPECT_FALSE(d.crewEngineer);
       },
       "two stations"},
      {"a road position past the last city",
       {{"shipXPos", 13.5}},
       [](const game::SavedData& d) { EXPECT_EQ(d.rvXPos, game::tables().locData.back().xPos); },
       "shipXPos"},
      {"a road position far beyond any number play reaches",
       {{"shipXPos", 1e300}},
       [](const game::SavedData& d) { EXPECT_EQ(d.rvXPos, 0); },
       "shipXPos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json fields = c.fields;
    fields["statDaysPassed"] = 10;
    // Capturing has to start before the relaunch, because the repairs are reported while the save
    // loads.
    testing::internal::CaptureStderr();
    relaunchWith(fields.dump());
    const std::string err = testing::internal::GetCapturedStderr();
    // Checked before the game is continued, since continuing and running frames change the record
    // themselves.
    c.check(game::savedGame());
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    ASSERT_TRUE(tapText("CONTINUE GAME"));
    runFrames(2);
  }
}

// A record that needed repairs is rewritten by the first save; the file as it was is kept
// first, and a later one beside it, never over it.
TEST_F(SaveRecordTest, TheBytesOfARepairedSaveAreKeptBeforeItsFirstRewrite) {
  const std::string first = R"({"statDaysPassed":10,"boostLevel":1,"minimumBoostLevel":5})";
  const std::string second = R"({"statDaysPassed":20,"money":"lots"})";
  // Both saves need a repair, so the second launch finds the first one's kept copy already there
  // and must use the numbered name.
  relaunchWith(first);
  relaunchWith(second);
  engine().files.flush();
  EXPECT_EQ(test::readFile((fs::path(documents()) / "savedData.txt.before-repair").string()),
            first);
  EXPECT_EQ(test::readFile((fs::path(documents()) / "savedData.txt.before-repair.2").string()),
            second);
  // The save itself has been rewritten by now, so the kept copy holds the player's original bytes.
  EXPECT_NE(test::readFile(file().string()), second);
  EXPECT_TRUE(showsText("CONTINUE GAME"));
}

TEST_F(SaveRecordTest, UnsetFieldsAreAbsentFromTheFile) {
  ASSERT_TRUE(tapText("NEW GAME"));
  runFrames(1);
  const json saved = savedFile();
  for (const char* absent :
       {"crewCook", "crewTactical", "crewEngineer", "eventType", "eventTarget"})
    EXPECT_FALSE(saved.contains(absent)) << absent;
  EXPECT_EQ(saved["currentLoc"]["name"], game::tables().locData[0].name);
  EXPECT_EQ(saved["daySwitch"].size(), 14u);
  EXPECT_EQ(saved["daySwitch"][0], true);
}

// Saves a new game, changes every field of that file, then starts another new game over it and
// expects the first file back. A value carried over from the played save shows up as a difference.
TEST_F(SaveRecordTest, ANewGameOverAPlayedSaveStartsEveryFieldAfresh) {
  ASSERT_TRUE(tapText("NEW GAME"));
  runFrames(1);
  const json fresh = savedFile();
  const json cook = crew("Ann", "c1", 3);
  json played = fresh;
  json outfits = fresh["uniformData"];
  outfits[2]["lock"] = !outfits[2]["lock"].get<bool>();
  // The values must agree with one another, or the loader would repair them: 3 tons of goods match
  // a cargoRoom of 3, and boostLevel 6 is above its floor of 3. Some keys, such as crewCook and
  // eventType, are not in the fresh file at all.
  played.update({{"newGame", false},
                 {"money", 42},
                 {"debtMoney", 5},
                 {"cargoSpace", 300},
                 {"cargoRoom", 3},
                 {"goodsHave", {3, 0, 0, 0, 0, 0, 0, 0}},
                 {"shipHealth", 50},
                 {"shipXPos", 10},
                 {"shipSpeed", 0.001},
                 {"upgradeLevels", {1, 2, 3, 1}},
                 {"boost", 4},
                 {"boostLevel", 6},
                 {"minimumBoostLevel", 3},
                 {"boostStrength", 2},
                 {"mealStrength", 2},
                 {"foodPallet", 3},
                 {"mealPreperationNum", 4},
                 {"currentLoc", "Travel"},
                 {"travelDest", locationTree(3)},
                 {"statDaysPassed", 999},
                 {"daySwitch", std::vector<bool>(14, true)},
                 {"statLastAttack", 50},
                 {"crewCook", cook},
                 {"crewHolderArray", {cook}},
                 {"crewArray", {1}},
                 {"playerLevel", 4},
                 {"uniformData", outfits},
                 {"notificationEventOn", true},
                 {"eventType", "Blockade"},
                 {"eventTarget", locationTree(4)},
                 {"eventTimer", 77},
                 {"statItemNumSold", {1, 2, 3, 4, 5, 6, 7, 8}},
                 {"statMealsMade", 3},
                 {"statGoodsTraded", 55},
                 {"statShipsDestroyed", 2},
                 {"statEngineBoosts", 3},
                 {"statBlockadesRan", 1},
                 {"futureField", 7}});
  // The play scene dresses the player from the outfits of the save it starts on.
  for (const auto& [key, value] : fresh.items())
    if (key != "playerUniform") {
      // Guards the list above: a field newly added to the save but not changed there would still
      // equal its fresh value and fail here by name.
      EXPECT_NE(played[key], value) << key << " is not played";
    }
  relaunchWith(played.dump());
  ASSERT_EQ(game::savedGame().money, 42) << "the played save loads as it is";
  ASSERT_TRUE(tapText("NEW GAME"));
  runFrames(1);
  json again = savedFile();
  EXPECT_EQ(again["futureField"], 7) << "a later version's field outlives a new game";
  again.erase("futureField");
  // Whole objects are compared, so the station, the event type and its target must be gone from
  // the file, not just emptied.
  EXPECT_EQ(again, fresh);
}

TEST_F(SaveRecordTest, EveryDocumentOfTheJsonCorpusStartsTheGame) {
  const fs::path corpus = RVH_JSON_CORPUS_DIR;
  // Stops with a plain failure if the directory is absent; iterating over it would throw.
  ASSERT_TRUE(fs::exists(corpus));
  // The documents that are no UTF-8 arrive as their bytes, not as text that replaced them.
  EXPECT_EQ(test::readFile((corpus / "n_structure_lone-invalid-utf-8.json").string()), "\xe5");
  // The length is given because the text contains zero bytes; without it the string would end
  // after the first bracket.
  EXPECT_EQ(test::readFile((corpus / "i_string_utf16LE_no_BOM.json").string()),
            std::string("[\0\"\0\xe9\0\"\0]\0", 10));
  int objects = 0, others = 0;
  // Holds back what the loader prints for the hundreds of documents; the captured text is
  // discarded after the loop.
  testing::internal::CaptureStderr();
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string bytes = test::readFile(entry.path().string());
    relaunchWith(bytes);
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(showsText("NEW GAME")) << name;
    // Whatever the document held, the loaded boost level must lie between 1 and 11.
    EXPECT_GE(game::savedGame().boostLevel, 1) << name;
    EXPECT_LE(game::savedGame().boostLevel, 11) << name;
    // With exceptions off, unreadable text gives a discarded value, which is not an object. It is
    // counted with the arrays, strings and numbers that parse but cannot be a save.
    const json parsed = json::parse(bytes, nullptr, false);
    if (parsed.is_object()) {
      ++objects;
      EXPECT_TRUE(fs::exists(file())) << name;
    } else {
      ++others;
      // Anything but an object is set aside byte for byte. The relaunch cleared the previous
      // document's copy, so this one belongs to the current document.
      EXPECT_EQ(test::readFile((fs::path(documents()) / "savedData.txt.corrupt").string()), bytes)
          << name;
    }
  }
  testing::internal::GetCapturedStderr();
  // These two bounds make sure that both branches above were really exercised.
  EXPECT_GT(objects, 5);
  EXPECT_GT(others, 100);
  EXPECT_EQ(objects + others, 318);  // the whole of the suite's parsing documents
}

}  // namespace
