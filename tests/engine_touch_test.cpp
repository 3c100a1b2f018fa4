// Touch dispatch: front-to-back delivery, ownership of a consumed began, fresh hit tests after an
// unclaimed one, hit-testable invisible objects, several fingers at once, and a fingertip's reach
// around small objects.
#include "tests/harness.hpp"

namespace {

using eng::Obj;
using eng::TouchEvent;
using eng::TouchPhase;

// Listeners capture the address of their Log, so it has to stay in place for as long as an object
// can still call one.
struct Log {
  std::vector<std::string> calls;
  // A listener that records "name:phase" and answers with consume.
  eng::TouchListener listener(const std::string& name, bool consume = true) {
    return [this, name, consume](const TouchEvent& e) {
      // Indexed by the phase's numeric value, so the names must stand in the order in which
      // TouchPhase declares its values.
      static const char* kPhases[] = {"began", "moved", "ended", "cancelled"};
      calls.push_back(name + ":" + kPhases[static_cast<int>(e.phase)]);
      return consume;
    };
  }
};

class TouchTest : public test::EngineTest {
 protected:
  // The position is the centre: a button at 100, 100 covers 50 to 150 both ways. It answers every
  // phase with the same consume.
  Obj button(const Obj& layer, float x, float y, const std::string& name, bool consume = true) {
    auto r = engine().newRect(layer, x, y, 100, 100);
    r->setTouch(log.listener(name, consume));
    return r;
  }
  Log log;
};

TEST_F(TouchTest, BeganGoesFrontToBackUntilConsumed) {
  auto back = engine().newLayer("back");
  auto front = engine().newLayer("front");
  button(back, 100, 100, "under");
  // Answers false, so the began passes on to the button at the same spot in the layer behind.
  button(front, 100, 100, "over", false);
  touch(TouchPhase::Began, 1, 100, 100);
  runFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"over:began", "under:began"}));
}

TEST_F(TouchTest, ConsumedBeganOwnsTheRestOfItsTouch) {
  auto layer = engine().newLayer("ui");
  button(layer, 100, 100, "pad");
  button(layer, 400, 100, "other");
  touch(TouchPhase::Began, 1, 100, 100);
  touch(TouchPhase::Moved, 1, 400, 100);  // over another listener: still the pad's
  touch(TouchPhase::Ended, 1, 400, 100);
  runFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"pad:began", "pad:moved", "pad:ended"}));
}

TEST_F(TouchTest, RemovedOwnerDropsTheRestOfItsTouch) {
  auto layer = engine().newLayer("ui");
  auto pad = button(layer, 100, 100, "pad");
  button(layer, 100, 100, "behind");
  // "behind" was made later and so stands in front of the pad; without this it would take the
  // began.
  pad->toFront();
  touch(TouchPhase::Began, 1, 100, 100);
  // The began has to reach the pad before the pad is removed, or the touch would have no owner to
  // lose.
  runFrames(1);
  pad->removeSelf();
  touch(TouchPhase::Moved, 1, 100, 100);
  touch(TouchPhase::Ended, 1, 100, 100);
  runFrames(1);
  // "behind" lies under the finger all along but hears nothing: a touch whose owner is gone is not
  // hit-tested afresh, unlike one whose began nobody claimed.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"pad:began"}));
}

TEST_F(TouchTest, ReleaseOverAButtonAfterAnUnclaimedBeganReachesIt) {
  auto layer = engine().newLayer("ui");
  button(layer, 400, 100, "button");
  touch(TouchPhase::Began, 1, 100, 100);  // on nothing
  touch(TouchPhase::Moved, 1, 400, 100);
  touch(TouchPhase::Ended, 1, 400, 100);
  runFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"button:moved", "button:ended"}));
}

