// Telling the machine whether the program holds work that ending now would lose.
#include "machine/machine.h"
#include "platform/runtime.h"

void SetUnsavedWork(bool unsaved) {
  machine::SetUnsavedWork(unsaved);
}
