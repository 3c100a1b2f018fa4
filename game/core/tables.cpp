// The fixed game tables: read from data/*.json, every field and count checked once at start-up.
#include "game/core/tables.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <type_traits>
#include <variant>

#include "game/core/parts.hpp"

namespace game {

namespace {

using Json = nlohmann::json;

// A fault found deep in a read; loadTables adds the file's name.
struct Fault {
  std::string where;  // "[3].xPos", "tracks[1].baseCost"; empty for the whole file
  std::string what;
};

// A value of a table file with its place in the file, so every fault can name the field.
struct Node {
  // Refers into the parsed document and copies nothing, so the document must outlive every Node
  // made from it; loadTables holds it until the file's reader returns.
  const Json& value;
  std::string where;
};

// Steps into one key and extends the path for faults. At the top of a file the path is empty and
// the key stands alone, so two steps and an index build "tracks", "tracks[1]", then
// "tracks[1].baseCost".
Node child(const Node& parent, const char* key) {
  if (!parent.value.is_object()) throw Fault{parent.where, "not an object"};
  const std::string where = parent.where.empty() ? key : parent.where + "." + key;
  auto it = parent.value.find(key);
  if (it == parent.value.end()) throw Fault{where, "missing"};
  return {*it, where};
}

// The index counts from 0 as in the file's list, while the game's rows count from 1: "[3]" in a
// fault is the game's row 4.
std::string rowName(const std::string& list, std::size_t i) {
  return list + "[" + std::to_string(i) + "]";
}

// The stream's default of 6 digits would print 1234567 as 1.23457e+06; 15 digits keep such amounts
// exact and still print 0.1 without a tail of rounding digits.
std::string numberText(double v) {
  std::ostringstream out;
  out.precision(15);
  out << v;
  return out.str();
}

// The values a number may take.
struct Limits {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool whole = false;
  bool aboveMin = false;  // min itself is not allowed
};

double readNumber(const Node& n, Limits limits) {
  // The type test comes first because get<double> throws the library's own exception on a text or
  // a list, and loadTables catches only Fault.
  if (!n.value.is_number() || !std::isfinite(n.value.get<double>())) {
    throw Fault{n.where, "not a number"};
  }
  const double v = n.value.get<double>();
  // Tests the value, not how it is written: 500.0 passes as whole, 500.5 does not.
  if (limits.whole && v != std::floor(v)) throw Fault{n.where, "not a whole number"};
  if (v > limits.max || v < limits.min || (limits.aboveMin && v == limits.min)) {
    // Without an upper bound only the lower one can have been broken, so the message names just
    // that: a cost of -5 gives "must be 0 or more", a skill of 6 "must be from 1 to 5".
    if (std::isfinite(limits.max)) {
      throw Fault{n.where,
                  "must be from " + numberText(limits.min) + " to " + numberText(limits.max)};
    }
    throw Fault{n.where, limits.aboveMin ? "must be above " + numberText(limits.min)
                                         : "must be " + numberText(limits.min) + " or more"};
  }
  return v;
}

std::string readText(const Node& n, bool mayBeEmpty = false) {
  if (!n.value.is_string()) throw Fault{n.where, "not a text"};
  std::string s = n.value.get<std::string>();
  if (s.empty() && !mayBeEmpty) throw Fault{n.where, "empty"};
  return s;
}

bool readFlag(const Node& n) {
  if (!n.value.is_boolean()) throw Fault{n.where, "not true or false"};
  return n.value.get<bool>();
}

// How many entries a list must hold.
struct Count {
  // Both ends are allowed, so {2, 6} takes lists of 2, 3, 4, 5 or 6 entries.
  std::size_t min, max;
};
constexpr Count exactly(std::size_t n) {
  return {n, n};
}
constexpr Count atLeast(std::size_t n) {
  // The largest size_t stands for "no upper bound"; needs() tests for this same value to word its
  // message, so the two must change together.
  return {n, std::numeric_limits<std::size_t>::max()};
}

std::string needs(Count c) {
  if (c.min == c.max) return "needs exactly " + std::to_string(c.min);
  if (c.max == std::numeric_limits<std::size_t>::max()) {
    return "needs at least " + std::to_string(c.min);
  }
  return "needs " + std::to_string(c.min) + " to " + std::to_string(c.max);
}

// Checks the length before it reads an entry, so a list of the wrong size is reported as such and
// not by a fault inside one of its rows. Each entry gets its own indexed path, which readOne
// passes on in its faults.
template <class T, class ReadOne>
std::vector<T> readList(const Node& n, Count count, ReadOne readOne) {
  if (!n.value.is_array()) throw Fault{n.where, "not a list"};
  const std::size_t size = n.value.size();
  if (size < count.min || size > count.max) {
    throw Fault{n.where, "has " + std::to_string(size) + ", " + needs(count)};
  }
  std::vector<T> out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(readOne(Node{n.value[i], rowName(n.where, i)}));
  }
  return out;
}

std::vector<std::string> readTexts(const Node& n, Count count) {
  return readList<std::string>(n, count, [](const Node& e) { return readText(e); });
}

// One field of a record: its key in the file, where it goes, and what it may hold.
template <class Row>
struct Field {
  const char* key;
  // The member's type picks the reader in readRecord. A record with a member of another type needs
  // a new alternative here and a branch there.
  std::variant<std::string Row::*, double Row::*, int Row::*, bool Row::*> target;
  Limits limits = {};       // numbers; an int field is always whole
  bool mayBeEmpty = false;  // texts
};

// Fills a row field by field in the order of the list, so the first bad field is the one reported.
// Keys of the file that are not in the list are ignored, and a misspelt key shows up as the right
// one "missing".
template <class Row>
Row readRecord(const Node& n, std::span<const Field<Row>> fields) {
  if (!n.value.is_object()) throw Fault{n.where, "not an object"};
  Row row;
  for (const Field<Row>& field : fields) {
    const Node value = child(n, field.key);
    std::visit(
        [&](auto Row::*member) {
          using T = std::remove_reference_t<decltype(row.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            row.*member = readText(value, field.mayBeEmpty);
          } else if constexpr (std::is_same_v<T, bool>) {
            // Has to come before the numeric branch: bool counts as an integral type and would
            // otherwise be read as a number, refusing true and false.
            row.*member = readFlag(value);
          } else {
            Limits limits = field.limits;
            // Forces the whole-number check on an int member even where its field sets no limits,
            // so the cast below has no fraction to drop.
            limits.whole = limits.whole || std::is_integral_v<T>;
            row.*member = static_cast<T>(readNumber(value, limits));
          }
        },
        field.target);
  }
  return row;
}

template <class Row>
std::vector<Row> readRecords(const Node& n, Count count, std::span<const Field<Row>> fields) {
  return readList<Row>(n, count, [&](const Node& e) { return readRecord(e, fields); });
}

// Names identify crew members on board and cities in the save, so a repeat is a fault.
template <class Row>
void requireUniqueNames(const std::vector<Row>& rows, const std::string& list) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // emplace leaves an existing entry alone, so a repeat is reported against the first row with
    // that name: the same name at 2 and 5 gives "[5].name", "again, as in [2]".
    auto [it, fresh] = seen.emplace(rows[i].name, i);
    if (!fresh) {
      throw Fault{rowName(list, i) + ".name",
                  "\"" + rows[i].name + "\" again, as in " + rowName(list, it->second)};
    }
  }
}

