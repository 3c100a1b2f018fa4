// The layout check on small stages, one fault each, touch areas, and texts that shrink to fit.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/layout_check.hpp"
#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "tests/harness.hpp"

namespace {

using test::EngineTest;

// One row of the table below: build fills a fresh layer, and the stage is then checked under the
// row's own rules.
struct Stage {
  const char* what;
  std::function<void(eng::Engine&, const eng::Obj& layer)> build;
  const char* fault;  // a part of a fault expected, "" for a sound stage
  eng::LayoutRules rules{};
};

// Black unless a colour is given, so a row with a dark ground has to pass a lighter one. The
// handle is returned so that a row can add an outline afterwards.
eng::Obj text(eng::Engine& e, const eng::Obj& parent, const std::string& s, float x, float y,
              eng::Color color = {0, 0, 0, 1}) {
  auto t = e.newText(parent, {.text = s, .x = x, .y = y, .font = game::mainFont, .fontSize = 20});
  t->fillColor = color;
  return t;
}

// Opaque white by default. The returned handle lets a row name the panel or make it touchable in
// the same statement.
eng::Obj panel(eng::Engine& e, const eng::Obj& parent, float x, float y, float w, float h,
               eng::Color color = {1, 1, 1, 1}) {
  auto r = e.newRect(parent, x, y, w, h);
  r->fillColor = color;
  return r;
}

// All the rows run in one engine, one after another, so each must leave the stage and the
// fingertip size as it found them.
TEST_F(EngineTest, LayoutCheckFindsEachFaultOfAScreenAndPassesASoundOne) {
  const eng::Color lightGreen{0.35f, 0.9f, 0.35f, 1}, white{1, 1, 1, 1};
  const Stage stages[] = {
      {"black on a white panel",
       [](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 400, 100);
         text(e, l, "Buy 3 FOOD?", 480, 320);
       },
       ""},
      {"past the screen's right edge",
       [](eng::Engine& e, const eng::Obj& l) {
         text(e, l, "$1,234,567,890", 940, 320, {1, 1, 1, 1});
       },
       "leaves the screen"},
      {"wholly off the screen, scrolled away",
       [](eng::Engine& e, const eng::Obj& l) { text(e, l, "Engine", 1400, 320); }, ""},
      {"wider than its button",
       [](eng::Engine& e, const eng::Obj& l) {
         // The panel is 80 wide, too narrow for fifteen characters at size 20.
         panel(e, l, 480, 320, 80, 40);
         text(e, l, "Find New Target", 480, 320);
       },
       "leaves its panel"},
      {"two texts on one spot",
       [](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 600, 200);
         text(e, l, "Debt: $20,000", 480, 320);
         // Moved by only 10 and 5, so the second text still lies across the first, while both stay
         // inside the 600 by 200 panel.
         text(e, l, "60 Days Left", 490, 325);
       },
       "overlaps"},
      {"a text under an opaque popup panel",
       [](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 600, 200);
         text(e, l, "Debt: $20,000", 480, 320);
         // Made after the row's own layer, so it lies in front. Its opaque panel hides the debt
         // line; without that, the two texts would count as sharing one spot.
         auto popup = e.newLayer("popup");
         panel(e, popup, 480, 320, 500, 150);
         text(e, popup, "Repay your debt?", 480, 320);
       },
       ""},
      {"white on light green",
       [lightGreen](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 300, 80, lightGreen);
         text(e, l, "$5600", 480, 320, {1, 1, 1, 1});
       },
       "reads at"},
      {"white on light green, outlined",
       [lightGreen](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 300, 80, lightGreen);
         // The colours are those of the row before, so the outline alone makes the text pass.
         auto t = text(e, l, "$5600", 480, 320, {1, 1, 1, 1});
         t->strokeColor = {0, 0, 0, 1};
         t->strokeWidth = 2;
       },
       ""},
      {"white on a half-transparent black over white",
       [white](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 300, 80, white);
         // Half black over white comes out as a middle grey. Judged by the front panel's own
         // black, the white text would pass, so this row needs the check to blend the two.
         panel(e, l, 480, 320, 300, 80, {0, 0, 0, 0.5f});
         text(e, l, "HIRED", 480, 320, {1, 1, 1, 1});
       },
       "reads at"},
      {"cut off by its container",
       [](eng::Engine& e, const eng::Obj& l) {
         // Children are placed relative to the container, so 0, 0 puts them at its own spot. The
         // text is far wider than 100 and may break the panel rule too; one matching fault among
         // several is enough.
         auto window = e.newContainer(l, 100, 60);
         window->x = 480;
         window->y = 320;
         panel(e, window, 0, 0, 100, 60);
         text(e, window, "Tap to select your outfit", 0, 0);
       },
       "cut off by its container"},
      {"covered in part by a picture of its own layer",
       [](eng::Engine& e, const eng::Obj& l) {
         panel(e, l, 480, 320, 600, 200, {0, 0, 0, 1});
         text(e, l, "$100,000,000", 480, 320, {1, 1, 1, 1});
         // Added after the text, so it is drawn over it. The name is set because the expected
         // fault quotes it.
         panel(e, l, 540, 320, 40, 40, {0.5f, 0.5f, 0.5f, 1})->name = "settings";
       },
       "partly hidden by settings"},
      {"a small button, with a fingertip's room around it",
       [](eng::Engine& e, const eng::Obj& l) {
         e.setFingertip(72);
         panel(e, l, 480, 320, 40, 40)->setTouch(game::blankFunction);
       },
       ""},
      {"two small buttons side by side",
       [](eng::Engine& e, const eng::Obj& l) {
         e.setFingertip(72);
         panel(e, l, 480, 320, 40, 40)->setTouch(game::blankFunction);
         // The positions are 50 apart and each button is 40 wide, which leaves a gap of 10. To
         // grow from 40 to 72, each would need 16 more on either side, 32 in the gap alone.
         panel(e, l, 530, 320, 40, 40)->setTouch(game::blankFunction);
       },
       "squeezed by a neighbour, less than a fingertip"},
      {"two small buttons side by side, both named as squeezed",
       [](eng::Engine& e, const eng::Obj& l) {
         e.setFingertip(72);
         auto left = panel(e, l, 480, 320, 40, 40);
         // The rules list exempt targets by name. Both buttons are squeezed, so both need a name
         // and an entry before the stage counts as sound.
         left->name = "left";
         left->setTouch(game::blankFunction);
         auto right = panel(e, l, 530, 320, 40, 40);
         right->name = "right";
         right->setTouch(game::blankFunction);
       },
       "",
       {.smallTargets = {{"left", "a test"}, {"right", "a test"}}}},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.what);
    auto layer = engine().newLayer("screen");
    s.build(engine(), layer);
    const auto faults = eng::layoutFaults(engine(), s.rules);
    // A sound stage must give no fault at all, while a faulty one needs one fault containing the
    // expected words and may have others.
    if (*s.fault == '\0') {
      // The streamed front() is evaluated only when the expectation fails, so only when there is a
      // fault to show.
      EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
      const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
        return f.find(s.fault) != std::string::npos;
      });
      EXPECT_TRUE(found) << (faults.empty() ? "no fault" : faults.front());
    }
    // Walks a copy of the list, so that removing a layer can't disturb the loop. It clears every
    // layer, the popup's included.
    for (const auto& l : std::vector<eng::Obj>(engine().stage()->children())) l->removeSelf();
    // The fingertip size belongs to the engine, not to the layer, and would carry over into the
    // next row.
    engine().setFingertip(0);
  }
}

// The short text fits 193 at size 20, the fourteen-character one does not. Going back to the short
// one shows that the shrinking is worked out anew for each text.
TEST_F(EngineTest, AFittedTextShrinksToItsWidthAndGrowsBackWhenShorter) {
  auto t = text(engine(), engine().newLayer("hud"), "$500", 655, 22);
  t->setFitWidth(193);
  EXPECT_FLOAT_EQ(t->layoutSize(), 20);
  t->setText("$9,999,999,999");
  EXPECT_LE(t->width, 193);
  EXPECT_GT(t->width, 180);  // no smaller than it must be
  EXPECT_LT(t->layoutSize(), 20);
  // The size asked for is kept apart from the size laid out, which is what lets the text grow
  // back.
  EXPECT_FLOAT_EQ(t->fontSize(), 20);
  t->setText("$500");
  EXPECT_FLOAT_EQ(t->layoutSize(), 20);
}

}  // namespace
