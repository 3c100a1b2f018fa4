// Hiring: the Recruit popup through the real store, its refusals, the hire and the boost floor.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/crew_popup.hpp"
#include "game/trade/store.hpp"
#include "tests/harness.hpp"

namespace {

using game::CrewMember;
using game::CrewRecord;
using game::layers;
using game::savedGame;
using game::tables;

class HiringTest : public test::PlayTest {
 protected:
  // Cards count from 1 and the roster from 0, so card 3 is roster()[2]. The reference points into
  // the live roster: a test that changes or swaps entries sees the change here.
  const CrewRecord& row(int card) { return game::roster()[static_cast<std::size_t>(card - 1)]; }

  // Opens the store on its Crew tab, with the HIRED covers in place.
  void openCrewTab() {
    ASSERT_TRUE(tapName("radio"));
    ASSERT_TRUE(tapText("Crew"));
    runFrames(1);
  }

  // The kind is checked as well as the open state, because a popup of another kind would also
  // count as an open notification.
  void openRecruit(int card) {
    ASSERT_TRUE(tapName("crew" + std::to_string(card)));
    ASSERT_TRUE(game::notificationOpen());
    ASSERT_EQ(game::popupKind(), game::PopupKind::Recruit);
  }

  // Hires the member of the card at the button's station, from an open Crew tab.
  void hire(int card, const std::string& button) {
    // Only the tap is checked here, not its outcome. A refused hire passes through this helper
    // unnoticed, so callers must look at the station, the list or the cover afterwards.
    openRecruit(card);
    ASSERT_TRUE(tapName(button));
  }

  // Only direct children of the popup's group are searched. A missing part records a failure and
  // gives nullptr, so callers assert the result before using it.
  eng::Obj popupPart(const std::string& name) {
    for (const auto& part : layers().notificationGroup->children())
      if (part->name == name) return part;
    ADD_FAILURE() << "no popup part " << name;
    return nullptr;
  }

  // The cover is recognised by a text reading exactly "HIRED" directly inside the card's group. A
  // card that is not there also returns false, but it records a failure, so EXPECT_FALSE cannot
  // pass quietly on a missing card.
  bool cardCovered(int card) {
    for (const auto& shown : layers().cardGroup->children())
      if (shown->name == "crew" + std::to_string(card)) {
        const auto& parts = shown->children();
        return std::any_of(parts.begin(), parts.end(), [](const eng::Obj& p) {
          return p->kind() == eng::Kind::Text && p->text() == "HIRED";
        });
      }
    ADD_FAILURE() << "no crew card " << card;
    return false;
  }

  bool storeOpenAndPaused() {
    return !layers().storeGroup->children().empty() && game::storeCrewOn() && game::worldPaused();
  }

