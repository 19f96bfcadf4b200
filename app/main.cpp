// The editor executable: the machine switched on, then the program on the host it was linked with.
#include "app/editor.h"
#include "machine/machine.h"
#include "platform/runtime.h"

int main() {
  machine::PowerOn();
  return RunProgram(EditorMain);
}
