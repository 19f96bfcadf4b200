#pragma once
// The PC speaker: one square-wave tone at a time.

namespace machine {

void SpeakerOn(int hz);
void SpeakerOff();
int SpeakerFrequency();  // 0 while silent

}  // namespace machine