constexpr Limits kDollars{.min = 0, .whole = true};
constexpr Limits kSkill{.min = 1, .max = 5};

const Field<CrewRecord> kCrewFields[] = {
    {"name", &CrewRecord::name},
    {"position", &CrewRecord::position},
    {"cost", &CrewRecord::cost, kDollars},
    {"img", &CrewRecord::img},
    {"aSkill", &CrewRecord::aSkill, kSkill},
    {"eSkill", &CrewRecord::eSkill, kSkill},
    {"cSkill", &CrewRecord::cSkill, kSkill},
    {"xPos", &CrewRecord::xPos},
};

const Field<LocationRecord> kLocationFields[] = {
    {"name", &LocationRecord::name},
    {"img", &LocationRecord::img},
    {"repImg", &LocationRecord::repImg},
    {"xPos", &LocationRecord::xPos},
};

const Field<UpgradeRecord> kUpgradeFields[] = {
    {"name", &UpgradeRecord::name},
    {"img", &UpgradeRecord::img},
    {"description", &UpgradeRecord::description},
    {"baseCost", &UpgradeRecord::baseCost, kDollars},
};

// An empty msg passes here because an open outfit may go without one; readOutfits then refuses it
// for locked rows.
const Field<OutfitRecord> kOutfitFields[] = {
    {"img", &OutfitRecord::img},
    {"lock", &OutfitRecord::lock},
    {"msg", &OutfitRecord::msg, {}, true},
};

