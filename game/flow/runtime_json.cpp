// The transient values of every mechanic as one line of JSON, for scripts.
#include "game/flow/runtime_json.hpp"

#include <nlohmann/json.hpp>

#include "game/core/goods.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/tutorial.hpp"
#include "game/stations/station_frame.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/dealer.hpp"
#include "game/trade/debt.hpp"
#include "game/trade/store.hpp"

namespace game {

std::string runtimeJson() {
  nlohmann::ordered_json j = {
      {"aDay", aDay},
      {"soundOn", rt.soundOn},
      {"pauseWorld", rt.pauseWorld},
      {"notificationType", popupName(popupKind())},
      {"notificationOpen", notificationOpen()},
      {"settingsMenuOn", popupShows(PopupKind::Settings)},
      {"newsCharacterToggle", rt.newsCharacterToggle},
      {"moneyScreenOn", popupShows(PopupKind::Money)},
      {"repayAmount", repayAmount()},
      {"tutorialOn", rt.tutorialOn},
      {"tutorialPhase", tutorialPhase()},
      {"rightMove", rt.rightMove},
      {"leftMove", rt.leftMove},
      {"travel", rt.travel},
      {"shortcutOn", rt.shortcutOn},
      {"activeEvent", activeEvent()},
      {"timeTravelLeft", rt.timeTravelLeft},
      {"boostBonus", rt.boostBonus},
      {"underAttack", rt.underAttack},
      {"battleMusicOn", rt.battleMusicOn},
      {"targetHealth", rt.targetHealth},
      {"gunStrength", gunStrength()},
      {"cleanUp", rt.cleanUp},
      {"actionSwitch", actionSwitch()},
      {"crewMorale", 100.0},  // never changes; scripts read it
      {"storeSuppliesOn", storeSuppliesOn()},
      {"storeCrewOn", storeCrewOn()},
      {"storeUpgradeOn", storeUpgradeOn()},
      {"buySellOn", buySellOn()},
      {"countdownShowing", rt.countDownTextNum != nullptr},
      {"goodsCost", goodsCost},
  };
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
