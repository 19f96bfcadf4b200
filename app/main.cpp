// The editor executable: the program on the host it was linked with.
#include "app/editor.h"
#include "platform/runtime.h"

int main() { return RunProgram(EditorMain); }
