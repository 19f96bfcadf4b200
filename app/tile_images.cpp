// The 19 terrain tile pictures: drawn once from a fixed recipe on the hidden page 1 and captured as image
// blocks, so that every tile on the screen is a copy of one block.
#include "app/tile_images.h"

#include <array>

#include "platform/graph.h"
#include "platform/runtime.h"

std::array<TileImageEntry, kTileCount> TileImageTable;

namespace {

// The tile area on page 1: every picture is drawn and captured there.
constexpr int16_t kAreaRight = kTileWidth - 1, kAreaBottom = kTileHeight - 1;

struct Rect {
  int16_t x1, y1, x2, y2;
};

struct SolidBar {
  int16_t color;
  Rect rect;
};

struct Segment {
  int16_t x1, y1, x2, y2;
};

// A right-angled triangle closed by three lines and filled from a seed inside it.
struct Outline {
  int16_t color;
  std::array<Segment, 3> lines;
  int16_t seedX, seedY;
};

struct TileRecipe {
  TileId tile;
  int barCount;
  std::array<SolidBar, 2> bars;  // the background: drawn first
  int outlineCount;
  std::array<Outline, 2> outlines;
  // Tiles 3, 4 and 5 draw their outlines with the blue set for tile 2, without setting it again.
  bool keepsLineColor;
};

constexpr Rect kArea{0, 0, kAreaRight, kAreaBottom};
constexpr SolidBar kGreenBar{Green, kArea};
constexpr SolidBar kLightGreenBar{LightGreen, kArea};
constexpr SolidBar kNoBar{Black, kArea};
constexpr Outline kNoOutline{Black, {}, 0, 0};

// In build order. A background drawn "right after the previous capture" is the first thing drawn for
// the next tile, so each row carries its own background.
// clang-format off
constexpr std::array<TileRecipe, kTileCount> kRecipes = {{
    {0, 1, {kGreenBar, kNoBar}, 0, {kNoOutline, kNoOutline}, false},
    // Blue reaches one pixel past the area on every side; only the area is captured.
    {1, 1, {SolidBar{Blue, {-1, -1, 12, 9}}, kNoBar}, 0, {kNoOutline, kNoOutline}, false},
    {2, 1, {kGreenBar, kNoBar}, 1, {Outline{Blue, {{{0, 0, 0, 8}, {0, 8, 11, 8}, {11, 8, 0, 0}}}, 5, 7}, kNoOutline},
     false},
    {3, 1, {kGreenBar, kNoBar}, 1, {Outline{Blue, {{{11, 0, 0, 8}, {0, 8, 11, 8}, {11, 8, 11, 0}}}, 10, 7}, kNoOutline},
     true},
    {4, 1, {kGreenBar, kNoBar}, 1, {Outline{Blue, {{{0, 0, 11, 8}, {11, 8, 11, 0}, {0, 0, 11, 0}}}, 10, 1}, kNoOutline},
     true},
    {5, 1, {kGreenBar, kNoBar}, 1, {Outline{Blue, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1}, kNoOutline},
     true},
    {6, 1, {kLightGreenBar, kNoBar}, 0, {kNoOutline, kNoOutline}, false},
    {7, 2, {SolidBar{LightGray, {0, 0, 11, 4}}, SolidBar{DarkGray, {0, 5, 11, 8}}}, 0, {kNoOutline, kNoOutline}, false},
    {8, 2, {SolidBar{LightGray, {0, 0, 5, 8}}, SolidBar{DarkGray, {6, 0, 11, 8}}}, 0, {kNoOutline, kNoOutline}, false},
    {9, 2, {SolidBar{LightGray, {0, 4, 11, 8}}, SolidBar{DarkGray, {0, 0, 11, 3}}}, 0, {kNoOutline, kNoOutline}, false},
    {10, 2, {SolidBar{LightGray, {6, 0, 11, 8}}, SolidBar{DarkGray, {0, 0, 5, 8}}}, 0, {kNoOutline, kNoOutline}, false},
    {11, 1, {kGreenBar, kNoBar}, 2,
     {Outline{DarkGray, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1},
      Outline{LightGray, {{{0, 0, 5, 0}, {0, 0, 0, 4}, {0, 4, 5, 0}}}, 1, 1}},
     false},
    {17, 1, {kLightGreenBar, kNoBar}, 2,
     {Outline{LightGray, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1},
      Outline{DarkGray, {{{0, 0, 3, 0}, {0, 0, 0, 2}, {0, 2, 3, 0}}}, 1, 1}},
     false},
    {12, 1, {kGreenBar, kNoBar}, 2,
     {Outline{DarkGray, {{{0, 0, 0, 8}, {0, 8, 11, 8}, {11, 8, 0, 0}}}, 1, 7},
      Outline{LightGray, {{{0, 8, 5, 8}, {0, 8, 0, 4}, {0, 4, 5, 8}}}, 1, 7}},
     false},
    {18, 1, {kLightGreenBar, kNoBar}, 2,
     {Outline{LightGray, {{{0, 0, 0, 8}, {0, 8, 11, 8}, {11, 8, 0, 0}}}, 1, 7},
      Outline{DarkGray, {{{0, 8, 3, 8}, {0, 8, 0, 6}, {0, 6, 3, 8}}}, 1, 7}},
     false},
    {13, 1, {kGreenBar, kNoBar}, 2,
     {Outline{DarkGray, {{{0, 8, 11, 8}, {11, 8, 11, 0}, {0, 8, 11, 0}}}, 10, 7},
      Outline{LightGray, {{{11, 8, 6, 8}, {11, 8, 11, 4}, {11, 4, 6, 8}}}, 10, 7}},
     false},
    {15, 1, {kLightGreenBar, kNoBar}, 2,
     {Outline{LightGray, {{{0, 8, 11, 8}, {11, 8, 11, 0}, {0, 8, 11, 0}}}, 10, 7},
      Outline{DarkGray, {{{11, 8, 8, 8}, {11, 8, 11, 6}, {11, 6, 8, 8}}}, 10, 7}},
     false},
    {14, 1, {kGreenBar, kNoBar}, 2,
     {Outline{DarkGray, {{{0, 0, 11, 0}, {11, 0, 11, 8}, {0, 0, 11, 8}}}, 10, 1},
      Outline{LightGray, {{{11, 0, 6, 0}, {11, 0, 11, 4}, {11, 4, 6, 0}}}, 10, 1}},
     false},
    {16, 1, {kLightGreenBar, kNoBar}, 2,
     {Outline{LightGray, {{{0, 0, 11, 0}, {11, 0, 11, 8}, {0, 0, 11, 8}}}, 10, 1},
      Outline{DarkGray, {{{11, 0, 8, 0}, {11, 0, 11, 2}, {11, 2, 8, 0}}}, 10, 1}},
     false},
}};
// clang-format on

// What a cell shows for a terrain byte above 18: black with a light red cross, like no tile at all.
void* UnknownTileImage = nullptr;

void DrawBar(const SolidBar& bar) {
  SetFillStyle(SolidFill, bar.color);
  Bar(bar.rect.x1, bar.rect.y1, bar.rect.x2, bar.rect.y2);
}

void DrawTile(const TileRecipe& recipe) {
  for (int i = 0; i < recipe.barCount; ++i) DrawBar(recipe.bars[i]);
  for (int i = 0; i < recipe.outlineCount; ++i) {
    const Outline& outline = recipe.outlines[i];
    if (!recipe.keepsLineColor) SetColor(outline.color);
    for (const Segment& s : outline.lines) Line(s.x1, s.y1, s.x2, s.y2);
    SetFillStyle(SolidFill, outline.color);
    FloodFill(outline.seedX, outline.seedY, outline.color);
  }
}

// Drawn where the tiles were, after the last of them; the black bar of the build then covers it.
void BuildUnknownTileImage() {
  const int16_t color = GetColor();
  DrawBar(SolidBar{Black, kArea});
  SetColor(LightRed);
  Line(0, 0, kAreaRight, kAreaBottom);
  Line(kAreaRight, 0, 0, kAreaBottom);
  UnknownTileImage = AllocateBlock(ImageSize(0, 0, kAreaRight, kAreaBottom));
  GetImage(0, 0, kAreaRight, kAreaBottom, UnknownTileImage);
  SetColor(color);
}

}  // namespace

void CaptureTile(int16_t k) {
  TileImageEntry& entry = TileImageTable[k];
  entry.size = ImageSize(0, 0, kAreaRight, kAreaBottom);
  entry.image = AllocateBlock(entry.size);
  GetImage(0, 0, kAreaRight, kAreaBottom, entry.image);
}

void BuildTileImages() {
  // Page 0 stays on the screen; page 1 is the scratch page, so nothing of the drawing is ever seen.
  SetVisualPage(0);
  SetActivePage(1);
  for (const TileRecipe& recipe : kRecipes) {
    DrawTile(recipe);
    CaptureTile(recipe.tile);
  }
  BuildUnknownTileImage();
  DrawBar(SolidBar{Black, kArea});
  SetActivePage(0);
  SetVisualPage(0);
}

const void* TilePicture(TileId tile) {
  if (tile >= kTileCount) return UnknownTileImage;
  return TileImageTable[tile].image;
}