  // Every station's member is on the list once, as the very same record, and the figures stand
  // position for position with their numbers.
  void expectCrewConsistent() {
    // Two checks together rule out strays: each staffed slot must occur exactly once in the list,
    // and the list must be as long as the number of staffed slots. With a cook and an engineer,
    // that means two entries, one for each. A third entry, or one record standing in two slots,
    // breaks the size check.
    const auto& crew = savedGame().crewHolderArray;
    std::size_t staffed = 0;
    for (const CrewMember* slot :
         {&savedGame().crewCook, &savedGame().crewTactical, &savedGame().crewEngineer})
      if (*slot) {
        ++staffed;
        EXPECT_EQ(std::count(crew.begin(), crew.end(), *slot), 1) << (*slot)->name;
      }
    EXPECT_EQ(crew.size(), staffed);
    // This one is fatal because the loop below indexes the figures by positions in the crew list.
    ASSERT_EQ(savedGame().crewArray.size(), crew.size());
    for (std::size_t i = 0; i < crew.size(); ++i) {
      EXPECT_EQ(savedGame().crewArray[i]->id, static_cast<int>(i) + 1);
      EXPECT_EQ(savedGame().crewArray[i]->file(), "images/" + crew[i]->img + ".png");
    }
  }
};

TEST_F(HiringTest, PopupShowsTheMemberOverTheThreeStationButtonsWithTheirSkills) {
  // The contract has to be affordable, since with too little money the popup shows a refusal
  // instead of the position prompt.
  savedGame().money = 1e8;
  openCrewTab();
  // Counted after the store is open, so that the sounds of getting there are left out and exactly
  // one new sound must come from the popup.
  const auto before = soundsPlayed().size();
  openRecruit(2);
  const CrewRecord& member = row(2);
  EXPECT_EQ(soundsPlayed().size(), before + 1);
  EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");
  EXPECT_TRUE(showsText("Select " + member.name + "'s starting position:"));
  eng::Obj portrait = eng::frontMostImage(engine(), "images/" + member.img + ".png");
  ASSERT_TRUE(portrait);
  // The layer tells the popup's portrait apart from the same picture shown elsewhere on the stage.
  EXPECT_EQ(eng::layerOf(*portrait), "notificationGroup");

  const auto& parts = layers().notificationGroup->children();
  EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const eng::Obj& p) {
    return p->kind() == eng::Kind::Rect && p->width == 940 && p->fillColor.r == 1 &&
           p->fillColor.g == 1 && p->fillColor.b == 1;
  }));

  struct Column {
    const char *button, *label, *icon;
    int skill;
  };
  // Listed from left to right: the loop demands that each button's x is greater than the one
  // before. The skills come from the roster record, so the test does not depend on which member
  // stands at card 2.
  const Column columns[] = {{"recruitA", "Weapons", "images/askill.png", member.aSkill},
                            {"recruitE", "Engineer", "images/eskill.png", member.eSkill},
                            {"recruitC", "Cook", "images/cskill.png", member.cSkill}};
  float lastX = 0;
  for (const Column& c : columns) {
    SCOPED_TRACE(c.label);
    eng::Obj button = popupPart(c.button);
    ASSERT_TRUE(button);
    EXPECT_GT(button->x, lastX);
    lastX = button->x;
    // A part belongs to a column when its centre lies less than half a button width from the
    // button's x and its y is greater. This keeps the icons and marks of neighbouring columns out
    // of the count.
    auto under = [&button](const eng::Obj& p) {
      return std::abs(p->x - button->x) < button->width / 2 && p->y > button->y;
    };
    // Exact comparison is meant here: the label has to sit on the very coordinates of its button.
    auto on = [&button](const eng::Obj& p) { return p->x == button->x && p->y == button->y; };
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const eng::Obj& p) {
      return p->kind() == eng::Kind::Text && p->text() == c.label && on(p);
    }));
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const eng::Obj& p) {
      return p->kind() == eng::Kind::Image && p->file() == c.icon && under(p);
    }));
    // Skill is shown as a row of rectangles 18 wide in the button's colour, one for each point. A
    // skill of 3 needs exactly three; rectangles of another width, or differing in red or green,
    // do not count.
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                            [&](const eng::Obj& p) {
                              return p->kind() == eng::Kind::Rect && p->width == 18 && under(p) &&
                                     p->fillColor.r == button->fillColor.r &&
                                     p->fillColor.g == button->fillColor.g;
                            }),
              c.skill);
  }
}

// The pointer to member lets one test body read whichever station slot the case is about, next to
// the button that fills it and the x where the figure should stand.
struct StationCase {
  const char* button;
  CrewMember game::SavedData::*slot;
  float spot;
};

// GoogleTest finds this overload by argument lookup and uses it in its messages; without it a case
// would be printed as raw bytes.
void PrintTo(const StationCase& c, std::ostream* os) {
  *os << c.button;
}

class HireIntoEmptyStation : public HiringTest,
                             public ::testing::WithParamInterface<StationCase> {};

