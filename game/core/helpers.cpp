// Shared helpers.
#include "game/core/helpers.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/layout_check.hpp"
#include "game/core/audio_channels.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"

namespace game {

// The same as substituting "^(-?%d+)(%d%d%d)" by "%1,%2" until nothing changes: commas go into
// the leading run of digits only, every three from its end.
std::string commaFormat(const std::string& number) {
  const std::size_t start = !number.empty() && number[0] == '-' ? 1 : 0;
  std::size_t end = start;
  while (end < number.size() && number[end] >= '0' && number[end] <= '9') ++end;
  std::string out = number.substr(0, start);
  // A comma goes before a digit when the digits left, itself included, are a multiple of three.
  // For "-1234567.5", start is 1 and end is 8, so commas fall at i = 2 and 5: "-1,234,567.5".
  // Without the i > start test, "123456" would open with a comma. Text with no leading digits
  // comes back unchanged.
  for (std::size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) out += ',';
    out += number[i];
  }
  return out + number.substr(end);
}

std::string commaFormat(double value) {
  char buffer[64];
  // Whole values below 1e15 print in full, since %.14g would round a 15-digit number and give it
  // an exponent. From there on the exponent form stays: 1e15 gives "1e+15", where the lone leading
  // digit takes no comma.
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  else
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
  return commaFormat(std::string(buffer));
}

void shuffleRoster(std::vector<CrewRecord>& roster, eng::Random& random) {
  // The first i records are still unsettled; each pass draws one of them and settles it at i - 1.
  // The draw is 1-based, hence j - 1. A roster of none or one draws nothing from the generator.
  for (std::size_t i = roster.size(); i >= 2; --i) {
    const auto j = static_cast<std::size_t>(random.random(1, static_cast<double>(i)));
    std::swap(roster[i - 1], roster[j - 1]);
  }
}

bool blankFunction(const eng::TouchEvent&) {
  return true;
}

// Sound turned off while a jingle played keeps the music silent when the jingle ends.
void bgmReturn() {
  if (soundOn()) E().audio.setVolume(channelNumber(Channel::Music), 1);
}

namespace {
// Held per game, so a new title screen starts with both null. A null days is what says no banner
// shows.
struct Countdown {
  eng::Obj days, label;
};
Countdown& countdown() {
  return thisGame<Countdown>();
}
}  // namespace

void keepCountdownBanner(eng::Obj days, eng::Obj label) {
  // Only the handles are replaced; a banner already kept is not taken off the display here, which
  // is killCountdown's work.
  countdown() = {std::move(days), std::move(label)};
}
bool countdownShowing() {
  return countdown().days != nullptr;
}
const eng::Obj& countdownDays() {
  return countdown().days;
}
const eng::Obj& countdownLabel() {
  return countdown().label;
}

void killCountdown() {
  if (!countdownDays()) return;
  countdownDays()->removeSelf();
  if (countdownLabel()) countdownLabel()->removeSelf();
  // Clearing the handles makes a second call return early.
  countdown() = {};
}

void playSound(const std::string& file) {
  if (soundOn()) E().audio.play(file);
}

double roundHalfUp(double x) {
  // Ties go up for negatives too: -2.5 gives -2, where std::round would give -3.
  return std::floor(x + 0.5);
}

bool touchEnded(const eng::TouchEvent& event) {
  return event.phase == eng::TouchPhase::Ended;
}

eng::TouchListener onTouchEnd(std::function<void()> action) {
  return [action = std::move(action)](const eng::TouchEvent& event) {
    // The action must not be empty, as calling an empty std::function throws.
    if (touchEnded(event)) action();
    return true;
  };
}

eng::Obj screenFrame(const eng::Obj& group, const std::string& backName,
                     eng::TouchListener backListener) {
  auto backdrop = E().newRect(group, screenHalfW, bandY, screenW * 2, 410);
  backdrop->fillColor = {0, 0, 0, 0.5f};
  backdrop->setTouch(blankFunction);
  auto panel = E().newRect(group, screenHalfW, bandY, screenW - 20, 380);
  backButton(group, bandY, screenH / 1.75f, backName, std::move(backListener));
  return panel;
}

eng::Obj backButton(const eng::Obj& group, float y, float height, const std::string& name,
                    eng::TouchListener listener) {
  auto back = E().newRect(group, 45, y, 50, height);
  back->fillColor = kLightBlue;
  back->name = name;
  back->setTouch(std::move(listener));
  // The arrow is a sibling of the bar, not its child: moving or hiding the returned bar leaves the
  // arrow in place.
  E().newImage(group, "images/backArrow.png", back->x, y)->xScale = 0.5f;
  return back;
}

eng::Obj stationText(const eng::Obj& parent, const std::string& text, float x, float y, float size,
                     eng::Color color, const char* font, eng::Align align) {
  auto t = E().newText(parent, {.text = text,
                                .x = x,
                                .y = y,
                                .font = font ? font : mainFont,
                                .fontSize = size,
                                .align = align});
  t->fillColor = color;
  // The anchor follows the alignment, so x means the text's left edge, centre or right edge.
  if (align == eng::Align::Left) t->anchorX = 0;
  if (align == eng::Align::Right) t->anchorX = 1;
  return t;
}

eng::Obj outlined(eng::Obj text) {
  const eng::Color& c = text->fillColor;
  const float againstBlack = eng::contrastRatio(c.r, c.g, c.b, 0, 0, 0);
  const float againstWhite = eng::contrastRatio(c.r, c.g, c.b, 1, 1, 1);
  // Chosen from the fill at this moment, so set the colour first; a later change keeps the old
  // outline. A tie takes black.
  text->strokeColor = againstBlack >= againstWhite ? kBlack : kWhite;
  text->strokeWidth = 2;
  return text;
}

std::string percentText(double whole) {
  char buffer[32];
  // Takes a value already in percent: 42 gives "42%", 0.42 gives "0%".
  std::snprintf(buffer, sizeof buffer, "%.0f%%", whole);
  return buffer;
}

const std::string& tableEntry(const std::vector<std::string>& table, int index) {
  // Static because a reference is returned; likewise, an entry's reference lasts only as long as
  // the caller's table stays unchanged.
  static const std::string none;
  return index >= 0 && index < static_cast<int>(table.size()) ? table[index] : none;
}

}  // namespace game
