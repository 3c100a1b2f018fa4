// Small helpers shared across the game: number formatting, the roster shuffle, sound and touch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/random.hpp"
#include "game/core/records.hpp"

namespace game {

// Digits with a comma before every group of three counted back from the end of the leading
// run of digits; a leading minus stays in front, digits after a point are not grouped.
std::string commaFormat(double value);
std::string commaFormat(const std::string& number);

// Fisher-Yates from the end, drawing from the game's generator; only the order changes.
void shuffleRoster(std::vector<CrewRecord>& roster, eng::Random& random);

// Does nothing and consumes the touch: every full-width backdrop answers with it.
bool blankFunction(const eng::TouchEvent& event);

// Whether a touch event is the end of the touch, where the game's buttons act.
bool touchEnded(const eng::TouchEvent& event);

// A listener that runs `action` when the touch ends and consumes every phase of it.
eng::TouchListener onTouchEnd(std::function<void()> action);

// Sets the music channel back to full volume while the sound is on: the end of
// every jingle.
void bgmReturn();

// The day-countdown banner: its number and its "Days Left", null while none shows.
void keepCountdownBanner(eng::Obj days, eng::Obj label);
bool countdownShowing();
const eng::Obj& countdownDays();
const eng::Obj& countdownLabel();
// Removes the day-countdown banner if it shows.
void killCountdown();

// Plays a one-shot effect on any free channel, only while the sound setting is on.
void playSound(const std::string& file);

// The frame that screens and popups open in, on the band between the HUD bars: a half-transparent
// backdrop taking the taps that fall on it, a panel (returned; white until recoloured) and the
// back button at the left.
eng::Obj screenFrame(const eng::Obj& group, const std::string& backName,
                     eng::TouchListener backListener);

// The light blue back bar with its arrow at the left edge, centred on y.
eng::Obj backButton(const eng::Obj& group, float y, float height, const std::string& name,
                    eng::TouchListener listener);

// A text centred (or aligned) at x, y in mainFont unless a font is given.
eng::Obj stationText(const eng::Obj& parent, const std::string& text, float x, float y, float size,
                     eng::Color color, const char* font = nullptr,
                     eng::Align align = eng::Align::Center);

// Gives a text an outline that sets it off whatever lies behind: dark around a light text,
// white around a dark one.
eng::Obj outlined(eng::Obj text);

// A whole percentage as the station windows show it: "42%".
std::string percentText(double whole);

// The entry at a 0-based index, or "" when a table is shorter than the level or skill asks.
const std::string& tableEntry(const std::vector<std::string>& table, int index);

// Rounding half up, as the game's texts and rules use it.
double roundHalfUp(double x);

}  // namespace game