const Field<StoryRecord> kStoryFields[] = {
    {"p1", &StoryRecord::p1},
    {"p2", &StoryRecord::p2},
};

void readCrew(const Node& doc, Tables& t) {
  // The record type is spelled out because it cannot be deduced from an array that still has to
  // convert to a span. The file is itself the list, so doc.where is empty and faults read
  // "[3].name".
  t.crewData = readRecords<CrewRecord>(doc, exactly(18), kCrewFields);
  requireUniqueNames(t.crewData, doc.where);
}

void readLocations(const Node& doc, Tables& t) {
  // The minimum of 2 also guards the checks below, which index the first row without asking
  // whether it exists.
  t.locData = readRecords<LocationRecord>(doc, {2, 6}, kLocationFields);
  requireUniqueNames(t.locData, doc.where);
  // A new game starts parked in row 1 at road position 0, and the road runs one way.
  if (t.locData[0].xPos != 0) throw Fault{rowName(doc.where, 0) + ".xPos", "must be 0"};
  for (std::size_t i = 1; i < t.locData.size(); ++i) {
    // Equal positions are refused too: 0, 40, 40 faults at "[2].xPos".
    if (t.locData[i].xPos <= t.locData[i - 1].xPos) {
      throw Fault{rowName(doc.where, i) + ".xPos",
                  "must be greater than " + rowName(doc.where, i - 1) + ".xPos"};
    }
  }
}

void readUpgrades(const Node& doc, Tables& t) {
  t.incrementalCost = readNumber(child(doc, "incrementalCost"), {.min = 1, .aboveMin = true});
  // Only the number of tracks is checked, not which is which, so the file must list them in the
  // order of UpgradeTrack.
  t.upgradeData = readRecords<UpgradeRecord>(child(doc, "tracks"), exactly(4), kUpgradeFields);
}

void readOutfits(const Node& doc, Tables& t) {
  t.uniformData = readRecords<OutfitRecord>(doc, atLeast(10), kOutfitFields);
  // The picker shows msg when a locked outfit is selected; an empty one would say nothing.
  for (std::size_t i = 0; i < t.uniformData.size(); ++i) {
    if (t.uniformData[i].lock && t.uniformData[i].msg.empty()) {
      throw Fault{rowName(doc.where, i) + ".msg", "empty, while the outfit is locked"};
    }
  }
}

void readReputation(const Node& doc, Tables& t) {
  t.repLevel = readTexts(child(doc, "titles"), exactly(11));
  t.repStory = readRecords<StoryRecord>(child(doc, "stories"), exactly(11), kStoryFields);
}

struct TextList {
  const char* key;
  std::vector<std::string> Tables::*list;
  Count count;
};

