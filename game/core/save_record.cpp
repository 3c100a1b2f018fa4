// savedData: its JSON form, checked field by field on the way in, and the save file.
#include "game/core/save_record.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <set>

#include "engine/log.hpp"
#include "game/core/tables.hpp"

namespace game {

SavedData savedData;

namespace {

using nlohmann::json;

// Reads the known fields of a decoded file into a record that starts at the new-game values.
// A field that is present but unusable keeps that value and is named on standard error.
class Reader {
 public:
  explicit Reader(const json& j) : j_(j) {}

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
    for (std::size_t i = 0; ok && i < out.size(); ++i) ok = (*v)[i].is_boolean();
    if (!ok) return bad(key, "not a list of 14 flags");
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (*v)[i].get<bool>();
  }

  // A stored location is the table row of the same name; fallback when no row has it.
  void location(const char* key, int& out, int fallback, bool travelAllowed = false) {
    const json* v = find(key);
    if (!v) return;
    if (travelAllowed && v->is_string() && v->get<std::string>() == "Travel") {
      out = 0;
      return;
    }
    const int row = v->is_object() && v->contains("name") && (*v)["name"].is_string()
                        ? locationRow((*v)["name"].get<std::string>())
                        : 0;
    if (row == 0) bad(key, "no such location");
    out = row ? row : fallback;
  }

  void crew(const char* key, CrewMember& out) {
    const json* v = find(key);
    if (!v) return;
    out = crewRecord(*v);
    if (!out) bad(key, "not a crew member");
  }

  void crewList(const char* key, std::vector<CrewMember>& out) {
    const json* v = find(key);
    if (!v) return;
    if (!v->is_array()) return bad(key, "not a list");
    for (const auto& item : *v)
      if (auto member = crewRecord(item)) out.push_back(member);
  }

  void outfit(const char* key, OutfitRecord& out) {
    const json* v = find(key);
    if (!v) return;
    if (!outfitRecord(*v, out)) bad(key, "not an outfit");
  }

  void outfits(const char* key, std::vector<OutfitRecord>& out) {
    const json* v = find(key);
    if (!v) return;
    std::vector<OutfitRecord> rows;
    bool ok = v->is_array() && v->size() >= 2;
    for (std::size_t i = 0; ok && i < v->size(); ++i)
      ok = outfitRecord((*v)[i], rows.emplace_back());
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

  void ignore(const char* key) { find(key); }

  // Every key of the file that the record does not know, kept as it was.
  json unknown() const {
    json rest = json::object();
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!known_.count(it.key())) rest[it.key()] = it.value();
    return rest;
  }

