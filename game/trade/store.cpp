// Store screen: the Supplies, Crew and Upgrades tabs and their cards, over a paused world.
#include "game/trade/store.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/trade/dealer.hpp"
#include "game/trade/price_hint.hpp"

namespace game {

namespace {

// Draws a tabbed shop over the paused world. openStore lays out the panel, the back button and the
// tab labels once; showTab then swaps in the cards of one tab at a time. StoreTabs holds the
// shared state: a flag per tab, and handles to the cards, which coverHiredCard and
// refreshUpgradeCard look up by card number minus one. Goods cards pass their touches to buySell,
// the others open the popup contents handed to openStore. closeStore renews both layers, empties
// the handle lists and lowers the flags before it settles the pause.
enum class Tab { Supplies, Crew, Upgrades };
// Must equal the number of Tab values, since a Tab cast to an integer is the index into kTabs and
// labels.
constexpr std::size_t kTabCount = 3;

// At most one flag is true, as showTab sets all three together; all false means the store is
// closed.
struct StoreTabs {
  bool storeSuppliesOn = false, storeCrewOn = false, storeUpgradeOn = false;
  int storeActiveTarget = 1;  // the card whose popup is open, or was last
  StorePopups popups;         // what the open store's cards show
  // The cards of the tab that shows.
  std::vector<eng::Obj> crewCardArray, upgradeCardArray, upgradeCardCostArray,
      upgradeCardLevelArray;
  eng::Obj plate;  // behind the label of the tab that shows
  std::array<eng::Obj, kTabCount> labels;
};
StoreTabs& tabs() {
  return thisGame<StoreTabs>();
}

constexpr float kPanelTop = 72;  // just below the HUD's top bar
constexpr float kTabsY = 106;
// Inside the popup frame's band, so that a popup over the store covers every card.
constexpr float kCardsTop = 140, kCardsBottom = 540;
// The column centres come out at 192.5, 407.5, 622.5 and 837.5.
constexpr float kCardW = 195, kCardStep = kCardW + 20, kFirstCardX = 95 + kCardW / 2;
// Two rows of 195 with a gap of 10 fill the 400 between kCardsTop and kCardsBottom exactly.
constexpr float kGoodsCardH = 195;
constexpr float kTallCardH = kCardsBottom - kCardsTop;
constexpr float kCrewPlateH = 60;  // the crew card's nameplate across its middle
constexpr int kCardsPerRow = 4;
// Levels 0, 1 and 2 still offer a purchase; from 3 on the track is finished.
constexpr int kTopLevel = 3;

const eng::Color kDarkStrip = rgb(40, 40, 45);
const eng::Color kGreen = rgb(90, 230, 90);
const eng::Color kMaxLevelRed = rgb(235, 50, 50);

// Declared ahead because kTabs names these listeners, while their shared helper switchTab reads
// kTabs.
bool storeSupplies(const eng::TouchEvent& event);
bool storeCrew(const eng::TouchEvent& event);
bool storeUpgrade(const eng::TouchEvent& event);

// The flag is a pointer to a member, so one loop can set or test a tab's own bool in StoreTabs.
struct TabLabel {
  const char* text;
  float x;
  bool StoreTabs::*flag;
  bool (*listener)(const eng::TouchEvent&);
};
// The rows keep the order of Tab; swapping two would make a label open the other tab's cards.
const std::array<TabLabel, kTabCount> kTabs{{
    {"Supplies", screenW / 4, &StoreTabs::storeSuppliesOn, storeSupplies},
    {"Crew", screenHalfW, &StoreTabs::storeCrewOn, storeCrew},
    {"Upgrades", screenW * 3 / 4, &StoreTabs::storeUpgradeOn, storeUpgrade},
}};

// Store cards show plain digits, without thousands commas.
std::string dollars(double amount) {
  // The cast drops the fraction: 1234.9 reads "$1234".
  return "$" + std::to_string(static_cast<long long>(amount));
}

// A card is a group, so that a touch anywhere on it reaches its listener and one removal takes
// it whole.
eng::Obj newCard(int column, float y, const std::string& name, int id) {
  // The id carries the card's number, counted from 1, and is how the touch listeners learn which
  // card was hit.
  auto card = E().newGroup(layers().cardGroup);
  card->x = kFirstCardX + kCardStep * static_cast<float>(column);
  card->y = y;
  card->name = name;
  card->id = id;
  return card;
}

// A band across the card's width from `top` down, in the card's own coordinates.
void band(const eng::Obj& card, float top, float height, eng::Color color) {
  // Rectangles are placed by their centre, so half the height is added: top 30 and height 170 give
  // a centre at 115.
  E().newRect(card, 0, top + height / 2, kCardW, height)->fillColor = color;
}

// Opens the Recruit or Upgrade popup for a card. The cards reach a little below the popup's
// band, so a second tap there must not open a second popup over the first.
void cardPopup(PopupKind kind, const PopupContent& content, int card) {
  if (notificationOpen()) return;
  // Set before the popup opens, so that content which asks storeActiveTarget() finds this card and
  // not the one before.
  tabs().storeActiveTarget = card;
  openPopup(kind, content);
}

bool recruitButton(const eng::TouchEvent& event) {
  if (touchEnded(event)) cardPopup(PopupKind::Recruit, tabs().popups.recruit, event.target->id);
  return true;
}

// A tap without enough money does nothing at all; money equal to the price is enough. The price is
// worked out at the touch, so it follows the current level and not the text on the card.
bool upgradeButton(const eng::TouchEvent& event) {
  const auto r = static_cast<std::size_t>(event.target->id - 1);
  const int row = event.target->id;
  if (touchEnded(event) &&
      savedGame().money - upgradePrice(tables().upgradeData[r], savedGame().upgradeLevels[r]) >= 0)
    cardPopup(PopupKind::Upgrade, tabs().popups.upgrade, row);
  return true;
}

// Numbers 1 to 4 fill the upper row and 5 to 8 the lower: goods 5 gets row 1, column 0 and a
// centre at y 442.5. Inside the card y 0 is the middle, with the picture above it and the price
// below.
void goodsCard(int index) {
  const auto i = static_cast<std::size_t>(index - 1);
  const std::string n = std::to_string(index);
  const int row = (index - 1) / kCardsPerRow;
  auto card = newCard((index - 1) % kCardsPerRow,
                      kCardsTop + kGoodsCardH / 2 + static_cast<float>(row) * (kGoodsCardH + 10),
                      "card" + n, index);
  constexpr float half = kGoodsCardH / 2, strip = 28;
  band(card, -half, half, rgb(225, 225, 230));
  band(card, 0, half, supplyColors[i]);
  auto picture = E().newImage(card, "images/i-" + n + ".png", 0, -half / 2 - strip / 4);
  picture->xScale = picture->yScale = 0.55f;
  band(card, -strip / 2, strip, kBlack);
  stationText(card, goodsNames[i], 0, 0, 16, kWhite);
  // The price is centred in the gap between the name strip, which ends at 14, and the dark strip,
  // which begins at 69.5: y 41.75.
  outlined(stationText(card, dollars(static_cast<double>(goodsCost()[i])), 0,
                       (strip / 2 + half - strip) / 2, 26, kWhite));
  // Works out to x 30.5, which leaves the badge's right edge 6 inside the card's.
  showPriceHint(card, kCardW / 2 - 6 - priceHintW / 2, -half + 19, index);
  band(card, half - strip, strip, kDarkStrip);
  auto icon = E().newImage(card, "images/i-cargo.png", -22, half - strip / 2);
  icon->xScale = icon->yScale = 0.14f;
  auto held = stationText(card, std::to_string(savedGame().goodsHave[i]), -6, half - strip / 2, 18,
                          kWhite, nullptr, eng::Align::Left);
  held->name = "heldCount";
  held->setFitWidth(kCardW / 2 - 4);
  card->setTouch(buySell);
  // showTab builds the goods in order, so entry index - 1 of this list is the count of goods
  // `index`. clearCards empties the list with the cards.
  lists().goodCargoTextArray.push_back(held);
}

// One square per point, 18 wide with gaps of 6; zero points leave the icon alone. Six squares
// still fit the card, the sixth ending at 87 of 97.5.
void skillRow(const eng::Obj& card, const char* icon, int points, eng::Color color, float y) {
  E().newImage(card, icon, -70, y);
  for (int k = 0; k < points; ++k)
    E().newRect(card, -42 + 24 * static_cast<float>(k), y, 18, 18)->fillColor = color;
}

// The card stands for a place in the roster, not for a fixed person: `index` must lie within the
// roster, and coverHiredCards later pairs card and member by the same place.
void crewCard(int index) {
  const CrewRecord& member = roster()[static_cast<std::size_t>(index - 1)];
  auto card =
      newCard(index - 1, (kCardsTop + kCardsBottom) / 2, "crew" + std::to_string(index), index);
  constexpr float half = kTallCardH / 2, plateH = kCrewPlateH;
  band(card, -half, half, rgb(200, 215, 235));
  auto portrait = E().newImage(card, "images/" + member.img + ".png", 0, -half / 2 - 10);
  portrait->xScale = portrait->yScale = 0.9f;
  band(card, -plateH / 2, plateH, kBlack);
  stationText(card, member.name, 0, -14, 20, kWhite);
  stationText(card, dollars(member.cost), 0, 14, 18, kGreen);
  band(card, plateH / 2, half - plateH / 2, rgb(25, 35, 95));
  skillRow(card, "images/askill.png", member.aSkill, kSkillRed, 70);
  skillRow(card, "images/eskill.png", member.eSkill, kSkillAmber, 115);
  skillRow(card, "images/cskill.png", member.cSkill, kSkillGreen, 160);
  card->setTouch(recruitButton);
  tabs().crewCardArray.push_back(card);
}

// Members are matched by name. An empty place in the crew is skipped before its name is read.
bool onBoard(const std::string& name) {
  return std::any_of(savedGame().crewHolderArray.begin(), savedGame().crewHolderArray.end(),
                     [&name](const CrewMember& m) { return m && m->name == name; });
}

// Runs from the timer that showTab starts. If another tab has been chosen by then, crewCardArray
// is already empty and the loop does nothing.
void coverHiredCards() {
  for (std::size_t i = 0; i < tabs().crewCardArray.size(); ++i)
    if (onBoard(roster()[i].name)) coverHiredCard(static_cast<int>(i + 1));
}

void upgradeCard(int row) {
  const UpgradeRecord& track = tables().upgradeData[static_cast<std::size_t>(row - 1)];
  auto card =
      newCard(row - 1, (kCardsTop + kCardsBottom) / 2, "upgrade" + std::to_string(row), row);
  constexpr float half = kTallCardH / 2, plateH = 60, strip = 40;
  band(card, -half, half, rgb(230, 230, 235));
  E().newImage(card, "images/" + track.img + ".png", 0, -half / 2 - plateH / 4);
  band(card, -plateH / 2, plateH, kBlack);
  stationText(card, track.name, 0, -14, 18, kWhite);
  // Cost and level start blank; refreshUpgradeCard below fills them, so their wording and colours
  // are decided in one place.
  auto cost = stationText(card, "", 0, 14, 18, kGreen);
  band(card, plateH / 2, half - plateH / 2, rgb(255, 165, 165));
  auto description = stationText(card, track.description, 0, plateH / 2 + 12, 16, kBlack);
  // Wraps the text 10 short of each side and hangs it from its top edge, so a longer description
  // grows downward.
  description->setBox(kCardW - 20, 0);
  description->anchorY = 0;
  band(card, half - strip, strip, kDarkStrip);
  auto level = stationText(card, "", 0, half - strip / 2, 18, kWhite);
  tabs().upgradeCardArray.push_back(card);
  tabs().upgradeCardCostArray.push_back(cost);
  tabs().upgradeCardLevelArray.push_back(level);
  // Must follow the three push_backs: the refresh finds the card by its row in those arrays and
  // returns early when the row is not there yet. It also sets the card's touch listener.
  refreshUpgradeCard(row);
}

void clearCards() {
  // Walks a copy of the children, because removing a card changes the group's own list during the
  // loop.
  for (const auto& card : std::vector<eng::Obj>(layers().cardGroup->children())) card->removeSelf();
  for (auto* list : {&lists().goodCargoTextArray, &tabs().crewCardArray, &tabs().upgradeCardArray,
                     &tabs().upgradeCardCostArray, &tabs().upgradeCardLevelArray})
    list->clear();
}

// Builds the tab's cards from the current values, in place of those shown.
void showTab(Tab tab) {
  clearCards();
  for (std::size_t t = 0; t < kTabs.size(); ++t) {
    const bool shown = t == static_cast<std::size_t>(tab);
    // The flags are set before the cards are built, since refreshUpgradeCard returns early while
    // storeUpgradeOn is false and the upgrade cards would stay blank.
    tabs().*kTabs[t].flag = shown;
    tabs().labels[t]->fillColor = shown ? kWhite : kLightBlue;
    if (shown) tabs().plate->x = kTabs[t].x;
  }
  // Crew and Upgrades have a single row: six records show four cards, two records show two.
  const auto cards = [](std::size_t rows) {
    return static_cast<int>(std::min<std::size_t>(rows, kCardsPerRow));
  };
  switch (tab) {
    case Tab::Supplies:
      for (int i = 1; i <= kGoodsCount; ++i) goodsCard(i);
      break;
    case Tab::Crew:
      for (int i = 1; i <= cards(roster().size()); ++i) crewCard(i);
      E().timers.after(1, coverHiredCards);
      break;
    case Tab::Upgrades:
      for (int i = 1; i <= cards(tables().upgradeData.size()); ++i) upgradeCard(i);
      break;
  }
}

// `acts` is the touch phase that switches: Supplies answers as the finger goes down, Crew and
// Upgrades as it lifts. A tap on the tab already showing neither rebuilds the cards nor plays the
// sound.
bool switchTab(Tab tab, eng::TouchPhase acts, const eng::TouchEvent& event) {
  // The labels stand above the popup frame's band: a popup over the store holds them still.
  if (event.phase == acts && !notificationOpen() && !(tabs().*kTabs[static_cast<int>(tab)].flag)) {
    playSound("audio/menuOpen.mp3");
    showTab(tab);
  }
  return true;
}

bool storeSupplies(const eng::TouchEvent& event) {
  return switchTab(Tab::Supplies, eng::TouchPhase::Began, event);
}
bool storeCrew(const eng::TouchEvent& event) {
  return switchTab(Tab::Crew, eng::TouchPhase::Ended, event);
}
bool storeUpgrade(const eng::TouchEvent& event) {
  return switchTab(Tab::Upgrades, eng::TouchPhase::Ended, event);
}

bool buySellBackBtn(const eng::TouchEvent& event) {
  if (touchEnded(event)) {
    playSound("audio/menuClose.mp3");
    closeStore();
  }
  return true;
}

}  // namespace

void openStore(const StorePopups& popups) {
  tabs().popups = popups;
  playSound("audio/menuOpen.mp3");
  pauseWorld();
  const eng::Obj& g = layers().storeGroup;
  // Centred between kPanelTop and the screen's bottom, so the top bar stays uncovered; the double
  // width reaches past both sides.
  auto panel =
      E().newRect(g, screenHalfW, (kPanelTop + screenH) / 2, screenW * 2, screenH - kPanelTop);
  panel->fillColor = {0.04f, 0.05f, 0.1f, 0.95f};
  panel->setTouch(blankFunction);

  backButton(g, (kCardsTop + kCardsBottom) / 2, kCardsBottom - kCardsTop, "storeBack",
             buySellBackBtn);

  StoreTabs& store = tabs();
  // Made before the labels so that it lies behind them. showTab moves it under the chosen one.
  store.plate = E().newRoundedRect(g, kTabs[0].x, kTabsY, 210, 46, 14);
  store.plate->fillColor = kLightBlue;
  for (std::size_t t = 0; t < kTabs.size(); ++t) {
    auto hit = E().newRect(g, kTabs[t].x, kTabsY, 210, 46);
    // The rectangle is there only to catch touches over the whole plate area, not just the
    // letters; isHitTestable keeps it touchable while invisible.
    hit->isVisible = false;
    hit->isHitTestable = true;
    hit->name = kTabs[t].text;
    hit->setTouch(kTabs[t].listener);
    store.labels[t] = outlined(stationText(g, kTabs[t].text, kTabs[t].x, kTabsY, 30, kLightBlue));
  }
  bringToFront({&layers().storeGroup, &layers().cardGroup});
  showTab(Tab::Supplies);
}

void closeStore() {
  // Closing a closed store must not reach settlePause, which would act on a pause the store did
  // not set.
  if (!storeSuppliesOn() && !storeCrewOn() && !storeUpgradeOn()) return;
  recreateLayer(layers().storeGroup, "storeGroup");
  recreateLayer(layers().cardGroup, "cardGroup");
  // The cards went with the old layer; this call is for the lists, which would otherwise keep
  // handles to them.
  clearCards();
  tabs().storeSuppliesOn = tabs().storeCrewOn = tabs().storeUpgradeOn = false;
  settlePause();
}

// Does nothing unless the Crew tab shows and has that card, so a caller need not check first. The
// cover is added last, over everything on the card, and its own listener stands in front of
// recruitButton.
void coverHiredCard(int index) {
  if (!tabs().storeCrewOn || index < 1 || index > static_cast<int>(tabs().crewCardArray.size()))
    return;
  const eng::Obj& card = tabs().crewCardArray[static_cast<std::size_t>(index - 1)];
  auto cover = E().newRect(card, 0, 0, kCardW, kTallCardH);
  cover->fillColor = {0, 0, 0, 0.9f};
  cover->setTouch(blankFunction);
  // The word stands on the nameplate, whose name and price would show through the cover.
  E().newRect(card, 0, 0, kCardW, kCrewPlateH)->fillColor = kBlack;
  stationText(card, "HIRED", 0, 0, 36, kGreen);
}

// Brings one card in line with the saved level, both when it is built and after a change; calls
// for another tab or an unknown row are ignored.
void refreshUpgradeCard(int row) {
  if (!tabs().storeUpgradeOn || row < 1 || row > static_cast<int>(tabs().upgradeCardArray.size()))
    return;
  const auto r = static_cast<std::size_t>(row - 1);
  const UpgradeRecord& track = tables().upgradeData[r];
  const int level = savedGame().upgradeLevels[r];
  const eng::Obj &card = tabs().upgradeCardArray[r], &cost = tabs().upgradeCardCostArray[r],
                 &levelText = tabs().upgradeCardLevelArray[r];
  if (level >= kTopLevel) {
    cost->setText("MAX LEVEL");
    cost->fillColor = kMaxLevelRed;
    levelText->setText("MAXIMUM");
    // Without a listener a finished track can't open the Upgrade popup, so upgradeButton never
    // prices a level past the top.
    card->setTouch(nullptr);
    return;
  }
  cost->setText(dollars(upgradePrice(track, level)));
  cost->fillColor = kGreen;
  // Shows the saved level plus one: a track at level 0 reads "Level 1".
  levelText->setText("Level " + std::to_string(level + 1));
  card->setTouch(upgradeButton);
}

// Each level multiplies the price by the same factor: a base of 1000 and a factor of 2 give 1000,
// 2000 and 4000 for levels 0, 1 and 2. The result is not rounded.
double upgradePrice(const UpgradeRecord& track, int level) {
  return track.baseCost * std::pow(tables().incrementalCost, level);
}

bool storeSuppliesOn() {
  return tabs().storeSuppliesOn;
}

bool storeCrewOn() {
  return tabs().storeCrewOn;
}

bool storeUpgradeOn() {
  return tabs().storeUpgradeOn;
}

// Stays at the last Recruit or Upgrade card after its popup or the store closes, and is 1 before
// the first. Goods cards don't change it.
int storeActiveTarget() {
  return tabs().storeActiveTarget;
}

}  // namespace game
