// What the two popups about one crew member share: the Recruit popup and the position popup.
#pragma once

#include <array>
#include <string>

#include "engine/display.hpp"
#include "game/core/records.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"

namespace game {

// The member's picture above a heading that wraps within the popup; returns the heading, which
// callers may rewrite. For the white popups that are about one crew member.
eng::Obj crewPopupHeading(const eng::Obj& group, const CrewRecord& member,
                          const std::string& heading);

// The three station buttons side by side, left to right "Weapons" (red), "Engineer" (amber) and
// "Cook" (green), each with its skill icon and the member's aSkill, eSkill or cSkill as boxes
// under it. A null listener leaves that button deaf. Returns the buttons, left to right.
std::array<eng::Obj, 3> stationButtons(const eng::Obj& group, const CrewRecord& member,
                                       const std::array<eng::TouchListener, 3>& listeners);

// Where the members of the kitchen, the weapons and the engine stand in bGroup.
inline constexpr float cookDefaultX = screenHalfW - 200, tacticalDefaultX = screenHalfW + 200,
                       engineerDefaultX = screenW + 100;

// A station's crew slot and the spot in bGroup where its member stands, in the order of the
// popups' buttons: weapons, engine, kitchen.
struct CrewStation {
  CrewMember SavedData::*slot;
  float spot;
};
inline constexpr std::array<CrewStation, 3> crewStations{{
    {&SavedData::crewTactical, tacticalDefaultX},
    {&SavedData::crewEngineer, engineerDefaultX},
    {&SavedData::crewCook, cookDefaultX},
}};

// Where the crew popups put their parts, in content coordinates.
namespace crewPopupLayout {
inline constexpr float pictureY = 208;  // the member's picture's centre
inline constexpr float headingY = 295;
inline constexpr float buttonsY = 372, skillsY = 440;
inline constexpr float buttonW = 240, buttonH = 64;
// The buttons stand at half the screen width - step, + 0 and + step.
inline constexpr float buttonStep = 280;
}  // namespace crewPopupLayout

}  // namespace game