 private:
  const json* find(const char* key) {
    known_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  void bad(const char* key, const std::string& why) {
    eng::report("savedData.txt: " + std::string(key) + ": " + why + "; using the new-game value");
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

  static CrewMember crewRecord(const json& v) {
    if (!v.is_object()) return nullptr;
    auto text = [&](const char* k, std::string& out) {
      if (!v.contains(k) || !v[k].is_string()) return false;
      out = v[k].get<std::string>();
      return true;
    };
    auto member = std::make_shared<CrewRecord>();
    if (!text("name", member->name) || !text("img", member->img)) return nullptr;
    text("position", member->position);
    const double inf = std::numeric_limits<double>::infinity();
    if (v.contains("cost")) toNumber(v["cost"], member->cost, 0, inf);
    if (v.contains("xPos")) toNumber(v["xPos"], member->xPos, -inf, inf);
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
  std::set<std::string> known_;
};

json locationJson(int row) {
  const LocationRecord& l = tables.locData[static_cast<std::size_t>(row - 1)];
  return {{"name", l.name}, {"img", l.img}, {"repImg", l.repImg}, {"xPos", l.xPos}};
}

json crewJson(const CrewRecord& c) {
  return {{"name", c.name},     {"position", c.position}, {"cost", c.cost},     {"img", c.img},
          {"aSkill", c.aSkill}, {"eSkill", c.eSkill},     {"cSkill", c.cSkill}, {"xPos", c.xPos}};
}

json outfitJson(const OutfitRecord& o) {
  return {{"img", o.img}, {"lock", o.lock}, {"msg", o.msg}};
}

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

}  // namespace

void newGameValues(SavedData& d) {
  d.money = 500;
  d.daySwitch = {true};
  d.crewCook = d.crewTactical = d.crewEngineer = nullptr;
  d.crewArray.clear();
  d.crewHolderArray.clear();
  d.upgradeLevels = {};
  d.statItemNumSold = {};
  d.statMealsMade = d.statDaysPassed = d.statShipsDestroyed = d.statEngineBoosts = 0;
  d.statLastAttack = d.statBlockadesRan = 0;
  d.statGoodsTraded = 0;
  d.mealStrength = d.foodPallet = d.mealPreperationNum = 1;
  d.boost = 0;
  d.minimumBoostLevel = 1;
  d.shipXPos = 0;
  d.shipHealth = 100;
  d.travelDest = 2;
  d.currentLoc = 1;
  d.shipSpeed = 1.0 / 3600;
  d.boostLevel = 1;
  d.boostStrength = 1;
  d.debtMoney = 20000;
  d.cargoSpace = 100;
  d.cargoRoom = 0;
  d.goodsHave = {};
  d.playerLevel = 1;
  d.uniformData = tables.uniformData;
  d.notificationEventOn = false;
  d.eventType.reset();
  d.eventTarget = 0;
  d.eventTimer = 0;
}

json toJson(const SavedData& d) {
  json j = d.unknown;
  j["newGame"] = d.newGame;
  j["money"] = d.money;
  j["debtMoney"] = d.debtMoney;
  j["cargoSpace"] = d.cargoSpace;
  j["cargoRoom"] = d.cargoRoom;
  j["goodsHave"] = d.goodsHave;
  j["shipHealth"] = d.shipHealth;
  j["shipXPos"] = d.shipXPos;
  j["shipSpeed"] = d.shipSpeed;
  j["upgradeLevels"] = d.upgradeLevels;
  j["boost"] = d.boost;
  j["boostLevel"] = d.boostLevel;
  j["minimumBoostLevel"] = d.minimumBoostLevel;
  j["boostStrength"] = d.boostStrength;
  j["mealStrength"] = d.mealStrength;
  j["foodPallet"] = d.foodPallet;
  j["mealPreperationNum"] = d.mealPreperationNum;
  j["currentLoc"] = d.currentLoc == 0 ? json("Travel") : locationJson(d.currentLoc);
  j["travelDest"] = locationJson(d.travelDest);
  j["statDaysPassed"] = d.statDaysPassed;
  j["daySwitch"] = d.daySwitch;
  j["statLastAttack"] = d.statLastAttack;
  for (auto [key, slot] :
       {std::pair{"crewCook", &d.crewCook}, std::pair{"crewTactical", &d.crewTactical},
        std::pair{"crewEngineer", &d.crewEngineer}}) {
    if (*slot)
      j[key] = crewJson(**slot);
    else
      j.erase(key);
  }
  json holders = json::array();
  for (const auto& m : d.crewHolderArray) holders.push_back(crewJson(*m));
  j["crewHolderArray"] = std::move(holders);
  json figures = json::array();  // what the figures are is not kept, only how many stand
  for (const auto& figure : d.crewArray) figures.push_back(figure ? figure->id : 0);
  j["crewArray"] = std::move(figures);
  j["playerLevel"] = d.playerLevel;
  j["playerUniform"] = outfitJson(d.playerUniform);
  json outfits = json::array();
  for (const auto& o : d.uniformData) outfits.push_back(outfitJson(o));
  j["uniformData"] = std::move(outfits);
  j["notificationEventOn"] = d.notificationEventOn;
  if (d.eventType)
    j["eventType"] = *d.eventType;
  else
    j.erase("eventType");
  if (d.eventTarget > 0)
    j["eventTarget"] = locationJson(d.eventTarget);
  else
    j.erase("eventTarget");
  j["eventTimer"] = d.eventTimer;
  j["statItemNumSold"] = d.statItemNumSold;
  j["statMealsMade"] = d.statMealsMade;
  j["statGoodsTraded"] = d.statGoodsTraded;
  j["statShipsDestroyed"] = d.statShipsDestroyed;
  j["statEngineBoosts"] = d.statEngineBoosts;
  j["statBlockadesRan"] = d.statBlockadesRan;
  return j;
}

SavedData fromJson(const json& j) {
  SavedData d;
  newGameValues(d);
  d.playerUniform = d.uniformData.size() >= 2 ? d.uniformData[1] : OutfitRecord{};
  if (!j.is_object()) return d;
  Reader r(j);
  const double inf = std::numeric_limits<double>::infinity();
  r.boolean("newGame", d.newGame);
  r.number("money", d.money, 0, inf);
  r.number("debtMoney", d.debtMoney, -inf, inf);
  r.number("cargoSpace", d.cargoSpace, 0, 1e9);
  r.number("cargoRoom", d.cargoRoom, 0, 1e9);
  if (d.cargoRoom > d.cargoSpace) {
    eng::report("savedData.txt: cargoRoom: more than cargoSpace; the hold counts as full");
    d.cargoRoom = d.cargoSpace;
  }
  r.list("goodsHave", d.goodsHave, 0, 1e9);
  r.number("shipHealth", d.shipHealth, 0, 100);
  r.number("shipXPos", d.shipXPos, -inf, inf);
  r.number("shipSpeed", d.shipSpeed, 0, inf);
  r.list("upgradeLevels", d.upgradeLevels, 0, 3);
  r.number("boost", d.boost, -inf, inf);
  r.number("boostLevel", d.boostLevel, 1, 11);
  r.number("minimumBoostLevel", d.minimumBoostLevel, 1, 11);
  r.number("boostStrength", d.boostStrength, -inf, inf);
  r.number("mealStrength", d.mealStrength, -inf, inf);
  r.number("foodPallet", d.foodPallet, -inf, inf);
  r.number("mealPreperationNum", d.mealPreperationNum, -inf, inf);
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
  r.number("statGoodsTraded", d.statGoodsTraded, -inf, inf);
  r.number("statShipsDestroyed", d.statShipsDestroyed, 0, 9e15);
  r.number("statEngineBoosts", d.statEngineBoosts, 0, 9e15);
  r.number("statBlockadesRan", d.statBlockadesRan, 0, 9e15);
  r.ignore("crewArray");  // the figures are made anew by the play scene
  d.unknown = r.unknown();
  return d;
}

void load(eng::Files& files) {
  if (auto text = files.readDocument("savedData.txt")) {
    const json j = json::parse(*text, nullptr, false);
    if (j.is_object()) {
      savedData = fromJson(j);
      return;
    }
    const bool kept = files.renameDocument("savedData.txt", "savedData.txt.corrupt");
    eng::report(std::string("savedData.txt is not a saved game; ") +
                (kept ? "kept as savedData.txt.corrupt" : "left where it is") +
                ", starting from the default");
  }
  if (auto text = files.readResource("saveData.txt")) {
    const json j = json::parse(*text, nullptr, false);
    if (j.is_object()) {
      savedData = fromJson(j);
      return;
    }
    eng::report("the default saveData.txt is not a saved game; starting from the built-in one");
  }
  savedData = fromJson(json::object());
}

void save(eng::Files& files) {
  files.writeDocument("savedData.txt",
                      toJson(savedData).dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace game
