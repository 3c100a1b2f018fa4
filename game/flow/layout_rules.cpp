/*
 * Supplies the exceptions to the layout check as two lists, one for small texts and one for small
 * touch targets. Each entry pairs an object's name with the reason it may pass. The entries go by
 * name, so an object renamed on its screen needs its entry renamed too.
 */
#include "game/flow/layout_rules.hpp"

namespace game {

eng::LayoutRules layoutRules() {
  return {
      .smallTexts =
          {
              {"debtTxt", "a debt grown to ten digits shrinks to fit beside its REPAY tag"},
              {"cargoRoomText", "a hold of nine-digit counts shrinks to fit the bottom bar"},
              {"heldCount", "a held count of many digits shrinks to fit its card's strip"},
              {"cityName",
               "the destinations stand 130 apart, and the longest names at 20 are wider "
               "than that"},
          },
      .smallTargets =
          {
              {"moneyTxt",
               "the debt text below takes half the room; both lie on moneyArea, a fingertip "
               "high, which answers as they do"},
              {"debtTxt", "as moneyTxt, above it"},
              {"Supplies",
               "the cards begin 9 units below the tabs, which keep 68 to 70 units of height"},
              {"Crew", "as Supplies"},
              {"Upgrades", "as Supplies"},
          },
  };
}

}  // namespace game