TEST_F(TouchTest, InvisibleObjectsTakeTouchesOnlyWhenHitTestable) {
  struct Case {
    bool visible;
    float alpha;
    bool hitTestable;
    bool touched;
  };
  // Columns are visible, alpha, hitTestable and touched. Either hidden state, isVisible false or
  // alpha 0, blocks the tap unless hitTestable is set.
  const Case cases[] = {
      {true, 1, false, true}, {false, 1, false, false}, {true, 0, false, false},
      {false, 1, true, true}, {true, 0, true, true},
  };
  for (const auto& c : cases) {
    log.calls.clear();
    auto layer = engine().newLayer("ui");
    auto r = button(layer, 100, 100, "spot");
    r->isVisible = c.visible;
    r->alpha = c.alpha;
    r->isHitTestable = c.hitTestable;
    tapAt(100, 100);
    EXPECT_EQ(!log.calls.empty(), c.touched)
        << "visible " << c.visible << " alpha " << c.alpha << " hit-testable " << c.hitTestable;
    // The list of touchable objects must agree with the dispatch. Removing the layer after each
    // case keeps this count to the case's own button.
    EXPECT_EQ(objects().size(), c.touched ? 1u : 0u);
    layer->removeSelf();
  }
}

TEST_F(TouchTest, HiddenLayerHidesItsObjects) {
  auto layer = engine().newLayer("ui");
  auto r = button(layer, 100, 100, "spot");
  r->isVisible = false;
  // On its own this would take the tap, as in the invisible but hit-testable case above; the
  // hidden layer overrules it.
  r->isHitTestable = true;
  layer->isVisible = false;
  tapAt(100, 100);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(TouchTest, TwoFingersAtOnceEachKeepTheirOwner) {
  auto layer = engine().newLayer("ui");
  button(layer, 100, 500, "left");
  button(layer, 300, 500, "right");
  touch(TouchPhase::Began, 1, 100, 500);
  touch(TouchPhase::Began, 2, 300, 500);
  // Finger 1 is now over "right", which finger 2 still holds. Owners are kept by touch id, so this
  // goes to "left" and finger 2's release to "right".
  touch(TouchPhase::Moved, 1, 300, 500);
  touch(TouchPhase::Ended, 2, 300, 500);
  touch(TouchPhase::Ended, 1, 300, 500);
  runFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"left:began", "right:began", "left:moved",
                                                 "right:ended", "left:ended"}));
}

TEST_F(TouchTest, ObjectsInAShiftedLayerAreHitWhereTheyShow) {
  auto layer = engine().newLayer("rv");
  layer->x = 500;
  // Shows at 500 - 330 = 170 across, which is where the tap goes.
  auto spot = button(layer, -330, 450, "nav");
  spot->rotation = 90;  // 100 x 100: a square either way
  tapAt(170, 450);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"nav:began", "nav:ended"}));
}

TEST_F(TouchTest, ListenersMadeDuringADispatchTakeTheNextTouch) {
  auto layer = engine().newLayer("ui");
  auto r = engine().newRect(layer, 100, 100, 100, 100);
  r->setTouch([&](const TouchEvent& e) {
    // The new button covers the old one while the ended is still being delivered, yet must not
    // hear that ended. On the second tap it consumes the began, so this listener does not run and
    // makes no third button.
    if (e.phase == TouchPhase::Ended) button(layer, 100, 100, "new");
    return true;
  });
  tapAt(100, 100);
  EXPECT_TRUE(log.calls.empty());
  tapAt(100, 100);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"new:began", "new:ended"}));
}

TEST_F(TouchTest, ClippingContainerTakesNoTouchesOutsideItsBox) {
  auto layer = engine().newLayer("ui");
  auto window = engine().newContainer(layer, 200, 100);
  // The container is placed by its centre too, so its box spans 380 to 580 across. The button
  // spans 530 to 630: the tap at 605 is on the button but outside the box, the one at 555 inside
  // both.
  window->x = 480;
  window->y = 320;
  button(window, 100, 0, "half-out");  // spans 50..150 right of the centre; the box ends at 100
  tapAt(480 + 125, 320);
  EXPECT_TRUE(log.calls.empty());
  tapAt(480 + 75, 320);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"half-out:began", "half-out:ended"}));
}

}  // namespace

