#include "machine/window_host/display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "machine/mouse_driver.h"
#include "machine/program_title.h"
#include "machine/window_host/quiet_stderr.h"

namespace window_host {
namespace {

constexpr int kPreferredWidth = 1280, kPreferredHeight = 960;
// Room left around the window for its frame, title bar and the desktop's panels.
constexpr int kDesktopMarginX = 32, kDesktopMarginY = 64;
constexpr int kMinimumWidth = 320, kMinimumHeight = 240;
constexpr double kFallbackRefreshHz = 60.0;

// As large as fits the desktop comfortably: 1280 x 960 where there is room, else the largest 4:3 size.
void ChooseWindowSize(int& width, int& height) {
  width = kPreferredWidth;
  height = kPreferredHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const int roomWidth = std::max(usable.w - kDesktopMarginX, kMinimumWidth);
  const int roomHeight = std::max(usable.h - kDesktopMarginY, kMinimumHeight);
  if (width <= roomWidth && height <= roomHeight) return;
  const PictureLayout fit = LayoutFor(roomWidth, roomHeight);
  width = fit.width;
  height = fit.height;
}

// Hints for SDL's video, set before it starts; a setting the user makes in the environment still wins.
void HintVideo() {
#if defined(__linux__)
  // Only a desktop is a display here: never take over a bare console, nor pretend with a dummy driver.
  // Elsewhere SDL's own choice is the desktop's, and naming these two would leave it none.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
#endif
  // The window surface straight from the windowing system (X11 shared memory). Left alone, SDL backs it
  // with an OpenGL texture, which on a software GL costs over 100 MB for a 640 x 350 picture.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // An editor left alone is idle: let the screen saver come as it would for any other program.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

}  // namespace

bool Display::Open() {
  HintVideo();
  const QuietStderr quiet;  // X11, Wayland and their libraries chatter on stderr while they start
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int width = 0, height = 0;
  ChooseWindowSize(width, height);
  window_ = SDL_CreateWindow(std::string(kProgramTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);
  NoteDisplayChanged();
  frame_.fill(0);
  wholeWindow_ = true;
  return true;
}

void Display::Close() {
  if (!window_) return;
  if (convert_) SDL_FreeSurface(convert_);
  convert_ = nullptr;
  target_ = nullptr;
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
  Invalidate();
}

void Display::Relayout() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made again by SDL after a resize
  if (convert_) SDL_FreeSurface(convert_);
  convert_ = nullptr;
  target_ = surface;
  if (!surface) return;
  if (surface->format->BytesPerPixel != 4) {
    // A rare 15-, 16- or 24-bit visual: scale into 32 bits and let SDL convert on the way out.
    convert_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    target_ = convert_;
    if (!target_) return;
  }
  for (int i = 0; i < machine::kColorCount; ++i) {
    const uint32_t rgb = machine::kEgaPalette[i];
    colors_[i] = SDL_MapRGB(target_->format, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb));
  }
  layout_ = LayoutFor(target_->w, target_->h);
  columnMap_.resize(layout_.width);
  for (int x = 0; x < layout_.width; ++x)
    columnMap_[x] = SourceIndex(x, layout_.width, machine::kScreenWidth);
  rowMap_.resize(layout_.height);
  for (int y = 0; y < layout_.height; ++y)
    rowMap_[y] = SourceIndex(y, layout_.height, machine::kScreenHeight);
}

void Display::ComposeFrame() {
  const machine::PagePixels& page = machine::video.pages[machine::video.visiblePage & 1];
  next_ = page;
  // The driver's arrow is an overlay: drawn here, over a copy, never into video memory.
  const machine::MouseCursorState cursor = machine::MouseCursor();
  if (cursor.shown) {
    for (int row = 0; row < machine::kArrowHeight && cursor.y + row < machine::kScreenHeight; ++row) {
      const char* dots = machine::kArrowShape[row];
      for (int col = 0; col < machine::kArrowWidth && cursor.x + col < machine::kScreenWidth; ++col) {
        uint8_t& pixel = next_[(cursor.y + row) * machine::kScreenWidth + cursor.x + col];
        if (dots[col] == 'X') pixel = 0;
        if (dots[col] == '#') pixel = 15;
      }
    }
  }
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * machine::kScreenWidth;
    rowChanged_[y] = wholeWindow_ || std::memcmp(&next_[at], &frame_[at], machine::kScreenWidth) != 0;
  }
  frame_ = next_;
}

void Display::ScaleRows(int firstRow, int lastRow) {
  auto* pixels = static_cast<uint8_t*>(target_->pixels);
  for (int y = firstRow; y <= lastRow; ++y) {
    auto* out =
        reinterpret_cast<uint32_t*>(pixels + static_cast<std::size_t>(layout_.top + y) * target_->pitch) +
        layout_.left;
    if (y > firstRow && rowMap_[y] == rowMap_[y - 1]) {
      // Rows showing the same EGA row are copies of the one above.
      std::memcpy(out, reinterpret_cast<const uint8_t*>(out) - target_->pitch,
                  layout_.width * sizeof(uint32_t));
      continue;
    }
    const uint8_t* source = &frame_[static_cast<std::size_t>(rowMap_[y]) * machine::kScreenWidth];
    for (int x = 0; x < layout_.width; ++x) out[x] = colors_[source[columnMap_[x]] & 0x0F];
  }
}

bool Display::Present() {
  if (!window_) return false;
  const bool whole = wholeWindow_;
  if (whole) Relayout();
  if (!target_ || layout_.width <= 0 || layout_.height <= 0) return false;
  ComposeFrame();
  wholeWindow_ = false;

  // Runs of changed EGA rows become bands of window rows, one update rectangle each.
  std::vector<SDL_Rect> bands;
  if (SDL_MUSTLOCK(target_)) SDL_LockSurface(target_);
  if (whole) SDL_FillRect(target_, nullptr, colors_[0]);
  for (int y = 0; y < layout_.height;) {
    if (!rowChanged_[rowMap_[y]]) {
      ++y;
      continue;
    }
    int end = y;
    while (end + 1 < layout_.height && rowChanged_[rowMap_[end + 1]]) ++end;
    ScaleRows(y, end);
    bands.push_back({layout_.left, layout_.top + y, layout_.width, end - y + 1});
    y = end + 1;
  }
  if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
  if (bands.empty() && !whole) return false;

  if (convert_) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (whole) {
      SDL_BlitSurface(convert_, nullptr, surface, nullptr);
    } else {
      for (SDL_Rect band : bands) SDL_BlitSurface(convert_, &band, surface, &band);
    }
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
  }
  return true;
}

}  // namespace window_host
