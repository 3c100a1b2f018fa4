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
#include "game/core/parts.hpp"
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

// The open screen's parts and what the player has done on it.
struct CharacterScreen {
  eng::Obj strip, equipButton, equipLabel, infoLine, preview;
  std::vector<eng::Obj> outfits, lockBadges;  // by row; a row's badge is null while it is open
  int selectedRow = 0;
  // The strip's x with the first outfit just inside the window's left edge, and with the last
  // just inside its right edge; it moves between the two.
  float stripFirstInView = 0, stripLastInView = 0;
  bool swished = false, drivingCutOff = false;  // since the screen opened
};
CharacterScreen& screen() {
  return thisGame<CharacterScreen>();
}

// The last touch on the strip. A move or an end reaches the strip without a start on it when the
// touch began on nothing that takes touches; it then goes on from the last one, whichever game
// or opening of the screen that was.
struct StripTouch {
  float stripXAtTouch = 0;
  bool stripDragged = false;
};
StripTouch& lastStripTouch() {
  return thisRun<StripTouch>();
}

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
  CharacterScreen& c = screen();
  if (!c.swished)
    c.drivingCutOff = driving() && E().audio.isPlaying(channelNumber(Channel::Driving));
  c.swished = true;
  E().audio.play("audio/uniformSwitch.mp3", {.channel = channelNumber(Channel::Driving)});
}

const eng::TouchListener characterBackBtnFunction = onTouchEnd(closeScreen);

// The strip follows the finger one to one, as far as either end outfit stands fully in view.
bool stripTouch(const eng::TouchEvent& event) {
  CharacterScreen& c = screen();
  if (event.phase == eng::TouchPhase::Began) {
    lastStripTouch() = {.stripXAtTouch = c.strip->x, .stripDragged = false};
  } else if (event.phase == eng::TouchPhase::Moved) {
    swish();
    const float dx = event.x - event.xStart;
    const auto [low, high] = std::minmax(c.stripFirstInView, c.stripLastInView);
    c.strip->x = std::clamp(lastStripTouch().stripXAtTouch + dx, low, high);
    if (std::fabs(dx) > kTapSlop) lastStripTouch().stripDragged = true;
  }
  return true;
}

const OutfitRecord& outfitRow(int row) {
  return savedGame().uniformData[static_cast<std::size_t>(row - 1)];
}

// The equip button, the info line and the preview as the selected row stands now.
void showChoice() {
  CharacterScreen& c = screen();
  if (c.preview) c.preview->removeSelf();
  c.preview = nullptr;
  const OutfitRecord& outfit = outfitRow(c.selectedRow);
  if (outfit.lock) {
    c.infoLine->setText(outfit.msg);
    c.equipButton->fillColor = rgb(200, 30, 30);
    c.equipLabel->setText("LOCKED");
    return;
  }
  c.equipButton->fillColor = kButtonGreen;
  c.equipLabel->setText("CHANGE");
  c.infoLine->setText("Tap to change your uniform");
  c.preview = E().newImage(layers().characterScreenGroup, outfitPicture(c.selectedRow),
                           kWindowX - 10, kBelowWindowY + 6);
  c.preview->xScale = c.preview->yScale = 0.5f;
}

void selectOutfit(int row) {
  screen().selectedRow = row;
  if (!outfitRow(row).lock) playSound("audio/uniform.mp3");
  showChoice();
}

// A padlock on a dark disc at the outfit's lower right; it moves with the strip.
eng::Obj lockBadge(const eng::Obj& outfit) {
  auto badge = E().newGroup(screen().strip);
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

}  // namespace

void showUnlocks() {
  CharacterScreen& c = screen();
  if (!c.strip || c.strip->removed()) return;
  for (std::size_t i = 0; i < c.lockBadges.size(); ++i) {
    if (!c.lockBadges[i] || savedGame().uniformData[i].lock) continue;
    c.lockBadges[i]->removeSelf();
    c.lockBadges[i] = nullptr;
    c.outfits[i]->alpha = 1;
  }
  if (c.selectedRow != 0 && !c.preview) showChoice();
}