// A fingertip of 72 around small buttons: where each point of a row of touches lands.
class FingertipTest : public TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    engine().setFingertip(72);
    // Fills the whole 960 x 640 content from the rearmost layer, so a tap that misses the buttons
    // reads "panel" and not an empty name.
    auto panel = engine().newRect(engine().newLayer("panel"), 480, 320, 960, 640);
    panel->setTouch(log.listener("panel"));
  }
  Obj small(const Obj& layer, float x, float y, float w, float h, const std::string& name) {
    auto r = engine().newRect(layer, x, y, w, h);
    r->setTouch(log.listener(name));
    return r;
  }
  // The first listener each tap reached, tap by tap.
  std::vector<std::string> tapsAt(const std::vector<std::pair<float, float>>& points) {
    std::vector<std::string> first;
    for (auto [x, y] : points) {
      log.calls.clear();
      touch(TouchPhase::Began, 1, x, y);
      touch(TouchPhase::Ended, 1, x, y);
      // Each tap gets its own frame, so its calls are all in the log before the first is read and
      // the next tap clears it.
      runFrames(1);
      first.push_back(log.calls.empty() ? ""
                                        : log.calls.front().substr(0, log.calls.front().find(':')));
    }
    return first;
  }
};

TEST_F(FingertipTest, ASmallButtonTakesTouchesOutToAFingertipOverWhatItStandsOn) {
  small(engine().newLayer("ui"), 300, 300, 40, 20, "x");
  // The reach is 36 from the centre both ways, 264 to 336, though the button is drawn only over
  // 280 to 320 by 290 to 310. So 335 and 333 hit, and 337 misses.
  EXPECT_EQ(tapsAt({{300, 300}, {335, 300}, {265, 333}, {337, 300}, {300, 337}}),
            (std::vector<std::string>{"x", "x", "x", "panel", "panel"}));
  // What print objects reports: the area, and the panel's own box.
  std::vector<std::vector<float>> areas;
  for (const auto& o : objects()) areas.push_back({o.x, o.y, o.w, o.h});
  // Listed front to back, the button before the panel.
  EXPECT_EQ(areas, (std::vector<std::vector<float>>{{300, 300, 72, 72}, {480, 320, 960, 640}}));
}

TEST_F(FingertipTest, NeighboursSplitTheSpaceBetweenThemHalfway) {
  auto ui = engine().newLayer("ui");
  small(ui, 300, 300, 40, 40, "left");
  small(ui, 360, 300, 40, 40, "right");  // a gap of 20, from 320 to 340
  small(ui, 300, 380, 200, 100, "big");  // wide enough already: the left one reaches only halfway
  // Left and right would reach 336 and 324, so they meet at 330, the middle of the gap. Downwards,
  // big's own box begins at 330: 331 and 333 are on it, while 329 is still within left's reach.
  EXPECT_EQ(tapsAt({{329, 300}, {331, 300}, {390, 300}, {300, 333}, {300, 331}, {300, 329}}),
            (std::vector<std::string>{"left", "right", "right", "big", "big", "left"}));
}

TEST_F(FingertipTest, AButtonWhollyUnderACoverOrOutsideItsContainerTakesNothingThere) {
  auto ui = engine().newLayer("ui");
  // Drawn over 220 to 240, under a cover that ends at 250. A fingertip's reach would run to 266,
  // past the cover, but the tap at 260 must still get the panel.
  small(ui, 230, 300, 20, 20, "hidden");  // wholly under the cover, near its edge
  auto strip = engine().newContainer(ui, 100, 40);
  strip->x = 600;
  strip->y = 300;
  // The strip ends at 320 down. The button's reach would run to 336, but the container cuts it
  // off, so the tap at 330 falls to the panel.
  small(strip, 0, 0, 40, 40, "clipped");
  small(engine().newLayer("cover"), 200, 300, 100, 100, "cover");
  EXPECT_EQ(tapsAt({{230, 300}, {260, 300}, {600, 300}, {600, 330}}),
            (std::vector<std::string>{"cover", "panel", "clipped", "panel"}));
}

TEST_F(FingertipTest, WithoutAFingertipTouchesStayOnWhatIsDrawn) {
  engine().setFingertip(0);
  small(engine().newLayer("ui"), 300, 300, 40, 20, "x");
  // The drawn box ends at 320, so 321 is already the panel's; with the fingertip of 72 it would be
  // the button's.
  EXPECT_EQ(tapsAt({{300, 300}, {321, 300}}), (std::vector<std::string>{"x", "panel"}));
}
