// The transient values of every mechanic as one line of JSON, for scripts.
#include "game/flow/runtime_json.hpp"

#include <nlohmann/json.hpp>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/tutorial.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/motor.hpp"
#include "game/stations/station_frame.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/dealer.hpp"
#include "game/trade/debt.hpp"
#include "game/trade/store.hpp"

namespace game {

// Takes a snapshot of the game's passing state: the values are gathered when it is called, nearly
// all through the accessors of the mechanics that own them, and turned into text at once. Nothing
// is kept here between calls, so a caller sees later changes only by calling again.
std::string runtimeJson() {
  // Every entry must stay a pair that starts with a string: one that isn't would turn the whole
  // value from an object into an array. The ordered type writes the keys in the order listed, not
  // sorted.
  nlohmann::ordered_json j = {
      {"aDay", aDay},
      {"soundOn", soundOn()},
      {"pauseWorld", worldPaused()},
      {"notificationType", popupName(popupKind())},
      {"notificationOpen", notificationOpen()},
      {"settingsMenuOn", popupShows(PopupKind::Settings)},
      {"newsCharacterToggle", newsShowing()},
      {"moneyScreenOn", popupShows(PopupKind::Money)},
      {"repayAmount", repayAmount()},
      {"tutorialOn", tutorialShowing()},
      {"tutorialPhase", tutorialPhase()},
      {"rightMove", walkingRight()},
      {"leftMove", walkingLeft()},
      {"travel", driving()},
      {"shortcutOn", shortcutTaken()},
      {"activeEvent", activeEvent()},
      {"timeTravelLeft", tripDaysLeft()},
      {"boostBonus", overchargeBonus()},
      {"underAttack", underAttack()},
      {"battleMusicOn", battleMusicOn()},
      {"targetHealth", targetHealth()},
      {"gunStrength", gunStrength()},
      {"cleanUp", stationCleaningUp()},
      {"actionSwitch", actionSwitch()},
      {"crewMorale", 100.0},  // never changes; scripts read it
      {"storeSuppliesOn", storeSuppliesOn()},
      {"storeCrewOn", storeCrewOn()},
      {"storeUpgradeOn", storeUpgradeOn()},
      {"buySellOn", buySellOn()},
      {"countdownShowing", countdownShowing()},
      {"goodsCost", goodsCost()},
  };
  // Indent -1 keeps it all on one line, with no newline at the end. Invalid UTF-8 in a string
  // becomes U+FFFD instead of throwing, and a number that is not finite comes out as null.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
