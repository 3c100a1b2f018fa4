// Transient state and the display layers.
#include "game/core/runtime.hpp"

#include <nlohmann/json.hpp>

#include "game/core/goods.hpp"

namespace game {

namespace {
eng::Engine* theEngine = nullptr;
}  // namespace

Layers layers;
Runtime rt;
ObjectLists lists;

eng::Engine& E() {
  return *theEngine;
}
void bindEngine(eng::Engine* engine) {
  theEngine = engine;
}

float screenOriginX() {
  return E().viewport().screenOriginX();
}
float screenOriginY() {
  return E().viewport().screenOriginY();
}
float sMove() {
  return (E().viewport().viewableContentHeight() - screenOriginY()) / 10;
}

void recreateLayer(eng::Obj& layer, const char* name) {
  if (layer) layer->removeSelf();
  layer = E().newLayer(name);
}

void bringToFront(std::initializer_list<eng::Obj*> front) {
  for (eng::Obj* layer : front)
    if (*layer) (*layer)->toFront();
  if (layers.counterGroup) layers.counterGroup->toFront();
}

void resetValues() {
  // The creation order fixes the stacking until screens bring their layers forward.
  Layers& l = layers;
  const std::pair<eng::Obj*, const char*> order[] = {
      {&l.fGroup, "fGroup"},
      {&l.bGroup, "bGroup"},
      {&l.landGroup, "landGroup"},
      {&l.bGroup2, "bGroup2"},
      {&l.bGroup3, "bGroup3"},
      {&l.uiGroup, "uiGroup"},
      {&l.cardGroup, "cardGroup"},
      {&l.storeGroup, "storeGroup"},
      {&l.buysellGroup, "buysellGroup"},
      {&l.characterScreenGroup, "characterScreenGroup"},
      {&l.uniformGroup, "uniformGroup"},
      {&l.travelGroup, "travelGroup"},
      {&l.activityGroup, "activityGroup"},
      {&l.notificationGroup, "notificationGroup"},
      {&l.titleGroup, "titleGroup"},
      {&l.tutorialGroup, "tutorialGroup"},
      {&l.coverGroup, "coverGroup"},
      {&l.counterGroup, "counterGroup"},
      {&l.crewItemGroup, "crewItemGroup"},
      {&l.topGroup, "topGroup"},
  };
  for (auto [layer, name] : order) recreateLayer(*layer, name);
  rt = Runtime{};
  lists = ObjectLists{};
}

std::string runtimeJson() {
  nlohmann::ordered_json j = {
      {"aDay", aDay},
      {"soundOn", rt.soundOn},
      {"pauseWorld", rt.pauseWorld},
      {"notificationType", rt.notificationType},
      {"notificationOpen", rt.notificationOpen},
      {"settingsMenuOn", rt.settingsMenuOn},
      {"newsCharacterToggle", rt.newsCharacterToggle},
      {"moneyScreenOn", rt.moneyScreenOn},
      {"repayAmount", rt.repayAmount},
      {"tutorialOn", rt.tutorialOn},
      {"tutorialPhase", rt.tutorialPhase},
      {"rightMove", rt.rightMove},
      {"leftMove", rt.leftMove},
      {"travel", rt.travel},
      {"shortcutOn", rt.shortcutOn},
      {"activeEvent", rt.activeEvent},
      {"timeTravelLeft", rt.timeTravelLeft},
      {"boostBonus", rt.boostBonus},
      {"underAttack", rt.underAttack},
      {"battleMusicOn", rt.battleMusicOn},
      {"targetHealth", rt.targetHealth},
      {"gunStrength", rt.gunStrength},
      {"cleanUp", rt.cleanUp},
      {"actionSwitch", rt.actionSwitch},
      {"crewMorale", 100.0},  // never changes; scripts read it
      {"storeSuppliesOn", rt.storeSuppliesOn},
      {"storeCrewOn", rt.storeCrewOn},
      {"storeUpgradeOn", rt.storeUpgradeOn},
      {"buySellOn", rt.buySellOn},
      {"countdownShowing", rt.countDownTextNum != nullptr},
      {"goodsCost", goodsCost},
  };
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
