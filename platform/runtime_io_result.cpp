// The I/O result and the I/O test.
//
// With the test off, a failure only records its code. Like the Pascal run times of the day, every later
// file or console operation then does nothing until TakeIoResult takes the code, so the code taken is
// the one of the first failure, not of an operation that could not run because of it. Turning the test
// back on with a code still pending ends the program at the next operation with that code.
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

namespace {

bool ioChecking = true;
int16_t pendingIoResult = 0;

}  // namespace

namespace runtime {

bool IoBlocked(CodeSite site) {
  if (pendingIoResult == 0) return false;
  if (ioChecking) RunTimeErrorAt(pendingIoResult, site);
  return true;
}

void IoFailed(int16_t code, CodeSite site) {
  pendingIoResult = code;
  if (ioChecking) RunTimeErrorAt(code, site);
}

void ResetIoState() {
  ioChecking = true;
  pendingIoResult = 0;
}

}  // namespace runtime

void SetIoChecking(bool on) {
  ioChecking = on;
}

bool IoChecking() {
  return ioChecking;
}

int16_t TakeIoResult() {
  const int16_t code = pendingIoResult;
  pendingIoResult = 0;
  return code;
}
