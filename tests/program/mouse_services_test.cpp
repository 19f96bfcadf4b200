// The mouse services: over the driver, and the software cursor when none answers.
#include "mouse/mouse_services.h"

#include <gtest/gtest.h>

#include "machine/mouse_driver.h"
#include "machine/video.h"
#include "mouse/soft_cursor.h"
#include "platform/graph.h"
#include "support/scratch_dir.h"
#include "support/viewport.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/screen_expectations.h"

namespace {

// Feeds the simulated driver a press and its release, so one call counts as one press and the
// button is up again afterwards. In these tests button 0 is read back as LeftButton and button 1
// as RightButton.
void Click(int button) {
  machine::MouseButtonChanged(button, true);
  machine::MouseButtonChanged(button, false);
}

// The mouse is moved to (300, 200) before MouseInit, so the (0, 0) found afterwards comes from the
// initialization and not from a mouse that never moved.
TEST(MouseServices, InitWithADriverShowsTheCursorInTheTopLeftCorner) {
  script::Begin(script::Script());
  machine::MouseMovedTo(300, 200);
  ASSERT_TRUE(MouseInit());
  EXPECT_TRUE(MousePresent);
  const machine::MouseCursorState cursor = machine::MouseCursor();
  EXPECT_TRUE(cursor.shown);
  EXPECT_EQ(cursor.x, 0);
  EXPECT_EQ(cursor.y, 0);
  // Starting from -1 shows that MouseGetPos really writes both values, since 0 is the expected
  // answer.
  int16_t x = -1, y = -1;
  MouseGetPos(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// MouseInit leaves the cursor shown. Two hides take it two levels down, so the first show only
// brings it back to one level down and the second makes it visible.
TEST(MouseServices, HidesAndShowsNest) {
  script::Begin(script::Script());
  ASSERT_TRUE(MouseInit());
  MouseHide();
  MouseHide();
  MouseShow();
  EXPECT_FALSE(machine::MouseCursor().shown) << "two hides need two shows";
  MouseShow();
  EXPECT_TRUE(machine::MouseCursor().shown);
}

TEST(MouseServices, EachPressIsReportedOnceAndPerButton) {
  script::Begin(script::Script());
  ASSERT_TRUE(MouseInit());
  EXPECT_FALSE(MouseButtonPressed(LeftButton));
  Click(0);
  Click(0);
  Click(1);
  // Both left clicks and the right one come before this query. It uses up the whole left count at
  // once, so the next left query is false, while the right count waits for its own query.
  EXPECT_TRUE(MouseButtonPressed(LeftButton)) << "two presses between queries give one true";
  EXPECT_FALSE(MouseButtonPressed(LeftButton));
  EXPECT_TRUE(MouseButtonPressed(RightButton)) << "the left query left the right press counted";
  EXPECT_FALSE(MouseButtonPressed(RightButton));
  // A button held down is one press, however long.
  machine::MouseButtonChanged(0, true);
  EXPECT_TRUE(MouseButtonPressed(LeftButton));
  // Moving with the button still down must not count as a new press.
  machine::MouseMovedTo(50, 50);
  EXPECT_FALSE(MouseButtonPressed(LeftButton));
}

TEST(MouseServices, SetAndGetPositionGoThroughTheDriver) {
  script::Begin(script::Script());
  ASSERT_TRUE(MouseInit());
  MouseSetPos(213, 35);
  EXPECT_EQ(machine::MouseCursor().x, 213);
  EXPECT_EQ(machine::MouseCursor().y, 35);
  // This moves the mouse from the driver's side, not through MouseSetPos, so MouseGetPos has to
  // ask the driver and cannot answer with the last position set.
  machine::MouseMovedTo(590, 325);
  int16_t x = 0, y = 0;
  MouseGetPos(x, y);
  EXPECT_EQ(x, 590);
  EXPECT_EQ(y, 325);
  // All four registers go in and come back.
  uint16_t ax = 5, bx = 1, cx = 0, dx = 0;
  Click(1);
  // bx carries the button number in and the press count out; cx and dx start at 0 and come back as
  // the place of the press.
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(bx, 1) << "one right press";
  EXPECT_EQ(cx, 590);
  EXPECT_EQ(dx, 325);
}

TEST(MouseServices, PointInRectIsInclusiveAndSigned) {
  struct Case {
    int16_t x1, y1, x2, y2, px, py;
    bool inside;
  };
  // The corners themselves are inside, and each edge has a point one pixel beyond it: 199 on the
  // left, 591 on the right, 24 above and 326 below. A rectangle of a single point still contains
  // that point.
  const Case cases[] = {
      {200, 25, 590, 325, 590, 325, true},
      {200, 25, 590, 325, 200, 25, true},
      {200, 25, 590, 325, 199, 100, false},
      {200, 25, 590, 325, 300, 326, false},
      {200, 25, 590, 325, 591, 100, false},
      {200, 25, 590, 325, 300, 24, false},
      {20, 60, 164, 198, 50, 100, true},
      {-10, -10, -1, -1, -5, -5, true},
      {0, 0, 10, 10, -1, 5, false},
      {0, 0, 10, 10, 5, -32768, false},
      {5, 5, 5, 5, 5, 5, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointInRect(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.inside)
        << "(" << c.px << "," << c.py << ") in (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
        << ")";
  }
}

// The software cursor, when no driver answers.
class SoftCursor : public ::testing::Test {
 protected:
  // Graphics must be up before MouseInit, because without a driver the cursor is drawn on the page
  // itself. Each test calls MouseInit on its own, after this ground is painted.
  void SetUp() override {
    script::Options options;
    options.machine.mouseDriverInstalled = false;
    ASSERT_TRUE(editor_test::EnterGraphics(options));
    // A ground that tells every pixel of the square apart.
    for (int y = 0; y < 20; ++y) {
      // The colors run from 1 to 13, so black never occurs in the ground. A step right changes the
      // color by 1 and a step down by 2, modulo 13, so a background put back one pixel off would
      // show.
      for (int x = 0; x < 20; ++x)
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), (x + 2 * y) % 13 + 1);
    }
    // Copied before any cursor is drawn; the tests compare against it to see what the arrow
    // covered.
    ground_ = machine::video.pages[0];
  }

  machine::PagePixels ground_{};
  support::ScratchDir dir_;
};

TEST_F(SoftCursor, ShowsTheArrowOpaqueAndLeavesPositionAndViewport) {
  // A position away from the arrow, so that drawing which moved the current position would show in
  // GetX and GetY below.
  MoveTo(100, 120);
  SetLineStyle(SolidLn, 0, 3);  // thick lines would spoil the arrow; the set-up makes them thin
  EXPECT_FALSE(MouseInit());
  EXPECT_FALSE(MousePresent);
  EXPECT_TRUE(CursorDrawn);
  EXPECT_EQ(screen_expectations::PictureMismatch(0, 0, 0, screen_expectations::kArrow), "");
  EXPECT_EQ(GetX(), 100);
  EXPECT_EQ(GetY(), 120);
  EXPECT_EQ(support::ViewportNow(), support::Viewport(0, 0, 639, 349, true));
  // Outside the square nothing changed.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The arrow's square is 9 by 9 pixels, from (0, 0) to (8, 8), and was compared with the
      // picture above; the remaining pixels must match the ground.
      if (x <= 8 && y <= 8) continue;
      ASSERT_EQ(machine::PixelAt(0, x, y), ground_[y * machine::kScreenWidth + x]);
    }
  }
  EXPECT_FALSE(machine::MouseCursor().shown) << "the driver's cursor is not there";
}

