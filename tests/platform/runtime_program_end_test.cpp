// The program's end: exit codes, the run-time error report with the I/O test on, console failures and
// memory that runs out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hosts/headless/script_run.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"

namespace {

// Checks how a program run by RunProgram ends: by returning, by EndProgram, by a run-time error or
// by the script host's exception. ExitCodeOf runs a body with the I/O test on and notes in
// ranPastTheFailure whether the body came back. The tests then compare the exit code with the
// console text, which holds a report line only after a run-time error.
std::function<void()> programBody;
bool ranPastTheFailure = false;

// Runs body as a program, with the I/O test as a program starts: on.
int ExitCodeOf(std::function<void()> body) {
  programBody = std::move(body);
  ranPastTheFailure = false;
  return RunProgram([] {
    programBody();
    ranPastTheFailure = true;
  });
}

class RuntimeProgramEnd : public ::testing::Test {
 protected:
  // Uses options_ as it stands before the test body, so a test that changes the options has to
  // call Begin again.
  void SetUp() override { script::Begin(script::Script(), options_); }

  script::Options options_;
  support::ScratchDir dir_{false};
};

TEST_F(RuntimeProgramEnd, AProgramEndsWithZeroOrTheCodeItGaveAndNothingAfterwardRuns) {
  EXPECT_EQ(ExitCodeOf([] {}), 0);
  EXPECT_TRUE(ranPastTheFailure);
  for (const int code : {0, 1, 7, 255}) {
    EXPECT_EQ(ExitCodeOf([code] { EndProgram(code); }), code);
    // EndProgram does not return to the body, so the line that sets the flag is never reached.
    EXPECT_FALSE(ranPastTheFailure);
  }
  EXPECT_TRUE(script::ConsoleLines().empty()) << "an ordinary end writes no report";
}

// "Runtime error NNN at SSSS:OOOO.": the code in three decimal digits, the place in upper-case hex.
// Gives the code, or -1 when the line is not a report.
int ReportedCode(const std::string& line) {
  // The letters d and h stand for a decimal and a hex digit; every other character must match
  // itself. That works because the fixed words contain neither letter.
  const std::string pattern = "Runtime error ddd at hhhh:hhhh.";
  if (line.size() != pattern.size()) return -1;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool fits = pattern[i] == 'd'   ? (c >= '0' && c <= '9')
                      : pattern[i] == 'h' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                                          : c == pattern[i];
    if (!fits) return -1;
  }
  // "Runtime error " is 14 characters long, so the three digits start at index 14, and "002" gives
  // 2.
  return std::stoi(line.substr(14, 3));
}

struct Failure {
  const char* what;
  std::function<void()> body;
  int16_t code;
};

// Each entry fails in a different operation, which the test of distinct places relies on. The
// bodies must also fail the same way when run twice in one folder, so none may depend on a file
// being new.
std::vector<Failure> Failures() {
  return {
      {"missing file",
       [] {
         FileHandle f;
         OpenExisting(f, "missing.trk", 1);
       },
       kIoFileNotFound},
      {"missing folder",
       [] {
         FileHandle f;
         CreateEmpty(f, "no/such.trk", 1);
       },
       kIoPathNotFound},
      {"read past the end",
       [] {
         FileHandle f;
         uint8_t byte = 0;
         CreateEmpty(f, "empty.trk", 1);
         ReadRecord(f, &byte);
       },
       kIoReadPastEnd},
      {"not open",
       [] {
         FileHandle f;
         CloseFile(f);
       },
       kIoFileNotOpen},
      {"out of memory",
       [] {
         for (int i = 0; i < 10; ++i) AllocateBlock(60000);
       },
       kHeapOverflow},
      {"the program's own", [] { RunTimeError(42); }, 42},
  };
}

TEST_F(RuntimeProgramEnd, AFailureWithTheIoTestOnEndsAtOnceWithTheReportLineAndTheCode) {
  std::set<std::string> locations;
  for (const auto& failure : Failures()) {
    SCOPED_TRACE(failure.what);
    // A fresh start for each failure, so the console holds this program's report alone.
    script::Begin(script::Script(), options_);
    EXPECT_EQ(ExitCodeOf(failure.body), failure.code);
    EXPECT_FALSE(ranPastTheFailure);
    ASSERT_EQ(script::ConsoleLines().size(), 1u);
    const std::string line = script::ConsoleLines()[0];
    EXPECT_EQ(ReportedCode(line), failure.code) << line;
    EXPECT_EQ(script::ConsoleText(), line + "\n") << "a whole line";
    // The last ten characters are the place with its full stop, as in "hhhh:hhhh.".
    locations.insert(line.substr(line.size() - 10));

    // The location names the operation: the same failure reports the same place every time.
    script::Begin(script::Script(), options_);
    ExitCodeOf(failure.body);
    ASSERT_EQ(script::ConsoleLines().size(), 1u);
    EXPECT_EQ(script::ConsoleLines()[0], line);
  }
  // A set drops duplicates, so equal sizes mean that no two failures reported the same place.
  EXPECT_EQ(locations.size(), Failures().size()) << "each operation has a place of its own";
}

TEST_F(RuntimeProgramEnd, TheReportStandsOnALineOfItsOwn) {
  EXPECT_EQ(ExitCodeOf([] {
              WriteText("half a line");
              FileHandle f;
              OpenExisting(f, "missing.trk", 1);
            }),
            kIoFileNotFound);
  // The text was left without a line end, so the report has to end that line first; otherwise both
  // would stand on one line.
  ASSERT_EQ(script::ConsoleLines().size(), 2u);
  EXPECT_EQ(script::ConsoleLines()[0], "half a line");
  EXPECT_EQ(script::ConsoleLines()[1].rfind("Runtime error 002 at ", 0), 0u);
}

