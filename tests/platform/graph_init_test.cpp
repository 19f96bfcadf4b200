// InitGraph: the driver file, the display and memory, in that order; the state it leaves; CloseGraph.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graph_fixture.h"
#include "machine/memory.h"
#include "support/viewport.h"

namespace {

using graph_test::CountColor;
using graph_test::FillPage;

// Runs InitGraph against varying folders, memory budgets and displays, and checks the error it
// leaves, whether the display was opened and the state a session starts in. A test sets up its
// scratch folder and support files first, then calls script::Begin, then Init, which reads the
// result through GraphResult and so also clears it. Init works on its own copies of mode and
// driver; tests that need the values InitGraph writes back call it directly. Broken drivers are
// built from GoodDriver's bytes and resealed where something other than the checksum should be at
// fault.
int16_t Init(int16_t mode = EGAHi, int16_t driver = EGAVGA_DRIVER) {
  InitGraph(driver, mode, "");
  return GraphResult();
}

std::vector<uint8_t> GoodDriver() {
  return support::ReadBytes(support::BuildDir() + "/EGAVGA.BGI");
}

using graph_test::Reseal;

// The palette directly follows the mode record, so its offset moves with kDriverModeBytes.
constexpr std::size_t kVersionAt = 8, kModeAt = 12, kPaletteAt = 12 + graph_files::kDriverModeBytes;

TEST(InitGraph, MissingDriverFileIsFileNotFound) {
  // Passing false makes the folder without the driver and font files.
  support::ScratchDir dir(false);
  script::Begin(script::Script{});
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
  EXPECT_EQ(driver, grFileNotFound) << "the driver variable tells the failure too";
  EXPECT_FALSE(script::DisplayOpen()) << "graphics mode was never entered";
}

TEST(InitGraph, ABadDriverFileIsAnInvalidDriver) {
  // The lambdas capture nothing, so they convert to plain function pointers, and each one damages
  // its own fresh copy of the driver.
  const struct {
    const char* what;
    std::vector<uint8_t> (*make)();
  } cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }},
      {"magic",
       [] {
         auto b = GoodDriver();
         b[0] = 'X';
         Reseal(b);
         return b;
       }},
      {"version",
       [] {
         auto b = GoodDriver();
         b[kVersionAt] = 2;
         Reseal(b);
         return b;
       }},
      {"checksum",
       [] {
         auto b = GoodDriver();
         // Changes the low byte of the width without resealing, so the stored sum no longer
         // matches the contents.
         b[kModeAt + 2] ^= 1;
         return b;
       }},
      {"truncated",
       [] {
         auto b = GoodDriver();
         // Cuts off the two checksum bytes and the byte before them.
         b.resize(b.size() - 3);
         return b;
       }},
      {"one byte more",
       [] {
         auto b = GoodDriver();
         b.push_back(0);
         // Writes the sum into the new last two bytes, so the checksum holds and the extra length
         // is what is left to reject.
         Reseal(b);
         return b;
       }},
      {"a mode of 320 x 200",
       [] {
         auto b = GoodDriver();
         // Sizes are stored low byte first: 320 becomes 0x40, 0x01. The height's high byte is
         // cleared because 200 fits in the low one.
         b[kModeAt + 2] = 320 & 0xFF;
         b[kModeAt + 3] = 320 >> 8;
         b[kModeAt + 4] = 200;
         b[kModeAt + 5] = 0;
         Reseal(b);
         return b;
       }},
      {"three pages",
       [] {
         auto b = GoodDriver();
         b[kModeAt + 8] = 3;
         Reseal(b);
         return b;
       }},
      {"another palette",
       [] {
         auto b = GoodDriver();
         b[kPaletteAt + 6] = 6;
         Reseal(b);
         return b;
       }},
      {"over 15360 bytes",
       [] {
         auto b = GoodDriver();
         b.resize(kDriverFileMaxBytes + 1);
         return b;
       }},
  };
  for (const auto& c : cases) {
    support::ScratchDir dir;
    // Replaces the good driver that the scratch folder came with.
    support::WriteBytes(dir.File("EGAVGA.BGI"), c.make());
    script::Begin(script::Script{});
    EXPECT_EQ(Init(), grInvalidDriver) << c.what;
    EXPECT_FALSE(script::DisplayOpen()) << c.what;
  }
}

