// The saved game: its JSON form, checked field by field on the way in, and the save file.
#include "game/core/save_record.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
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

// Repairs made to loaded records so far; a load that made any keeps the file as it was.
struct Repairs {
  int made = 0;
};
int& repairs() {
  return thisRun<Repairs>().made;
}

void repaired(const std::string& what) {
  ++repairs();
  eng::report("savedData.txt: " + what);
}

using nlohmann::json;

// Reads the known fields of a decoded file into a record that starts at the new-game values.
// A field that is present but unusable keeps that value and is named on standard error.
class Reader {
 public:
  // Only a reference is held, so the decoded file must outlive the Reader.
  explicit Reader(const json& j) : j_(j) {}

  // The value is converted into a temporary, so out keeps its new-game value when the check fails.
  // An absent key is no repair and is not reported. Both bounds are inclusive.
  template <typename T>
  void number(const char* key, T& out, double lo = -std::numeric_limits<double>::infinity(),
              double hi = std::numeric_limits<double>::infinity()) {
    const json* v = find(key);
    if (!v) return;
    T value{};
    if (toNumber(*v, value, lo, hi))
      out = value;
    else
      bad(key, "not a number in range");
  }

  void boolean(const char* key, bool& out) {
    const json* v = find(key);
    if (!v) return;
    if (v->is_boolean())
      out = v->get<bool>();
    else
      bad(key, "not true or false");
  }