TEST_P(HireIntoEmptyStation, PaysPlacesTheFigureAndSharesTheRecord) {
  const StationCase& c = GetParam();
  savedGame().money = 3e6;
  openCrewTab();
  // A copy rather than a reference, so the expected name, picture and cost are fixed before the
  // hire happens.
  const CrewRecord member = row(3);
  hire(3, c.button);

  const CrewMember& hired = savedGame().*c.slot;
  ASSERT_TRUE(hired);
  EXPECT_EQ(hired->name, member.name);
  ASSERT_EQ(savedGame().crewHolderArray.size(), 1u);
  EXPECT_EQ(savedGame().crewHolderArray[0], hired);  // the same object, not a copy
  // Writing through the station slot and reading through the list shows that both reach one
  // record. No frame runs between this and the position checks below, so the game does not act on
  // the odd value before they are made.
  hired->xPos = 123;
  EXPECT_EQ(savedGame().crewHolderArray[0]->xPos, 123);
  // Slots are told apart by address, not by content, so the case's own slot is skipped and the
  // other two must be empty.
  for (const CrewMember* other :
       {&savedGame().crewCook, &savedGame().crewTactical, &savedGame().crewEngineer})
    if (other != &(savedGame().*c.slot)) {
      EXPECT_FALSE(*other);
    }

  ASSERT_EQ(savedGame().crewArray.size(), 1u);
  const eng::Obj& figure = savedGame().crewArray[0];
  EXPECT_EQ(figure->parent(), layers().bGroup.get());
  EXPECT_EQ(figure->file(), "images/" + member.img + ".png");
  EXPECT_FLOAT_EQ(figure->x, c.spot);
  EXPECT_FLOAT_EQ(figure->y, game::floorY);
  EXPECT_FLOAT_EQ(figure->anchorY, 1);
  EXPECT_EQ(figure->id, 1);

  EXPECT_DOUBLE_EQ(savedGame().money, 3e6 - member.cost);
  EXPECT_EQ(game::hud().moneyTxt->text(), "$" + game::commaFormat(3e6 - member.cost));
  EXPECT_EQ(soundsPlayed().back(), "audio/buy.mp3");
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_TRUE(cardCovered(3));
  // One expectation for three cards: it fails if any of them is covered, without telling which.
  EXPECT_FALSE(cardCovered(1) || cardCovered(2) || cardCovered(4));
  EXPECT_TRUE(storeOpenAndPaused());
  expectCrewConsistent();
}

// The button names double as test name suffixes. GoogleTest accepts only letters, digits and
// underscores there, so a new case needs a button name that keeps to that.
INSTANTIATE_TEST_SUITE_P(Stations, HireIntoEmptyStation,
                         ::testing::Values(StationCase{"recruitA", &game::SavedData::crewTactical,
                                                       game::tacticalDefaultX},
                                           StationCase{"recruitE", &game::SavedData::crewEngineer,
                                                       game::engineerDefaultX},
                                           StationCase{"recruitC", &game::SavedData::crewCook,
                                                       game::cookDefaultX}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(HiringTest, StaffedStationRefusesByNameAndTheOtherButtonsStillHire) {
  savedGame().money = 1e8;
  openCrewTab();
  hire(1, "recruitC");
  // The name and the money are copied before the second attempt, so the checks after the refusal
  // compare with the state from before it.
  const std::string cook = savedGame().crewCook->name;
  const double money = savedGame().money;

  openRecruit(2);
  ASSERT_TRUE(tapName("recruitC"));
  EXPECT_TRUE(showsText("Could you move or fire " + cook + " first? Sorry."));
  EXPECT_FALSE(showsText("Select " + row(2).name + "'s starting position:"));
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(savedGame().money, money);
  EXPECT_EQ(savedGame().crewCook->name, cook);
  EXPECT_EQ(savedGame().crewArray.size(), 1u);
  EXPECT_FALSE(cardCovered(2));

  // The refusal left the popup open, so the second button is tapped without opening the card
  // again. This shows that a refused station does not block the others.
  ASSERT_TRUE(tapName("recruitA"));
  ASSERT_TRUE(savedGame().crewTactical);
  EXPECT_EQ(savedGame().crewTactical->name, row(2).name);
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_TRUE(cardCovered(2));
  expectCrewConsistent();
}

TEST_F(HiringTest, WithEveryStationStaffedEachButtonNamesItsOwnMember) {
  savedGame().money = 1e8;
  openCrewTab();
  // The hires go engineer, cook, tactical on purpose. The list keeps the order of hiring, so the
  // engineer is expected at index 0 and the tactical member at index 2.
  hire(1, "recruitE");
  hire(2, "recruitC");
  hire(3, "recruitA");
  expectCrewConsistent();
  const double money = savedGame().money;

  openRecruit(4);
  const std::pair<const char*, const CrewMember*> buttons[] = {
      {"recruitA", &savedGame().crewTactical},
      {"recruitE", &savedGame().crewEngineer},
      {"recruitC", &savedGame().crewCook}};
  // All three refusals happen in one popup that stays open. Each tap must replace the message with
  // the name of the member at that button's own station, which would expose a mixed-up slot.
  for (const auto& [button, slot] : buttons) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(tapName(button));
    EXPECT_TRUE(showsText("Could you move or fire " + (*slot)->name + " first? Sorry."));
    EXPECT_TRUE(game::notificationOpen());
  }
  EXPECT_EQ(savedGame().money, money);
  EXPECT_EQ(savedGame().crewHolderArray.size(), 3u);
  EXPECT_EQ(savedGame().crewHolderArray[0], savedGame().crewEngineer);
  EXPECT_EQ(savedGame().crewHolderArray[2], savedGame().crewTactical);
  expectCrewConsistent();
}

TEST_F(HiringTest, UnaffordableContractSaysSoAndNoButtonTakesTaps) {
  openCrewTab();
  // One below the cost is the closest whole amount that must still be refused. It is set after the
  // store opens but before the popup does, so the refusal has to follow the current money.
  savedGame().money = row(1).cost - 1;
  openRecruit(1);
  EXPECT_TRUE(showsText("You can't afford my contract. Sorry."));
  for (const char* button : {"recruitA", "recruitE", "recruitC"}) {
    const eng::Obj part = popupPart(button);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->listens()) << button;
    // Tapped by position because tapName searches only objects that take touches and would fail on
    // a button that does not listen. The popup must also survive the tap, so the touch may not
    // fall through to something that closes it.
    tapAt(part->x, part->y);
    EXPECT_TRUE(game::notificationOpen()) << button;
  }
  EXPECT_EQ(savedGame().money, row(1).cost - 1);
  EXPECT_TRUE(savedGame().crewHolderArray.empty());
  EXPECT_FALSE(savedGame().crewCook || savedGame().crewTactical || savedGame().crewEngineer);

  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(cardCovered(1));
  EXPECT_TRUE(storeOpenAndPaused());
}