TEST_F(RuntimeProgramEnd, ConsoleLinesGoOutAsWritten) {
  EXPECT_EQ(ExitCodeOf([] {
              WriteText("Thank you for using ");
              WriteText("Brekko Terrain Editor.");
              EndLine();
              EndLine();
              WriteText("last");
              EndLine();
            }),
            0);
  EXPECT_EQ(script::ConsoleText(), "Thank you for using Brekko Terrain Editor.\n\nlast\n");
}

TEST_F(RuntimeProgramEnd, AFailedConsoleWriteIsAnIoErrorLikeAnyOther) {
  script::FailConsoleWrites(true);
  EXPECT_EQ(ExitCodeOf([] { WriteText("lost"); }), kIoDiskFull);
  EXPECT_EQ(ExitCodeOf([] { EndLine(); }), kIoDiskFull);
  // The report goes to the same failing console, so it is lost too and only the exit code tells of
  // the failure.
  EXPECT_EQ(script::ConsoleText(), "");

  // With the test off the code waits to be taken, and the console writes nothing meanwhile.
  static int16_t taken = -1;
  EXPECT_EQ(ExitCodeOf([] {
              SetIoChecking(false);
              WriteText("lost");
              script::FailConsoleWrites(false);
              // The console works again here, but the code of the lost write is still pending, so
              // this text is dropped. Once the code is taken, "shown" goes out.
              WriteText("skipped");
              taken = TakeIoResult();
              WriteText("shown");
            }),
            0);
  EXPECT_EQ(taken, kIoDiskFull);
  EXPECT_EQ(script::ConsoleText(), "shown");
}

TEST_F(RuntimeProgramEnd, TheIoTestTurnedBackOnEndsWithTheCodeStillPending) {
  static bool checkingWhenFailed = true;
  EXPECT_EQ(ExitCodeOf([] {
              FileHandle f;
              SetIoChecking(false);
              OpenExisting(f, "missing.trk", 1);
              checkingWhenFailed = IoChecking();
              // The missing file's code was never taken. With the test on again it ends the
              // program before the create makes its file.
              SetIoChecking(true);
              CreateEmpty(f, "made.trk", 1);
            }),
            kIoFileNotFound);
  EXPECT_FALSE(checkingWhenFailed);
  EXPECT_FALSE(std::filesystem::exists("made.trk"));
}

TEST_F(RuntimeProgramEnd, EachProgramStartsWithTheIoTestOnAndNoCodePending) {
  EXPECT_EQ(ExitCodeOf([] {
              FileHandle f;
              SetIoChecking(false);
              // Ends with the test off and a code pending, the two things the next program must
              // not inherit.
              OpenExisting(f, "missing.trk", 1);
            }),
            0);
  static bool checking = false;
  static int16_t pending = -1;
  EXPECT_EQ(ExitCodeOf([] {
              checking = IoChecking();
              pending = TakeIoResult();
            }),
            0);
  EXPECT_TRUE(checking);
  EXPECT_EQ(pending, 0);
}

TEST_F(RuntimeProgramEnd, MemoryBlocksComeFromTheMachinesBudget) {
  options_.machine.memoryBytes = 1024;
  // SetUp already started the host with the default memory, so the smaller budget needs a new
  // start.
  script::Begin(script::Script(), options_);
  static void* first = nullptr;
  // Starts as something other than null, so the null checked below must have come from
  // TryAllocateBlock.
  static void* refused = reinterpret_cast<void*>(1);
  EXPECT_EQ(ExitCodeOf([] {
              first = AllocateBlock(600);
              // The first block leaves at most 424 of the 1024 bytes, so neither later request
              // fits. This one returns null and the program goes on; AllocateBlock ends it with
              // 203.
              refused = TryAllocateBlock(600);
              AllocateBlock(600);
            }),
            kHeapOverflow);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(refused, nullptr) << "the caller that reports it itself gets no block";
  ASSERT_EQ(script::ConsoleLines().size(), 1u);
  EXPECT_EQ(script::ConsoleLines()[0].rfind("Runtime error 203 at ", 0), 0u);
}

TEST_F(RuntimeProgramEnd, TheEndOfTheScriptPassesThroughToTheScriptHost) {
  EXPECT_THROW(ExitCodeOf([] { ReadKeyChar(); }), script::ScriptExhausted);
  // One key for two reads: the second finds the script at its end, and script::Run reports that in
  // its outcome instead of throwing.
  const auto outcome = script::Run(
      [] {
        ReadKeyChar();
        ReadKeyChar();
      },
      script::Script().Key("a"));
  EXPECT_TRUE(outcome.scriptExhausted);
}

using RuntimeProgramEndDeathTest = RuntimeProgramEnd;

TEST_F(RuntimeProgramEndDeathTest, OutsideAnyProgramTheProcessEndsWithTheCode) {
  // Also after a program left RunProgram by the end of its script: no program is running then.
  EXPECT_THROW(ExitCodeOf([] { ReadKeyChar(); }), script::ScriptExhausted);
  // The call runs in a child process, so the test itself survives the exit.
  EXPECT_EXIT(EndProgram(9), ::testing::ExitedWithCode(9), "");
  EXPECT_EXIT(RunTimeError(kIoDiskFull), ::testing::ExitedWithCode(kIoDiskFull), "");
}

}  // namespace
