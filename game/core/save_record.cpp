// The saved game: its JSON form, checked field by field on the way in, and the save file.
#include "game/core/save_record.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>
#include <string_view>

#include "engine/json_writer.hpp"
#include "engine/log.hpp"
#include "game/core/parts.hpp"
#include "game/core/tables.hpp"

namespace game {

SavedData& savedGame() {
  return thisRun<SavedData>();
}

namespace {

// The repairs one read of a file made, each reported as it is made: a load that made any keeps
// the file as it was.
class Repairs {
 public:
  void operator()(const std::string& what) {
    ++made_;
    eng::report("savedData.txt: " + what);
  }
  bool any() const { return made_ > 0; }

 private:
  int made_ = 0;
};

using nlohmann::json;

// Reads the known fields of a decoded file into a record that starts at the new-game values.
// A field that is present but unusable keeps that value and is named on standard error.
class Reader {
 public:
  Reader(const json& j, Repairs& repaired) : j_(j), repaired_(repaired) {}

  template <typename T>
  void number(std::string_view key, T& out, double lo, double hi) {
    const json* v = find(key);
    if (!v) return;
    T value{};
    if (toNumber(*v, value, lo, hi))
      out = value;
    else
      bad(key, "not a number in range");
  }

  void boolean(std::string_view key, bool& out) {
    const json* v = find(key);
    if (!v) return;
    if (v->is_boolean())
      out = v->get<bool>();
    else
      bad(key, "not true or false");
  }

  template <typename T, std::size_t N>
  void number(std::string_view key, std::array<T, N>& out, double lo, double hi) {
    const json* v = find(key);
    if (!v) return;
    std::array<T, N> values{};
    bool ok = v->is_array() && v->size() == N;
    for (std::size_t i = 0; ok && i < N; ++i) ok = toNumber((*v)[i], values[i], lo, hi);
    if (ok)
      out = values;
    else
      bad(key, "not a list of " + std::to_string(N) + " numbers in range");
  }

  template <std::size_t N>
  void boolean(std::string_view key, std::array<bool, N>& out) {
    const json* v = find(key);
    if (!v) return;
    bool ok = v->is_array() && v->size() == N;
    for (std::size_t i = 0; ok && i < N; ++i) ok = (*v)[i].is_boolean();
    if (!ok) return bad(key, "not a list of " + std::to_string(N) + " flags");
    for (std::size_t i = 0; i < N; ++i) out[i] = (*v)[i].get<bool>();
  }

  enum Road { RowsOnly, TravelAllowed };

  // A stored location is the table row of the same name; "Travel" (0) where the road allows it.
  void location(std::string_view key, int& out, Road road = RowsOnly) {
    const json* v = find(key);
    if (!v) return;
    if (road == TravelAllowed && v->is_string() && v->get<std::string>() == "Travel") {
      out = 0;
      return;
    }
    const int row = v->is_object() && v->contains("name") && (*v)["name"].is_string()
                        ? locationRow((*v)["name"].get<std::string>())
                        : 0;
    if (row == 0) return bad(key, "no such location");
    out = row;
  }

  void crew(std::string_view key, CrewMember& out) {
    const json* v = find(key);
    if (!v) return;
    out = crewRecord(*v);
    if (!out) bad(key, "not a crew member");
  }

  void crewList(std::string_view key, std::vector<CrewMember>& out) {
    const json* v = find(key);
    if (!v) return;
    if (!v->is_array()) return bad(key, "not a list");
    for (const auto& item : *v)
      if (auto member = crewRecord(item)) out.push_back(member);
  }

  void outfit(std::string_view key, OutfitRecord& out) {
    const json* v = find(key);
    if (!v) return;
    if (!outfitRecord(*v, out)) return bad(key, "not an outfit");
    pictureOrTables(out.img, tableOutfitPicture(1));
  }

  void outfits(std::string_view key, std::vector<OutfitRecord>& out) {
    const json* v = find(key);
    if (!v) return;
    std::vector<OutfitRecord> rows;
    bool ok = v->is_array() && v->size() >= 2;
    for (std::size_t i = 0; ok && i < v->size(); ++i) {
      ok = outfitRecord((*v)[i], rows.emplace_back());
      if (ok) pictureOrTables(rows.back().img, tableOutfitPicture(i));
    }
    if (ok)
      out = std::move(rows);
    else
      bad(key, "not a list of outfits");
  }

