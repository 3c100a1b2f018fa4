// Market events: the trigger and seven-day countdown on the road, the popups, the arrival prices.
#include "game/trade/market_events.hpp"
#include "game/core/palette.hpp"

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/reputation.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"

namespace game {

namespace {

// In the popup texts "{city}" stands for the target's name.
struct EventKind {
  const char* type;  // as the save names it
  PopupKind popup;
  int goods;        // the goods whose price it drives up; 0 for all eight
  double lowShare;  // the drawn number's low bound, as a share of the base price
  long long factor;
  const char* label;    // city + label is the top line's stem
  const char* endText;  // city + endText
  const char* heading;
  const char* firstLine;
  const char* secondLine;
  const char* goodsPicture;
};

constexpr EventKind kKinds[] = {
    {"Outbreak", PopupKind::Outbreak, 8, 1, 2, " Needs MEDKITS", " Shortage Over",
     "MEDKIT SHORTAGE!", "{city} NEEDS MEDKITS WITHIN 7 DAYS!", "MEDKIT value skyrockets!",
     "images/i-8.png"},
    {"Rebellion", PopupKind::Rebellion, 5, 1, 2, " Needs SHOTGUNS", " Crackdown Over",
     "SHOTGUN CRACKDOWN IN {city}!", "SHOTGUN CRACKDOWN FOR 7 DAYS!", "SHOTGUN value skyrockets!",
     "images/i-5.png"},
    {"Blockade", PopupKind::Blockade, 0, 0.5, 3, " Convention", " Convention Over",
     "{city} POLITICAL CONVENTION!", "{city} DESPERATE FOR ANY SUPPLIES!", "ALL VALUES SKYROCKET!",
     "images/i-8.png"},
};

constexpr long long kEventChance = 600;  // one driving frame in this many starts an event
constexpr int kEventDays = 7;

const EventKind* kindOf(const std::string& type) {
  for (const EventKind& kind : kKinds)
    if (type == kind.type) return &kind;
  return nullptr;
}

// The running or last event as the record holds it; null when it names no kind or no city.
const EventKind* savedKind() {
  return savedGame().eventType ? kindOf(*savedGame().eventType) : nullptr;
}
const LocationRecord* savedCity() {
  const int row = savedGame().eventTarget;
  if (row < 1 || row > static_cast<int>(tables().locData.size())) return nullptr;
  return &tables().locData[static_cast<std::size_t>(row - 1)];
}

std::string withCity(std::string pattern, const std::string& city) {
  const std::string mark = "{city}";
  const auto at = pattern.find(mark);
  if (at != std::string::npos) pattern.replace(at, mark.size(), city);
  return pattern;
}

void setTopLine(const std::string& text) {
  showMessage(text);
}

void showCountdown(const EventKind& kind, const LocationRecord& city) {
  setTopLine(city.name + kind.label + ": " + std::to_string(eventDaysLeft(savedGame().eventTimer)) +
             " Days");
}

// A save can name an event or a city these tables do not have: that event is over.
void endUnknownEvent() {
  savedGame().notificationEventOn = false;
  setTopLine("No New Messages");
}

void countdown() {
  const EventKind* kind = savedKind();
  const LocationRecord* city = savedCity();
  if (!kind || !city) return endUnknownEvent();
  if (--savedGame().eventTimer <= 0) {
    savedGame().notificationEventOn = false;
    setTopLine(city->name + kind->endText);
  } else {
    showCountdown(*kind, *city);
  }
}

void eventPopup(eng::Obj& group, eng::Obj& panel) {
  const EventKind* kind = savedKind();
  const LocationRecord* city = savedCity();
  if (!kind || !city) return;
  playSound("audio/notification.mp3");
  panel->fillColor = rgb(200, 0, 0);
  // The news asks for no answer, so a tap anywhere on it dismisses it.
  panel->setTouch(notificationBackBtnFunction);
  stationText(group, withCity(kind->heading, city->name), screenHalfW, 190, 32, kWhite);
  E().newImage(group, "images/" + city->img + ".png", screenHalfW - 230, 315);
  E().newImage(group, "images/" + city->repImg + ".png", screenHalfW, 315);
  E().newImage(group, kind->goodsPicture, screenHalfW + 230, 315);
  stationText(group, withCity(kind->firstLine, city->name), screenHalfW, 430, 26, kWhite);
  stationText(group, kind->secondLine, screenHalfW, 475, 26, kWhite);
}

void trigger() {
  if (E().random.random(1, kEventChance) != 1) return;
  const EventKind& kind = kKinds[E().random.random(1, 3) - 1];
  savedGame().notificationEventOn = true;
  savedGame().eventTarget =
      static_cast<int>(E().random.random(1, static_cast<double>(tables().locData.size())));
  savedGame().eventTimer = static_cast<long long>(aDay) * kEventDays;
  savedGame().eventType = kind.type;
  // The event lasts seven days all the same; the next driving frame shows the real count.
  setTopLine(savedCity()->name + kind.label + " (20D)");
  openPopup(kind.popup, eventPopup);
}

}  // namespace

void marketEventStep() {
  // The countdown runs before the trigger, so an event may start in the frame the last one ends.
  if (savedGame().notificationEventOn) countdown();
  if (!savedGame().notificationEventOn) trigger();
}

void marketEventArrival() {
  const EventKind* kind = savedKind();
  if (!savedGame().notificationEventOn || !kind || !savedCity() ||
      savedGame().eventTarget != savedGame().currentLoc)
    return;
  if (kind->goods == 0) {
    ++savedGame().statBlockadesRan;
    applyConventionUnlock();
  }
  for (int index = 1; index <= kGoodsCount; ++index)
    if (const auto rule = eventPriceRule(kind->type, index))
      goodsCost()[static_cast<std::size_t>(index - 1)] =
          E().random.random(static_cast<double>(rule->low), static_cast<double>(rule->high)) *
          rule->factor;
}

void marketEventContinue() {
  if (!savedGame().notificationEventOn) return;
  const EventKind* kind = savedKind();
  const LocationRecord* city = savedCity();
  if (!kind || !city) return endUnknownEvent();
  showCountdown(*kind, *city);
}

std::optional<EventPriceRule> eventPriceRule(const std::string& eventType, int index) {
  const EventKind* kind = kindOf(eventType);
  if (!kind || index < 1 || index > kGoodsCount || (kind->goods != 0 && kind->goods != index))
    return std::nullopt;
  const double base = goodsBaseCost[static_cast<std::size_t>(index - 1)];
  return EventPriceRule{static_cast<long long>(base * kind->lowShare),
                        static_cast<long long>(base * 2), kind->factor};
}

long long eventDaysLeft(long long eventTimer) {
  return static_cast<long long>(roundHalfUp(static_cast<double>(eventTimer) / aDay));
}

}  // namespace game