// Players keep tracks in folders that hold another program's EGAVGA.BGI and LITT.CHR: those are passed
// over, with one line each on standard error, for the library's own in the program's folder. A damaged
// file of our own format is still the answer, and a foreign file with nothing after it is invalid.
TEST(InitGraph, AnotherProgramsDriverAndFontArePassedOverForOurOwn) {
  const std::vector<uint8_t> foreign = {'p', 'k', 0x08, 0x08, 'B', 'G', 'I', ' ', 1, 2, 3};
  support::ScratchDir own;  // the program's folder, holding the library's files
  // With an empty driver path this folder is searched before own, so both foreign files are met
  // ahead of the good ones.
  support::ScratchDir here(false);
  support::WriteBytes(here.File("EGAVGA.BGI"), foreign);
  support::WriteBytes(here.File("LITT.CHR"), foreign);
  SetSupportFileFolders({own.Path()});
  script::Begin(script::Script{});
  // The capture has to span both calls below: Init looks for the driver and SetTextStyle for the
  // font, and each adds one line, in that order.
  testing::internal::CaptureStderr();
  const int16_t result = Init();
  SetTextStyle(SmallFont, HorizDir, 4);
  const int16_t fontResult = GraphResult();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, grOk);
  EXPECT_EQ(fontResult, grOk);
  EXPECT_EQ(said, here.Path() + "/EGAVGA.BGI is another program's file: using " + own.File("EGAVGA.BGI") +
                      "\n" + here.Path() + "/LITT.CHR is another program's file: using " +
                      own.File("LITT.CHR") + "\n");
  CloseGraph();

  auto damaged = GoodDriver();
  damaged[kModeAt + 2] ^= 1;
  support::WriteBytes(here.File("EGAVGA.BGI"), damaged);
  script::Begin(script::Script{});
  // The good driver in own can still be found at this point, so the error shows that the search
  // ends at a damaged file instead of moving on.
  EXPECT_EQ(Init(), grInvalidDriver) << "a damaged driver of our own is no other program's";

  SetSupportFileFolders({});
  support::WriteBytes(here.File("EGAVGA.BGI"), foreign);
  script::Begin(script::Script{});
  EXPECT_EQ(Init(), grInvalidDriver) << "with no driver of our own anywhere";
}

TEST(InitGraph, ADirectoryInPlaceOfTheDriverIsAnInvalidDriver) {
  support::ScratchDir dir(false);
  std::filesystem::create_directory(dir.File("EGAVGA.BGI"));
  script::Begin(script::Script{});
  EXPECT_EQ(Init(), grInvalidDriver);
}

// A named pipe blocks whoever opens it for reading until something writes into it: taken for a driver or
// font file, it would hang the editor at start-up. Each case runs in a child with an alarm, so a wait
// shows as a failure rather than a hung suite.
TEST(InitGraph, APipeInPlaceOfTheDriverOrTheFontIsRefusedWithoutWaiting) {
  // 0 when the pipe was refused as it should be; the scratch folder goes away before the child exits.
  auto pipeAsDriver = [] {
    // The folder is local to the lambda because std::exit does not destroy the locals of the
    // functions it leaves; returning first lets it be removed.
    support::ScratchDir dir(false);
    mkfifo(dir.File("EGAVGA.BGI").c_str(), 0644);
    script::Begin(script::Script{});
    return Init() == grInvalidDriver ? 0 : 1;
  };
  auto pipeAsFont = [] {
    support::ScratchDir dir;
    std::filesystem::remove(dir.File("LITT.CHR"));
    mkfifo(dir.File("LITT.CHR").c_str(), 0644);
    script::Begin(script::Script{});
    // A separate exit code tells a failed start from a font that was handled wrongly.
    if (Init() != grOk) return 2;
    SetTextStyle(SmallFont, HorizDir, 4);
    // A width of 8 means the built-in font is still in use after the refusal.
    return GraphResult() == grInvalidFont && TextWidth("M") == 8 ? 0 : 1;
  };
  // A blocked open is ended by the alarm's signal after 5 seconds; death by signal is not an exit
  // with code 0, so the test fails.
  EXPECT_EXIT((alarm(5), std::exit(pipeAsDriver())), testing::ExitedWithCode(0), "") << "EGAVGA.BGI";
  EXPECT_EXIT((alarm(5), std::exit(pipeAsFont())), testing::ExitedWithCode(0), "") << "LITT.CHR";
}

TEST(InitGraph, ADriverPaddedUpToTheLimitIsNoLongerItsOwnFormat) {
  // The limit is about size alone: exactly 15360 bytes is read, and only then found not to be a driver.
  support::ScratchDir dir;
  auto bytes = GoodDriver();
  bytes.resize(kDriverFileMaxBytes);
  support::WriteBytes(dir.File("EGAVGA.BGI"), bytes);
  script::Begin(script::Script{});
  EXPECT_EQ(Init(), grInvalidDriver);
}

TEST(InitGraph, NoDisplayIsHardwareNotDetected) {
  support::ScratchDir dir;
  script::Options options;
  options.display = false;
  script::Begin(script::Script{}, options);
  EXPECT_EQ(Init(), grNotDetected);
  // Drawing after a failed InitGraph is refused just as it is before any InitGraph.
  Bar(0, 0, 10, 10);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
}

TEST(InitGraph, TheFileIsJudgedBeforeTheDisplay) {
  // Both the file and the display are missing, so the code returned shows which is checked first.
  support::ScratchDir dir(false);
  script::Options options;
  options.display = false;
  script::Begin(script::Script{}, options);
  EXPECT_EQ(Init(), grFileNotFound);
}