  void eventType(std::string_view key, std::optional<std::string>& out) {
    const json* v = find(key);
    if (!v) return;
    static const std::set<std::string> kinds = {"Outbreak", "Rebellion", "Blockade"};
    if (v->is_string() && kinds.count(v->get<std::string>()))
      out = v->get<std::string>();
    else
      bad(key, "not a market event");
  }

  void ignore(std::string_view key) { find(key); }

  // Every key of the file that the record does not know, with its value as the file's text.
  std::map<std::string, std::string> unknown() const {
    std::map<std::string, std::string> rest;
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!known_.count(it.key()))
        rest[it.key()] = it.value().dump(-1, ' ', false, json::error_handler_t::replace);
    return rest;
  }

 private:
  const json* find(std::string_view key) {
    known_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  void bad(std::string_view key, const std::string& why) {
    repaired_(std::string(key) + ": " + why + "; using the new-game value");
  }

  // A picture's name becomes a file name: anything but a plain short word is replaced by the
  // picture the tables give.
  void pictureOrTables(std::string& img, const std::string& fallback) {
    const bool plain =
        !img.empty() && img.size() <= 40 && std::all_of(img.begin(), img.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    if (plain) return;
    repaired_("img: not a picture name; using \"" + fallback + "\"");
    img = fallback;
  }

  static std::string tableOutfitPicture(std::size_t row) {
    return row < tables().uniformData.size() ? tables().uniformData[row].img
                                             : "u" + std::to_string(row + 1);
  }

  template <typename T>
  static bool toNumber(const json& v, T& out, double lo, double hi) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    if constexpr (std::is_integral_v<T>) {
      if (d != std::floor(d) || std::fabs(d) > 9e15) return false;
    }
    out = static_cast<T>(d);
    return true;
  }

  CrewMember crewRecord(const json& v) {
    if (!v.is_object()) return nullptr;
    auto text = [&](const char* k, std::string& out) {
      if (!v.contains(k) || !v[k].is_string()) return false;
      out = v[k].get<std::string>();
      return true;
    };
    auto member = std::make_shared<CrewRecord>();
    if (!text("name", member->name) || !text("img", member->img)) return nullptr;
    const auto row = std::find_if(roster().begin(), roster().end(),
                                  [&](const CrewRecord& c) { return c.name == member->name; });
    pictureOrTables(member->img, row != roster().end() ? row->img
                                 : roster().empty()    ? std::string("c1")
                                                       : roster().front().img);
    text("position", member->position);
    const double inf = std::numeric_limits<double>::infinity();
    if (v.contains("cost")) toNumber(v["cost"], member->cost, 0, 1e15);
    if (v.contains("xPos")) toNumber(v["xPos"], member->xPos, -1e6, 1e6);
    // Skills index the level tables: out-of-range ones are brought back to 1 to 5.
    for (auto [k, skill] :
         {std::pair{"aSkill", &member->aSkill}, std::pair{"eSkill", &member->eSkill},
          std::pair{"cSkill", &member->cSkill}}) {
      double d = 1;
      if (v.contains(k)) toNumber(v[k], d, -inf, inf);
      *skill = static_cast<int>(std::clamp(std::floor(d), 1.0, 5.0));
    }
    return member;
  }

  static bool outfitRecord(const json& v, OutfitRecord& out) {
    if (!v.is_object() || !v.contains("img") || !v["img"].is_string()) return false;
    out.img = v["img"].get<std::string>();
    out.lock = v.contains("lock") && v["lock"].is_boolean() && v["lock"].get<bool>();
    out.msg = v.contains("msg") && v["msg"].is_string() ? v["msg"].get<std::string>() : "";
    return true;
  }

  const json& j_;
  Repairs& repaired_;
  std::set<std::string_view, std::less<>> known_;  // the table's keys, which outlive it
};

// The text of a part of the record that seldom changes, written again only when it has: the
// outfits alone are a third of the file.
template <typename T>
class CachedText {
 public:
  void write(eng::JsonWriter& w, const T& value, void (*encode)(eng::JsonWriter&, const T&)) {
    if (!made_ || value != value_) {
      text_.clear();
      eng::JsonWriter part(text_);
      encode(part, value);
      value_ = value;
      made_ = true;
    }
    w.raw(text_);
  }

