// The title screen with its animation, starting and leaving a game, and the end story.
#include "game/flow/lifecycle.hpp"

#include <optional>
#include <vector>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/play_scene.hpp"
#include "game/flow/save_notice.hpp"
#include "game/flow/tutorial.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/station_frame.hpp"
#include "game/trade/prices.hpp"

namespace game {

namespace {

struct Title {
  bool titleBusShown = false;
  eng::Obj titleBus, storyGroup;
  eng::ListenerId titleTick = 0;  // the title animation's per-frame function, 0 while none
  eng::Obj crowd;  // the figures, the falling goods and the bus, under the buttons and notices
  std::vector<eng::Obj> startItemsArray, titleCharacterArray;  // the falling goods, the figures
  std::vector<float> startItemSpeeds;                          // parallel to startItemsArray
  float noticeTop = 0;               // where the title's next notice goes, from its top down
  std::optional<bool> waitingStart;  // a start asked for while pictures arrive: a new game?
  bool updateOffered = false;
};
Title& titleScene() {
  return thisGame<Title>();
}

eng::Obj label(const eng::Obj& group, const std::string& s, float x, float y, float size,
               eng::Color color = {1, 1, 1, 1}) {
  auto t = E().newText(group, {.text = s, .x = x, .y = y, .font = mainFont, .fontSize = size});
  t->fillColor = color;
  return t;
}

void fallingGoods() {
  auto& items = titleScene().startItemsArray;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i >= items.size()) {
      const auto goods = E().random.random(1, 8);
      // One draw a statement, height first: the order the replays were recorded in.
      const auto y = -E().random.random(1, 600);
      const auto x = E().random.random(1, screenW);
      auto item = E().newImage(titleScene().crowd, "images/i-" + std::to_string(goods) + ".png",
                               static_cast<float>(x), static_cast<float>(y));
      item->xScale = item->yScale = 0.5f;
      items.push_back(item);
      titleScene().startItemSpeeds.push_back(static_cast<float>(E().random.random(2, 4)));
    } else if (items[i]->y > screenH) {
      items[i]->removeSelf();
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      titleScene().startItemSpeeds.erase(titleScene().startItemSpeeds.begin() +
                                         static_cast<std::ptrdiff_t>(i));
    } else {
      items[i]->y += titleScene().startItemSpeeds[i];
    }
  }
}

void hops() {
  for (const auto& figure : titleScene().titleCharacterArray) {
    if (E().random.random(1, 100) != 1) continue;
    E().tweens.to(figure, {.y = screenH - 70}, 120, 0,
                  [figure] { E().tweens.to(figure, {.y = screenH - 50}, 200); });
  }
}

void busAcross() {
  eng::Obj& bus = titleScene().titleBus;
  if (!titleScene().titleBusShown) {
    bus = E().newImage(titleScene().crowd, "images/bus.png", screenW + 200, 70);
    bus->xScale = bus->yScale = 0.5f;
    titleScene().titleBusShown = true;
  } else if (bus->x > -100) {
    bus->x -= 2;
  } else {
    bus->removeSelf();
    bus = nullptr;
    titleScene().titleBusShown = false;
  }
}

void leaveTitle() {
  recreateLayer(layers().titleGroup, "titleGroup");
  recreateLayer(layers().coverGroup, "coverGroup");
  if (titleScene().titleTick) E().enterFrame.remove(titleScene().titleTick);
  titleScene().titleTick = 0;
  if (titleScene().titleBus) titleScene().titleBus->removeSelf();
  titleScene().titleBus = nullptr;
  titleScene().titleBusShown = false;
  for (const auto& o : titleScene().startItemsArray) o->removeSelf();
  for (const auto& o : titleScene().titleCharacterArray) o->removeSelf();
  titleScene().startItemsArray.clear();
  titleScene().titleCharacterArray.clear();
  titleScene().startItemSpeeds.clear();
  titleScene().noticeTop = 0;
  titleScene().waitingStart.reset();
  titleScene().updateOffered = false;
}

// Another game holds the save: starting a game here goes on without saving.
void heldNotice(const eng::Obj& title) {
  constexpr float y = screenHalfH - 30;
  auto panel = E().newRoundedRect(title, screenHalfW, y, 800, 66, 12);
  panel->fillColor = kBlack;
  panel->alpha = 0.8f;
  label(title, kSaveHeld, screenHalfW, y - 14, 22);
  label(title, "A game played here is not saved", screenHalfW, y + 16, 20);
}