namespace {

// An outfit's touch also drags the strip it sits on; only a touch that stayed put chooses it.
bool outfitTouch(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return stripTouch(event);
  if (!lastStripTouch().stripDragged) selectOutfit(event.target->id);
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
  if (event.phase == eng::TouchPhase::Ended && screen().preview) {
    putOn(screen().selectedRow);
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
  CharacterScreen& c = screen();
  const eng::Obj& g = layers().characterScreenGroup;
  constexpr float windowTop = kWindowY - kWindowH / 2;
  E().newRect(g, kWindowX, windowTop - 18, kWindowW, 36)->fillColor = kBlack;
  stationText(g, "Outfit Select", kWindowX, windowTop - 18, 24, kWhite);

  auto window = E().newContainer(layers().uniformGroup, kWindowW, kWindowH);
  window->x = kWindowX;
  window->y = kWindowY;
  E().newImage(window, "images/uniBg.png");
  c.strip = E().newGroup(window);
  c.strip->setTouch(stripTouch);
  const int rows = static_cast<int>(savedGame().uniformData.size());
  const float first = -kOutfitStep * static_cast<float>(rows - 1) / 2;
  // Gives the gaps between the outfits to the strip, so a drag can start anywhere on it.
  E().newRect(c.strip, 0, 0, kOutfitStep * static_cast<float>(rows), kWindowH)->alpha = 0;
  c.outfits.clear();
  c.lockBadges.assign(static_cast<std::size_t>(rows), nullptr);
  for (int row = 1; row <= rows; ++row) {
    auto outfit = E().newImage(c.strip, outfitPicture(row),
                               first + kOutfitStep * static_cast<float>(row - 1));
    outfit->id = row;
    outfit->name = "outfit" + std::to_string(row);
    outfit->setTouch(outfitTouch);
    c.outfits.push_back(outfit);
    if (outfitRow(row).lock) {
      outfit->alpha = kLockedAlpha;
      c.lockBadges[static_cast<std::size_t>(row - 1)] = lockBadge(outfit);
    }
  }
  c.stripFirstInView = c.stripLastInView = 0;
  if (!c.outfits.empty()) {
    const eng::Obj &firstOutfit = c.outfits.front(), &lastOutfit = c.outfits.back();
    c.stripFirstInView = -kWindowW / 2 - (firstOutfit->x - firstOutfit->width / 2);
    c.stripLastInView = kWindowW / 2 - (lastOutfit->x + lastOutfit->width / 2);
  }
  // It opens on the first outfits; dragging left brings the later ones into view.
  c.strip->x = c.stripFirstInView;

  c.equipButton = E().newRoundedRect(g, kWindowX - 160, kBelowWindowY, 180, 46, 10);
  c.equipButton->fillColor = rgb(150, 150, 150);
  c.equipButton->name = "equip";
  c.equipButton->setTouch(equipTouch);
  c.equipLabel = outlined(stationText(g, "Change", c.equipButton->x, kBelowWindowY, 26, kWhite));
  c.infoLine =
      stationText(g, "Tap to select your outfit", kWindowX + 140, kBelowWindowY, 16, kBlack);
  c.infoLine->setBox(230, 0);
  c.infoLine->setAlign(eng::Align::Center);
}

}  // namespace

void closeCharacterScreen() {
  if (layers().characterScreenGroup->children().empty()) return;
  CharacterScreen& c = screen();
  if (c.drivingCutOff && driving())
    E().audio.play("audio/driving.mp3", {.channel = channelNumber(Channel::Driving), .loops = -1});
  recreateLayer(layers().characterScreenGroup, "characterScreenGroup");
  recreateLayer(layers().uniformGroup, "uniformGroup");
  c.strip = c.equipButton = c.equipLabel = c.infoLine = c.preview = nullptr;
  c.outfits.clear();
  c.lockBadges.clear();
  c.selectedRow = 0;
}

bool characterTouch(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  playSound("audio/menuOpen.mp3");
  CharacterScreen& c = screen();
  c.preview = nullptr;
  c.selectedRow = 0;
  c.swished = c.drivingCutOff = false;
  screenFrame(layers().characterScreenGroup, "characterBack", characterBackBtnFunction);
  statistics();
  outfitPicker();
  bringToFront({&layers().characterScreenGroup, &layers().uniformGroup});
  return true;
}

}  // namespace game