 private:
  T value_{};
  std::string text_;
  bool made_ = false;
};

// Nested objects list their keys sorted, as the file has always had them.
void location(eng::JsonWriter& w, const LocationRecord& l) {
  w.beginObject();
  w.plainKey("img").value(l.img);
  w.plainKey("name").value(l.name);
  w.plainKey("repImg").value(l.repImg);
  w.plainKey("xPos").value(l.xPos);
  w.endObject();
}

void crew(eng::JsonWriter& w, const CrewRecord& c) {
  w.beginObject();
  w.plainKey("aSkill").value(c.aSkill);
  w.plainKey("cSkill").value(c.cSkill);
  w.plainKey("cost").value(c.cost);
  w.plainKey("eSkill").value(c.eSkill);
  w.plainKey("img").value(c.img);
  w.plainKey("name").value(c.name);
  w.plainKey("position").value(c.position);
  w.plainKey("xPos").value(c.xPos);
  w.endObject();
}

void outfit(eng::JsonWriter& w, const OutfitRecord& o) {
  w.beginObject();
  w.plainKey("img").value(o.img);
  w.plainKey("lock").value(o.lock);
  w.plainKey("msg").value(o.msg);
  w.endObject();
}

void outfits(eng::JsonWriter& w, const std::vector<OutfitRecord>& list) {
  w.beginArray();
  for (const auto& o : list) outfit(w, o);
  w.endArray();
}

// The texts of the parts that seldom change, kept from one save for the next.
struct KeptTexts {
  CachedText<LocationRecord> currentLoc, travelDest, eventTarget;
  CachedText<OutfitRecord> playerUniform;
  CachedText<std::vector<OutfitRecord>> uniformData;
};

template <auto member>
void plain(eng::JsonWriter& w, const SavedData& d, KeptTexts&) {
  w.value(d.*member);
}

// Every saved field, one row each: its key in the file, how a file's value is checked on the way
// in (a value that fails keeps the start value and is reported), how it is written, and its
// start value, which a record read from a file and every new game begin with.
struct Field {
  std::string_view key;
  void (*read)(Reader&, const Field&, SavedData&);
  void (*write)(eng::JsonWriter&, const SavedData&, KeptTexts&);
  void (*start)(SavedData&);
  bool (*present)(const SavedData&) = nullptr;  // null for the fields every file has
  double lo = 0, hi = 0;                        // a number's range, or that of a list's numbers
  bool keptByNewGame = false;
};

// The start value is the one a fresh record holds.
template <auto member>
void asFresh(SavedData& d) {
  d.*member = SavedData{}.*member;
}

template <auto member>
constexpr Field flag(std::string_view key) {
  return {key, [](Reader& r, const Field& f, SavedData& d) { r.boolean(f.key, d.*member); },
          plain<member>, asFresh<member>};
}

template <auto member>
constexpr Field number(std::string_view key, double lo, double hi) {
  return {key,
          [](Reader& r, const Field& f, SavedData& d) { r.number(f.key, d.*member, f.lo, f.hi); },
          plain<member>,
          asFresh<member>,
          nullptr,
          lo,
          hi};
}

// A location is written as a copy of its table row; each such field keeps a text of its own.
template <int SavedData::*row, CachedText<LocationRecord> KeptTexts::*text>
void locationField(eng::JsonWriter& w, const SavedData& d, KeptTexts& kept) {
  (kept.*text).write(w, tables().locData[static_cast<std::size_t>(d.*row - 1)], location);
}

template <int SavedData::*row, CachedText<LocationRecord> KeptTexts::*text>
constexpr Field place(std::string_view key, bool (*present)(const SavedData&) = nullptr) {
  return {key, [](Reader& r, const Field& f, SavedData& d) { r.location(f.key, d.*row); },
          locationField<row, text>, asFresh<row>, present};
}

template <CrewMember SavedData::*slot>
constexpr Field station(std::string_view key) {
  return {key, [](Reader& r, const Field& f, SavedData& d) { r.crew(f.key, d.*slot); },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts&) { crew(w, *(d.*slot)); },
          asFresh<slot>, [](const SavedData& d) { return d.*slot != nullptr; }};
}

// Far beyond what play reaches, and small enough that every sum and cast of them is exact.
constexpr double kMost = 1e15;
constexpr double kCount = 9e15;  // frames, meals, cars: counts that only grow

// In the order they are read, which is the order of the messages about them.
constexpr std::array kFields = {
    flag<&SavedData::newGame>("newGame"),
    number<&SavedData::money>("money", 0, kMost),
    number<&SavedData::debtMoney>("debtMoney", -kMost, kMost),
    number<&SavedData::cargoSpace>("cargoSpace", 0, 1e9),
    number<&SavedData::tonsUsed>("cargoRoom", 0, 1e9),
    number<&SavedData::goodsHave>("goodsHave", 0, 1e9),
    number<&SavedData::rvHealth>("shipHealth", 0, 100),
    number<&SavedData::rvXPos>("shipXPos", -kMost, kMost),
    number<&SavedData::rvSpeed>("shipSpeed", 0, 1),
    number<&SavedData::upgradeLevels>("upgradeLevels", 0, 3),
    number<&SavedData::boost>("boost", -kMost, kMost),
    number<&SavedData::boostLevel>("boostLevel", 1, 11),
    number<&SavedData::minimumBoostLevel>("minimumBoostLevel", 1, 11),
    number<&SavedData::boostStrength>("boostStrength", -kMost, kMost),
    number<&SavedData::mealStrength>("mealStrength", -kMost, kMost),
    number<&SavedData::foodPallet>("foodPallet", -kMost, kMost),
    number<&SavedData::mealPreperationNum>("mealPreperationNum", -kMost, kMost),
    Field{"currentLoc",
          [](Reader& r, const Field& f, SavedData& d) {
            r.location(f.key, d.currentLoc, Reader::TravelAllowed);
          },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts& kept) {
            if (d.currentLoc == 0)
              w.value("Travel");
            else
              locationField<&SavedData::currentLoc, &KeptTexts::currentLoc>(w, d, kept);
          },
          asFresh<&SavedData::currentLoc>},
    place<&SavedData::travelDest, &KeptTexts::travelDest>("travelDest"),
    number<&SavedData::statDaysPassed>("statDaysPassed", 0, kCount),
    flag<&SavedData::daySwitch>("daySwitch"),
    number<&SavedData::statLastAttack>("statLastAttack", 0, kCount),
    station<&SavedData::crewCook>("crewCook"),
    station<&SavedData::crewTactical>("crewTactical"),
    station<&SavedData::crewEngineer>("crewEngineer"),
    Field{"crewHolderArray",
          [](Reader& r, const Field& f, SavedData& d) { r.crewList(f.key, d.crewHolderArray); },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts&) {
            w.beginArray();
            for (const auto& m : d.crewHolderArray) crew(w, *m);
            w.endArray();
          },
          asFresh<&SavedData::crewHolderArray>},
    // The figures are made anew by the play scene; the file keeps only how many stand.
    Field{"crewArray", [](Reader& r, const Field& f, SavedData&) { r.ignore(f.key); },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts&) {
            w.beginArray();
            for (const auto& figure : d.crewArray) w.value(figure ? figure->id : 0);
            w.endArray();
          },
          asFresh<&SavedData::crewArray>},
    number<&SavedData::playerLevel>("playerLevel", 1, 11),
    // The play scene dresses the player itself, so a new game leaves the outfit alone.
    Field{"playerUniform",
          [](Reader& r, const Field& f, SavedData& d) { r.outfit(f.key, d.playerUniform); },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts& kept) {
            kept.playerUniform.write(w, d.playerUniform, outfit);
          },
          [](SavedData& d) {
            d.playerUniform =
                tables().uniformData.size() >= 2 ? tables().uniformData[1] : OutfitRecord{};
          },
          nullptr, 0, 0, true},
    Field{"uniformData",
          [](Reader& r, const Field& f, SavedData& d) { r.outfits(f.key, d.uniformData); },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts& kept) {
            kept.uniformData.write(w, d.uniformData, outfits);
          },
          [](SavedData& d) { d.uniformData = tables().uniformData; }},
    flag<&SavedData::notificationEventOn>("notificationEventOn"),
    Field{"eventType",
          [](Reader& r, const Field& f, SavedData& d) { r.eventType(f.key, d.eventType); },
          [](eng::JsonWriter& w, const SavedData& d, KeptTexts&) { w.value(*d.eventType); },
          asFresh<&SavedData::eventType>,
          [](const SavedData& d) { return d.eventType.has_value(); }},
    place<&SavedData::eventTarget, &KeptTexts::eventTarget>(
        "eventTarget", [](const SavedData& d) { return d.eventTarget > 0; }),
    number<&SavedData::eventTimer>("eventTimer", 0, kCount),
    number<&SavedData::statItemNumSold>("statItemNumSold", 0, kCount),
    number<&SavedData::statMealsMade>("statMealsMade", 0, kCount),
    number<&SavedData::statGoodsTraded>("statGoodsTraded", -kMost, kMost),
    number<&SavedData::statCarsDestroyed>("statShipsDestroyed", 0, kCount),
    number<&SavedData::statEngineBoosts>("statEngineBoosts", 0, kCount),
    number<&SavedData::statBlockadesRan>("statBlockadesRan", 0, kCount),
};

