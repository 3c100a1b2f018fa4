// The Settings popup: the sound and Large Text switches, the way back to the main menu, and the
// news.
#pragma once

namespace game {

// Makes the "Settings" popup type show this content.
void registerSettingsPopup();

// The news portrait's bob, on every frame while the Settings popup shows.
void newsPortraitBob();

}  // namespace game
