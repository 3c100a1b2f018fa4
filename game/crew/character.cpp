// The character screen: reputation, the running statistics and the outfit picker.
#include "game/crew/character.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/reputation.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"

namespace game {

namespace {

constexpr float kColumnX = 240;
constexpr float kWindowX = 670, kWindowY = 306, kWindowW = 520, kWindowH = 220;
constexpr float kBelowWindowY = 462;
constexpr float kOutfitStep = 120;
constexpr float kTapSlop = 10;  // a finger that strays further is dragging, not choosing
constexpr float kLockedAlpha = 0.4f;
constexpr eng::Color kLockGold = rgb(240, 190, 40);

eng::Obj strip, equipButton, equipLabel, infoLine, preview;
std::vector<eng::Obj> outfits, lockBadges;  // by row; a row's badge is null while it is open
int selectedRow = 0;
// The strip's x with the first outfit just inside the window's left edge, and with the last
// just inside its right edge; it moves between the two.
float stripFirstInView = 0, stripLastInView = 0;
float stripXAtTouch = 0;
bool stripDragged = false;
bool swished = false, drivingCutOff = false;  // since the screen opened

std::string outfitPicture(int row) {
  return "images/u" + std::to_string(row) + ".png";
}

void closeScreen() {
  playSound("audio/menuClose.mp3");
  closeCharacterScreen();
}

// The swish takes the driving loop's channel; the loop comes back when the screen closes.
void swish() {
  if (!soundOn()) return;
  if (!swished) drivingCutOff = driving() && E().audio.isPlaying(channelNumber(Channel::Driving));
  swished = true;
  E().audio.play("audio/uniformSwitch.mp3", {.channel = channelNumber(Channel::Driving)});
}

const eng::TouchListener characterBackBtnFunction = onTouchEnd(closeScreen);

// The strip follows the finger one to one, as far as either end outfit stands fully in view.
bool stripTouch(const eng::TouchEvent& event) {
  if (event.phase == eng::TouchPhase::Began) {
    stripXAtTouch = strip->x;
    stripDragged = false;
  } else if (event.phase == eng::TouchPhase::Moved) {
    swish();
    const float dx = event.x - event.xStart;
    const auto [low, high] = std::minmax(stripFirstInView, stripLastInView);
    strip->x = std::clamp(stripXAtTouch + dx, low, high);
    if (std::fabs(dx) > kTapSlop) stripDragged = true;
  }
  return true;
}

const OutfitRecord& outfitRow(int row) {
  return savedGame().uniformData[static_cast<std::size_t>(row - 1)];
}

// The equip button, the info line and the preview as the selected row stands now.
void showChoice() {
  if (preview) preview->removeSelf();
  preview = nullptr;
  const OutfitRecord& outfit = outfitRow(selectedRow);
  if (outfit.lock) {
    infoLine->setText(outfit.msg);
    equipButton->fillColor = rgb(200, 30, 30);
    equipLabel->setText("LOCKED");
    return;
  }
  equipButton->fillColor = kButtonGreen;
  equipLabel->setText("CHANGE");
  infoLine->setText("Tap to change your uniform");
  preview = E().newImage(layers().characterScreenGroup, outfitPicture(selectedRow), kWindowX - 10,
                         kBelowWindowY + 6);
  preview->xScale = preview->yScale = 0.5f;
}

void selectOutfit(int row) {
  selectedRow = row;
  if (!outfitRow(row).lock) playSound("audio/uniform.mp3");
  showChoice();
}

// A padlock on a dark disc at the outfit's lower right; it moves with the strip.
eng::Obj lockBadge(const eng::Obj& outfit) {
  auto badge = E().newGroup(strip);
  badge->x = outfit->x + 28;
  badge->y = 58;
  badge->name = "lock" + std::to_string(outfit->id);
  auto disc = E().newCircle(badge, 0, 0, 20);
  disc->fillColor = rgb(40, 40, 40);
  disc->strokeColor = kWhite;
  disc->strokeWidth = 2;
  auto shackle = E().newCircle(badge, 0, -4, 7);
  shackle->fillColor = {0, 0, 0, 0};
  shackle->strokeColor = kLockGold;
  shackle->strokeWidth = 3;
  E().newRoundedRect(badge, 0, 5, 20, 15, 3)->fillColor = kLockGold;
  return badge;
}

// An outfit unlocked while the screen shows loses its lock at once; a chosen one can be put on.
void showUnlocks() {
  if (!strip || strip->removed()) return;
  for (std::size_t i = 0; i < lockBadges.size(); ++i) {
    if (!lockBadges[i] || savedGame().uniformData[i].lock) continue;
    lockBadges[i]->removeSelf();
    lockBadges[i] = nullptr;
    outfits[i]->alpha = 1;
  }
  if (selectedRow != 0 && !preview) showChoice();
}

// An outfit's touch also drags the strip it sits on; only a touch that stayed put chooses it.
bool outfitTouch(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return stripTouch(event);
  if (!stripDragged) selectOutfit(event.target->id);
  return true;
}

// The new figure stands on the floor: the old one may be caught mid-step by its bob.
void putOn(int row) {
  const eng::Obj old = hud().player;
  hud().player = E().newImage(layers().fGroup, outfitPicture(row), old->x, floorY);
  hud().player->anchorY = 1;
  hud().player->name = "player";
  hud().player->setTouch(characterTouch);
  old->removeSelf();
  savedGame().playerUniform = savedGame().uniformData[static_cast<std::size_t>(row - 1)];
}

bool equipTouch(const eng::TouchEvent& event) {
  if (event.phase == eng::TouchPhase::Ended && preview) {
    putOn(selectedRow);
    closeScreen();
  }
  return true;
}

void statistics() {
  const auto& titles = tables().repLevel;
  const int level = std::clamp(savedGame().playerLevel, 1, static_cast<int>(titles.size()));
  // Adding 0 turns a loss of cents, truncated to -0, into a plain 0.
  const double made = std::trunc(savedGame().statGoodsTraded) + 0.0;
  const std::string rows[][2] = {
      {"Reputation", titles[static_cast<std::size_t>(level - 1)]},
      {"Money Made", "$" + commaFormat(made)},
      {"Days Passed", std::to_string(savedGame().statDaysPassed / aDay)},
      {"Cars Destroyed", std::to_string(savedGame().statCarsDestroyed)},
      {"Meals Made", std::to_string(savedGame().statMealsMade)},
      {"Battery Boosts", std::to_string(savedGame().statEngineBoosts)},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const float y = 166 + 62 * static_cast<float>(i);
    stationText(layers().characterScreenGroup, rows[i][0], kColumnX, y, 20, kBlack);
    stationText(layers().characterScreenGroup, rows[i][1], kColumnX, y + 24, 22,
                i == 0 ? rgb(220, 0, 0) : rgb(60, 60, 60));
  }
}

void outfitPicker() {
  const eng::Obj& g = layers().characterScreenGroup;
  constexpr float windowTop = kWindowY - kWindowH / 2;
  E().newRect(g, kWindowX, windowTop - 18, kWindowW, 36)->fillColor = kBlack;
  stationText(g, "Outfit Select", kWindowX, windowTop - 18, 24, kWhite);

  auto window = E().newContainer(layers().uniformGroup, kWindowW, kWindowH);
  window->x = kWindowX;
  window->y = kWindowY;
  E().newImage(window, "images/uniBg.png");
  strip = E().newGroup(window);
  strip->setTouch(stripTouch);
  const int rows = static_cast<int>(savedGame().uniformData.size());
  const float first = -kOutfitStep * static_cast<float>(rows - 1) / 2;
  // Gives the gaps between the outfits to the strip, so a drag can start anywhere on it.
  E().newRect(strip, 0, 0, kOutfitStep * static_cast<float>(rows), kWindowH)->alpha = 0;
  outfits.clear();
  lockBadges.assign(static_cast<std::size_t>(rows), nullptr);
  for (int row = 1; row <= rows; ++row) {
    auto outfit =
        E().newImage(strip, outfitPicture(row), first + kOutfitStep * static_cast<float>(row - 1));
    outfit->id = row;
    outfit->name = "outfit" + std::to_string(row);
    outfit->setTouch(outfitTouch);
    outfits.push_back(outfit);
    if (outfitRow(row).lock) {
      outfit->alpha = kLockedAlpha;
      lockBadges[static_cast<std::size_t>(row - 1)] = lockBadge(outfit);
    }
  }
  stripFirstInView = stripLastInView = 0;
  if (!outfits.empty()) {
    const eng::Obj &firstOutfit = outfits.front(), &lastOutfit = outfits.back();
    stripFirstInView = -kWindowW / 2 - (firstOutfit->x - firstOutfit->width / 2);
    stripLastInView = kWindowW / 2 - (lastOutfit->x + lastOutfit->width / 2);
  }
  // It opens on the first outfits; dragging left brings the later ones into view.
  strip->x = stripFirstInView;

  equipButton = E().newRoundedRect(g, kWindowX - 160, kBelowWindowY, 180, 46, 10);
  equipButton->fillColor = rgb(150, 150, 150);
  equipButton->name = "equip";
  equipButton->setTouch(equipTouch);
  equipLabel = outlined(stationText(g, "Change", equipButton->x, kBelowWindowY, 26, kWhite));
  infoLine = stationText(g, "Tap to select your outfit", kWindowX + 140, kBelowWindowY, 16, kBlack);
  infoLine->setBox(230, 0);
  infoLine->setAlign(eng::Align::Center);
}

}  // namespace

void closeCharacterScreen() {
  if (layers().characterScreenGroup->children().empty()) return;
  if (drivingCutOff && driving())
    E().audio.play("audio/driving.mp3", {.channel = channelNumber(Channel::Driving), .loops = -1});
  recreateLayer(layers().characterScreenGroup, "characterScreenGroup");
  recreateLayer(layers().uniformGroup, "uniformGroup");
  strip = equipButton = equipLabel = infoLine = preview = nullptr;
  outfits.clear();
  lockBadges.clear();
  selectedRow = 0;
}

void registerCharacterScreen() {
  setUnlockReaction(showUnlocks);
}

bool characterTouch(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  playSound("audio/menuOpen.mp3");
  preview = nullptr;
  selectedRow = 0;
  swished = drivingCutOff = false;
  screenFrame(layers().characterScreenGroup, "characterBack", characterBackBtnFunction);
  statistics();
  outfitPicker();
  bringToFront({&layers().characterScreenGroup, &layers().uniformGroup});
  return true;
}

}  // namespace game
