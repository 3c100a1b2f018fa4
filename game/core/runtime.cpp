// The state several mechanics share, and the display layers.
#include "game/core/runtime.hpp"

#include <memory>
#include <utility>

#include "game/core/parts.hpp"

namespace game {

namespace {
// The one handle the game keeps: the engine it runs in and what the run and the game hold.
struct Context {
  eng::Engine* engine = nullptr;
  // Ready before any binding, for what reads the tables or a save without an engine.
  std::unique_ptr<Parts> run = std::make_unique<Parts>(), game = std::make_unique<Parts>();
};
Context context;

struct Sound {
  bool on = true;
};
struct World {
  bool paused = false;
};
struct OpenScreens {
  bool news = false;
};
struct Road {
  bool driving = false;
  double tripDaysLeft = 0;
};
Sound& sound() {
  return thisGame<Sound>();
}
World& world() {
  return thisGame<World>();
}
OpenScreens& screens() {
  return thisGame<OpenScreens>();
}
Road& road() {
  return thisGame<Road>();
}
}  // namespace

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

// The handle is null on the first run. Later the old object has to be removed before the handle is
// overwritten, since the handle is how it is reached here.
void recreateLayer(eng::Obj& layer, const char* name) {
  if (layer) layer->removeSelf();
  layer = E().newLayer(name);
}

Layers& layers() {
  return thisGame<Layers>();
}
ObjectLists& lists() {
  return thisGame<ObjectLists>();
}

void bringToFront(std::initializer_list<eng::Obj*> front) {
  for (eng::Obj* layer : front)
    if (*layer) (*layer)->toFront();
  if (layers().counterGroup) layers().counterGroup->toFront();
}

void resetValues() {
  // The creation order fixes the stacking until screens bring their layers forward.
  constexpr std::pair<eng::Obj Layers::*, const char*> order[] = {
      {&Layers::fGroup, "fGroup"},
      {&Layers::bGroup, "bGroup"},
      {&Layers::landGroup, "landGroup"},
      {&Layers::bGroup2, "bGroup2"},
      {&Layers::bGroup3, "bGroup3"},
      {&Layers::uiGroup, "uiGroup"},
      {&Layers::cardGroup, "cardGroup"},
      {&Layers::storeGroup, "storeGroup"},
      {&Layers::buysellGroup, "buysellGroup"},
      {&Layers::characterScreenGroup, "characterScreenGroup"},
      {&Layers::uniformGroup, "uniformGroup"},
      {&Layers::travelGroup, "travelGroup"},
      {&Layers::activityGroup, "activityGroup"},
      {&Layers::notificationGroup, "notificationGroup"},
      {&Layers::titleGroup, "titleGroup"},
      {&Layers::tutorialGroup, "tutorialGroup"},
      {&Layers::coverGroup, "coverGroup"},
      {&Layers::counterGroup, "counterGroup"},
      {&Layers::crewItemGroup, "crewItemGroup"},
      {&Layers::topGroup, "topGroup"},
  };
  // The ended game's layers leave the scene with their content before its parts go.
  for (auto [layer, name] : order) {
    eng::Obj& old = layers().*layer;
    if (old) old->removeSelf();
  }
  context.game = std::make_unique<Parts>();
  for (auto [layer, name] : order) recreateLayer(layers().*layer, name);
}

bool soundOn() {
  return sound().on;
}
void muteSound() {
  sound().on = false;
}
void unmuteSound() {
  sound().on = true;
}

bool worldPaused() {
  return world().paused;
}
void pauseWorld() {
  world().paused = true;
}
void resumeWorld() {
  world().paused = false;
}

bool newsShowing() {
  return screens().news;
}
void newsShown() {
  screens().news = true;
}
void newsHidden() {
  screens().news = false;
}
bool driving() {
  return road().driving;
}
void startDriving() {
  road().driving = true;
}
void stopDriving() {
  road().driving = false;
}
double tripDaysLeft() {
  return road().tripDaysLeft;
}
void setTripDaysLeft(double days) {
  road().tripDaysLeft = days;
}

}  // namespace game
