#include "hosts/window/display.h"

#include <algorithm>
#include <string>

#include "base/program_title.h"
#include "hosts/window/quiet_stderr.h"
#include "hosts/window/remembered_window.h"
#include "hosts/window/video_drivers.h"
#include "hosts/window/window_sizing.h"
#include "machine/mouse_driver.h"

namespace window_host {
namespace {

constexpr double kFallbackRefreshHz = 60.0;

// The size it had when it was last closed, or the largest 4:3 size in about 80% of the desktop.
WindowSize ChooseWindowSize(const WindowSettings& settings) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const WindowSize room{usable.w, usable.h};
  if (settings.size) return FitWindowSize(*settings.size, room);
  return InitialWindowSize(room);
}

// Hints for SDL's video, set before it starts; a setting the user makes in the environment still wins.
void HintVideo() {
  HintVideoDrivers();
  // The window surface straight from the windowing system (X11 shared memory). Left alone, SDL backs it
  // with an OpenGL texture, which on a software GL costs over 100 MB for a 640 x 350 picture.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // An editor left alone is idle: let the screen saver come as it would for any other program.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  // The close button asks first when work would be lost: only a signal is a request to quit at once.
  SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_OVERRIDE);
}

}  // namespace

bool Display::Open() {
  // Read before SDL starts: a word about a damaged settings file must not be quietened with its chatter.
  const WindowSettings& settings = RememberedWindow();
  scaling_ = settings.scaling;
  HintVideo();
  const QuietStderr quiet;  // X11, Wayland and their libraries chatter on stderr while they start
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const WindowSize size = ChooseWindowSize(settings);
  const uint32_t flags = SDL_WINDOW_RESIZABLE | (settings.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(std::string(kProgramTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  NoteDisplayChanged();
  settled_ = false;
  wholeWindow_ = true;
  shownPage_ = -1;
  cursorShown_ = {};
  return true;
}

void Display::Settle() {
  SDL_SetWindowMinimumSize(window_, kMinimumWindow.width, kMinimumWindow.height);
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);  // the driver's arrow stands in for it until the mouse moves
  settled_ = true;
}

void Display::Close() {
  if (!window_) return;
  SaveRememberedWindow();
  target_.Release();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Display::InsidePicture(int wx, int wy) const {
  return wx >= layout_.left && wx < layout_.left + layout_.width && wy >= layout_.top &&
         wy < layout_.top + layout_.height;
}

void Display::NoteDisplayChanged() {
  SDL_DisplayMode mode;
  const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  const bool known = SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) == 0 && mode.refresh_rate > 0;
  refreshUs_ = static_cast<int64_t>(1e6 / (known ? mode.refresh_rate : kFallbackRefreshHz));
}

void Display::ToggleFullScreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  NoteWindowShape(window_);
  Invalidate();
}

bool Display::Relayout() {
  if (!target_.Attach(window_)) return false;
  for (int i = 0; i < machine::kColorCount; ++i) colors_[i] = target_.Map(machine::kEgaPalette[i]);
  layout_ = scaling_ == Scaling::Whole ? WholeMultipleLayoutFor(target_.Width(), target_.Height())
                                       : LayoutFor(target_.Width(), target_.Height());
  if (scaling_ != Scaling::Whole) {
    // Crisp: widened by the largest whole multiple that fits each side, then blended to the size.
    const bool crisp = scaling_ == Scaling::Crisp;
    const int across = crisp ? std::max(1, layout_.width / machine::kScreenWidth) : 1;
    const int down = crisp ? std::max(1, layout_.height / machine::kScreenHeight) : 1;
    smooth_.Prepare(
        layout_, machine::kEgaPalette, [this](uint32_t rgb) { return target_.Map(rgb); }, across, down);
  }
  for (int x = 0; x <= machine::kScreenWidth; ++x) {
    columnStart_[x] = FirstOffsetShowing(x, layout_.width, machine::kScreenWidth);
  }
  for (int y = 0; y <= machine::kScreenHeight; ++y) {
    rowStart_[y] = FirstOffsetShowing(y, layout_.height, machine::kScreenHeight);
  }
  columnWidth_ = layout_.width % machine::kScreenWidth == 0 ? layout_.width / machine::kScreenWidth : 0;
  return layout_.width > 0 && layout_.height > 0;
}

namespace {

// EGA columns x1..x2 - 1 of a row into window pixels `Wide` to a column, from the picture's left edge.
template <int Wide>
void WidenRow(const uint8_t* source, int x1, int x2, const std::array<uint32_t, machine::kColorCount>& colors,
              uint32_t* out) {
  for (int x = x1; x < x2; ++x) {
    const uint32_t color = colors[source[x] & 0x0F];
    for (int i = 0; i < Wide; ++i) out[x * Wide + i] = color;
  }
}

// The pixels under the driver's arrow: the spans of the rows it covers, clipped to the screen.
void AddArrow(const machine::MouseCursorState& cursor, machine::PageSpans& spans) {
  if (!cursor.shown) return;
  const int begin = cursor.x, end = std::min(cursor.x + machine::kArrowWidth, machine::kScreenWidth);
  for (int y = cursor.y; y < std::min(cursor.y + machine::kArrowHeight, machine::kScreenHeight); ++y) {
    machine::RowSpan& span = spans[y];
    span = span.Empty() ? machine::RowSpan{static_cast<int16_t>(begin), static_cast<int16_t>(end)}
                        : machine::RowSpan{std::min<int16_t>(span.begin, static_cast<int16_t>(begin)),
                                           std::max<int16_t>(span.end, static_cast<int16_t>(end))};
  }
}

}  // namespace

const uint8_t* Display::SourceRow(int y, int begin, int end) {
  const uint8_t* row = machine::PageRow(machine::video.visiblePage & 1, y);
  const machine::MouseCursorState& cursor = cursorShown_;
  if (!cursor.shown || y < cursor.y || y >= cursor.y + machine::kArrowHeight || end <= cursor.x ||
      begin >= cursor.x + machine::kArrowWidth) {
    return row;
  }
  // The driver's arrow is an overlay: drawn here, over a copy of the row, never into video memory.
  std::copy(row + begin, row + end, line_.begin() + begin);
  machine::DrawArrowRow(y - cursor.y, cursor.x, line_.data(), begin, end);
  return line_.data();
}

SDL_Rect Display::ScaleArea(int x1, int y1, int x2, int y2) {
  if (scaling_ != Scaling::Whole) {
    return smooth_.Draw(
        x1, y1, x2, y2, [this](int y) { return SourceRow(y, 0, machine::kScreenWidth); },
        [this](int y) { return target_.Row(y); });
  }
  const int left = columnStart_[x1], right = columnStart_[x2];
  for (int y = y1; y < y2; ++y) {
    const int top = rowStart_[y], bottom = rowStart_[y + 1];
    if (top == bottom) continue;  // a window smaller than the screen shows some rows nowhere
    uint32_t* out = target_.Row(layout_.top + top) + layout_.left;
    const uint8_t* source = SourceRow(y, x1, x2);
    // The usual windows are whole multiples of 640 wide: their columns are written without a table.
    switch (columnWidth_) {
      case 1:
        WidenRow<1>(source, x1, x2, colors_, out);
        break;
      case 2:
        WidenRow<2>(source, x1, x2, colors_, out);
        break;
      case 3:
        WidenRow<3>(source, x1, x2, colors_, out);
        break;
      case 4:
        WidenRow<4>(source, x1, x2, colors_, out);
        break;
      default:
        for (int x = x1; x < x2; ++x)
          std::fill(out + columnStart_[x], out + columnStart_[x + 1], colors_[source[x] & 0x0F]);
    }
    // The other window rows that show this EGA row are copies of the first.
    for (int row = top + 1; row < bottom; ++row) {
      std::copy(out + left, out + right, target_.Row(layout_.top + row) + layout_.left + left);
    }
  }
  return {layout_.left + left, layout_.top + rowStart_[y1], right - left, rowStart_[y2] - rowStart_[y1]};
}

void Display::FillBars() {
  // Black on the sides the picture leaves over; the picture itself is drawn over the rest.
  const uint32_t black = colors_[0];
  for (int y = 0; y < target_.Height(); ++y) {
    uint32_t* row = target_.Row(y);
    if (y < layout_.top || y >= layout_.top + layout_.height) {
      std::fill_n(row, target_.Width(), black);
      continue;
    }
    std::fill_n(row, layout_.left, black);
    std::fill(row + layout_.left + layout_.width, row + target_.Width(), black);
  }
}

bool Display::Present() {
  if (!window_) return false;
  const bool sent = SendChanges();
  if (!settled_) Settle();
  return sent;
}

bool Display::SendChanges() {
  if (wholeWindow_ && !Relayout()) return false;
  const int page = machine::video.visiblePage & 1;
  const bool whole = wholeWindow_ || page != shownPage_;
  machine::PageSpans spans = machine::TakeWritten(page);
  const machine::MouseCursorState cursor = machine::MouseCursor();
  const bool cursorMoved = cursor.shown != cursorShown_.shown ||
                           (cursor.shown && (cursor.x != cursorShown_.x || cursor.y != cursorShown_.y));
  if (cursorMoved) {
    AddArrow(cursorShown_, spans);  // where it was, to be drawn without it
    AddArrow(cursor, spans);
  }
  cursorShown_ = cursor;
  shownPage_ = page;
  wholeWindow_ = false;

  rects_.clear();
  target_.Lock();
  if (whole) {
    FillBars();
    ScaleArea(0, 0, machine::kScreenWidth, machine::kScreenHeight);
  } else {
    // Each run of rows with something written becomes one rectangle over the columns written in it.
    for (int y = 0; y < machine::kScreenHeight;) {
      if (spans[y].Empty()) {
        ++y;
        continue;
      }
      int end = y, begin = spans[y].begin, stop = spans[y].end;
      for (; end < machine::kScreenHeight && !spans[end].Empty(); ++end) {
        begin = std::min<int>(begin, spans[end].begin);
        stop = std::max<int>(stop, spans[end].end);
      }
      const SDL_Rect rect = ScaleArea(begin, y, stop, end);
      if (rect.w > 0 && rect.h > 0) rects_.push_back(rect);
      y = end;
    }
  }
  target_.Unlock();
  if (!whole && rects_.empty()) return false;
  return target_.Send(rects_, whole);
}

}  // namespace window_host