TEST_F(HiringTest, GranIsAffordableWithTheStartingMoneyAndTheStoreStaysOpenAndPaused) {
  auto gran = std::find_if(game::roster().begin(), game::roster().end(),
                           [](const CrewRecord& m) { return m.name == "Gran"; });
  ASSERT_NE(gran, game::roster().end());
  ASSERT_EQ(gran->cost, 500);
  // Gran is moved to the fourth roster place, which makes her card 4 wherever she stood before.
  // This has to happen before the store opens. Afterwards the iterator points at the member she
  // changed places with, so it is not used again.
  std::iter_swap(gran, game::roster().begin() + 3);
  ASSERT_EQ(savedGame().money, 500);
  openCrewTab();
  hire(4, "recruitA");

  ASSERT_TRUE(savedGame().crewTactical);
  EXPECT_EQ(savedGame().crewTactical->name, "Gran");
  EXPECT_EQ(savedGame().money, 0);
  EXPECT_EQ(game::hud().moneyTxt->text(), "$0");
  // The extra frames give anything delayed by the hire time to run, so a store that closes or a
  // world that resumes a little later would be caught.
  runFrames(120);
  EXPECT_TRUE(storeOpenAndPaused());
  EXPECT_TRUE(cardCovered(4));
  // The store takes touches again: another card opens its popup, which now cannot be afforded.
  openRecruit(1);
  EXPECT_TRUE(showsText("You can't afford my contract. Sorry."));
}

TEST_F(HiringTest, HiredCoverStaysAfterTheStoreIsReopened) {
  savedGame().money = 1e8;
  openCrewTab();
  hire(2, "recruitE");
  ASSERT_TRUE(tapName("storeBack"));
  EXPECT_FALSE(game::worldPaused());
  // Closing the store let the world run again, so this is a second, separate opening, and the
  // cover has to come from the saved crew rather than from the earlier hire.
  openCrewTab();
  EXPECT_TRUE(cardCovered(2));
  EXPECT_FALSE(cardCovered(1) || cardCovered(3) || cardCovered(4));
  // tapName must still find something called crew2 that takes touches; what matters is that no
  // popup follows.
  ASSERT_TRUE(tapName("crew2"));  // the cover swallows it
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_EQ(savedGame().crewHolderArray.size(), 1u);
}

// Input and expected outcome of one hire: the skill given to the member and the level before it,
// then the floor, level and meter after it. A meter of 20 marks a level that was lifted, and 33
// one that was left alone.
struct BoostCase {
  const char* button;
  int eSkill;
  int boostLevelBefore;
  int minimumAfter, boostLevelAfter;
  double boostAfter;  // the meter starts at 33
};

