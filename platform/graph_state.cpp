// Start-up and shutdown, pages, colors, styles, the viewport and the current position.
#include "platform/graph_state.h"

#include <algorithm>

#include "base/graph_file_formats.h"
#include "machine/host.h"
#include "machine/memory.h"
#include "platform/graph.h"

namespace graph_detail {

GraphState graph;

Rect ClipRect() {
  const Rect screen{0, 0, graph.mode.width - 1, graph.mode.height - 1};
  if (!graph.viewport.clip) return screen;
  return Intersect(screen, {graph.viewport.x1, graph.viewport.y1, graph.viewport.x2, graph.viewport.y2});
}

std::string SupportFilePath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

uint8_t FillColor() {
  return graph.fill.pattern == EmptyFill ? ColorIndex(graph.bkColor) : ColorIndex(graph.fill.color);
}

namespace {

// Everything InitGraph promises after a success, and nothing of the previous session.
void ResetToDefaults(const ModeInfo& mode, std::string searchDir) {
  GraphState fresh;
  fresh.mode = mode;
  fresh.searchDir = std::move(searchDir);
  fresh.color = static_cast<int16_t>(mode.colors - 1);
  fresh.fill = {SolidFill, static_cast<int16_t>(mode.colors - 1)};
  fresh.viewport = {0, 0, static_cast<int16_t>(mode.width - 1), static_cast<int16_t>(mode.height - 1), true};
  graph = std::move(fresh);
}

int16_t Fail(int16_t& driver, int16_t code) {
  graph.initialised = false;
  graph.error = code;
  driver = code;  // as the original library does: the driver variable tells the failure too
  return code;
}

}  // namespace

}  // namespace graph_detail

using namespace graph_detail;

void InitGraph(int16_t& driver, int16_t& mode, std::string_view driverPath) {
  if (graph.initialised) CloseGraph();
  // Detection can only find the EGA of this machine, in its high-resolution mode.
  if (driver == 0) {
    driver = EGAVGA_DRIVER;
    mode = EGAHi;
  }
  if (driver != EGAVGA_DRIVER && driver != EGA) {
    Fail(driver, grNotDetected);
    return;
  }
  const std::string searchDir(driverPath);
  graph.searchDir = searchDir;

  std::vector<uint8_t> driverBytes;
  std::vector<std::string> searched;
  const FileRead driverRead = FindSupportFile(kDriverFileName, graph_files::kDriverMagic, kDriverFileMaxBytes,
                                              driverBytes, &searched);
  NoteDriverSearch(driverRead == FileRead::Missing ? std::move(searched) : std::vector<std::string>{});
  switch (driverRead) {
    case FileRead::Ok:
      break;
    case FileRead::Missing:
      Fail(driver, grFileNotFound);
      return;
    default:
      Fail(driver, grInvalidDriver);
      return;
  }
  ModeInfo info;
  if (int16_t code = ParseDriver(driverBytes, mode, info); code != grOk) {
    Fail(driver, code);
    return;
  }
  if (!host::OpenDisplay()) {
    Fail(driver, grNotDetected);
    return;
  }
  // The driver and the flood-fill buffer take conventional memory, as the original's heap blocks did.
  // This library keeps its own copy of what it read, so nothing points into a block once the machine is
  // switched on again. Blocks are never given back: a second InitGraph takes them anew.
  if (!machine::AllocateMemory(driverBytes.size()) || !machine::AllocateMemory(kFillBufferBytes)) {
    host::CloseDisplay();
    Fail(driver, grNoLoadMem);
    return;
  }

  ResetToDefaults(info, searchDir);
  machine::ClearVideo();  // both pages black, page 0 shown
  graph.initialised = true;
}

void CloseGraph() {
  if (!graph.initialised) return;
  host::CloseDisplay();
  graph.initialised = false;
  graph.smallFontTried = false;
  graph.smallFont = {};
  graph.text = {};  // the stroked font is gone with its session; measuring falls back to the built-in one
}

void SetActivePage(int16_t page) {
  if (!RequireGraphics()) return;
  if (page < 0 || page >= graph.mode.pages) return RecordError(grError);
  graph.activePage = page;
}

void SetVisualPage(int16_t page) {
  if (!RequireGraphics()) return;
  if (page < 0 || page >= graph.mode.pages) return RecordError(grError);
  graph.visualPage = page;
  machine::SetVisiblePage(page);
}

int16_t GetMaxX() {
  return static_cast<int16_t>(graph.mode.width - 1);
}
int16_t GetMaxY() {
  return static_cast<int16_t>(graph.mode.height - 1);
}
int16_t GetMaxColor() {
  return static_cast<int16_t>(graph.mode.colors - 1);
}

void SetColor(int16_t color) {
  graph.color = static_cast<int16_t>(color & GetMaxColor());
}
int16_t GetColor() {
  return graph.color;
}
int16_t GetBkColor() {
  return graph.bkColor;
}

// Only the empty and the solid pattern are drawn; the editor fills solid throughout.
void SetFillStyle(int16_t pattern, int16_t color) {
  if (pattern != EmptyFill && pattern != SolidFill) return RecordError(grError);
  graph.fill = {pattern, static_cast<int16_t>(color & GetMaxColor())};
}

void GetFillSettings(FillSettingsType& settings) {
  settings = graph.fill;
}

// Lines are always solid and one pixel wide; thickness 0 counts as the normal width.
void SetLineStyle(int16_t style, uint16_t pattern, int16_t thickness) {
  if (style != SolidLn || thickness > NormWidth) return RecordError(grError);
  graph.lineStyle = style;
  graph.linePattern = pattern;
  graph.lineThickness = NormWidth;
}

void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x1 > x2 || y1 > y2) return RecordError(grError);
  graph.viewport = {x1, y1, x2, y2, clip};
  graph.cpX = 0;
  graph.cpY = 0;
}

void GetViewSettings(ViewPortType& viewport) {
  viewport = graph.viewport;
}

void MoveTo(int16_t x, int16_t y) {
  graph.cpX = x;
  graph.cpY = y;
}

int16_t GetX() {
  return graph.cpX;
}
int16_t GetY() {
  return graph.cpY;
}
