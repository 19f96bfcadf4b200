/*
 * Checks the scripted host, which feeds timed key and mouse events to the machine instead of a
 * real user. A script comes from parsed text or from chained builder calls, and its waits only
 * move the time stamped on later events. script::Begin installs a script and must come before the
 * host:: calls, since host::Poll and host::Wait work on that shared script and clock. Poll
 * delivers what is due now, while Wait moves the clock forward, and the results are read back
 * through the machine's keyboard and mouse.
 */
#include "hosts/headless/script_host.h"

#include <gtest/gtest.h>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

namespace {

using script::Button;
using script::Script;

TEST(Script, ParsesEveryKindOfEventWithItsTime) {
  std::string error;
  const auto parsed = Script::Parse(
      "# a comment\nkey F2\ntext a b\nwait 250\nmove 201 26\nclick left\npress right\nrelease right\n",
      &error);
  ASSERT_TRUE(parsed) << error;
  const auto& events = parsed->Events();
  // Seven lines make nine events: "text a b" gives three keys, with the space as one of them,
  // "click" gives a press and a release, and "wait" gives none, only moving the later events to
  // 250 ms.
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0].key, (machine::KeyStroke{0, 60}));
  EXPECT_EQ(events[2].key.character, ' ');
  EXPECT_EQ(events[3].atMs, 0u);
  EXPECT_EQ(events[4].kind, script::Event::Kind::Move);
  EXPECT_EQ(events[4].atMs, 250u);
  EXPECT_EQ(events[5].kind, script::Event::Kind::ButtonDown);
  EXPECT_EQ(events[8].button, 1);
}

TEST(Script, RejectsWhatIsNotAScriptNamingTheLine) {
  const char* bad[] = {"key F99", "move 1", "click middle", "wait -4", "jump 3", "move a b"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(Script::Parse(std::string("wait 1\n") + text, &error)) << text;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

TEST(Script, TimeStopsAtTheLastMillisecondTheClockCanName) {
  // Two long waits would otherwise wrap round to an early time: a script of 49 days would pass as one
  // that is over at once.
  const Script script = Script().Wait(UINT32_MAX).Wait(2).Key("a");
  EXPECT_EQ(script.EndMs(), UINT32_MAX);
  EXPECT_EQ(script.Events().back().atMs, UINT32_MAX);
}

TEST(ScriptHost, DeliversEventsWhenTheirTimeComes) {
  script::Begin(Script().Key("a").Wait(100).Move(5, 6).Key("b"));
  EXPECT_TRUE(host::Poll());
  EXPECT_EQ(machine::KeysInBuffer(), 1);
  EXPECT_FALSE(host::Poll()) << "the rest is 100 ms away";
  EXPECT_TRUE(host::Wait(1000, host::WaitReason::Input));
  EXPECT_EQ(script::Now(), 100u) << "a wait ends when the next event comes";
  // The move and "b" are both due at 100 ms and arrive together; "a" is still there because
  // nothing popped it.
  EXPECT_EQ(machine::KeysInBuffer(), 2);
  EXPECT_EQ(machine::MouseCursor().x, 5);
}

TEST(ScriptHost, TimeWaitsPassWithoutEventsAndInputWaitsEndTheScript) {
  script::Begin(Script().Wait(5000).Key("a"));
  EXPECT_FALSE(host::Wait(3000, host::WaitReason::Time));
  EXPECT_EQ(script::Now(), 3000u);
  // Only 2000 of the 3000 ms pass: the key at 5000 cuts the wait short, and true reports that an
  // event came.
  EXPECT_TRUE(host::Wait(3000, host::WaitReason::Time));
  EXPECT_EQ(script::Now(), 5000u);
  EXPECT_FALSE(host::Wait(100, host::WaitReason::Time));
  EXPECT_EQ(script::Now(), 5100u) << "time goes on after the script";
  // With no event left, a wait for input could never end, so it throws where a wait for time just
  // runs on.
  EXPECT_THROW(host::Wait(100, host::WaitReason::Input), script::ScriptExhausted);
}

TEST(ScriptHost, TheClockRunsOnPastFortyNineDays) {
  // The millisecond counter wraps round as a PC's did, but the script's time never runs backwards: a
  // key at the counter's last millisecond still comes, after 65,539 waits of 65,534 ms.
  script::Begin(Script().Wait(UINT32_MAX).Key("a"));
  int waits = 0;
  // 65,538 full waits reach 4,294,967,292, and the next ends 3 ms later at the key. The limit of
  // 70,000 stops the loop if the key never comes.
  while (!machine::KeyInBuffer() && waits < 70000) {
    host::Wait(65534, host::WaitReason::Time);
    ++waits;
  }
  EXPECT_TRUE(machine::KeyInBuffer()) << "after " << waits << " waits the clock stood at " << script::Now();
  EXPECT_EQ(script::Now(), UINT32_MAX);
  const uint32_t before = host::NowMs();
  host::Wait(100, host::WaitReason::Time);
  // Unsigned subtraction is modulo 2^32, so going from 4,294,967,295 to 99 still counts as 100.
  EXPECT_EQ(static_cast<uint32_t>(host::NowMs() - before), 100u) << "a wait across the wrap lasts as long";
}

TEST(ScriptHost, KeysWaitForRoomInTheKeyboardBuffer) {
  script::Begin(Script().Text("abcdefghijklmnopqrst"));
  host::Poll();
  EXPECT_EQ(machine::KeysInBuffer(), machine::kKeyboardBufferCapacity);
  // Twenty letters less the fifteen that fit; each key popped makes room for one more at the next
  // poll.
  EXPECT_EQ(script::EventsLeft(), 5u);
  // A wait for time still passes while the held keys wait for room.
  EXPECT_FALSE(host::Wait(200, host::WaitReason::Time));
  EXPECT_EQ(script::Now(), 200u);
  machine::PopKey();
  host::Poll();
  EXPECT_EQ(script::EventsLeft(), 4u);
}

TEST(ScriptHost, RecordsConsoleLinesAndTones) {
  script::Begin(Script());
  host::WriteConsole("Thank you");
  host::WriteConsole(" for using\nsecond");
  // Only a newline ends a line, so text written in pieces joins up, and the last line counts even
  // without one.
  EXPECT_EQ(script::ConsoleLines(), (std::vector<std::string>{"Thank you for using", "second"}));
  host::SpeakerChanged(220);
  host::Wait(220, host::WaitReason::Time);
  // A frequency of 0 ends the tone, and its length is the script time between the two calls.
  host::SpeakerChanged(0);
  ASSERT_EQ(script::Tones().size(), 1u);
  EXPECT_EQ(script::Tones()[0].hz, 220);
  EXPECT_EQ(script::Tones()[0].durationMs, 220u);
  script::FailConsoleWrites(true);
  EXPECT_FALSE(host::WriteConsole("lost"));
}

TEST(ScriptHost, DisplayCanBeAbsent) {
  script::Options noDisplay;
  noDisplay.display = false;
  script::Begin(Script(), noDisplay);
  EXPECT_FALSE(host::OpenDisplay());
  script::Begin(Script());
  EXPECT_TRUE(host::OpenDisplay());
}

}  // namespace
