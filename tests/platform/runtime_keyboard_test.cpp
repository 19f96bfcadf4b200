// The run time's keyboard on the script host: extended keys in two halves, waiting for keys, Ctrl+Break,
// and the idle rule that lets an idle command loop sleep.
#include <gtest/gtest.h>

#include "hosts/headless/script_host.h"
#include "machine/keyboard.h"
#include "platform/runtime.h"

namespace {

struct KeyCase {
  const char* name;
  std::vector<uint8_t> bytes;  // what ReadKeyChar gives, call by call
};

TEST(RuntimeKeyboard, KeysReadAsTheirCharacterOrAsZeroThenTheScanCode) {
  const KeyCase cases[] = {
      {"a", {'a'}},      {"Enter", {13}}, {"Esc", {27}},    {"Backspace", {8}},
      {"F1", {0, 59}},   {"F2", {0, 60}}, {"F3", {0, 61}},  {"F4", {0, 62}},
      {"F12", {0, 134}}, {"Up", {0, 72}}, {"Del", {0, 83}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script::Begin(script::Script().Key(c.name).Key("z"));
    for (const uint8_t expected : c.bytes) {
      EXPECT_TRUE(KeyWaiting());
      EXPECT_EQ(ReadKeyChar(), expected);
    }
    // The second half went with the first: the next key is the next one typed.
    EXPECT_EQ(ReadKeyChar(), 'z');
    EXPECT_FALSE(KeyWaiting());
  }
}

TEST(RuntimeKeyboard, ThePendingScanCodeCountsAsAWaitingKeyWithTheBufferEmpty) {
  script::Begin(script::Script().Key("F3"));
  EXPECT_EQ(ReadKeyChar(), 0);
  EXPECT_EQ(machine::KeysInBuffer(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());  // asking does not consume it
  EXPECT_EQ(ReadKeyChar(), 61);
  EXPECT_FALSE(KeyWaiting());
}

TEST(RuntimeKeyboard, ReadKeyCharWaitsForAKeyTypedLater) {
  script::Begin(script::Script().Wait(1500).Key("q"));
  EXPECT_EQ(ReadKeyChar(), 'q');
  EXPECT_EQ(script::Now(), 1500u);
}

TEST(RuntimeKeyboard, ReadKeyCharWaitsForInputSoAnEndedScriptEndsTheRun) {
  script::Begin(script::Script());
  EXPECT_THROW(ReadKeyChar(), script::ScriptExhausted);
}

TEST(RuntimeKeyboard, ASingleLookAtAnEmptyBufferNeverWaits) {
  script::Begin(script::Script().Wait(1000).Key("k"));
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(script::Now(), 0u);

  // Also right after a key was read: finding a key starts the idle count again.
  script::Begin(script::Script().Key("a").Wait(1000).Key("k"));
  for (int i = 0; i < 20 && !KeyWaiting(); ++i) {
  }
  EXPECT_EQ(ReadKeyChar(), 'a');
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(script::Now(), 0u);
}

TEST(RuntimeKeyboard, AnIdleLoopLetsTimePassInShortWaitsUntilTheKeyComes) {
  script::Begin(script::Script().Wait(1000).Key("k"));
  int calls = 0;
  uint32_t longestStep = 0;
  uint32_t before = script::Now();
  while (!KeyWaiting()) {
    ++calls;
    longestStep = std::max(longestStep, script::Now() - before);
    before = script::Now();
    ASSERT_LT(calls, 100000) << "the idle loop never lets time pass";
  }
  EXPECT_EQ(script::Now(), 1000u);  // woken by the key itself, not late
  EXPECT_LE(longestStep, 100u) << "an idle wait is a bounded slice, ended early by any event";
  EXPECT_EQ(ReadKeyChar(), 'k');
}

TEST(RuntimeKeyboard, AnIdleLoopAtTheEndOfTheScriptWaitsForInput) {
  script::Begin(script::Script());
  EXPECT_FALSE(KeyWaiting());  // once: no wait, so no end of the run
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) KeyWaiting();
      },
      script::ScriptExhausted);
}

TEST(RuntimeKeyboard, AnInputEventTakenInStartsTheIdleCountAgain) {
  script::Begin(script::Script().Wait(50).Move(10, 10).Wait(1000).Key("k"));
  for (int calls = 0; script::Now() < 50; ++calls) {
    ASSERT_FALSE(KeyWaiting());
    ASSERT_LT(calls, 1000) << "the idle loop never lets time pass";
  }
  // The wait that took in the move returned at once; the look after it does not wait again.
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(script::Now(), 50u);
}

void ReadTwoKeys() {
  ReadKeyChar();
  ReadKeyChar();
}

void WriteALine() {
  WriteText("never shown");
  EndLine();
}

void LookForAKey() {
  if (!KeyWaiting()) WriteText("no key waits");
}

TEST(RuntimeKeyboard, CtrlBreakEndsTheProgramWith255AtTheNextKeyReadOrConsoleWrite) {
  for (const auto programMain : {ReadTwoKeys, WriteALine}) {
    script::Begin(script::Script().Key("a").Key("b"));
    machine::RaiseBreak();
    EXPECT_EQ(RunProgram(programMain), kBreakExitCode);
    EXPECT_EQ(script::ConsoleText(), "") << "no report, no text";
    EXPECT_EQ(machine::KeysInBuffer() + static_cast<int>(script::EventsLeft()), 2) << "no key was read";
    EXPECT_FALSE(machine::BreakRaised()) << "the break was acted on";
  }
}

TEST(RuntimeKeyboard, CtrlBreakCountsAsAWaitingKeySoThePollingLoopReadsIt) {
  script::Begin(script::Script());
  machine::RaiseBreak();
  EXPECT_EQ(RunProgram(LookForAKey), 0);
  EXPECT_EQ(script::ConsoleText(), "");
  EXPECT_TRUE(machine::BreakRaised()) << "KeyWaiting only looks";
}

TEST(RuntimeKeyboard, CtrlBreakWinsOverTheSecondHalfOfAnExtendedKey) {
  script::Begin(script::Script().Key("F1"));
  static uint8_t first = 0xFF;
  EXPECT_EQ(RunProgram([] {
              first = ReadKeyChar();
              machine::RaiseBreak();
              ReadKeyChar();
              WriteText("read the scan code");
            }),
            kBreakExitCode);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(script::ConsoleText(), "");
}

TEST(RuntimeKeyboard, AProgramStartsWithoutTheHalfKeyOfTheOneBefore) {
  script::Begin(script::Script().Key("F2").Key("x"));
  EXPECT_EQ(RunProgram([] { ReadKeyChar(); }), 0);
  static uint8_t next = 0;
  EXPECT_EQ(RunProgram([] { next = ReadKeyChar(); }), 0);
  EXPECT_EQ(next, 'x');
}

}  // namespace
