// The Settings popup: the sound and Large Text switches, the way back to the main menu, and the
// news.
#include "game/flow/settings.hpp"

#include <functional>
#include <string>

#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/tables.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/preferences.hpp"

namespace game {

namespace {

struct NewsBob {
  bool newsCycle = false;  // the news portrait's bob is under way
};
Transient<NewsBob> transient;

eng::Obj newsPortrait;
// Bobs end at a fixed rest: a late completion from a removed portrait may let the next bob start
// while another is under way, and the two must not shift the portrait.
float newsPortraitRestY = 0;

// A bar and the gap to the next: a fingertip between them.
constexpr float kBarH = 62, kBarGap = 10;

// A rounded bar with a label that acts on touch end.
void button(const eng::Obj& group, float x, float y, const std::string& label, eng::Color color,
            std::function<void(const eng::Obj& labelText)> onTap) {
  auto bar = E().newRoundedRect(group, x, y, 640, kBarH, 12);
  bar->fillColor = color;
  auto text = outlined(
      E().newText(group, {.text = label, .x = x, .y = y, .font = mainFont, .fontSize = 40}));
  bar->setTouch([text, onTap](const eng::TouchEvent& e) {
    if (touchEnded(e)) onTap(text);
    return true;
  });
}

void toggleSound(const eng::Obj& label) {
  auto& audio = E().audio;
  if (rt.soundOn) {
    setSoundOn(false);
    label->setText("Sound Off");
    for (int channel : {1, 31, 32}) audio.setVolume(channel, 0);
  } else {
    setSoundOn(true);
    label->setText("Sound On");
    audio.setVolume(31, 1);
    // Background music stays silent through an attack; the attack's end brings it back.
    audio.setVolume(rt.battleMusicOn ? 32 : 1, 1);
  }
}

const char* largeTextLabel() {
  return largeTextOn() ? "Large Text: On" : "Large Text: Off";
}

void toggleLargeText(const eng::Obj& label) {
  setLargeText(!largeTextOn());
  label->setText(largeTextLabel());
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
  newsPortrait = E().newImage(group, "images/dorrin.png");
  newsPortrait->xScale = newsPortrait->yScale = 0.35f;
  newsPortrait->anchorX = 0;
  newsPortrait->x = left + title->width + 15;
  newsPortrait->y = newsPortraitRestY = title->y;

  float top = title->y + title->height / 2 + 8;
  for (std::size_t i = 0; i < tables.newsParagraphs.size(); ++i) {
    auto paragraph = E().newText(group, {.text = tables.newsParagraphs[i],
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

void settingsContent(eng::Obj& group, eng::Obj&) {
  playSound("audio/menuOpen.mp3");
  setPauseWorld(true);
  setSettingsMenuOn(true);
  // From the panel's top down.
  constexpr float first = bandY - 190 + 12 + kBarH / 2, step = kBarH + kBarGap;
  button(group, screenHalfW, first, rt.soundOn ? "Sound On" : "Sound Off", {0.2f, 0.65f, 0.25f, 1},
         toggleSound);
  button(group, screenHalfW, first + step, largeTextLabel(), {0.15f, 0.4f, 0.8f, 1},
         toggleLargeText);
  button(group, screenHalfW, first + 2 * step, "Exit to Main Menu", {0.8f, 0.15f, 0.15f, 1},
         exitToMainMenu);
  newsPanel(group);
  setNewsCharacterToggle(true);
}

}  // namespace

void registerSettingsPopup() {
  registerPopupContent("Settings", settingsContent);
}

void newsPortraitBob() {
  if (!rt.newsCharacterToggle || transient->newsCycle) return;
  transient->newsCycle = true;
  newsPortrait->y = newsPortraitRestY - 5;
  // Completions fire after a removal too, so closing the popup mid-bob cannot leave it stuck.
  E().tweens.to(newsPortrait, {.y = newsPortraitRestY, .rotation = 0}, 80, 80,
                [] { transient->newsCycle = false; });
}

bool newsCycle() {
  return transient->newsCycle;
}

}  // namespace game