  // All or nothing: a wrong length or a single bad entry leaves the whole list as it was. An
  // upgradeLevels entry of 4, for example, is above its limit of 3 and rejects the other levels
  // with it.
  template <typename T, std::size_t N>
  void list(const char* key, std::array<T, N>& out, double lo, double hi) {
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

  void flags(const char* key, std::array<bool, 14>& out) {
    const json* v = find(key);
    if (!v) return;
    bool ok = v->is_array() && v->size() == out.size();
    // Every element is checked before any is copied, so out is never half filled and get<bool>
    // never meets another type.
    for (std::size_t i = 0; ok && i < out.size(); ++i) ok = (*v)[i].is_boolean();
    if (!ok) return bad(key, "not a list of 14 flags");
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (*v)[i].get<bool>();
  }

  // A stored location is the table row of the same name; fallback when no row has it.
  void location(const char* key, int& out, int fallback, bool travelAllowed = false) {
    const json* v = find(key);
    if (!v) return;
    // Row 0 stands for being on the road. Only currentLoc allows it, and its writer turns 0 back
    // into "Travel".
    if (travelAllowed && v->is_string() && v->get<std::string>() == "Travel") {
      out = 0;
      return;
    }
    // Rows count from 1, which leaves 0 free to mean that no row was found.
    const int row = v->is_object() && v->contains("name") && (*v)["name"].is_string()
                        ? locationRow((*v)["name"].get<std::string>())
                        : 0;
    if (row == 0) bad(key, "no such location");
    // Unlike number, this overwrites out even on failure, so the caller's fallback must itself be
    // a valid row, or 0 where the field may be empty.
    out = row ? row : fallback;
  }

  void crew(const char* key, CrewMember& out) {
    const json* v = find(key);
    if (!v) return;
    // An unusable record leaves the slot null, which means an unstaffed station.
    out = crewRecord(*v);
    if (!out) bad(key, "not a crew member");
  }

  void crewList(const char* key, std::vector<CrewMember>& out) {
    const json* v = find(key);
    if (!v) return;
    if (!v->is_array()) return bad(key, "not a list");
    // Only non-null members are added. shareCrew and the crewHolderArray writer rely on this, as
    // they dereference the entries without a check.
    for (const auto& item : *v)
      if (auto member = crewRecord(item)) out.push_back(member);
  }

  void outfit(const char* key, OutfitRecord& out) {
    const json* v = find(key);
    if (!v) return;
    // outfitRecord refuses before it writes anything, so a rejected outfit leaves out untouched.
    // The fallback picture is row 1, the same row fromJson gives playerUniform as its default.
    if (!outfitRecord(*v, out)) return bad(key, "not an outfit");
    pictureOrTables(out.img, tableOutfitPicture(1));
  }

  void outfits(const char* key, std::vector<OutfitRecord>& out) {
    const json* v = find(key);
    if (!v) return;
    // Rows are gathered aside and moved in only when all are usable, so one bad row keeps the
    // new-game list. A row whose picture name alone is bad is still usable: it takes the picture
    // of the same row in the tables.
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

  void eventType(const char* key, std::optional<std::string>& out) {
    const json* v = find(key);
    if (!v) return;
    static const std::set<std::string> kinds = {"Outbreak", "Rebellion", "Blockade"};
    if (v->is_string() && kinds.count(v->get<std::string>()))
      out = v->get<std::string>();
    else
      bad(key, "not a market event");
  }

  // Looking the key up marks it as known, so unknown() does not carry it over. Without this,
  // crewArray would be written twice, once by its own field and once as an unknown key.
  void ignore(const char* key) { find(key); }

  // Every key of the file that the record does not know, with its value as the file's text.
  std::map<std::string, std::string> unknown() const {
    // Correct only after every field has been looked up, since a key counts as known from its
    // first lookup. The replace handler puts a substitute for invalid UTF-8 where dump would
    // otherwise throw.
    std::map<std::string, std::string> rest;
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!known_.count(it.key()))
        rest[it.key()] = it.value().dump(-1, ' ', false, json::error_handler_t::replace);
    return rest;
  }

 private:
  const json* find(const char* key) {
    // Recorded even when the file lacks the key. The pointer returned points into the decoded
    // file.
    known_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  void bad(const char* key, const std::string& why) {
    repaired(std::string(key) + ": " + why + "; using the new-game value");
  }

  // A picture's name becomes a file name: anything but a plain short word is replaced by the
  // picture the tables give.
  static void pictureOrTables(std::string& img, const std::string& fallback) {
    // The cast to unsigned char is required: std::isalnum is undefined for negative values, which
    // a plain char can hold for bytes beyond ASCII. The character set also rules out dots and
    // slashes, so a name cannot form a path.
    const bool plain =
        !img.empty() && img.size() <= 40 && std::all_of(img.begin(), img.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    if (plain) return;
    repaired("img: not a picture name; using \"" + fallback + "\"");
    img = fallback;
  }

  static std::string tableOutfitPicture(std::size_t row) {
    return row < tables().uniformData.size() ? tables().uniformData[row].img
                                             : "u" + std::to_string(row + 1);
  }

  // Leaves out untouched when it returns false, so callers can preset a default and ignore the
  // result.
  template <typename T>
  static bool toNumber(const json& v, T& out, double lo, double hi) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    // Whole numbers may be stored with a fraction part of zero: 3.0 passes for an integer field,
    // 3.5 does not. The 9e15 limit lies just under 2^53, up to which a double holds every whole
    // number exactly.
    if constexpr (std::is_integral_v<T>) {
      if (d != std::floor(d) || std::fabs(d) > 9e15) return false;
    }
    out = static_cast<T>(d);
    return true;
  }

  static CrewMember crewRecord(const json& v) {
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

  // Only img is required. A missing or mistyped lock reads as false and a missing msg as empty
  // text, so a row is not lost over either.
  static bool outfitRecord(const json& v, OutfitRecord& out) {
    if (!v.is_object() || !v.contains("img") || !v["img"].is_string()) return false;
    out.img = v["img"].get<std::string>();
    out.lock = v.contains("lock") && v["lock"].is_boolean() && v["lock"].get<bool>();
    out.msg = v.contains("msg") && v["msg"].is_string() ? v["msg"].get<std::string>() : "";
    return true;
  }

  const json& j_;
  std::set<std::string> known_;
};

// The text of a part of the record that seldom changes, written again only when it has: the
// outfits alone are a third of the file.
template <typename T>
class CachedText {
 public:
  void write(eng::JsonWriter& w, const T& value, void (*encode)(eng::JsonWriter&, const T&)) {
    // made_ covers the first call: a value equal to a default-constructed T would otherwise match
    // value_ and put out the still empty text_, which is not valid JSON.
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

// The cache of one field, kept through the run.
template <typename T, auto field>
CachedText<T>& cacheOf() {
  struct Cache {
    CachedText<T> text;
  };
  return thisRun<Cache>().text;
}

// Each field that names a location keeps a cache of its own.
template <int SavedData::*row>
void locationField(eng::JsonWriter& w, const SavedData& d) {
  cacheOf<LocationRecord, row>().write(w, tables().locData[static_cast<std::size_t>(d.*row - 1)],
                                       location);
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

// A top-level field of the file. present is null for the fields every file has.
struct Field {
  std::string_view key;
  bool (*present)(const SavedData&);
  void (*write)(eng::JsonWriter&, const SavedData&);
};

// The member is a template argument, so each instance is an ordinary function whose pointer fits
// Field::write.
template <auto member>
void plain(eng::JsonWriter& w, const SavedData& d) {
  w.value(d.*member);
}

template <CrewMember SavedData::*slot>
bool staffed(const SavedData& d) {
  return d.*slot != nullptr;
}

// Dereferences the slot unchecked. writeText calls staffed first, through Field::present, and
// skips an empty station.
template <CrewMember SavedData::*slot>
void stationCrew(eng::JsonWriter& w, const SavedData& d) {
  crew(w, *(d.*slot));
}

// Sorted by key once, at compile time: the file's keys come out in std::map order, as
// nlohmann's objects keep them, with the unknown ones merged in.
constexpr auto kFields = [] {
  std::array<Field, 40> f = {{
      {"newGame", nullptr, plain<&SavedData::newGame>},
      {"money", nullptr, plain<&SavedData::money>},
      {"debtMoney", nullptr, plain<&SavedData::debtMoney>},
      {"cargoSpace", nullptr, plain<&SavedData::cargoSpace>},
      {"cargoRoom", nullptr, plain<&SavedData::tonsUsed>},
      {"goodsHave", nullptr, plain<&SavedData::goodsHave>},
      {"shipHealth", nullptr, plain<&SavedData::rvHealth>},
      {"shipXPos", nullptr, plain<&SavedData::rvXPos>},
      {"shipSpeed", nullptr, plain<&SavedData::rvSpeed>},
      {"upgradeLevels", nullptr, plain<&SavedData::upgradeLevels>},
      {"boost", nullptr, plain<&SavedData::boost>},
      {"boostLevel", nullptr, plain<&SavedData::boostLevel>},
      {"minimumBoostLevel", nullptr, plain<&SavedData::minimumBoostLevel>},
      {"boostStrength", nullptr, plain<&SavedData::boostStrength>},
      {"mealStrength", nullptr, plain<&SavedData::mealStrength>},
      {"foodPallet", nullptr, plain<&SavedData::foodPallet>},
      {"mealPreperationNum", nullptr, plain<&SavedData::mealPreperationNum>},
      {"currentLoc", nullptr,
       [](eng::JsonWriter& w, const SavedData& d) {
         // The table has no row for the road, so it is written as a plain string, which
         // Reader::location accepts for this field alone.
         if (d.currentLoc == 0)
           w.value("Travel");
         else
           locationField<&SavedData::currentLoc>(w, d);
       }},
      {"travelDest", nullptr, locationField<&SavedData::travelDest>},
      {"statDaysPassed", nullptr, plain<&SavedData::statDaysPassed>},
      {"daySwitch", nullptr, plain<&SavedData::daySwitch>},
      {"statLastAttack", nullptr, plain<&SavedData::statLastAttack>},
      {"crewCook", staffed<&SavedData::crewCook>, stationCrew<&SavedData::crewCook>},
      {"crewTactical", staffed<&SavedData::crewTactical>, stationCrew<&SavedData::crewTactical>},
      {"crewEngineer", staffed<&SavedData::crewEngineer>, stationCrew<&SavedData::crewEngineer>},
      {"crewHolderArray", nullptr,
       [](eng::JsonWriter& w, const SavedData& d) {
         w.beginArray();
         for (const auto& m : d.crewHolderArray) crew(w, *m);
         w.endArray();
       }},
      {"crewArray", nullptr,
       [](eng::JsonWriter& w, const SavedData& d) {
         w.beginArray();  // what the figures are is not kept, only how many stand
         for (const auto& figure : d.crewArray) w.value(figure ? figure->id : 0);
         w.endArray();
       }},
      {"playerLevel", nullptr, plain<&SavedData::playerLevel>},
      {"playerUniform", nullptr,
       [](eng::JsonWriter& w, const SavedData& d) {
         cacheOf<OutfitRecord, &SavedData::playerUniform>().write(w, d.playerUniform, outfit);
       }},
      {"uniformData", nullptr,
       [](eng::JsonWriter& w, const SavedData& d) {
         cacheOf<std::vector<OutfitRecord>, &SavedData::uniformData>().write(w, d.uniformData,
                                                                             outfits);
       }},
      {"notificationEventOn", nullptr, plain<&SavedData::notificationEventOn>},
      {"eventType", [](const SavedData& d) { return d.eventType.has_value(); },
       [](eng::JsonWriter& w, const SavedData& d) { w.value(*d.eventType); }},
      {"eventTarget", [](const SavedData& d) { return d.eventTarget > 0; },
       locationField<&SavedData::eventTarget>},
      {"eventTimer", nullptr, plain<&SavedData::eventTimer>},
      {"statItemNumSold", nullptr, plain<&SavedData::statItemNumSold>},
      {"statMealsMade", nullptr, plain<&SavedData::statMealsMade>},
      {"statGoodsTraded", nullptr, plain<&SavedData::statGoodsTraded>},
      {"statShipsDestroyed", nullptr, plain<&SavedData::statCarsDestroyed>},
      {"statEngineBoosts", nullptr, plain<&SavedData::statEngineBoosts>},
      {"statBlockadesRan", nullptr, plain<&SavedData::statBlockadesRan>},
  }};
  // string_view compares as std::string does, so this order agrees with that of the unknown map.
  // The merge in writeText depends on it.
  std::sort(f.begin(), f.end(), [](const Field& a, const Field& b) { return a.key < b.key; });
  return f;
}();

// The station slots and the crew list hold one object per person, matched by name.
void shareCrew(SavedData& d) {
  // Reading gives a slot and a list entry separate objects even for the same person, so a change
  // through one would miss the other. A slot whose name is not listed is added, and a later slot
  // with that name then finds it.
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
void reconcile(SavedData& d) {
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

}  // namespace

void newGameValues(SavedData& d) {
  d.money = 500;
  d.daySwitch = {true};
  d.crewCook = d.crewTactical = d.crewEngineer = nullptr;
  d.crewArray.clear();
  d.crewHolderArray.clear();
  d.upgradeLevels = {};
  d.statItemNumSold = {};
  d.statMealsMade = d.statDaysPassed = d.statCarsDestroyed = d.statEngineBoosts = 0;
  d.statLastAttack = d.statBlockadesRan = 0;
  d.statGoodsTraded = 0;
  d.mealStrength = d.foodPallet = d.mealPreperationNum = 1;
  d.boost = 0;
  d.minimumBoostLevel = 1;
  d.rvXPos = 0;
  d.rvHealth = 100;
  d.travelDest = 2;
  d.currentLoc = 1;
  d.rvSpeed = 1.0 / 3600;
  d.boostLevel = 1;
  d.boostStrength = 1;
  d.debtMoney = 20000;
  d.cargoSpace = 100;
  d.tonsUsed = 0;
  d.goodsHave = {};
  d.playerLevel = 1;
  d.uniformData = tables().uniformData;
  d.notificationEventOn = false;
  d.eventType.reset();
  d.eventTarget = 0;
  d.eventTimer = 0;
}

void writeText(const SavedData& d, std::string& out) {
  out.clear();
  eng::JsonWriter w(out);
  w.beginObject();
  auto extra = d.unknown.begin();
  auto extrasBefore = [&](std::string_view key) {
    for (; extra != d.unknown.end() && extra->first < key; ++extra)
      w.key(extra->first).raw(extra->second);
  };
  for (const Field& f : kFields) {
    extrasBefore(f.key);
    if (f.present && !f.present(d)) continue;
    w.plainKey(f.key);
    f.write(w, d);
  }
  for (; extra != d.unknown.end(); ++extra) w.key(extra->first).raw(extra->second);
  w.endObject();
}

SavedData fromJson(const json& j) {
  SavedData d;
  newGameValues(d);
  d.playerUniform = d.uniformData.size() >= 2 ? d.uniformData[1] : OutfitRecord{};
  if (!j.is_object()) return d;
  Reader r(j);
  // Far beyond what play reaches, and small enough that every sum and cast of them is exact.
  constexpr double most = 1e15;
  r.boolean("newGame", d.newGame);
  r.number("money", d.money, 0, most);
  r.number("debtMoney", d.debtMoney, -most, most);
  r.number("cargoSpace", d.cargoSpace, 0, 1e9);
  r.number("cargoRoom", d.tonsUsed, 0, 1e9);
  r.list("goodsHave", d.goodsHave, 0, 1e9);
  r.number("shipHealth", d.rvHealth, 0, 100);
  r.number("shipXPos", d.rvXPos, -most, most);
  r.number("shipSpeed", d.rvSpeed, 0, 1);
  r.list("upgradeLevels", d.upgradeLevels, 0, 3);
  r.number("boost", d.boost, -most, most);
  r.number("boostLevel", d.boostLevel, 1, 11);
  r.number("minimumBoostLevel", d.minimumBoostLevel, 1, 11);
  r.number("boostStrength", d.boostStrength, -most, most);
  r.number("mealStrength", d.mealStrength, -most, most);
  r.number("foodPallet", d.foodPallet, -most, most);
  r.number("mealPreperationNum", d.mealPreperationNum, -most, most);
  r.location("currentLoc", d.currentLoc, 1, true);
  r.location("travelDest", d.travelDest, 2);
  r.number("statDaysPassed", d.statDaysPassed, 0, 9e15);
  r.flags("daySwitch", d.daySwitch);
  r.number("statLastAttack", d.statLastAttack, 0, 9e15);
  r.crew("crewCook", d.crewCook);
  r.crew("crewTactical", d.crewTactical);
  r.crew("crewEngineer", d.crewEngineer);
  r.crewList("crewHolderArray", d.crewHolderArray);
  shareCrew(d);
  r.number("playerLevel", d.playerLevel, 1, 11);
  r.outfit("playerUniform", d.playerUniform);
  r.outfits("uniformData", d.uniformData);
  r.boolean("notificationEventOn", d.notificationEventOn);
  r.eventType("eventType", d.eventType);
  int target = 0;
  r.location("eventTarget", target, 0);
  d.eventTarget = target;
  r.number("eventTimer", d.eventTimer, 0, 9e15);
  r.list("statItemNumSold", d.statItemNumSold, 0, 9e15);
  r.number("statMealsMade", d.statMealsMade, 0, 9e15);
  r.number("statGoodsTraded", d.statGoodsTraded, -most, most);
  r.number("statShipsDestroyed", d.statCarsDestroyed, 0, 9e15);
  r.number("statEngineBoosts", d.statEngineBoosts, 0, 9e15);
  r.number("statBlockadesRan", d.statBlockadesRan, 0, 9e15);
  r.ignore("crewArray");  // the figures are made anew by the play scene
  d.unknown = r.unknown();
  reconcile(d);
  return d;
}

// Returns nothing only when the text as a whole cannot be a save: too large, nested too deeply,
// not valid JSON or not an object. Single bad fields are repaired in fromJson and do not make it
// fail.
std::optional<SavedData> readSave(std::string_view text) {
  if (text.size() > eng::Files::kLargestDocument) return std::nullopt;
  // Deeper than any save: a value nested past it is refused while parsing, before anything
  // walks it recursively.
  constexpr int kDeepest = 64;
  // The flag stays set once raised, so the parser discards everything after that point as well.
  // The final false turns exceptions off: a syntax error gives a discarded value, which fails the
  // is_object test below.
  bool tooDeep = false;
  const json j = json::parse(
      text,
      [&tooDeep](int depth, json::parse_event_t, json&) {
        tooDeep = tooDeep || depth > kDeepest;
        return !tooDeep;
      },
      false);
  if (tooDeep || !j.is_object()) return std::nullopt;
  return fromJson(j);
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
  // Filled in before the move is tried, so it is meaningful to the caller only when the result is
  // true.
  keptAs = *name;
  return files.renameDocument("savedData.txt", keptAs);
}

// Keeps the bytes of a save that needed repairs before the first save rewrites them; with no
// free name the game runs unsaved rather than lose them.
void keepOriginal(eng::Files& files, const std::string& bytes) {
  const auto name = freeName(files, "savedData.txt.before-repair");
  // The copy counts only when the write succeeds; a failed write is handled like having no free
  // name.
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
    const int repairsBefore = repairs();
    if (auto d = readSave(*text)) {
      if (repairs() != repairsBefore && files.owned()) keepOriginal(files, *text);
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
  savedGame() = fromJson(json::object());
}

void save(eng::Files& files) {
  // Kept between frames: its room is reused.
  struct SaveText {
    std::string bytes;
  };
  std::string& text = thisRun<SaveText>().bytes;
  writeText(savedGame(), text);
  files.writeDocument("savedData.txt", text);
}

}  // namespace game
