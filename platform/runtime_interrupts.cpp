// Software interrupts as the program raises them. Only int 33h, the mouse driver, is served; a vector
// without a handler does nothing, as an interrupt pointing at an IRET would.
#include "machine/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

void Intr(uint8_t vector, machine::Registers& regs) {
  if (vector != machine::kMouseDriverVector) return;
  // The driver answers about the mouse as it is now: moves and presses waiting at the host come first.
  runtime::PumpHost();
  machine::MouseDriverInterrupt(regs);
}