void enterGame(bool isNew) {
  savedGame().newGame = isNew;
  init();
  if (isNew)
    opening();
  else
    endTutorial();
  hudSaveNotice();
  leaveTitle();
}

// The screens of a game show pictures that may still be on their way; the title and what opens
// over it need only those that come before the first frame.
bool picturesArriving() {
  return E().resourcesArriving("images/") > 0;
}

// While pictures are on their way, the title stays and says so, and the game starts once they
// have come; the last button tapped meanwhile chooses which.
void startGame(bool isNew) {
  playSound("audio/select.mp3");
  if (!picturesArriving()) {
    enterGame(isNew);
    return;
  }
  if (!titleScene().waitingStart) {
    const auto line = titleNotice(layers().titleGroup, kLoading, titleScene().noticeTop);
    line->name = "loadingNotice";
    titleScene().noticeTop += titleNoticeHeight(line);
  }
  titleScene().waitingStart = isNew;
}

// A newer version of the game is installed: the title offers to start it, on a band among its
// notices.
void offerUpdate() {
  titleScene().updateOffered = true;
  const eng::Obj& title = layers().titleGroup;
  constexpr float barW = 200, barH = 62, gap = 30, pad = 6;
  const float y = titleScene().noticeTop + pad + barH / 2;
  auto band = E().newRect(title, screenHalfW, y, screenW, barH + 2 * pad);
  band->fillColor = {0, 0, 0, 0.6f};
  auto line = E().newText(
      title, {.text = kUpdateReady, .x = 0, .y = y, .font = accentFont, .fontSize = 30});
  const float left = screenHalfW - (line->width + gap + barW) / 2;
  line->anchorX = 0;
  line->x = left;
  auto bar = E().newRoundedRect(title, left + line->width + gap + barW / 2, y, barW, barH, 12);
  bar->fillColor = kButtonGreen;
  bar->name = "reload";
  auto label = outlined(E().newText(
      title, {.text = "Reload", .x = bar->x, .y = y, .font = mainFont, .fontSize = 36}));
  label->setFitWidth(barW - 24);
  bar->setTouch(onTouchEnd([] { E().restartForUpdate(); }));
  titleScene().noticeTop += barH + 2 * pad;
}

void titleUpdateFrame() {
  layers().coverGroup->toFront();
  fallingGoods();
  hops();
  busAcross();
  if (!titleScene().updateOffered && E().updateReady()) offerUpdate();
  if (titleScene().waitingStart && !picturesArriving()) enterGame(*titleScene().waitingStart);
}

}  // namespace

void titleScreen() {
  // Before the title's own pictures, so that the atlas keeps the RV's for the game to come.
  warmPlayScene();
  // The title always sounds like a fresh start, whatever the last game left on the channels.
  for (Channel channel : {Channel::Driving, Channel::Battle}) {
    E().audio.stop(channelNumber(channel));
    E().audio.setVolume(channelNumber(channel), 1);
  }
  E().audio.setVolume(channelNumber(Channel::Music), 1);
  E().audio.play("audio/bgmusic.mp3", {.channel = channelNumber(Channel::Music), .loops = -1});

  const eng::Obj& title = layers().titleGroup;
  E().newImage(title, "images/title.jpg", screenHalfW, screenHalfH);
  layers().titleGroup->toFront();
  titleScene().crowd = E().newGroup(title);
  // Outlined: they stand on the sunset, the road and the figures.
  auto newGame = outlined(label(title, "NEW GAME", screenHalfW, screenHalfH + 40, 70));
  newGame->setTouch(onTouchEnd([] { startGame(true); }));
  auto credit = label(title, tables().creditLine, screenW - 12, screenH - 16, 18);
  credit->anchorX = 1;
  if (savedGame().statDaysPassed > 0) {
    auto continueGame = outlined(label(title, "CONTINUE GAME", screenHalfW, screenHalfH + 130, 70));
    continueGame->setTouch(onTouchEnd([] { startGame(false); }));
  }
  if (!E().files.owned()) heldNotice(title);
  auto addFigure = [&](const std::string& img) {
    auto figure =
        E().newImage(titleScene().crowd, "images/" + img + ".png",
                     static_cast<float>(E().random.random(1, screenW - 300)), screenH - 50);
    figure->anchorY = 1;
    figure->xScale = figure->yScale = 0.8f;
    titleScene().titleCharacterArray.push_back(figure);
    figure->id = static_cast<int>(titleScene().titleCharacterArray.size());
  };
  for (const auto& outfit : tables().uniformData) addFigure(outfit.img);
  for (const auto& member : roster()) addFigure(member.img);
  auto logo = E().newImage(title, "images/vorla.png", screenW, screenH);
  logo->anchorX = logo->anchorY = 1;
  credit->y = screenH - logo->height - 14;
  titleScene().noticeTop = titleSaveNotices(title);
  // Covers round the content area, so wider or taller screens show nothing of what lies off
  // it: the bus on its way in, the goods from where they start falling.
  for (float x : {-150.0f, screenW + 150})
    E().newRect(layers().coverGroup, x, screenHalfH, 300, screenH)->fillColor = kBlack;
  constexpr float highest = 600 + 40;  // a good's highest start, and its half height
  for (float y : {-highest / 2, screenH + highest / 2})
    E().newRect(layers().coverGroup, screenHalfW, y, screenW + 600, highest)->fillColor = kBlack;
  titleScene().titleTick = E().enterFrame.add(titleUpdateFrame);
}

