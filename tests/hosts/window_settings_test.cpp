// The window host's own arithmetic and settings file, without a window: the size it opens at, the
// picture at whole multiples, and the settings read and written.
#include "hosts/window/window_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace window_host;

TEST(WindowSizing, OpensAtTheLargestMultipleOf640By480InFourFifthsOfTheDesktop) {
  struct Case {
    WindowSize usable, window;
  };
  const Case cases[] = {
      {{1600, 1200}, {1280, 960}},  {{1920, 1080}, {640, 480}},  // 864 rows leave room for one 480
      {{3840, 2160}, {1920, 1440}}, {{5120, 2880}, {2560, 1920}}, {{800, 600}, {640, 480}},
      {{640, 480}, {640, 480}},     {{0, 0}, {640, 480}},  // the desktop unknown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usable.width) + " x " + std::to_string(c.usable.height));
    EXPECT_EQ(InitialWindowSize(c.usable), c.window);
  }
  // A remembered size stays within the minimum and the desktop.
  EXPECT_EQ(FitWindowSize({300, 200}, {1600, 1200}), (WindowSize{640, 480}));
  EXPECT_EQ(FitWindowSize({3000, 2000}, {1600, 1200}), (WindowSize{1600, 1200}));
  EXPECT_EQ(FitWindowSize({1000, 700}, {0, 0}), (WindowSize{1000, 700}));
}

// Each EGA column shown sx window columns wide and each line sy rows high, sx and sy whole, centred.
TEST(WindowSizing, WholeMultiplesComeNearestTheMonitorsShapeAndFillWhatTheyCan) {
  struct Case {
    int windowWidth, windowHeight, sx, sy;
  };
  const Case cases[] = {
      {640, 480, 1, 1},   {1280, 960, 2, 2},   // 4:3 needs 1.37 lines a column: 1 or 2 is all there is
      {901, 517, 1, 1},   {1920, 1080, 2, 3},  // a 1280 x 1050 picture is near 4:3; 1920 x 1050 is not
      {1920, 1440, 3, 4}, {2560, 1920, 4, 5},  //
      {3840, 2160, 4, 6}, {1000, 2000, 1, 1},  // the largest near 4:3; a taller one would be further off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
    const PictureLayout layout = WholeMultipleLayoutFor(c.windowWidth, c.windowHeight);
    EXPECT_EQ(layout.width, 640 * c.sx);
    EXPECT_EQ(layout.height, 350 * c.sy);
    EXPECT_EQ(layout.left, (c.windowWidth - layout.width) / 2);
    EXPECT_EQ(layout.top, (c.windowHeight - layout.height) / 2);
    // Every window pixel of the picture shows the EGA pixel it covers whole.
    EXPECT_EQ(EgaPixelAt(layout, layout.left + c.sx * 7 - 1, layout.top + c.sy * 5 - 1).x, 6);
    EXPECT_EQ(EgaPixelAt(layout, layout.left + c.sx * 7, layout.top + c.sy * 5).y, 5);
  }
  // Too small for one whole multiple (never made by the editor): the 4:3 fill.
  EXPECT_EQ(WholeMultipleLayoutFor(320, 240).width, 320);
}

TEST(WindowSettingsFile, ReadsWhatItWritesAndKnowsItsDefaults) {
  const WindowSettings settings{WindowSize{1000, 700}, true, Scaling::Smooth};
  EXPECT_EQ(ParseWindowSettings(FormatWindowSettings(settings)), settings);
  EXPECT_EQ(ParseWindowSettings(FormatWindowSettings(WindowSettings{})), WindowSettings{});
  EXPECT_EQ(ParseWindowSettings(""), WindowSettings{});
  // Spaces, comments, blank lines, Windows line ends and keys of a later version are all fine.
  EXPECT_EQ(ParseWindowSettings("# mine\r\n\n  width = 1000 \r\nheight=700\nzoom=3\nscaling=smooth\n"),
            (WindowSettings{WindowSize{1000, 700}, false, Scaling::Smooth}));
}

TEST(WindowSettingsFile, DamageIsFoundAndItsLineNamed) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"width=1000\nheight=seven hundred\n", 2},
      {"width=1000\n", 1},  // a size is both sides or neither; the line is the last one read
      {"height=700\nscaling=whole\n", 2},
      {"width=-5\nheight=700\n", 1},
      {"width=0\nheight=700\n", 1},
      {"width=99999\nheight=700\n", 1},
      {"width=1000x\nheight=700\n", 1},
      {"fullscreen=true\n", 1},
      {"\n# fine\nscaling=sharp\n", 3},
      {"just words\n", 1},
      {"=5\n", 1},
      {"\x89PNG\r\n\x1a\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int line = 0;
    EXPECT_EQ(ParseWindowSettings(c.text, &line), std::nullopt);
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
