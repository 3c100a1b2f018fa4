// The play scene: scenery, the RV interior with its spots, the player, the HUD and the pads.
#include "game/flow/play_scene.hpp"

#include <memory>
#include <string>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/character.hpp"
#include "game/crew/crew_board.hpp"
#include "game/crew/crew_popup.hpp"
#include "game/crew/hiring.hpp"
#include "game/crew/upgrades.hpp"
#include "game/flow/settings.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/kitchen.hpp"
#include "game/stations/motor.hpp"
#include "game/stations/station_frame.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/debt.hpp"
#include "game/trade/market_events.hpp"
#include "game/trade/store.hpp"

namespace game {

namespace {

// The picture that costs a frame the most to decode.
constexpr const char* kInterior = "images/bg.png";
constexpr const char* kSky = "images/sky2.jpg";

const eng::Color kBarColor{0.08f, 0.08f, 0.12f, 0.75f};
const eng::Color kSeparatorColor{1, 1, 1, 0.35f};
constexpr float kTopBarY = hudLayout::topBarY, kBottomBarY = hudLayout::bottomBarY;
// The bars' dividers, and the least room a text keeps from one.
constexpr float kTopDividerX = 516, kGearDividerX = 860, kCargoDividerX = 720, kGap = 10;

// anchorX decides which part of the text sits on x: 0.5 centres it, 0 lets it grow to the right
// from an icon, and 1 lets it grow to the left, as the cargo count does.
eng::Obj text(const eng::Obj& group, const std::string& s, float x, float y, const char* font,
              float size, eng::Color color, float anchorX = 0.5f) {
  auto t = E().newText(group, {.text = s, .x = x, .y = y, .font = font, .fontSize = size});
  t->fillColor = color;
  t->anchorX = anchorX;
  return t;
}

// With anchorY at 1 the picture's bottom edge lies on floorY, so figures of different heights
// stand on the same line.
eng::Obj standing(const eng::Obj& group, const std::string& file, float x) {
  auto figure = E().newImage(group, file, x, floorY);
  figure->anchorY = 1;
  return figure;
}

void separator(const eng::Obj& group, float x, float y, float height) {
  E().newRect(group, x, y, 2, height)->fillColor = kSeparatorColor;
}

void scenery() {
  auto sky = E().newImageRect(layers().landGroup, kSky, screenW * 2, screenH);
  sky->x = screenHalfW;
  sky->y = screenHalfH;
  auto land = E().newRect(layers().landGroup, screenHalfW, 505, screenW * 3, 270);
  land->fillColor = {0.36f, 0.62f, 0.27f, 1};
  auto road = E().newRect(layers().landGroup, screenHalfW, 560, screenW * 3, 160);
  road->fillColor = {0.45f, 0.33f, 0.22f, 1};
  auto stripe = E().newRect(layers().landGroup, screenHalfW, 560, screenW * 3, 6);
  stripe->fillColor = {0.93f, 0.88f, 0.7f, 1};

  for (int i = 0; i < 30; ++i) {
    // One draw a statement, height first: the order the replays were recorded in.
    const auto y = E().random.random(1, 200);
    const auto x = E().random.random(-1500, screenW + 1000);
    auto cloud = E().newImage(layers().bGroup2, "images/cloud.png", static_cast<float>(x),
                              static_cast<float>(y));
    lists().clouds.push_back(cloud);
  }
  for (int i = 0; i < 6; ++i) {
    const auto roll = E().random.random(1, 3);
    if (roll == 3) continue;
    auto picture =
        E().newImage(layers().bGroup3, roll == 1 ? "images/city.png" : "images/mountain.png",
                     static_cast<float>(E().random.random(-1500, screenW + 1000)), 370);
    picture->anchorY = 1;
    lists().scenery.push_back(picture);
  }
}

// An invisible rectangle of the RV that takes touches for its spot.
eng::Obj touchArea(const std::string& name, float x, float y, float w, float h, const char* myType,
                   const eng::TouchListener& listener) {
  auto area = E().newRect(layers().bGroup, x, y, w, h);
  area->isVisible = false;
  area->isHitTestable = true;
  area->name = name;
  area->myType = myType;
  area->setTouch(listener);
  return area;
}

// A station's invisible touch spot on the floor, with its sign 300 above the floor. The sign
// answers as its spot does, hidden or not: a player taps what reads as the button.
eng::Obj hotSpot(const char* name, float x, float w, float h, const char* label, const char* myType,
                 const eng::TouchListener& listener, eng::Obj* signParts = nullptr) {
  auto spot = touchArea(name, x, floorY, w, h, myType, listener);
  spot->anchorY = 1;
  const float signY = floorY - 300;
  constexpr float boxW = 170, boxH = 56, arrowY = 58, arrowH = 20;
  auto box = E().newRoundedRect(layers().bGroup, x, signY, boxW, boxH, 12);
  box->fillColor = {0, 0, 0, 1};
  box->alpha = 0.5f;
  auto arrow = E().newImage(layers().bGroup, "images/backArrow.png", x, signY + arrowY);
  arrow->rotation = 270;
  arrow->xScale = 0.25f;
  arrow->yScale = 0.5f;
  auto caption = text(layers().bGroup, label, x, signY, mainFont, 30, {1, 1, 1, 1});
  // From the box's top to the arrow's tip.
  constexpr float top = -boxH / 2, bottom = arrowY + arrowH / 2;
  touchArea(std::string(name) + "Sign", x, signY + (top + bottom) / 2, boxW, bottom - top, myType,
            listener);
  if (signParts) {
    signParts[0] = box;
    signParts[1] = arrow;
    signParts[2] = caption;
  }
  return spot;
}

// The Trade spot opens the store only while parked.
// The store opens only while the RV stands in a city; elsewhere the message line says why not.
bool radioTouch(const eng::TouchEvent& e) {
  if (e.phase != eng::TouchPhase::Ended) return true;
  const bool stopped = hud().btmTimeText->text() == "Stopped";
  if (!driving() && !stopped)
    openStore({.recruit = recruitPopup, .upgrade = upgradePopup});
  else if (driving() || underAttack())
    flashMessage("Can't trade on the road");
  else
    flashMessage("Pick a destination to drive on");  // stranded after a defeat
  return true;
}

bool debtTouch(const eng::TouchEvent& e) {
  if (e.phase == eng::TouchPhase::Ended && !popupShows(PopupKind::Money))
    openPopup(PopupKind::Money, moneyPopup);
  return true;
}

bool settingsTouch(const eng::TouchEvent& e) {
  if (e.phase == eng::TouchPhase::Ended && !popupShows(PopupKind::Settings))
    openPopup(PopupKind::Settings, settingsPopup);
  return true;
}

// A touch that walks less than the player's own width was meant as a tap.
constexpr long long kTapSteps = 10;

// A move zone holds its flag from began until the finger lifts or slides to its edge. A tap
// that walked a step or two says how walking goes; one that could not walk at all (the world
// paused) says nothing, as holding would not walk either.
eng::TouchListener moveAction(void (*hold)(bool)) {
  auto stepsAtBegan = std::make_shared<long long>(0);
  return [hold, stepsAtBegan](const eng::TouchEvent& e) {
    switch (e.phase) {
      case eng::TouchPhase::Began:
        *stepsAtBegan = walkSteps();
        hold(true);
        break;
      case eng::TouchPhase::Moved: {
        const eng::Node& zone = *e.target;  // in the HUD layer, which never moves
        const float left = zone.x - zone.width / 2, right = zone.x + zone.width / 2;
        const float top = zone.y - zone.height / 2, bottom = zone.y + zone.height / 2;
        if (e.x < left + 20 || e.x > right - 20 || e.y < top + 20 || e.y > bottom - 20) hold(false);
        break;
      }
      case eng::TouchPhase::Ended: {
        hold(false);
        const long long walked = walkSteps() - *stepsAtBegan;
        if (walked > 0 && walked < kTapSteps) flashMessage("Hold the arrows to walk");
        break;
      }
      case eng::TouchPhase::Cancelled:
        hold(false);
        break;
    }
    return true;
  };
}

// Money over debt, between the dividers. Both may run to ten digits before the game ends, so
// they shrink to fit; a tap anywhere on the box opens the repayment, as its tag says.
void moneyBox() {
  const eng::Obj& ui = layers().uiGroup;
  constexpr float left = kTopDividerX + 15, right = kGearDividerX - kGap;
  // The tag holds its word at the Large Text size, and the debt of a usual game fits beside it.
  constexpr float tagW = 102, tagH = 24, tagX = right - tagW / 2, debtY = 52;
  hud().moneyArea = E().newRect(ui, (kTopDividerX + kGearDividerX) / 2, kTopBarY,
                                kGearDividerX - kTopDividerX - 4, hudLayout::topBarH - 8);
  hud().moneyArea->isVisible = false;
  hud().moneyArea->isHitTestable = true;
  hud().moneyArea->name = "moneyArea";
  hud().moneyTxt = text(ui, "$0", left, 22, mainFont, 24, {0.35f, 0.9f, 0.35f, 1}, 0);
  hud().moneyTxt->name = "moneyTxt";
  hud().moneyTxt->setFitWidth(right - left);
  hud().debtTxt = text(ui, "", left, debtY, mainFont, 18, {0.95f, 0.3f, 0.3f, 1}, 0);
  hud().debtTxt->name = "debtTxt";
  hud().debtTxt->setFitWidth(tagX - tagW / 2 - 6 - left);
  hud().repayTag = E().newGroup(ui);
  E().newRoundedRect(hud().repayTag, tagX, debtY, tagW, tagH, 6)->fillColor = kLightBlue;
  stationText(hud().repayTag, "REPAY", tagX, debtY, 18, kBlack);
}

void topBar() {
  const eng::Obj& ui = layers().uiGroup;
  E().newRect(ui, screenHalfW, kTopBarY, screenW * 3, hudLayout::topBarH)->fillColor = kBarColor;
  E().newImage(ui, "images/mail.png", 40, kTopBarY);
  hud().topUiTxt =
      text(ui, "", hudLayout::messageLeft, kTopBarY, accentFont, 34, {1, 0.75f, 0.2f, 1}, 0);
  hud().topUiTxt->setFitWidth(hudLayout::messageW);
  static_assert(hudLayout::messageLeft + hudLayout::messageW + kGap == kTopDividerX);
  showMessage("No New Messages");
  separator(ui, kTopDividerX, kTopBarY, 56);
  moneyBox();
  separator(ui, kGearDividerX, kTopBarY, 56);
  auto settings = E().newImage(ui, "images/i-settings.png", 910, kTopBarY);
  settings->name = "settings";
  settings->setTouch(settingsTouch);
}

void bottomBar() {
  const eng::Obj& ui = layers().uiGroup;
  E().newRect(ui, screenHalfW, kBottomBarY, screenW * 3, hudLayout::bottomBarH)->fillColor =
      kBarColor;
  E().newImage(ui, "images/MOVE.png", 140, kBottomBarY);
  struct Zone {
    const char* name;
    float x;
    void (*hold)(bool);
  };
  for (const Zone& z : {Zone{"leftMove", 70, holdLeft}, Zone{"rightMove", 210, holdRight}}) {
    auto zone = E().newRect(ui, z.x, kBottomBarY, 120, 100);
    zone->alpha = 0.01f;
    zone->name = z.name;
    zone->setTouch(moveAction(z.hold));
  }
  separator(ui, 300, kBottomBarY, 80);
  E().newImage(ui, "images/time.png", 330, kBottomBarY - 20);
  hud().btmTimeText = text(ui, "", 358, kBottomBarY - 20, mainFont, 20, {1, 1, 1, 1}, 0);
  hud().btmTimeText->setFitWidth(kCargoDividerX - 358 - kGap);
  E().newImage(ui, "images/health.png", 330, kBottomBarY + 22);
  auto healthBack = E().newRect(ui, 358, kBottomBarY + 22, 200, 16);
  healthBack->anchorX = 0;
  healthBack->fillColor = {0.3f, 0.1f, 0.1f, 1};
  hud().btmHealthBar = E().newRect(ui, 358, kBottomBarY + 22, 200, 16);
  hud().btmHealthBar->anchorX = 0;
  hud().btmHealthBar->fillColor = {0.3f, 0.85f, 0.3f, 1};
  separator(ui, kCargoDividerX, kBottomBarY, 80);
  hud().cargoIcon = E().newImage(ui, "images/i-cargo.png", 0, kBottomBarY);
  hud().cargoIcon->xScale = hud().cargoIcon->yScale = 0.2f;
  hud().cargoText =
      text(ui, "", hudLayout::cargoTextRight, kBottomBarY, mainFont, 30, {1, 1, 1, 1}, 1);
  hud().cargoText->name = "cargoRoomText";
  // Leaves room for the icon left of the count.
  hud().cargoText->setFitWidth(hudLayout::cargoTextRight - kCargoDividerX - 60);
}

void rvInterior() {
  const eng::Obj& rv = layers().bGroup;
  // The picture's floor lies 405 pixels down; it stands on the floor line.
  hud().rvInterior = E().newImage(rv, kInterior, screenHalfW + 200, floorY - 405 + 425.0f / 2);
  eng::Obj sign[3];
  hotSpot("nav", -330, 150, 170, "Travel", stationName(Station::Travel),
          stationSpot(Station::Travel, travelScreen));
  hotSpot("radio", -74, 120, 250, "Trade", "", radioTouch, sign);
  hud().radioBg = sign[0];
  hud().radioArrow = sign[1];
  hud().radioIndicator = sign[2];
  hotSpot("cookStation", 320, 300, 170, "Cook", stationName(Station::Kitchen),
          stationSpot(Station::Kitchen, kitchenScreen));
  hotSpot("weaponStation", 905, 260, 170, "Attack", stationName(Station::Weapons),
          stationSpot(Station::Weapons, weaponsScreen));
  hotSpot("engineStation", 1280, 260, 170, "Engine", stationName(Station::Engine),
          stationSpot(Station::Engine, engineScreen));
}

void newGame() {
  newGameValues(savedGame());
  refreshMoneyText();
  hud().btmTimeText->setText("In " + tables().locData[0].name);
  refreshDebtText();
  refreshCargoText();
  save(E().files);
}

// A continued game: the crew stand at their stations' spots, numbered in station order.
void continueGame() {
  savedGame().crewArray.clear();
  savedGame().crewHolderArray.clear();
  hud().btmTimeText->setText("Welcome Back!");
  const std::pair<CrewMember*, float> stations[] = {{&savedGame().crewCook, cookDefaultX},
                                                    {&savedGame().crewTactical, tacticalDefaultX},
                                                    {&savedGame().crewEngineer, engineerDefaultX}};
  for (auto [member, x] : stations) {
    if (!*member) continue;
    auto figure = standing(layers().bGroup, "images/" + (*member)->img + ".png", x);
    savedGame().crewArray.push_back(figure);
    savedGame().crewHolderArray.push_back(*member);
    figure->id = static_cast<int>(savedGame().crewArray.size());
    figure->setTouch(crewTouchFunction);
  }
  marketEventContinue();
  refreshMoneyText();
  hud().debtTxt->setText(savedGame().debtMoney >= 0.5
                             ? "Debt: $" + commaFormat(std::floor(savedGame().debtMoney))
                             : "No Debt");
  refreshCargoText();
}

}  // namespace

void init() {
  scenery();
  rvInterior();
  topBar();
  bottomBar();
  savedGame().currentLoc = 1;
  hud().btmTimeText->setText("In " + tables().locData[0].name);

  hud().player = standing(layers().fGroup, "images/player.png", screenHalfW - 100);
  hud().player->xScale = -1;
  hud().player->name = "player";
  hud().player->setTouch(characterTouch);
  savedGame().playerUniform =
      savedGame().uniformData.size() >= 2 ? savedGame().uniformData[1] : tables().uniformData[1];

  bringToFront({&layers().landGroup, &layers().bGroup2, &layers().bGroup3, &layers().bGroup,
                &layers().fGroup, &layers().uiGroup, &layers().storeGroup, &layers().cardGroup,
                &layers().tutorialGroup, &layers().coverGroup});

  if (savedGame().newGame)
    newGame();
  else
    continueGame();
  // Drawn from the values just applied, not from the game left before.
  hud().btmHealthBar->width = static_cast<float>(savedGame().rvHealth / 100 * 200);
  applyWeaponsLevel();  // a continued game shoots as hard as its saved weapons level
  // The money box stops answering once the loan is paid off.
  answerDebtTaps(savedGame().debtMoney >= 0.5 ? eng::TouchListener(debtTouch) : nullptr);

  layers().bGroup->x = 500;
  registerWorldTick();
  warmTravelScreen();
}

void warmPlayScene() {
  // The interior and the sky would each take most of a frame's time to decode; the rest takes
  // little.
  E().prepareImage(kInterior);
  E().prepareImage(kSky);
}

}  // namespace game