TEST_F(SoftCursor, TogglingTwiceLeavesTheScreenAsBefore) {
  ASSERT_FALSE(MouseInit());
  const machine::PagePixels withArrow = machine::video.pages[0];
  // Within another viewport and at another position, toggling still works on the whole screen.
  SetViewPort(30, 40, 300, 200, true);
  MoveTo(11, 12);
  MouseHide();
  EXPECT_FALSE(CursorDrawn);
  EXPECT_TRUE(machine::video.pages[0] == ground_) << "taking the cursor off puts back what it covered";
  MouseShow();
  EXPECT_TRUE(machine::video.pages[0] == withArrow);
  // The first toggle takes the drawn arrow off and the second draws it again, so the page must end
  // with the arrow on it.
  ToggleSoftCursor();
  ToggleSoftCursor();
  EXPECT_TRUE(machine::video.pages[0] == withArrow);
  EXPECT_EQ(GetX(), 11);
  EXPECT_EQ(GetY(), 12);
  EXPECT_EQ(support::ViewportNow(), support::Viewport(30, 40, 300, 200, true));
}

// The movement, the click and MouseSetPos all have no effect here: no press is reported, the
// position reads (0, 0), and the arrow stays in the corner where MouseInit drew it.
TEST_F(SoftCursor, WithoutADriverThereAreNoPressesAndTheCursorStays) {
  ASSERT_FALSE(MouseInit());
  machine::MouseMovedTo(100, 100);
  Click(0);
  EXPECT_FALSE(MouseButtonPressed(LeftButton));
  MouseSetPos(50, 50);
  int16_t x = -1, y = -1;
  MouseGetPos(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(screen_expectations::PictureMismatch(0, 0, 0, screen_expectations::kArrow), "");
}

}  // namespace
