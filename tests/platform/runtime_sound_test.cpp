// The speaker and Delay on the script host's virtual clock.
#include <gtest/gtest.h>

#include "hosts/headless/script_host.h"
#include "machine/keyboard.h"
#include "machine/speaker.h"
#include "platform/runtime.h"

namespace {

TEST(RuntimeSound, ABeepIsOneToneOfItsFrequencyAndLength) {
  script::Begin(script::Script());
  Sound(220);
  EXPECT_EQ(machine::SpeakerFrequency(), 220);
  Delay(220);
  NoSound();
  EXPECT_EQ(machine::SpeakerFrequency(), 0);
  Delay(3000);
  Sound(440);
  Delay(200);
  Sound(0);  // no tone at all, not a fault
  ASSERT_EQ(script::Tones().size(), 2u);
  EXPECT_EQ(script::Tones()[0].startMs, 0u);
  EXPECT_EQ(script::Tones()[0].hz, 220);
  EXPECT_EQ(script::Tones()[0].durationMs, 220u);
  EXPECT_EQ(script::Tones()[1].startMs, 3220u);
  EXPECT_EQ(script::Tones()[1].hz, 440);
  EXPECT_EQ(script::Tones()[1].durationMs, 200u);
}

TEST(RuntimeDelay, WaitsExactlyItsTimeWithOrWithoutEventsToCome) {
  script::Begin(script::Script().Wait(100).Move(5, 5).Wait(50).Move(6, 6).Wait(10000).Key("a"));
  Delay(0);
  EXPECT_EQ(script::Now(), 0u);
  Delay(3000);  // events on the way do not end it early
  EXPECT_EQ(script::Now(), 3000u);

  script::Begin(script::Script());  // nothing left: a delay is no wait for input
  Delay(65535);
  EXPECT_EQ(script::Now(), 65535u);
}

TEST(RuntimeDelay, KeysTypedDuringADelayStayBufferedForLaterReads) {
  script::Begin(script::Script().Wait(500).Key("F1").Wait(500).Text("ok").Wait(5000).Key("z"));
  Delay(3000);
  EXPECT_EQ(script::Now(), 3000u);
  EXPECT_EQ(machine::KeysInBuffer(), 3) << "taken in while the delay ran";
  const uint8_t expected[] = {0, 59, 'o', 'k'};
  for (const uint8_t byte : expected) EXPECT_EQ(ReadKeyChar(), byte);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(script::Now(), 3000u);
}

}  // namespace
