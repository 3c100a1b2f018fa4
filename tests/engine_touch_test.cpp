// Touch dispatch: front-to-back delivery, ownership of a consumed began, fresh hit tests after an
// unclaimed one, hit-testable invisible objects and several fingers at once.
#include "tests/harness.hpp"

namespace {

using eng::Obj;
using eng::TouchEvent;
using eng::TouchPhase;

// Listeners capture this Log's address, so it must stay where it is for as long as a touch can
// reach them.
struct Log {
  std::vector<std::string> calls;
  // A listener that records "name:phase" and answers with consume.
  eng::TouchListener listener(const std::string& name, bool consume = true) {
    return [this, name, consume](const TouchEvent& e) {
      // Indexed by the number of the phase, so the order has to match eng::TouchPhase.
      static const char* kPhases[] = {"began", "moved", "ended", "cancelled"};
      calls.push_back(name + ":" + kPhases[static_cast<int>(e.phase)]);
      return consume;
    };
  }
};

class TouchTest : public test::EngineTest {
 protected:
  // Centred on x, y: a button at 100, 100 covers 50 to 150 both ways.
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
  // In the layer made last, so it is asked first; it declines and the same began goes on to
  // "under".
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
  // "behind" was made later and would cover the pad; raising the pad makes it the one to get the
  // began.
  pad->toFront();
  touch(TouchPhase::Began, 1, 100, 100);
  runFrames(1);
  // The touch has no living owner from here on. "behind" lies under the finger and still hears
  // nothing: ownership does not pass on.
  pad->removeSelf();
  touch(TouchPhase::Moved, 1, 100, 100);
  touch(TouchPhase::Ended, 1, 100, 100);
  runFrames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"pad:began"}));
}

TEST_F(TouchTest, ReleaseOverAButtonAfterAnUnclaimedBeganReachesIt) {
  auto layer = engine().newLayer("ui");
  button(layer, 400, 100, "button");
  touch(TouchPhase::Began, 1, 100, 100);  // on nothing
  // Nobody owns this touch, so it is hit-tested afresh, and the button gets a move without having
  // had a began.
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
  // Being invisible or fully transparent keeps touches away, either one on its own, and
  // isHitTestable overrides both.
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
    // The printed list of objects follows the same rule as the touches.
    EXPECT_EQ(objects().size(), c.touched ? 1u : 0u);
    layer->removeSelf();
  }
}

TEST_F(TouchTest, HiddenLayerHidesItsObjects) {
  auto layer = engine().newLayer("ui");
  auto r = button(layer, 100, 100, "spot");
  r->isVisible = false;
  r->isHitTestable = true;
  // The object is hit-testable, but that does not reach past a hidden parent.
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
  // Finger 1 is now over "right", yet "left" keeps it, and lifting finger 2 does not disturb that.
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
  auto spot = button(layer, -330, 450, "nav");
  spot->rotation = 90;  // 100 x 100: a square either way
  // The layer's offset is added to the object's place: 500 - 330 = 170.
  tapAt(170, 450);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"nav:began", "nav:ended"}));
}

TEST_F(TouchTest, ListenersMadeDuringADispatchTakeTheNextTouch) {
  auto layer = engine().newLayer("ui");
  auto r = engine().newRect(layer, 100, 100, 100, 100);
  r->setTouch([&](const TouchEvent& e) {
    // Made under the finger while the ended is handed out; it lies in front of r, so the second
    // tap goes to it and the first must not.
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
  window->x = 480;
  window->y = 320;
  button(window, 100, 0, "half-out");  // spans 50..150 right of the centre; the box ends at 100
  // The box covers 480 ± 100, or 380 to 580, and the button 530 to 630. 605 is on the button but
  // outside the box; 555 is inside both.
  tapAt(480 + 125, 320);
  EXPECT_TRUE(log.calls.empty());
  tapAt(480 + 75, 320);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"half-out:began", "half-out:ended"}));
}

}  // namespace