// The file's keys come out in std::map order, as nlohmann's objects keep them, with the unknown
// ones merged in: the rows sorted by key once, at compile time.
constexpr auto kWritten = [] {
  auto sorted = kFields;
  std::sort(sorted.begin(), sorted.end(),
            [](const Field& a, const Field& b) { return a.key < b.key; });
  return sorted;
}();

// The station slots and the crew list hold one object per person, matched by name.
void shareCrew(SavedData& d) {
  for (CrewMember* slot : {&d.crewCook, &d.crewTactical, &d.crewEngineer}) {
    if (!*slot) continue;
    auto same = std::find_if(d.crewHolderArray.begin(), d.crewHolderArray.end(),
                             [&](const CrewMember& m) { return m->name == (*slot)->name; });
    if (same != d.crewHolderArray.end())
      *slot = *same;
    else
      d.crewHolderArray.push_back(*slot);
  }
}

// Fields that must agree with each other, made to: what the hold holds is the goods, the RV is
// on the road, a member stands at one station, the boost never sits below its floor.
void reconcile(SavedData& d, Repairs& repaired) {
  const long long held = std::accumulate(d.goodsHave.begin(), d.goodsHave.end(), 0LL);
  if (d.tonsUsed != held) {
    repaired("cargoRoom: not the goods held; set to " + std::to_string(held));
    d.tonsUsed = held;
  }
  if (d.tonsUsed > d.cargoSpace) {
    repaired("cargoSpace: less than the goods held; raised to hold them");
    d.cargoSpace = d.tonsUsed;
  }
  double roadEnd = 0;
  for (const auto& l : tables().locData) roadEnd = std::max(roadEnd, l.xPos);
  if (d.rvXPos < 0 || d.rvXPos > roadEnd) {
    repaired("shipXPos: off the road; brought to its nearer end");
    d.rvXPos = std::clamp(d.rvXPos, 0.0, roadEnd);
  }
  if (d.boostLevel < d.minimumBoostLevel) {
    repaired("boostLevel: below minimumBoostLevel; raised to it");
    d.boostLevel = d.minimumBoostLevel;
  }
  CrewMember* slots[] = {&d.crewCook, &d.crewTactical, &d.crewEngineer};
  for (std::size_t a = 0; a < std::size(slots); ++a)
    for (std::size_t b = a + 1; b < std::size(slots); ++b)
      if (*slots[a] && *slots[b] == *slots[a]) {
        repaired((*slots[a])->name + " stands at two stations; kept at the first");
        slots[b]->reset();
      }
}

