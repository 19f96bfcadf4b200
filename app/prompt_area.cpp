// The prompt area: blanking it between questions and messages.
#include "app/prompt_area.h"

#include "platform/graph.h"

void ClearPromptArea() {
  SetFillStyle(SolidFill, Black);
  Bar(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom);
}