void PrintTo(const BoostCase& c, std::ostream* os) {
  *os << c.button << " eSkill " << c.eSkill << " at boost level " << c.boostLevelBefore;
}

class EngineerBoostFloor : public HiringTest, public ::testing::WithParamInterface<BoostCase> {};

// An engineer sets a minimum boost level by skill: 1 to 5 give 2, 3, 5, 7 and 9. Only a level
// below the new minimum is raised to it, and the meter then goes to 20. At skill 4 and level 6 the
// level becomes 7 with the meter at 20; at skill 3 and level 5 the minimum is already met, so the
// meter keeps its 33.
TEST_P(EngineerBoostFloor, FollowsTheSkillAndLiftsOnlyALowerLevel) {
  const BoostCase& c = GetParam();
  savedGame().money = 1e8;
  // Written into the first roster entry, which is card 1, before the store opens, so that the hire
  // works with this skill.
  game::roster()[0].eSkill = c.eSkill;
  openCrewTab();
  // Set once the store holds the world still, so the meter does not drain.
  savedGame().boostLevel = c.boostLevelBefore;
  savedGame().boost = 33;
  hire(1, c.button);
  ASSERT_EQ(savedGame().crewHolderArray.size(), 1u);
  EXPECT_EQ(savedGame().minimumBoostLevel, c.minimumAfter);
  EXPECT_EQ(savedGame().boostLevel, c.boostLevelAfter);
  EXPECT_DOUBLE_EQ(savedGame().boost, c.boostAfter);
}

// The cases cover every engineer skill, with the level below, equal to and above the new minimum.
// The last two give a highly skilled engineer to the other stations, where the minimum stays 1 and
// neither the level nor the meter moves.
INSTANTIATE_TEST_SUITE_P(
    Skills, EngineerBoostFloor,
    ::testing::Values(BoostCase{"recruitE", 5, 1, 9, 9, 20}, BoostCase{"recruitE", 1, 5, 2, 5, 33},
                      BoostCase{"recruitE", 2, 1, 3, 3, 20}, BoostCase{"recruitE", 3, 5, 5, 5, 33},
                      BoostCase{"recruitE", 4, 6, 7, 7, 20}, BoostCase{"recruitA", 5, 1, 1, 1, 33},
                      BoostCase{"recruitC", 5, 1, 1, 1, 33}));

TEST_F(HiringTest, ContinuedGameStandsTheHiredCrewAtTheirSpotsInStationOrder) {
  savedGame().money = 1e8;
  openCrewTab();
  // Hired in the reverse of the station order cook, tactical, engineer, so a list that merely kept
  // its old order after continuing would fail the checks below.
  hire(1, "recruitE");
  hire(2, "recruitA");
  hire(3, "recruitC");
  const std::vector<std::string> hiredOrder = {row(1).name, row(2).name, row(3).name};
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(savedGame().crewHolderArray[i]->name, hiredOrder[i]);
  expectCrewConsistent();

  savedGame().statDaysPassed = 1;  // a game that has travelled can be continued
  runFrames(1);
  restartGame();
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  // Built from the hiring order: the third hire is the cook, the second the tactical member, the
  // first the engineer. The spots in the next line follow the same order, so one index serves
  // both.
  const std::vector<std::string> stationOrder = {hiredOrder[2], hiredOrder[1], hiredOrder[0]};
  const float spots[] = {game::cookDefaultX, game::tacticalDefaultX, game::engineerDefaultX};
  ASSERT_EQ(savedGame().crewHolderArray.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(savedGame().crewHolderArray[i]->name, stationOrder[i]);
    // An idle step of the frame that continued may have slid a figure by up to 20.
    EXPECT_NEAR(savedGame().crewArray[i]->x, spots[i], 20);
  }
  expectCrewConsistent();

  // The members on board are still covered once the store offers them again.
  openCrewTab();
  // Expectations go by name, not by card number, so the check holds whichever members stand on the
  // four cards after the restart. A card must be covered exactly when its member is among the
  // three hired.
  for (int card = 1; card <= 4; ++card)
    EXPECT_EQ(cardCovered(card),
              std::find(hiredOrder.begin(), hiredOrder.end(), row(card).name) != hiredOrder.end())
        << card;
}

}  // namespace