// A record of every field's start value.
SavedData started() {
  SavedData d;
  for (const Field& f : kFields) f.start(d);
  return d;
}

SavedData read(const json& j, Repairs& repaired) {
  SavedData d = started();
  Reader r(j, repaired);
  for (const Field& f : kFields) f.read(r, f, d);
  shareCrew(d);
  d.unknown = r.unknown();
  reconcile(d, repaired);
  return d;
}

std::optional<SavedData> parse(std::string_view text, Repairs& repaired) {
  if (text.size() > eng::Files::kLargestDocument) return std::nullopt;
  // Deeper than any save: a value nested past it is refused while parsing, before anything
  // walks it recursively.
  constexpr int kDeepest = 64;
  bool tooDeep = false;
  const json j = json::parse(
      text,
      [&tooDeep](int depth, json::parse_event_t, json&) {
        tooDeep = tooDeep || depth > kDeepest;
        return !tooDeep;
      },
      false);
  if (tooDeep || !j.is_object()) return std::nullopt;
  return read(j, repaired);
}

void write(const SavedData& d, std::string& out, KeptTexts& kept) {
  out.clear();
  eng::JsonWriter w(out);
  w.beginObject();
  auto extra = d.unknown.begin();
  auto extrasBefore = [&](std::string_view key) {
    for (; extra != d.unknown.end() && extra->first < key; ++extra)
      w.key(extra->first).raw(extra->second);
  };
  for (const Field& f : kWritten) {
    extrasBefore(f.key);
    if (f.present && !f.present(d)) continue;
    w.plainKey(f.key);
    f.write(w, d, kept);
  }
  for (; extra != d.unknown.end(); ++extra) w.key(extra->first).raw(extra->second);
  w.endObject();
}

}  // namespace

