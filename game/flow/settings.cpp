// The Settings popup: the sound and Large Text switches, the save's backup and restore, the way
// back to the main menu, and the news.
#include "game/flow/settings.hpp"

#include <functional>
#include <optional>
#include <string>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/preferences.hpp"
#include "game/stations/attack.hpp"

namespace game {

namespace {

constexpr const char* kSave = "savedData.txt";

struct News {
  eng::Obj portrait;
  // Bobs end at a fixed rest: a late completion from a removed portrait may let the next bob
  // start while another is under way, and the two must not shift the portrait.
  float portraitRestY = 0;
  bool newsCycle = false;  // the portrait's bob is under way
};
News& news() {
  return thisGame<News>();
}

// A bar and the gap to the next: a fingertip between them.
constexpr float kBarH = 62, kBarGap = 10;
// The bars' row, clear of the back button on the left; a half bar shares it with another.
constexpr float kRowLeft = 100, kRowRight = screenW - 100, kRowW = kRowRight - kRowLeft;
constexpr float kHalfW = (kRowW - kBarGap) / 2;

// A rounded bar with a label that acts on touch end.
void button(const eng::Obj& group, float x, float y, float w, const std::string& label,
            eng::Color color, std::function<void(const eng::Obj& labelText)> onTap) {
  auto bar = E().newRoundedRect(group, x, y, w, kBarH, 12);
  bar->fillColor = color;
  auto text = outlined(
      E().newText(group, {.text = label, .x = x, .y = y, .font = mainFont, .fontSize = 40}));
  text->setFitWidth(w - 24);
  bar->setTouch([text, onTap](const eng::TouchEvent& e) {
    if (touchEnded(e)) onTap(text);
    return true;
  });
}

void toggleSound(const eng::Obj& label) {
  auto& audio = E().audio;
  if (soundOn()) {
    muteSound();
    label->setText("Sound Off");
    for (Channel channel : {Channel::Music, Channel::Driving, Channel::Battle})
      audio.setVolume(channelNumber(channel), 0);
  } else {
    unmuteSound();
    label->setText("Sound On");
    audio.setVolume(channelNumber(Channel::Driving), 1);
    // Background music stays silent through an attack; the attack's end brings it back.
    audio.setVolume(channelNumber(battleMusicOn() ? Channel::Battle : Channel::Music), 1);
  }
}

const char* largeTextLabel() {
  return largeTextOn() ? "Large Text: On" : "Large Text: Off";
}

void toggleLargeText(const eng::Obj& label) {
  setLargeText(!largeTextOn());
  label->setText(largeTextLabel());
}

void backUpSave(const eng::Obj&) {
  if (E().files.offerDocument(kSave)) flashMessage("Save backed up");
}

void restoreFrom(const std::optional<std::string>& bytes) {
  // An answer that comes after the player left the popup is not acted on.
  if (!popupShows(PopupKind::Settings) || !bytes) return;
  if (!readSave(*bytes)) {
    flashMessage("That file is not an RV Hustle save");
    return;
  }
  auto& files = E().files;
  const std::string aside = std::string(kSave) + ".replaced";
  if (const auto current = files.readDocument(kSave)) {
    // On disk the write happens on the writer's thread: its outcome is known once it is done.
    files.writeDocument(aside, *current);
    files.flush();
    if (files.writeProblem(aside) != eng::WriteProblem::None) {
      flashMessage("No room to keep the current save aside");
      return;
    }
  }
  files.writeDocument(kSave, *bytes);
  files.flush();
  if (files.writeProblem(kSave) != eng::WriteProblem::None) {
    flashMessage("The save could not be restored");
    return;
  }
  // Through the loader, with its repairs, as at start-up.
  endGameFunction();
  load(files);
  mainMenuFunction();
}

void restoreSave(const eng::Obj&) {
  // The picker may answer between frames: the restore waits for the next one.
  E().files.askForDocument(kSave, [](std::optional<std::string> bytes) {
    E().timers.after(0, [bytes = std::move(bytes)] { restoreFrom(bytes); });
  });
}

void exitToMainMenu(const eng::Obj&) {
  endGameFunction();
  mainMenuFunction();
}

void newsPanel(const eng::Obj& group) {
  // Clear of the back button on the left.
  constexpr float left = 90, textW = screenW - 90 - 50;
  auto title = E().newText(group, {.text = "NEWS ABOUT TORVANE:",
                                   .x = left,
                                   .y = bandY + 68,
                                   .font = accentFont,
                                   .fontSize = 40});
  title->anchorX = 0;
  eng::Obj& portrait = news().portrait;
  portrait = E().newImage(group, "images/dorrin.png");
  portrait->xScale = portrait->yScale = 0.35f;
  portrait->anchorX = 0;
  portrait->x = left + title->width + 15;
  portrait->y = news().portraitRestY = title->y;

  float top = title->y + title->height / 2 + 8;
  for (std::size_t i = 0; i < tables().newsParagraphs.size(); ++i) {
    auto paragraph = E().newText(group, {.text = tables().newsParagraphs[i],
                                         .x = left,
                                         .y = top,
                                         .font = accentFont,
                                         .fontSize = 30,
                                         .width = textW});
    paragraph->anchorX = paragraph->anchorY = 0;
    if (i == 1) paragraph->fillColor = kLightBlue;
    top += paragraph->height + 4;
  }
}

}  // namespace

void settingsPopup(eng::Obj& group, eng::Obj&) {
  playSound("audio/menuOpen.mp3");
  pauseWorld();
  // From the panel's top down: three rows, the first two of two half bars.
  constexpr float first = bandY - 190 + 12 + kBarH / 2, step = kBarH + kBarGap;
  constexpr float left = kRowLeft + kHalfW / 2, right = kRowRight - kHalfW / 2;
  button(group, left, first, kHalfW, soundOn() ? "Sound On" : "Sound Off", {0.2f, 0.65f, 0.25f, 1},
         toggleSound);
  button(group, right, first, kHalfW, largeTextLabel(), {0.15f, 0.4f, 0.8f, 1}, toggleLargeText);
  button(group, left, first + step, kHalfW, "Back Up Save", {0.55f, 0.35f, 0.1f, 1}, backUpSave);
  button(group, right, first + step, kHalfW, "Restore Save", {0.45f, 0.25f, 0.6f, 1}, restoreSave);
  button(group, screenHalfW, first + 2 * step, kRowW, "Exit to Main Menu", {0.8f, 0.15f, 0.15f, 1},
         exitToMainMenu);
  newsPanel(group);
  newsShown();
}

void newsPortraitBob() {
  if (!newsShowing() || news().newsCycle) return;
  news().newsCycle = true;
  news().portrait->y = news().portraitRestY - 5;
  // Completions fire after a removal too, so closing the popup mid-bob cannot leave it stuck.
  E().tweens.to(news().portrait, {.y = news().portraitRestY, .rotation = 0}, 80, 80,
                [] { news().newsCycle = false; });
}

}  // namespace game
