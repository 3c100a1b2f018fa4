// The crew on board: speech bubbles, the position popup with moving and firing, the goods the
// officer and the cook find, and the figures' idle shuffling.
#include "game/crew/crew_board.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/crew_popup.hpp"

namespace game {

namespace {

// One bubble is one index across the three lists: speak() adds to all of them, and its timer and
// silence() take from all of them, so a change to one list must be made to the others.
struct CrewOnBoard {
  // Set by crewFind() and cleared once the strip has faded; while it is true, crewFinds() lets a
  // lucky draw go by without a find.
  bool crewItemOn = false;  // a find's strip shows
  // The bubbles showing and their lines, oldest first.
  std::vector<eng::Obj> speechBubbleArray, speechBubbleTextArray;
  // The figures whose bubble shows, parallel to the bubbles: who speaks goes by the figure, not
  // by its position, which a firing renumbers.
  std::vector<eng::Obj> speakers;
  // Counts from 1 like the figures' ids. Each finished tap on a figure sets it, even one that only
  // makes the member speak.
  int crewActiveTarget = 1;  // the member whose position popup is open, or was last
  // Running idle slides, so that a jump to a standing spot is not pulled back by one.
  std::map<eng::Obj, eng::TweenId> slides;
};
CrewOnBoard& board() {
  return thisGame<CrewOnBoard>();
}

namespace layout = crewPopupLayout;

// Also the time a second tap has to open the position popup, since crewTouchFunction() asks
// whether the bubble still shows.
constexpr double kSpeechMs = 3000;
constexpr float kBubbleW = 350, kBubbleH = 80, kBubbleRise = 200;

// An item that is not in the list is no error: after silence() has taken a fired member's entries
// out, the timer in speak() still calls this for them.
template <typename T>
void eraseFirst(std::vector<T>& list, const T& item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

// Callers make sure that the figure has no bubble yet, which keeps it to one entry in speakers.
// The dialog table must hold at least one line.
void speak(const eng::Obj& figure) {
  const float y = figure->y - kBubbleRise;
  auto bubble = E().newRoundedRect(layers().bGroup, figure->x, y, kBubbleW, kBubbleH, 16);
  bubble->alpha = 0.85f;
  bubble->strokeColor = kBlack;
  bubble->strokeWidth = 3;
  const auto& lines = tables().crewDialog;
  // The draw counts from 1 and the table from 0, so with 12 lines a draw of 12 reads lines[11].
  const auto line = E().random.random(1, static_cast<double>(lines.size()));
  auto text = E().newText(layers().bGroup, {.text = lines[static_cast<std::size_t>(line - 1)],
                                            .x = figure->x,
                                            .y = y,
                                            .font = mainFont,
                                            .fontSize = 20,
                                            .width = kBubbleW,
                                            .height = 50,
                                            .align = eng::Align::Center});
  text->fillColor = kBlack;
  bubble->name = "speechBubble";
  text->name = "speechLine";
  board().speechBubbleArray.push_back(bubble);
  board().speechBubbleTextArray.push_back(text);
  board().speakers.push_back(figure);
  // Every bubble lives as long, so this one is the oldest showing when its time is up.
  E().timers.after(kSpeechMs, [figure, bubble, text] {
    // Looks the entries up by object instead of keeping an index from the time of speaking,
    // because each bubble that leaves shifts the later ones down.
    eraseFirst(board().speakers, figure);
    eraseFirst(board().speechBubbleArray, bubble);
    eraseFirst(board().speechBubbleTextArray, text);
    bubble->removeSelf();
    text->removeSelf();
  });
}

std::size_t activeIndex() {
  return static_cast<std::size_t>(board().crewActiveTarget - 1);
}
// Valid only while crewActiveTarget names a member on board. The reference points into
// crewHolderArray, so it must not be kept across an erase there.
const CrewMember& activeMember() {
  return savedGame().crewHolderArray[activeIndex()];
}

// Finds the station by the member's name, so names must be unique among the crew. Returns null for
// a member who holds no slot; the stations are tried in table order, weapons first.
const CrewStation* heldStation(const std::string& name) {
  for (const CrewStation& s : crewStations)
    if (const CrewMember& m = savedGame().*s.slot; m && m->name == name) return &s;
  return nullptr;
}

// Works because crewHolderArray and crewArray keep the same order. The name must belong to someone
// on board, as a failed search would give an index one past the end.
const eng::Obj& figureOf(const std::string& name) {
  const auto& crew = savedGame().crewHolderArray;
  const auto i = std::find_if(crew.begin(), crew.end(),
                              [&name](const CrewMember& m) { return m->name == name; });
  return savedGame().crewArray[static_cast<std::size_t>(i - crew.begin())];
}

// Empties whichever slot holds the popup's member.
void emptyCrewPosition() {
  if (const CrewStation* s = heldStation(activeMember()->name)) savedGame().*s->slot = nullptr;
}

// Does nothing for a figure at rest. The entry is erased here as well as in the slide's own
// completion, so the map lists only slides still running.
void stopSlide(const eng::Obj& figure) {
  auto& slides = board().slides;
  auto running = slides.find(figure);
  if (running == slides.end()) return;
  E().tweens.cancel(running->second);
  slides.erase(running);
}

// The target counts from where the figure is now, so a slide cut short is not made up for: a
// figure at 500 with a step of -15 heads for 485. Stopping the old slide first keeps it to one per
// figure.
void slide(const eng::Obj& figure, float by) {
  stopSlide(figure);
  board().slides[figure] = E().tweens.to(figure, {.x = figure->x + by}, 60, 0,
                                         [figure] { board().slides.erase(figure); });
}

// The index into the bubble lists of the figure's bubble, or -1; a figure has at most one.
std::ptrdiff_t bubbleOf(const eng::Obj& figure) {
  const auto& speakers = board().speakers;
  const auto found = std::find(speakers.begin(), speakers.end(), figure);
  return found == speakers.end() ? -1 : found - speakers.begin();
}

// Whether the member at position k (1 on) has a bubble showing.
bool speaking(int k) {
  const auto& crew = savedGame().crewArray;
  return k >= 1 && k <= static_cast<int>(crew.size()) &&
         bubbleOf(crew[static_cast<std::size_t>(k - 1)]) >= 0;
}

// A moved member's bubble goes along.
void jump(const eng::Obj& figure, float x) {
  stopSlide(figure);
  figure->x = x;
  if (const auto b = bubbleOf(figure); b >= 0) {
    board().speechBubbleArray[static_cast<std::size_t>(b)]->x = x;
    board().speechBubbleTextArray[static_cast<std::size_t>(b)]->x = x;
  }
}

// A fired member's bubble leaves with the figure; its timer later finds nothing to remove.
void silence(const eng::Obj& figure) {
  const auto b = bubbleOf(figure);
  if (b < 0) return;
  auto& bubbles = board().speechBubbleArray;
  auto& lines = board().speechBubbleTextArray;
  bubbles[static_cast<std::size_t>(b)]->removeSelf();
  lines[static_cast<std::size_t>(b)]->removeSelf();
  bubbles.erase(bubbles.begin() + b);
  lines.erase(lines.begin() + b);
  board().speakers.erase(board().speakers.begin() + b);
}

// An empty slot is simply taken. A slot held by someone else is a swap: if the cook picks the
// engine, the engineer gets the kitchen slot and spot. Picking the station already held changes no
// slot.
void changeStation(const CrewStation& to) {
  const CrewMember member = activeMember();
  CrewMember& slot = savedGame().*to.slot;
  if (!slot) {
    // Must come before the slot is filled. The search takes the first station with this name, so a
    // cook already written into weapons would be found there and lose the new place instead of the
    // old one.
    emptyCrewPosition();
    slot = member;
  } else if (slot->name != member->name) {
    if (const CrewStation* from = heldStation(member->name)) {
      // The occupant moves out while slot still refers to it; the assignment after this block
      // overwrites it.
      savedGame().*from->slot = slot;
      jump(figureOf(slot->name), from->spot);
    }
    slot = member;
  }
  // Runs in all three cases, so picking the station already held brings a figure that has shuffled
  // away back to its spot.
  jump(savedGame().crewArray[activeIndex()], to.spot);
  closeNotificationNoTouch();
  playSound("audio/chime.mp3");
}

// The slot and the bubble are cleared while the member is still in the lists, because both are
// looked up through them; after the erases the same index means the next member.
void fireMember() {
  const std::size_t i = activeIndex();
  closeNotificationNoTouch();
  emptyCrewPosition();
  silence(savedGame().crewArray[i]);
  savedGame().crewArray[i]->removeSelf();
  savedGame().crewArray.erase(savedGame().crewArray.begin() + static_cast<std::ptrdiff_t>(i));
  savedGame().crewHolderArray.erase(savedGame().crewHolderArray.begin() +
                                    static_cast<std::ptrdiff_t>(i));
  // Ids must stay position plus 1, as crewTouchFunction() turns them into indexes. Firing the
  // second of three leaves the former third at index 1, and its id becomes 2.
  for (std::size_t j = i; j < savedGame().crewArray.size(); ++j)
    savedGame().crewArray[j]->id = static_cast<int>(j) + 1;
  playSound("audio/chime.mp3");
}

void keepMember() {
  closeNotificationNoTouch();
  playSound("audio/menuClose.mp3");
}

eng::Obj confirmButton(const std::string& caption, float x, eng::Color color, void (*action)()) {
  auto button = E().newRoundedRect(layers().notificationGroup, x, 390, 340, 64, 12);
  button->fillColor = color;
  button->setTouch(onTouchEnd(action));
  outlined(stationText(layers().notificationGroup, caption, x, button->y, 26, kWhite));
  return button;
}

// Draws over the open position popup instead of opening another, so closing the notification puts
// both away.
void fireConfirmation() {
  const std::string& name = activeMember()->name;
  const eng::Obj& group = layers().notificationGroup;
  auto cover = E().newRect(group, screenHalfW, bandY, screenW - 20, 380);
  cover->fillColor = kWhite;
  // The cover takes the touches itself, which keeps the station buttons beneath it out of play
  // while the question stands.
  cover->setTouch(blankFunction);
  stationText(group, "Really fire " + name + "?", screenHalfW, 260, 34, kBlack);
  confirmButton("Fire " + name, screenHalfW - 190, kButtonGreen, fireMember)->name = "fireYes";
  // Escape finds this button by the name "fireKeep" in keys.cpp. "fireYes" is in neither key list
  // there, so no key can fire a member.
  confirmButton("Keep " + name, screenHalfW + 190, kDarkRed, keepMember)->name = "fireKeep";
}

// The indexes follow the order of crewStations: weapons, engine, kitchen. The member to move is
// looked up at the tap, through crewActiveTarget.
const eng::TouchListener switchWFunction = onTouchEnd([] { changeStation(crewStations[0]); });
const eng::TouchListener switchEFunction = onTouchEnd([] { changeStation(crewStations[1]); });
const eng::TouchListener switchCFunction = onTouchEnd([] { changeStation(crewStations[2]); });
const eng::TouchListener fireConfirm = onTouchEnd([] {
  playSound("audio/reset.mp3");
  fireConfirmation();
});

// Builds the popup for whoever crewActiveTarget names, so that must be set before openPopup() is
// called with this.
void crewSwitchPopup(eng::Obj& group, eng::Obj& panel) {
  const CrewRecord& member = *activeMember();
  playSound("audio/menuOpen.mp3");
  panel->fillColor = kWhite;
  crewPopupHeading(group, member, "Select " + member.name + "'s new position:");
  const auto buttons =
      stationButtons(group, member, {switchWFunction, switchEFunction, switchCFunction});
  buttons[0]->name = "switchW";
  buttons[1]->name = "switchE";
  buttons[2]->name = "switchC";
  auto fire = E().newImage(group, "images/fire.png", buttons[2]->x, layout::pictureY);
  fire->xScale = fire->yScale = 0.8f;
  fire->name = "fireBtn";
  fire->setTouch(fireConfirm);
  stationText(group, "FIRE", fire->x, layout::pictureY + 58, 20, kDarkRed);
}

// What the finder brings: the tactical officer weapons, the cook food; a master better ones.
struct Finder {
  // Pointers to members, so that one loop in crewFinds() can read both finders' slots and skills
  // from the current saved game.
  CrewMember SavedData::*slot;
  int CrewRecord::*skill;
  Good goods, masterGoods;
};
constexpr std::array<Finder, 2> kFinders{{
    {&SavedData::crewTactical, &CrewRecord::aSkill, Good::Machete, Good::Rifle},
    {&SavedData::crewCook, &CrewRecord::cSkill, Good::Food, Good::Medkit},
}};

// The finder's picture and the icons share one group, so a single fade takes them all. The icons
// run to the right in steps of 50: three goods stand at x + 50, x + 100 and x + 150.
void showFindStrip(const CrewRecord& finder, Good goods, int n) {
  auto strip = E().newGroup(layers().crewItemGroup);
  const float x = hud().cargoIcon->x - 50, y = hud().cargoIcon->y - 50;
  auto picture = E().newImage(strip, "images/" + finder.img + ".png", x, y);
  picture->xScale = picture->yScale = 0.4f;
  for (int i = 1; i <= n; ++i) {
    auto icon = E().newImage(strip, "images/i-" + std::to_string(goodsIndex(goods)) + ".png",
                             x + 50 * static_cast<float>(i), y);
    icon->xScale = icon->yScale = 0.3f;
  }
  bringToFront({&layers().crewItemGroup});
  E().tweens.to(strip, {.alpha = 0}, 1200, 1200, [strip] {
    // A return to the title has emptied the layer and reset the flag already.
    if (strip->removed()) return;
    recreateLayer(layers().crewItemGroup, "crewItemGroup");
    board().crewItemOn = false;
  });
}

void crewFind(const CrewRecord& finder, Good goods) {
  playSound("audio/buy.mp3");
  const int n = static_cast<int>(E().random.random(1, 4));
  stowGoods(goods, n);
  board().crewItemOn = true;
  showFindStrip(finder, goods, n);
}

}  // namespace

// The first tap makes the member speak; another while the bubble shows opens the popup. Once the
// bubble has gone, a tap only starts a new one.
bool crewTouchFunction(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  const int k = event.target->id;
  board().crewActiveTarget = k;
  if (!speaking(k)) {
    speak(event.target);
    return true;
  }
  playSound("audio/menuOpen.mp3");
  openPopup(PopupKind::CrewSwitch, crewSwitchPopup);
  return true;
}

void crewFinds() {
  for (const Finder& f : kFinders) {
    const CrewMember& finder = savedGame().*f.slot;
    if (!finder) continue;
    const int skill = (*finder).*f.skill;
    // Skill 1 finds something once in 5000 ticks on average, skill 5 once in 1000; a skill of 6
    // would leave no valid range. The draw comes before the flag, so it is made whether or not a
    // strip shows.
    if (E().random.random(1, 6000 - 1000 * skill) == 1 && !board().crewItemOn)
      crewFind(*finder, skill == 5 ? f.masterGoods : f.goods);
  }
}

// Each test makes its own draw, and only if the ones before it failed, so a figure does at most
// one thing a tick. The scale is set outright before a slide, since an earlier flip may have left
// it either way.
void crewIdleMoves() {
  for (const eng::Obj& figure : savedGame().crewArray) {
    if (E().random.random(1, 300) == 1) {
      figure->xScale = -figure->xScale;
    } else if (E().random.random(1, 250) == 2) {
      figure->xScale = -1;
      slide(figure, -static_cast<float>(E().random.random(1, 20)));
    } else if (E().random.random(1, 250) == 3) {
      figure->xScale = 1;
      slide(figure, static_cast<float>(E().random.random(1, 20)));
    }
  }
}

}  // namespace game
