// The window host's own arithmetic and settings file, without a window: the size it opens at, the
// picture at whole multiples, and the settings read and written.
#include "hosts/window/window_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/window/picture_blend.h"

namespace {

using namespace window_host;

TEST(WindowSizing, OpensAtTheLargest4By3SizeInFourFifthsOfTheDesktop) {
  struct Case {
    WindowSize usable, window;
  };
  const Case cases[] = {
      {{1600, 1200}, {1280, 960}},  {{1920, 1080}, {1152, 864}}, {{1366, 768}, {816, 612}},
      {{3840, 2160}, {2304, 1728}}, {{1920, 1200}, {1280, 960}}, {{2560, 1080}, {1152, 864}},
      {{800, 600}, {640, 480}},     {{640, 480}, {640, 480}},    {{0, 0}, {640, 480}},  // the desktop unknown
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

// The crisp scaling: nearest pixels at whole multiples, then blended to the size. A window pixel mixes
// two colors only where two EGA pixels meet, and then mostly the one under its centre, which is the one the
// mouse is on there; the plain linear stretch (times 1) mixes almost everywhere.
TEST(WindowSizing, CrispScalingMixesOnlyWhereTwoPixelsMeetAndMostlyThePointersOne) {
  struct Case {
    int n, source, times;
  };
  for (const Case c : {Case{1152, 640, 1}, Case{864, 350, 2}, Case{2304, 640, 3}, Case{1728, 350, 4},
                       Case{612, 350, 1}, Case{689, 640, 1}, Case{1280, 640, 2}}) {
    SCOPED_TRACE(std::to_string(c.n) + " of " + std::to_string(c.source) + " at " + std::to_string(c.times));
    const std::vector<BlendSample> samples = BlendSamples(c.n, c.source, c.times);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.n));
    int mixed = 0;
    for (int i = 0; i < c.n; ++i) {
      const BlendSample s = samples[i];
      ASSERT_GE(s.first, 0);
      ASSERT_LT(s.first, c.source);
      ASSERT_LE(s.next, 256u);
      if (i > 0) {
        ASSERT_GE(s.first, samples[i - 1].first) << i;
      }
      const int under = SourceIndexAtCentre(i, c.n, c.source);
      // The pixel under the centre weighs at least half.
      if (s.next > 128) {
        EXPECT_EQ(under, s.first + 1) << i;
      } else if (s.next < 128) {
        EXPECT_EQ(under, s.first) << i;
      }
      mixed += s.next != 0;
    }
    // Mixed pixels only where two widened pixels of two EGA pixels meet: as many there as the stretch
    // after the widening is wide, rounded up; none at an exact multiple.
    const int widened = c.source * c.times, stretch = (c.n + widened - 1) / widened;
    EXPECT_LE(mixed, (c.source - 1) * stretch);
    if (c.n == widened) {
      EXPECT_EQ(mixed, 0) << "an exact multiple";
    }
    EXPECT_EQ(samples.front(), (BlendSample{0, 0}));
    EXPECT_EQ(samples.back().first + (samples.back().next > 0), c.source - 1);
  }
  const auto mixedIn = [](int n, int source, int times) {
    int mixed = 0;
    for (const BlendSample& s : BlendSamples(n, source, times)) mixed += s.next != 0;
    return mixed;
  };
  EXPECT_LT(mixedIn(1728, 350, 4) * 3, mixedIn(1728, 350, 1)) << "crisp, not smooth";
  EXPECT_EQ(MixRgb(0xFF0000, 0x0000FF, 0), 0xFF0000u);
  EXPECT_EQ(MixRgb(0xFF0000, 0x0000FF, 128), 0x7F007Fu);
}

TEST(WindowSettingsFile, ReadsWhatItWritesAndKnowsItsDefaults) {
  EXPECT_EQ(WindowSettings{}.scaling, Scaling::Crisp);
  EXPECT_EQ(ParseWindowSettings("scaling=crisp\n"), WindowSettings{});
  EXPECT_EQ(ParseWindowSettings("scaling=whole\n")->scaling, Scaling::Whole);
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
