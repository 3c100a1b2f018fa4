// Start-up of the game in a fresh engine.
#include "game/flow/startup.hpp"

#include <iostream>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/character.hpp"
#include "game/crew/crew_board.hpp"
#include "game/flow/keys.hpp"
#include "game/flow/layout_rules.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/preferences.hpp"
#include "game/flow/runtime_json.hpp"
#include "game/flow/save_notice.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/station_frame.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/prices.hpp"
#include "game/trade/store.hpp"

namespace game {

namespace {

// Tunes stream as they play; the short effects are decoded whole when first heard.
const char* const kMusic[] = {
    "audio/bgmusic.mp3", "audio/driving.mp3", "audio/battleMusic.mp3",
    "audio/arrival.mp3", "audio/victory.mp3", "audio/defeat.mp3",
};

// Preloaded without the second argument that the tunes in kMusic get, so a long piece belongs in
// that list instead.
const char* const kSounds[] = {
    "audio/menuOpen.mp3",       "audio/menuClose.mp3",    "audio/select.mp3",
    "audio/shortcut.mp3",       "audio/move.mp3",         "audio/buy.mp3",
    "audio/sell.mp3",           "audio/notification.mp3", "audio/chime.mp3",
    "audio/reset.mp3",          "audio/uniform.mp3",      "audio/uniformSwitch.mp3",
    "audio/bubble.mp3",         "audio/gun.mp3",          "audio/hit.mp3",
    "audio/explosionSmall.mp3", "audio/item.mp3",         "audio/zap.mp3",
    "audio/switch.mp3",         "audio/boost.mp3",        "audio/engineCharge.mp3",
    "audio/boostDown.mp3",      "audio/shipHit.mp3",      "audio/aar.mp3",
};

}  // namespace

bool startUp(eng::Engine& engine) {
  bindEngine(&engine);
  // The save names its cities, so the tables come first.
  std::string error;
  auto loaded = loadTables(engine.files, error);
  if (!loaded) {
    std::cerr << "rvhustle: broken game table: " << error << "\n";
    return false;
  }
  useTables(std::move(*loaded));
  // Before the load, which may move a damaged save aside: only the game that holds the folder
  // touches it.
  if (!engine.files.claim()) {
    std::cerr << "rvhustle: " << kSaveHeld << "; " << engine.files.savingProblem()
              << "; this game does not save\n";
    // A headless run has no player to choose to go on unsaved.
    if (engine.platformName() == "headless") return false;
  }
  load(engine.files);

  for (auto [font, file] : {std::pair{mainFont, "fonts/Silkscreen-Bold.ttf"},
                            std::pair{accentFont, "fonts/VT323-Regular.ttf"}})
    engine.fonts.add(font, engine.files.resourcePath(file), file);
  engine.fonts.setFallback(mainFont, accentFont);
  // The pixel font has no "\u221e"; drawn on its own grid of eighths of an em, it matches the
  // text around it where the fallback's would not.
  engine.fonts.setStandIn(mainFont, U'\u221e', {"..##.##..", ".##.#.##.", "..##.##..", "........."},
                          1.0f / 8);
  engine.audio.reserve({channelNumber(Channel::Music), channelNumber(Channel::Footsteps),
                        channelNumber(Channel::Driving), channelNumber(Channel::Battle)});
  for (const char* music : kMusic) engine.audio.preload(music, true);
  for (const char* sound : kSounds) engine.audio.preload(sound);
  engine.addKeyListener(onKey);
  // 44 CSS px on a phone 390 px high, the platforms' fingertip.
  engine.setFingertip(72);
  loadPreferences(engine.files);

  resetValues();
  save(engine.files);
  checkSaveWrites(false);
  // Each tick saves before the frame's work: the last frame is saved on the way out.
  engine.files.setFinalWrite([&files = engine.files] {
    if (worldTickRunning()) save(files);
  });
  shuffleRoster(roster(), engine.random);
  titleScreen();
  newValues();
  return true;
}

eng::Game gameProgram() {
  eng::Game game;
  game.start = startUp;
  game.printState = [] {
    std::string text;
    writeText(savedGame(), text);
    return text;
  };
  game.printRuntime = runtimeJson;
  game.layoutRules = layoutRules();
  return game;
}

}  // namespace game
