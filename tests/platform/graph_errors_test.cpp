// GraphErrorMsg's text for every code, and GraphResult handing out the last error once.
#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace {

TEST(GraphErrorMsg, EveryCodeHasItsText) {
  const struct {
    int16_t code;
    const char* text;
  } table[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (EGAVGA.BGI)"},
      {-4, "Invalid device driver file (EGAVGA.BGI)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (LITT.CHR)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (LITT.CHR)"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      // Codes without a text of their own.
      {-15, "Graphics error (-15)"},
      {-16, "Graphics error (-16)"},
      {-17, "Graphics error (-17)"},
      {-19, "Graphics error (-19)"},
      {1, "Graphics error (1)"},
      {-32768, "Graphics error (-32768)"},
      {32767, "Graphics error (32767)"},
  };
  for (const auto& row : table) EXPECT_EQ(GraphErrorMsg(row.code), row.text) << "code " << row.code;
}

class GraphResultTest : public graph_test::GraphTest {};

TEST_F(GraphResultTest, GivesTheLastErrorOnceThenNoError) {
  EXPECT_EQ(GraphResult(), grOk);
  SetTextStyle(9, HorizDir, 1);     // no such font
  SetViewPort(10, 10, 5, 5, true);  // an upside-down viewport is refused
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(GraphResult(), grOk);
  Bar(0, 0, 5, 5);  // a success does not clear an error not yet taken, nor make one
  EXPECT_EQ(GraphResult(), grOk);
}

TEST(GraphResult, DrawingBeforeInitGraphIsRefused) {
  script::Begin(script::Script{});
  CloseGraph();
  GraphResult();
  Bar(0, 0, 10, 10);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_EQ(graph_test::CountColor(15), 0) << "nothing was drawn";
}

}  // namespace
