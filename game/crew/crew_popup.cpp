// The crew popups' shared parts: the member's picture and heading, the three station buttons.
#include "game/crew/crew_popup.hpp"

#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"

namespace game {

namespace {

namespace layout = crewPopupLayout;

// The heading is centred on the screen, so its wrap width leaves 60 free at each side.
constexpr float kPictureScale = 0.55f;
constexpr float kHeadingW = screenW - 120;

// The skill is held as a pointer to a CrewRecord field, so one loop can read a different number
// for each button.
struct StationButton {
  const char* label;
  const char* icon;
  int CrewRecord::*skill;
  eng::Color color;
};
// The order is a contract: listeners and returned buttons are matched to these entries by index,
// and crewStations keeps the same order. Swapping two entries here alone would put one station's
// label on another's action.
constexpr std::array<StationButton, 3> kButtons{{
    {"Weapons", "images/askill.png", &CrewRecord::aSkill, kSkillRed},
    {"Engineer", "images/eskill.png", &CrewRecord::eSkill, kSkillAmber},
    {"Cook", "images/cskill.png", &CrewRecord::cSkill, kSkillGreen},
}};

}  // namespace

eng::Obj crewPopupHeading(const eng::Obj& group, const CrewRecord& member,
                          const std::string& text) {
  auto picture =
      E().newImage(group, "images/" + member.img + ".png", screenHalfW, layout::pictureY);
  picture->xScale = picture->yScale = kPictureScale;
  auto line = stationText(group, text, screenHalfW, layout::headingY, 26, kBlack);
  line->setBox(kHeadingW, 0);
  return line;
}

std::array<eng::Obj, 3> stationButtons(const eng::Obj& group, const CrewRecord& member,
                                       const std::array<eng::TouchListener, 3>& listeners) {
  std::array<eng::Obj, 3> buttons;
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const StationButton& kind = kButtons[i];
    // The index becomes a float before 1 is taken off, as an unsigned 0 - 1 would wrap. Offsets
    // are -280, 0 and +280, leaving 40 between buttons 240 wide.
    const float x = screenHalfW + layout::buttonStep * (static_cast<float>(i) - 1);
    buttons[i] =
        E().newRoundedRect(group, x, layout::buttonsY, layout::buttonW, layout::buttonH, 12);
    buttons[i]->fillColor = kind.color;
    buttons[i]->setTouch(listeners[i]);
    outlined(stationText(group, kind.label, x, layout::buttonsY, 30, kWhite));
    E().newImage(group, kind.icon, x - 70, layout::skillsY);
    // A skill of 3 puts boxes at x - 42, x - 18 and x + 6, with gaps of 6; 0 draws none.
    for (int k = 0; k < member.*kind.skill; ++k)
      E().newRect(group, x - 42 + 24 * static_cast<float>(k), layout::skillsY, 18, 18)->fillColor =
          kind.color;
  }
  return buttons;
}

}  // namespace game
