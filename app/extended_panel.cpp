// The texts of extended editing, in the editor's text style, on the black background the start-up left
// there. Each line is short enough to stay clear of the title and the screen's edge in the built-in
// 8 x 8 font too.
#include "app/extended_panel.h"

#include <array>
#include <string_view>

#include "platform/graph.h"

namespace {

struct PanelLine {
  int16_t x, y;
  std::string_view text;
};

// Between the credit lines and the palette.
constexpr PanelLine kHeading = {20, 44, "Extended editing on"};

// Above the grid, right of the title, and below the grid's frame.
constexpr std::array<PanelLine, 4> kInputLines = {{
    {250, 2, "Hold a button to paint.  Shift+press: fill."},
    {250, 12, "Ctrl+drag: rectangle.  Middle button: pick."},
    {250, 329, "Ctrl+Z: undo.  Ctrl+Y, Ctrl+Shift+Z: redo."},
    {250, 339, "Arrow keys: next cell.  Space: press."},
}};

}  // namespace

void DrawExtendedPanel() {
  const int16_t callersColor = GetColor();
  SetColor(Yellow);
  OutTextXY(kHeading.x, kHeading.y, kHeading.text);
  SetColor(White);
  for (const PanelLine& line : kInputLines) OutTextXY(line.x, line.y, line.text);
  SetColor(callersColor);
}
