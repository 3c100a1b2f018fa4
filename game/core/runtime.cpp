// Transient state and the display layers.
#include "game/core/runtime.hpp"

#include <memory>
#include <utility>

#include "game/core/parts.hpp"

namespace game {

namespace {
// The one handle the game keeps: the engine it runs in and what the run and the game hold.
struct Context {
  eng::Engine* engine = nullptr;
  std::unique_ptr<Parts> run, game;
};
Context context;

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> all;
  return all;
}
}  // namespace

Layers layers;
Runtime shared;
const Runtime& rt = shared;
ObjectLists lists;

eng::Engine& E() {
  return *context.engine;
}
void bindEngine(eng::Engine* engine) {
  context.game.reset();
  context.run = std::make_unique<Parts>();
  context.game = std::make_unique<Parts>();
  context.engine = engine;
}

Parts& thisGameParts() {
  return *context.game;
}
Parts& thisRunParts() {
  return *context.run;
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
  context.game = std::make_unique<Parts>();
  shared = Runtime{};
  lists = ObjectLists{};
  for (const auto& reset : resets()) reset();
}

void setSoundOn(bool value) {
  shared.soundOn = value;
}
void setPauseWorld(bool value) {
  shared.pauseWorld = value;
}
void setNewsCharacterToggle(bool value) {
  shared.newsCharacterToggle = value;
}
void setTutorialOn(bool value) {
  shared.tutorialOn = value;
}
void setRightMove(bool value) {
  shared.rightMove = value;
}
void setLeftMove(bool value) {
  shared.leftMove = value;
}
void setTravel(bool value) {
  shared.travel = value;
}
void setShortcutOn(bool value) {
  shared.shortcutOn = value;
}
void setTimeTravelLeft(double value) {
  shared.timeTravelLeft = value;
}
void setBoostBonus(double value) {
  shared.boostBonus = value;
}
void setBoostDegrade(double value) {
  shared.boostDegrade = value;
}
void setUnderAttack(bool value) {
  shared.underAttack = value;
}
void setBattleMusicOn(bool value) {
  shared.battleMusicOn = value;
}
void setTargetHealth(double value) {
  shared.targetHealth = value;
}
void setDestroyedTarget(bool value) {
  shared.destroyedTarget = value;
}
void setCleanUp(bool value) {
  shared.cleanUp = value;
}
void setCountDownTextNum(const eng::Obj& value) {
  shared.countDownTextNum = value;
}
void setCountDownText(const eng::Obj& value) {
  shared.countDownText = value;
}

void onResetValues(std::function<void()> reset) {
  resets().push_back(std::move(reset));
}
}  // namespace game
