// The player's preferences, kept across games and runs in a small document of their own beside
// the save: Large Text.
#pragma once

#include "engine/files.hpp"

namespace game {

// With Large Text on, no text is drawn smaller than this.
inline constexpr float largeTextSize = 20;

// Reads "preferences.txt" of the documents folder and applies it. A missing one leaves every
// preference off; one that cannot be read, or is no preferences document, is ignored with a line
// on standard error.
void loadPreferences(eng::Files& files);

bool largeTextOn();
// Sets Large Text, applies it to every text on the stage and writes the document.
void setLargeText(bool on);

}  // namespace game
