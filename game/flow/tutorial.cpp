// The opening tutorial and the days-left banner.
#include "game/flow/tutorial.hpp"

#include <array>
#include <string>
#include <vector>

#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"

namespace game {

namespace {

struct Tutorial {
  bool showing = true;  // a game continued from the title has none
  int phase = 1;        // the page showing
  std::vector<eng::Obj> pageTexts;
};
Tutorial& tutorial() {
  return thisGame<Tutorial>();
}

constexpr float kBubbleW = screenW - 100, kBubbleH = 390;
constexpr float kBubbleTop = screenHalfH - kBubbleH / 2;
constexpr float kTextW = kBubbleW - 40;
constexpr float kNextY = kBubbleTop + kBubbleH - 40;

constexpr double kBannerMs = 4000;
// Reads on the RV's cream walls, the sky and the white panels that the banner may cross.
constexpr eng::Color kBannerRed = rgb(220, 30, 30);

// The day each milestone flag announces, in flag order.
constexpr std::array<int, 14> kMilestoneDays{10, 20, 30, 40, 50, 51, 52,
                                             53, 54, 55, 56, 57, 58, 59};

const char* const kHeading = "WELCOME TO THE BIG SHOW!";
const std::array<std::vector<const char*>, 3> kPages{{
    {"Congrats on your gently used RV purchase! Earn your fortune and don't forget to pay back "
     "your $20,000 RV loan!",
     "Also, the cops will be able to track you after 60 days so that's all the time you got!"},
    {"Drive across country to buy and sell - and hire crew to fight, cook food, or boost your RV "
     "battery to go faster!",
     "Upgrade your RV to be stronger, carry more, and cook new food."},
    {"Use your RV stations to cook food, shakedown junkies, or boost your battery.",
     "Click your character to see stats and what outfits are left to unlock!",
     "It's all up to you now Superstar! Good luck!"},
}};

void showPage(int page) {
  for (const auto& t : tutorial().pageTexts) t->removeSelf();
  tutorial().pageTexts.clear();
  float top = kBubbleTop + 20;
  auto stack = [&](const std::string& s, float size, eng::Color color) {
    auto t = stationText(layers().tutorialGroup, s, screenHalfW, top, size, color);
    t->setBox(kTextW, 0);
    t->anchorY = 0;
    top += t->height + 10;
    tutorial().pageTexts.push_back(t);
  };
  stack(kHeading, 40, kBannerRed);
  for (const char* line : kPages[static_cast<std::size_t>(page - 1)]) stack(line, 24, kBlack);
}

// The banner over everything: the days left, fading away.
void showCountdown(int daysLeft) {
  const eng::Obj& g = layers().counterGroup;
  eng::Obj days =
      stationText(g, std::to_string(daysLeft), screenHalfW, screenHalfH - 30, 100, kBannerRed);
  keepCountdownBanner(std::move(days),
                      stationText(g, "Days Left", screenHalfW, screenHalfH + 45, 30, kBannerRed));
  E().tweens.to(countdownDays(), {.alpha = 0}, kBannerMs);
  // A fade outliving its banner (the teardown removed it) must not take a newer one with it.
  E().tweens.to(countdownLabel(), {.alpha = 0}, kBannerMs, 0, [own = countdownLabel()] {
    if (countdownLabel() == own) killCountdown();
  });
}

// As the game hands over, arrows bob over the Travel and Trade spots, where a trip starts.
void pointAtSpots() {
  constexpr float signTop = floorY - 300 - 28, bob = 12;
  constexpr double bobMs = 250;
  std::vector<eng::Obj> spots;  // gathered first: the pointers join the same layer
  for (const eng::Obj& o : layers().bGroup->children())
    if (o->name == "nav" || o->name == "radio") spots.push_back(o);
  for (const eng::Obj& spot : spots) {
    auto pointer = E().newImage(layers().bGroup, "images/pointer.png", spot->x, signTop - 40);
    pointer->name = "pointer";
    for (int k = 0; k < 4; ++k) {
      E().tweens.to(pointer, {.y = pointer->y + bob}, bobMs, 2 * bobMs * k);
      E().tweens.to(pointer, {.y = pointer->y}, bobMs, 2 * bobMs * k + bobMs);
    }
    E().tweens.to(pointer, {.alpha = 0}, 400, 8 * bobMs, [pointer] { pointer->removeSelf(); });
  }
}

bool nextTouch(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  if (tutorial().phase < 3) {
    showPage(++tutorial().phase);
    return true;
  }
  // Removing the layer takes the backdrop and this button with it, so neither answers again.
  tutorial().pageTexts.clear();
  recreateLayer(layers().tutorialGroup, "tutorialGroup");
  endTutorial();
  showCountdown(daysOfPlay);
  pointAtSpots();
  return true;
}

}  // namespace

void opening() {
  const eng::Obj& g = layers().tutorialGroup;
  auto backdrop = E().newRect(g, screenHalfW, screenHalfH, screenW * 3, screenH);
  backdrop->isVisible = false;
  backdrop->isHitTestable = true;
  backdrop->setTouch(blankFunction);
  auto bubble = E().newRoundedRect(g, screenHalfW, screenHalfH, kBubbleW, kBubbleH, 20);
  bubble->fillColor = kWhite;
  bubble->strokeColor = rgb(40, 40, 40);
  bubble->strokeWidth = 4;
  tutorial().phase = 1;
  showPage(1);
  auto next = E().newRoundedRect(g, screenHalfW, kNextY, 160, 56, 12);
  next->fillColor = kButtonGreen;
  next->name = "tutorialNext";
  next->setTouch(nextTouch);
  outlined(stationText(g, "Next", screenHalfW, kNextY, 30, kWhite));
  bringToFront({&layers().tutorialGroup});
}

void countdownMilestone() {
  if (countdownDays()) return;
  const double days = static_cast<double>(savedGame().statDaysPassed) / aDay;
  const double driven = roundHalfUp(days);
  auto& flags = savedGame().daySwitch;
  bool due = false;
  for (std::size_t k = 0; k < flags.size(); ++k)
    due = due || (flags[k] && driven == kMilestoneDays[k]);
  if (!due) return;
  for (std::size_t j = 0; j < flags.size(); ++j) {
    if (!flags[j]) continue;
    flags[j] = false;
    if (j + 1 < flags.size()) flags[j + 1] = true;
    break;
  }
  showCountdown(static_cast<int>(roundHalfUp(daysOfPlay - days)));
}

bool tutorialShowing() {
  return tutorial().showing;
}
void endTutorial() {
  tutorial().showing = false;
}

int tutorialPhase() {
  return tutorial().phase;
}

}  // namespace game
