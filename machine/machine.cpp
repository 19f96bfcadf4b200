/*
 * Resets the devices through their own functions, so that no key, tone or pending break of an
 * earlier run reaches the next.
 */
#include "machine/machine.h"

#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/mouse_driver.h"
#include "machine/speaker.h"
#include "machine/video.h"

namespace machine {
namespace {

bool unsavedWork = false;

}  // namespace

void PowerOn(const Config& config) {
  ClearVideo();
  ClearKeyboard();
  ClearBreak();
  SetShiftFlags(0);
  TakeControlLetters(false);
  ResetMouseHardware(config.mouseDriverInstalled);
  SpeakerOff();
  // Frees earlier blocks; pointers into them dangle.
  ResetMemory(config.memoryBytes);
  unsavedWork = false;
}

void SetUnsavedWork(bool unsaved) {
  unsavedWork = unsaved;
}
bool UnsavedWork() {
  return unsavedWork;
}

}  // namespace machine