TEST(InitGraph, NoMemoryForTheDriverOrTheFillBufferIsNotEnoughMemory) {
  support::ScratchDir dir;
  // Rounds up to a multiple of 16: 100 bytes would count as (100 + 15) / 16 * 16 = 112. The
  // budgets below are therefore one whole paragraph short or exactly enough.
  const std::size_t driverBytes = (GoodDriver().size() + 15) / 16 * 16;  // memory comes in paragraphs
  const struct {
    std::size_t budget;
    int16_t expected;
  } cases[] = {
      {0, grNoLoadMem},
      {driverBytes - 16, grNoLoadMem},                     // not even the driver
      {driverBytes + kFillBufferBytes - 16, grNoLoadMem},  // the driver, but not the fill buffer
      {driverBytes + kFillBufferBytes, grOk},
  };
  for (const auto& c : cases) {
    script::Options options;
    options.machine.memoryBytes = c.budget;
    script::Begin(script::Script{}, options);
    EXPECT_EQ(Init(), c.expected) << "budget " << c.budget;
    EXPECT_EQ(script::DisplayOpen(), c.expected == grOk) << "budget " << c.budget;
    CloseGraph();
  }
}

TEST(InitGraph, OnlyTheDriversOwnModeAndDriverAreTaken) {
  support::ScratchDir dir;
  script::Begin(script::Script{});
  EXPECT_EQ(Init(0), grInvalidMode) << "the EGA's low-resolution mode is not in this driver";
  EXPECT_EQ(Init(2), grInvalidMode);
  EXPECT_EQ(Init(EGAHi, 7), grNotDetected) << "no Hercules card here";
  EXPECT_FALSE(script::DisplayOpen());

  int16_t driver = 0, mode = 0;  // detection finds the EGA in its high-resolution mode
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, EGAVGA_DRIVER);
  EXPECT_EQ(mode, EGAHi);
}

TEST(InitGraph, TheDriverPathNamesTheFolderOfTheFiles) {
  // The folder itself has no driver, so success can only come from the copy in bgi.
  support::ScratchDir dir(false);
  std::filesystem::create_directory(dir.File("bgi"));
  support::CopyFile(support::BuildDir() + "/EGAVGA.BGI", dir.File("bgi/EGAVGA.BGI"));
  script::Begin(script::Script{});
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "bgi");
  EXPECT_EQ(GraphResult(), grOk);
}

TEST(InitGraph, StartsFromABlackScreenAndTheDefaultState) {
  support::ScratchDir dir;
  script::Begin(script::Script{});
  // Both pages are colored and page 1 is shown beforehand, so the checks below prove that
  // InitGraph itself clears and resets them.
  FillPage(0, 5);
  FillPage(1, 6);
  machine::SetVisiblePage(1);
  ASSERT_EQ(Init(), grOk);
  EXPECT_TRUE(script::DisplayOpen());
  EXPECT_EQ(CountColor(0, 0, 0, 639, 349, 0), 640 * 350);
  EXPECT_EQ(CountColor(0, 0, 0, 639, 349, 1), 640 * 350);
  EXPECT_EQ(machine::video.visiblePage, 0);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 349);
  EXPECT_EQ(GetMaxColor(), 15);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetBkColor(), 0);
  // Starts with values other than the expected ones, so the checks fail if GetFillSettings writes
  // nothing.
  FillSettingsType fill{EmptyFill, 0};
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SolidFill);
  EXPECT_EQ(fill.color, 15);
  EXPECT_EQ(support::ViewportNow(), support::Viewport(0, 0, 639, 349, true));
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(TextWidth("M"), 8) << "the built-in font at size 1";
  EXPECT_EQ(TextHeight("M"), 8);
  PutPixel(3, 4, 9);
  EXPECT_EQ(machine::PixelAt(0, 3, 4), 9) << "drawing goes to page 0";
}

TEST(InitGraph, ASecondSessionForgetsTheFirst) {
  support::ScratchDir dir;
  script::Begin(script::Script{});
  ASSERT_EQ(Init(), grOk);
  SetActivePage(1);
  SetVisualPage(1);
  SetColor(4);
  SetFillStyle(SolidFill, 2);
  SetViewPort(10, 10, 100, 100, false);
  SetTextStyle(SmallFont, HorizDir, 4);
  // Lands on page 1 at (10,10)-(15,15) through the viewport, which is why page 1 is counted after
  // the restart.
  Bar(0, 0, 5, 5);
  CloseGraph();
  EXPECT_FALSE(script::DisplayOpen());

  // There is no script::Begin in between, so the defaults must be restored by CloseGraph or
  // InitGraph and not by a fresh machine.
  ASSERT_EQ(Init(), grOk);
  EXPECT_EQ(GetColor(), 15);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.color, 15);
  ViewPortType view;
  GetViewSettings(view);
  EXPECT_EQ(view.x1, 0);
  EXPECT_EQ(view.x2, 639);
  EXPECT_EQ(machine::video.visiblePage, 0);
  EXPECT_EQ(CountColor(0, 0, 0, 639, 349, 1), 640 * 350) << "the old bar is gone";
  EXPECT_EQ(TextWidth("MM"), 16) << "the built-in font again";
  PutPixel(0, 0, 1);
  EXPECT_EQ(machine::PixelAt(0, 0, 0), 1) << "active page 0 again";
}

}  // namespace