void mainMenuFunction() {
  titleScene().titleBusShown = false;
  resetValues();
  titleScreen();
  newValues();
}

void endGameFunction() {
  killCountdown();
  for (auto [layer, name] : std::initializer_list<std::pair<eng::Obj*, const char*>>{
           {&layers().fGroup, "fGroup"},
           {&layers().landGroup, "landGroup"},
           {&layers().bGroup, "bGroup"},
           {&layers().bGroup2, "bGroup2"},
           {&layers().bGroup3, "bGroup3"},
           {&layers().uiGroup, "uiGroup"},
           {&layers().cardGroup, "cardGroup"},
           {&layers().storeGroup, "storeGroup"},
           {&layers().buysellGroup, "buysellGroup"},
           {&layers().characterScreenGroup, "characterScreenGroup"},
           {&layers().uniformGroup, "uniformGroup"},
           {&layers().travelGroup, "travelGroup"},
           {&layers().activityGroup, "activityGroup"},
           {&layers().notificationGroup, "notificationGroup"},
           {&layers().titleGroup, "titleGroup"},
           {&layers().tutorialGroup, "tutorialGroup"},
           {&layers().coverGroup, "coverGroup"},
           {&layers().counterGroup, "counterGroup"}})
    recreateLayer(*layer, name);
  discardStationScreen();
  unregisterWorldTick();
  // Whether for the title or the end story, the game's last save is made to last.
  E().files.sync();
}

void endStoryFunction() {
  titleScene().storyGroup = E().newLayer("storyGroup");
  if (soundOn()) {
    E().audio.setVolume(channelNumber(Channel::Music), 0);
    E().audio.play("audio/arrival.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  }
  E().newImage(titleScene().storyGroup, "images/rememberedBg.png", screenHalfW, screenHalfH);
  label(titleScene().storyGroup, "YOU WILL BE REMEMBERED FOREVER AS:", screenHalfW, 50, 26);
  const int level =
      std::clamp(savedGame().playerLevel, 1, static_cast<int>(tables().repLevel.size()));
  label(titleScene().storyGroup, tables().repLevel[static_cast<std::size_t>(level - 1)],
        screenHalfW, 105, 50, {1, 0.85f, 0.2f, 1});
  E().newImage(titleScene().storyGroup, "images/rememberedImg.png", screenHalfW, 195);
  const float panelW = 860, panelTop = 265;
  auto panel =
      E().newRoundedRect(titleScene().storyGroup, screenHalfW, panelTop + 150, panelW, 300, 16);
  panel->alpha = 0.8f;
  const StoryRecord& story = tables().repStory[static_cast<std::size_t>(level - 1)];
  float y = panelTop + 20;
  for (const std::string* paragraph : {&story.p1, &story.p2}) {
    auto t = E().newText(titleScene().storyGroup, {.text = *paragraph,
                                                   .x = screenHalfW,
                                                   .y = y,
                                                   .font = mainFont,
                                                   .fontSize = 24,
                                                   .width = panelW - 50});
    t->anchorY = 0;
    t->fillColor = {0, 0, 0, 1};
    y += t->height + 16;
  }
  // A bar of its own under the way back: it reads on the rays and takes a whole finger.
  auto back = E().newRoundedRect(titleScene().storyGroup, screenHalfW, screenH - 34, 500, 56, 14);
  back->name = "storyBack";
  label(titleScene().storyGroup, "RETURN TO MAIN MENU", screenHalfW, back->y, 30,
        {0.85f, 0.1f, 0.1f, 1});
  back->setTouch(onTouchEnd([] {
    titleScene().storyGroup->removeSelf();
    titleScene().storyGroup = nullptr;
    mainMenuFunction();
  }));
}

}  // namespace game