void newGameValues(SavedData& d) {
  for (const Field& f : kFields)
    if (!f.keptByNewGame) f.start(d);
}

void writeText(const SavedData& d, std::string& out) {
  KeptTexts kept;
  write(d, out, kept);
}

std::optional<SavedData> readSave(std::string_view text) {
  Repairs repaired;
  return parse(text, repaired);
}

namespace {

// The first of name, name.2 ... name.9 that no document has: kept copies are never replaced.
std::optional<std::string> freeName(const eng::Files& files, const std::string& name) {
  constexpr int kCopies = 9;
  for (int n = 1; n <= kCopies; ++n) {
    std::string candidate = name + (n == 1 ? std::string() : "." + std::to_string(n));
    if (!files.documentExists(candidate)) return candidate;
  }
  return std::nullopt;
}

// Moves a damaged save aside; false when every name is taken or the move fails.
bool keepAside(eng::Files& files, std::string& keptAs) {
  const auto name = freeName(files, "savedData.txt.corrupt");
  if (!name) return false;
  keptAs = *name;
  return files.renameDocument("savedData.txt", keptAs);
}

// Keeps the bytes of a save that needed repairs before the first save rewrites them; with no
// free name the game runs unsaved rather than lose them.
void keepOriginal(eng::Files& files, const std::string& bytes) {
  const auto name = freeName(files, "savedData.txt.before-repair");
  if (name && files.writeDocument(*name, bytes)) {
    eng::report("savedData.txt: the file as it was is kept as " + *name);
    return;
  }
  files.protect("savedData.txt");
  eng::report("savedData.txt: no room to keep the file as it was; the game runs unsaved");
}

// The synced copy of the save as a record, when it reads as one.
std::optional<SavedData> syncedSave(const eng::Files& files) {
  const auto copy = files.readSyncedCopy("savedData.txt");
  return copy ? readSave(*copy) : std::nullopt;
}

}  // namespace

void load(eng::Files& files) {
  files.removeLeftovers("savedData.txt");
  eng::FileRead how = eng::FileRead::Missing;
  std::string why;
  const auto text = files.readDocument("savedData.txt", &how, &why);
  // A power cut can leave the save older than its synced copy (a rename the disk lost), or
  // empty, or cut: the newest of the two that reads as a save is the game.
  if (files.syncedCopyIsNewer("savedData.txt") && files.readSyncedCopy("savedData.txt") != text) {
    if (auto d = syncedSave(files)) {
      eng::report("savedData.txt is older than its synced copy; continuing from the copy");
      savedGame() = std::move(*d);
      return;
    }
  }
  if (text) {
    Repairs repaired;
    if (auto d = parse(*text, repaired)) {
      if (repaired.any() && files.owned()) keepOriginal(files, *text);
      savedGame() = std::move(*d);
      return;
    }
  }
  auto fallback = syncedSave(files);
  const std::string from =
      fallback ? "continuing from the last synced save" : "starting from the default";
  if (text || how == eng::FileRead::TooLarge) {
    std::string keptAs;
    const bool kept = keepAside(files, keptAs);
    if (!kept) files.protect("savedData.txt");
    eng::report(std::string("savedData.txt is not a saved game; ") +
                (kept ? "kept as " + keptAs : "left where it is, and the game runs unsaved") +
                ", " + from);
  } else if (how == eng::FileRead::Unreadable) {
    files.protect("savedData.txt");
    eng::report("savedData.txt cannot be read (" + why +
                "); it is left untouched, and the game runs unsaved, " + from);
  } else if (fallback) {
    eng::report("savedData.txt is missing; " + from);
  }
  if (fallback) {
    savedGame() = std::move(*fallback);
    return;
  }
  if (auto defaults = files.readResource("saveData.txt")) {
    if (auto d = readSave(*defaults)) {
      savedGame() = std::move(*d);
      return;
    }
    eng::report("the default saveData.txt is not a saved game; starting from the built-in one");
  }
  savedGame() = started();
}

namespace {
// What one save leaves for the next: the file's text, whose room is reused, and its parts.
struct Saving {
  std::string text;
  KeptTexts kept;
};
}  // namespace

void save(eng::Files& files) {
  Saving& saving = thisRun<Saving>();
  write(savedGame(), saving.text, saving.kept);
  files.writeDocument("savedData.txt", saving.text);
}

}  // namespace game
