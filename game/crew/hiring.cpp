// Hiring: the Recruit popup, where the member of a crew card is given a station and paid for.
#include "game/crew/hiring.hpp"
#include "game/core/palette.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/crew_board.hpp"
#include "game/crew/crew_popup.hpp"
#include "game/trade/store.hpp"

namespace game {

namespace {

namespace layout = crewPopupLayout;

const CrewStation& stationOf(const std::string& word) {
  return crewStations[word == "attack" ? 0 : word == "engineer" ? 1 : 2];
}

struct RecruitPopup {
  eng::Obj heading;  // the open popup's, which a refusal rewrites
};
RecruitPopup& recruit() {
  return thisGame<RecruitPopup>();
}

const CrewRecord& offered() {
  return roster()[static_cast<std::size_t>(storeActiveTarget() - 1)];
}

bool onBoard(const std::string& name) {
  return std::any_of(savedGame().crewHolderArray.begin(), savedGame().crewHolderArray.end(),
                     [&name](const CrewMember& m) { return m && m->name == name; });
}

// The boost level an engineer of this eSkill (1 to 5, clamped) keeps the engine at or above.
int minimumBoostFor(int eSkill) {
  constexpr std::array<int, 5> kFloors{2, 3, 5, 7, 9};
  return kFloors[static_cast<std::size_t>(std::clamp(eSkill, 1, 5) - 1)];
}

// Only a member hired straight into the engine sets the floor; moves and firings leave it.
void liftBoostFloor(int eSkill) {
  savedGame().minimumBoostLevel = minimumBoostFor(eSkill);
  if (savedGame().minimumBoostLevel > savedGame().boostLevel) {
    savedGame().boostLevel = savedGame().minimumBoostLevel;
    savedGame().boost = 20;
  }
}

void recruitFunction(const std::string& station) {
  const CrewRecord& member = offered();
  const CrewStation& s = stationOf(station);
  if (const CrewMember& occupant = savedGame().*s.slot) {
    recruit().heading->setText("Could you move or fire " + occupant->name + " first? Sorry.");
    return;
  }
  // The popup's buttons are deaf to an unaffordable contract and a covered card cannot open it;
  // this keeps the money and the crew sound whatever came in between.
  if (savedGame().money - member.cost < 0 || onBoard(member.name)) return;
  playSound("audio/buy.mp3");
  auto hired = std::make_shared<CrewRecord>(member);
  savedGame().*s.slot = hired;
  auto figure = E().newImage(layers().bGroup, "images/" + hired->img + ".png", s.spot, floorY);
  figure->anchorY = 1;
  figure->id = static_cast<int>(savedGame().crewHolderArray.size()) + 1;
  figure->setTouch(crewTouchFunction);
  savedGame().crewArray.push_back(figure);
  savedGame().crewHolderArray.push_back(hired);
  savedGame().money -= hired->cost;
  refreshMoneyText();
  if (station == "engineer") liftBoostFloor(hired->eSkill);
  // The store's Crew tab under the popup shows the card taken before the popup goes.
  coverHiredCard(storeActiveTarget());
  closeNotificationNoTouch();
}

}  // namespace

void recruitPopup(eng::Obj& group, eng::Obj& panel) {
  const CrewRecord& member = offered();
  playSound("audio/menuOpen.mp3");
  panel->fillColor = kWhite;
  recruit().heading =
      crewPopupHeading(group, member, "Select " + member.name + "'s starting position:");
  const bool affordable = savedGame().money - member.cost >= 0;
  const auto buttons = stationButtons(
      group, member,
      affordable
          ? std::array<eng::TouchListener, 3>{onTouchEnd([] { recruitFunction("attack"); }),
                                              onTouchEnd([] { recruitFunction("engineer"); }),
                                              onTouchEnd([] { recruitFunction("cook"); })}
          : std::array<eng::TouchListener, 3>{});
  buttons[0]->name = "recruitA";
  buttons[1]->name = "recruitE";
  buttons[2]->name = "recruitC";
  if (affordable) return;
  constexpr float top = layout::buttonsY - layout::buttonH / 2 - 10, bottom = layout::skillsY + 30;
  auto refusal = E().newRect(group, screenHalfW, (top + bottom) / 2,
                             2 * layout::buttonStep + layout::buttonW, bottom - top);
  refusal->fillColor = {0.1f, 0.1f, 0.12f, 0.92f};
  refusal->setTouch(blankFunction);
  stationText(group, "You can't afford my contract. Sorry.", screenHalfW, refusal->y, 26, kWhite);
}

}  // namespace game
