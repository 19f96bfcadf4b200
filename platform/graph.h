#pragma once
// The BGI-style graphics library: a flat list of functions over the machine's EGA video memory.
// Coordinates are pixels relative to the viewport; colors are EGA palette indices.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Error codes of GraphResult.
inline constexpr int16_t grOk = 0;
inline constexpr int16_t grNoInitGraph = -1;
inline constexpr int16_t grNotDetected = -2;
inline constexpr int16_t grFileNotFound = -3;
inline constexpr int16_t grInvalidDriver = -4;
inline constexpr int16_t grNoLoadMem = -5;
inline constexpr int16_t grNoScanMem = -6;
inline constexpr int16_t grNoFloodMem = -7;
inline constexpr int16_t grFontNotFound = -8;
inline constexpr int16_t grNoFontMem = -9;
inline constexpr int16_t grInvalidMode = -10;
inline constexpr int16_t grError = -11;
inline constexpr int16_t grIOerror = -12;
inline constexpr int16_t grInvalidFont = -13;
inline constexpr int16_t grInvalidFontNum = -14;
inline constexpr int16_t grInvalidVersion = -18;

inline constexpr int16_t EGA = 3;
inline constexpr int16_t EGAVGA_DRIVER = 4;  // the program's request: driver 4, mode 1
inline constexpr int16_t EGAHi = 1;

// The 16 colors of the default EGA palette, by the library's names for them.
inline constexpr int16_t Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
                         LightGray = 7, DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
                         LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;

inline constexpr int16_t SolidFill = 1;
inline constexpr int16_t EmptyFill = 0;
inline constexpr int16_t SolidLn = 0;
inline constexpr int16_t NormWidth = 1;
inline constexpr int16_t CopyPut = 0;
inline constexpr int16_t DefaultFont = 0;
inline constexpr int16_t SmallFont = 2;
inline constexpr int16_t HorizDir = 0;

inline constexpr std::string_view kDriverFileName = "EGAVGA.BGI";
inline constexpr std::string_view kSmallFontFileName = "LITT.CHR";
inline constexpr std::size_t kDriverFileMaxBytes = 15360;
inline constexpr std::size_t kFillBufferBytes = 4096;

struct FillSettingsType {
  int16_t pattern = SolidFill;
  int16_t color = 15;
};

struct ViewPortType {
  int16_t x1 = 0, y1 = 0, x2 = 639, y2 = 349;
  bool clip = true;
};

// Start-up and errors.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view driverPath);
// Folders where the driver and font files are looked for when they are not in the driver path given to
// InitGraph (an empty path is the current directory): where an installed program keeps its own copies.
// None unless set, so a program finds its files only where it was started, as on the original.
void SetSupportFileFolders(std::vector<std::string> folders);
// The folders, in order, where the last InitGraph looked for the driver file without finding it; empty
// when it found one (a file it found but refused included) or has not run.
std::vector<std::string> DriverFileFoldersSearched();
int16_t GraphResult();  // the last error, then 0
std::string GraphErrorMsg(int16_t code);
void CloseGraph();

// Pages and limits.
void SetActivePage(int16_t page);
void SetVisualPage(int16_t page);
int16_t GetMaxX();
int16_t GetMaxY();
int16_t GetMaxColor();

// Colors and styles.
void SetColor(int16_t color);
int16_t GetColor();
int16_t GetBkColor();
void SetFillStyle(int16_t pattern, int16_t color);
void GetFillSettings(FillSettingsType& settings);
void SetLineStyle(int16_t style, uint16_t pattern, int16_t thickness);

// Drawing on the active page, clipped to the viewport when clipping is on, always to the screen.
void PutPixel(int16_t x, int16_t y, int16_t color);
int16_t GetPixel(int16_t x, int16_t y);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FloodFill(int16_t x, int16_t y, int16_t border);

// Image blocks: a 4-byte header (width - 1, height - 1), four bit planes of each row, 2 bytes more.
uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitmap);
void PutImage(int16_t x, int16_t y, const void* bitmap, int16_t op);

// Viewport and current position.
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void GetViewSettings(ViewPortType& viewport);
void MoveTo(int16_t x, int16_t y);
int16_t GetX();
int16_t GetY();

// Text: the small stroked font from LITT.CHR, or the built-in 8 x 8 font.
void SetTextStyle(int16_t font, int16_t direction, uint16_t charSize);
void OutTextXY(int16_t x, int16_t y, std::string_view text);
void OutText(std::string_view text);
int16_t TextWidth(std::string_view text);
int16_t TextHeight(std::string_view text);