// A new text list needs its member in Tables and a line here; readTextsFile then reads and checks
// it with the others.
const TextList kTextLists[] = {
    {"crewDialog", &Tables::crewDialog, atLeast(1)},
    {"cLevelDescription", &Tables::cLevelDescription, exactly(5)},
    {"aLevelDescription", &Tables::aLevelDescription, exactly(5)},
    {"eLevelDescription", &Tables::eLevelDescription, exactly(5)},
    {"kWindowDescription", &Tables::kWindowDescription, exactly(4)},
    {"wWindowDescription", &Tables::wWindowDescription, exactly(4)},
    {"eWindowDescription", &Tables::eWindowDescription, exactly(4)},
    {"cargoLevelDesc", &Tables::cargoLevelDesc, exactly(3)},
    {"engineLevelDesc", &Tables::engineLevelDesc, exactly(3)},
    {"weaponLevelDesc", &Tables::weaponLevelDesc, exactly(3)},
    {"kitchenLevelDesc", &Tables::kitchenLevelDesc, exactly(3)},
    {"newsParagraphs", &Tables::newsParagraphs, exactly(2)},
};

void readTextsFile(const Node& doc, Tables& t) {
  for (const TextList& texts : kTextLists) {
    // The dot binds tighter than the member-pointer operator, so texts.list is taken first and
    // then applied to t.
    t.*texts.list = readTexts(child(doc, texts.key), texts.count);
  }
  t.creditLine = readText(child(doc, "creditLine"));
}

struct TableFile {
  const char* name;
  void (*read)(const Node& doc, Tables& t);
};

// Read in this order, and the first fault ends the load, so later files go unchecked until it is
// mended. No reader uses what another one has filled.
const TableFile kTableFiles[] = {
    {"data/crew.json", readCrew},
    {"data/locations.json", readLocations},
    {"data/upgrades.json", readUpgrades},
    {"data/outfits.json", readOutfits},
    {"data/reputation.json", readReputation},
    {"data/texts.json", readTextsFile},
};

Json parse(const std::string& bytes) {
  try {
    return Json::parse(bytes);
  } catch (const Json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep the line and column.
    std::string what = e.what();
    // Takes the first "] " only, so brackets further on in the message survive; a message without
    // the tag is kept whole.
    const auto tagEnd = what.find("] ");
    throw Fault{
        "", "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2))};
  }
}

}  // namespace

// Catches each Fault thrown by the readers and joins it to the file's name, as in
// "data/upgrades.json: tracks[1].baseCost: missing". The tables fill a local that is dropped on a
// fault; the run's own change only through useTables.
std::optional<Tables> loadTables(const eng::Files& files, std::string& error) {
  Tables t;
  for (const TableFile& file : kTableFiles) {
    try {
      const auto bytes = files.readResource(file.name);
      if (!bytes) throw Fault{"", "cannot be read"};
      const Json doc = parse(*bytes);
      file.read(Node{doc, ""}, t);
    } catch (const Fault& fault) {
      error = std::string(file.name) + ": " + (fault.where.empty() ? "" : fault.where + ": ") +
              fault.what;
      return std::nullopt;
    }
  }
  return t;
}

namespace {
struct RunTables {
  Tables tables;
  // A copy apart from the tables, so shuffling it leaves crewData in its stored order.
  std::vector<CrewRecord> roster;
};
RunTables& runTables() {
  return thisRun<RunTables>();
}
}  // namespace

const Tables& tables() {
  return runTables().tables;
}
void useTables(Tables loaded) {
  // Must come before the move, which takes the crew list out of loaded. It also puts the roster
  // back into stored order, undoing earlier shuffles.
  runTables().roster = loaded.crewData;
  runTables().tables = std::move(loaded);
}
std::vector<CrewRecord>& roster() {
  return runTables().roster;
}

// Gives the row counted from 1, so the first city is 1 and its record is locData[0]. Callers must
// handle 0 before subtracting 1 to index. readLocations has refused repeated names, so at most one
// row of a loaded table matches.
int locationRow(const std::string& name) {
  for (std::size_t i = 0; i < tables().locData.size(); ++i) {
    if (tables().locData[i].name == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace game
