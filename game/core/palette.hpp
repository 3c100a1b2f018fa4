// The game's shared colours, named for what they mean on screen, and its two fonts.
#pragma once

#include "engine/display.hpp"

namespace game {

inline constexpr const char* mainFont = "Silkscreen-Bold";
inline constexpr const char* accentFont = "Arcadepix Plus";

inline constexpr eng::Color rgb(int r, int g, int b) {
  return {r / 255.f, g / 255.f, b / 255.f, 1};
}

inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kBlack{0, 0, 0, 1};
inline constexpr eng::Color kLightBlue = rgb(110, 200, 250);  // back buttons
inline constexpr eng::Color kButtonGreen = rgb(70, 180, 70);  // buttons that go ahead
inline constexpr eng::Color kDarkRed = rgb(170, 0, 0);        // prices, refusals, firing
// A crew member's weapons, engine and cooking skill boxes.
inline constexpr eng::Color kSkillRed = rgb(235, 50, 50);
inline constexpr eng::Color kSkillAmber = rgb(255, 180, 0);
inline constexpr eng::Color kSkillGreen = rgb(60, 200, 60);

}  // namespace game
