// brekko-track's text form, info, diff and errors, run as a player runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/brekko-track/tool_fixture.h"

namespace track_tool_test {
namespace {

namespace fs = std::filesystem;

// Binary mode writes the bytes as given, so the carriage returns and zero bytes that later tests
// put in their texts reach the tool unchanged. The stream is a temporary and closes at the end of
// the statement, so the file is complete before the tool is run on it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(TrackText, ExportThenImportIntoACopyGivesBackEveryRealTrackByteForByte) {
  SKIP_WITHOUT_REAL_TRACKS();
  support::ScratchDir dir;
  // A second text, of a made-up terrain, with which each copy is overwritten before its own
  // terrain goes back in.
  WriteText("other.txt", TextOf(SampleTerrain()));
  for (const std::string& track : support::TrackFiles()) {
    SCOPED_TRACE(track);
    const Finished exported = RunTool({"export", track, "-o", "terrain.txt"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The copy first loses its terrain, so that the import has everything to put back.
    support::CopyFile(track, "copy.trk");
    ASSERT_EQ(RunTool({"import", "copy.trk", "other.txt"}).exitCode, 0);
    // Without this check an import that wrote nothing would pass, since the copy starts out equal
    // to the track.
    ASSERT_NE(support::ReadBytes("copy.trk"), support::ReadBytes(track));
    const Finished imported = RunTool({"import", "copy.trk", "terrain.txt"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The whole files are compared, not the terrains alone, so two imports in a row must also
    // leave the bytes around the terrain as they were.
    EXPECT_EQ(support::ReadBytes("copy.trk"), support::ReadBytes(track));
  }
}

TEST(TrackText, ExportWritesThirtyLinesOfThirtyNumbersToStandardOutput) {
  support::ScratchDir dir;
  const Terrain terrain = SampleTerrain(3);
  support::WriteBytes("loop.trk", TrackFile(terrain));
  // The file was written as loop.trk, so this also covers finding a track by its name in upper
  // case.
  const Finished run = RunTool({"export", "LOOP.TRK"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // With no -o the text goes to standard output, and it must be exactly the text that the import
  // tests feed back in.
  EXPECT_EQ(run.out, TextOf(terrain));
}

TEST(TrackText, ImportFromStandardInputIntoANewTrackMakesItAsTheEditorDoes) {
  support::ScratchDir dir;
  const Terrain terrain = SampleTerrain(11);
  WriteText("terrain.txt", TextOf(terrain));
  // The dash stands for standard input, which RunTool fills from terrain.txt. The name has no
  // extension, and the track must still appear as fresh.trk.
  const Finished run = RunTool({"import", "fresh", "-"}, "terrain.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A new track is all zeros but for one marker byte and the terrain. Comparing every byte also
  // settles the length of the file.
  Bytes expected(kNewTrackFileBytes, 0);
  expected[kNewTrackFileMarker] = 1;
  std::copy(terrain.begin(), terrain.end(), expected.begin() + kTerrainStart);
  EXPECT_EQ(support::ReadBytes("fresh.trk"), expected);
}

TEST(TrackText, LinesEndingInCrLfTabsAndExtraSpacesAreReadAlike) {
  support::ScratchDir dir;
  const Terrain terrain = SampleTerrain(2);
  std::string text;
  for (int row = 0; row < kMapRows; ++row) {
    // Each row gets two spaces in front and a space and a tab after each number, so blanks also
    // stand between the last number and the line end.
    text += "  ";
    for (int col = 0; col < kMapColumns; ++col)
      text += std::to_string(terrain[row * kMapColumns + col]) + " \t";
    text += row + 1 < kMapRows ? "\r\n" : "";  // and no end of line after the last
  }
  WriteText("loose.txt", text);
  // The track starts with a terrain of zeros, so the cells found afterwards can only have come
  // from the text.
  support::WriteBytes("loop.trk", TrackFile(Terrain{}));
  ASSERT_EQ(RunTool({"import", "loop.trk", "loose.txt"}).exitCode, 0);
  EXPECT_EQ(support::ReadBytes("loop.trk"), TrackFile(terrain));
}

// The good text with one change: the line (from 1) replaced, or text put after it.
struct BadText {
  // Names the case in the trace of a failure and has no part in the text.
  const char* what;
  int line;          // the line replaced, 0 for none
  std::string with;  // what stands there instead
  std::string tail;  // what follows the 30 good lines when nothing is replaced
  // Both count from 1, and the column counts characters. A line with too few numbers is reported
  // just past its end: 29 zeros with 28 spaces between them take 57 characters, so the error is at
  // column 58.
  int errorLine, errorColumn;
  const char* reason;
};

// Numbers with single spaces between them and none at the end, 2 * count - 1 characters: 59 for a
// full line, which puts a stray carriage return at column 60 and a 31st number at column 61. The
// cases use substr(1) to drop the first zero and put their own beginning in its place, as in 256
// followed by 29 zeros; this needs a count of at least 1.
std::string ZeroLine(int count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += i ? " 0" : "0";
  return line;
}

TEST(TrackText, ABadTextIsRefusedWithItsLineAndColumnAndTheTrackIsNotTouched) {
  // clang-format off
  const BadText cases[] = {
      {"29 numbers", 4, ZeroLine(29), "", 4, 58, "the line has 29 numbers, not 30"},
      {"31 numbers", 30, ZeroLine(31), "", 30, 61, "the line has more than 30 numbers"},
      {"an empty line", 12, "", "", 12, 1, "the line has 0 numbers, not 30"},
      {"256", 2, "256" + ZeroLine(30).substr(1), "", 2, 1, "the number is above 255"},
      {"a long number", 2, "0 99999999999999999999999" + ZeroLine(29).substr(1), "", 2, 3, "the number is above 255"},
      {"a minus sign", 7, "0 0 -1" + ZeroLine(28).substr(1), "", 7, 5, "'-' where a number 0 to 255 should be"},
      {"a letter after digits", 9, "0 12x" + ZeroLine(29).substr(1), "", 9, 5, "'x' where a number 0 to 255 should be"},
      {"a comma", 1, "0," + ZeroLine(29).substr(1), "", 1, 2, "',' where a number 0 to 255 should be"},
      {"a zero byte", 5, std::string("0 \0", 3), "", 5, 3, "byte 0x00 where a number 0 to 255 should be"},
      {"a lone carriage return", 3, ZeroLine(30) + "\r0", "", 3, 60, "a carriage return not followed by a line end"},
      {"text after the last line", 0, "", "\n# done\n", 32, 1, "text after the 30th line"},
  };
  // clang-format on
  support::ScratchDir dir;
  // One track file serves all the cases, since none of them may change it; these bytes are what it
  // is compared with after each.
  const Bytes track = TrackFile(SampleTerrain(1));
  support::WriteBytes("loop.trk", track);
  for (const BadText& bad : cases) {
    SCOPED_TRACE(bad.what);
    std::string text;
    for (int line = 1; line <= kMapRows; ++line) text += (line == bad.line ? bad.with : ZeroLine(30)) + "\n";
    text += bad.tail;
    WriteText("bad.txt", text);
    const Finished run = RunTool({"import", "loop.trk", "bad.txt"});
    // Exit code 2 means an error; diff keeps 1 for terrains that differ.
    EXPECT_EQ(run.exitCode, 2);
    // The whole of standard error is compared, so nothing may be printed besides this one message
    // in the form file:line:column: reason.
    EXPECT_EQ(run.err, "brekko-track: bad.txt:" + std::to_string(bad.errorLine) + ":" +
                           std::to_string(bad.errorColumn) + ": " + bad.reason + "\n");
    // Checked after each case, because an import that wrote rows as it read them would have
    // changed the track before it met the bad line.
    EXPECT_EQ(support::ReadBytes("loop.trk"), track);
  }
}

TEST(TrackText, ATextThatEndsEarlyIsRefusedAndNoNewTrackIsMade) {
  support::ScratchDir dir;
  const std::string text = TextOf(Terrain{});  // 60 characters a line
  for (const auto& [cut, line, column, reason] :
       {std::tuple<std::size_t, int, int, const char*>{15 * 60, 16, 1, "the text ends after 15 of 30 lines"},
        {15 * 60 + 1, 16, 2, "the line has 1 number, not 30"},
        {15 * 60 - 1, 15, 60, "the text ends after 15 of 30 lines"},
        {0, 1, 1, "the text ends after 0 of 30 lines"}}) {
    WriteText("cut.txt", text.substr(0, cut));
    // Text from standard input has no file name, so the message calls it "standard input".
    const Finished run = RunTool({"import", "new.trk", "-"}, "cut.txt");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "brekko-track: standard input:" + std::to_string(line) + ":" + std::to_string(column) +
                           ": " + reason + "\n");
    // The track did not exist before, and a refused text must not leave even an empty one behind.
    EXPECT_FALSE(fs::exists("new.trk"));
  }
}

TEST(TrackDiff, ATrackEqualsItselfAndAOneCellChangeIsNamed) {
  support::ScratchDir dir;
  const Terrain terrain = SampleTerrain();
  Terrain changed = terrain;
  // Cells are stored row by row, so this is column 12 of row 7, index 222. The report gives the
  // column first: "12 7".
  changed[7 * kMapColumns + 12] = 200;
  support::WriteBytes("a.trk", TrackFile(terrain));
  // At 1801 bytes this is the shortest file that holds a whole terrain, which lies at bytes 901 to
  // 1800. The byte it lacks at the end must not be reported.
  support::WriteBytes("b.trk", TrackFile(changed, 1801));  // the rest of the file is no concern
  // Both names lead to the same file. Equal tracks give no output and exit code 0.
  const Finished same = RunTool({"diff", "a.trk", "A.TRK"});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "");
  const Finished one = RunTool({"diff", "a.trk", "b.trk"});
  // A difference in the terrain gives 1, as with the usual diff programs, which keeps it apart
  // from the 2 of an error.
  EXPECT_EQ(one.exitCode, 1) << one.err;
  EXPECT_EQ(one.out, "12 7: " + std::to_string(terrain[7 * kMapColumns + 12]) + " -> 200\n");
}

TEST(TrackDiff, AsGitsExternalDiffItNamesThePathAndEndsWithZero) {
  support::ScratchDir dir;
  Terrain changed{};
  changed[0] = 3;
  support::WriteBytes("old.trk", TrackFile(Terrain{}));
  support::WriteBytes("new.trk", TrackFile(changed));
  // git calls an external diff with seven arguments: the path, then file, object name and mode of
  // the old side and of the new. The tool gets no object store here, so any 40 hex digits will do.
  const std::string hex(40, '1'), mode = "100644";
  const Finished differ = RunTool({"diff", "tracks/loop.trk", "old.trk", hex, mode, "new.trk", hex, mode});
  // The same difference that gives 1 in a plain diff gives 0 here, because git takes another exit
  // code from its external diff as a failure and stops.
  EXPECT_EQ(differ.exitCode, 0) << differ.err;
  EXPECT_EQ(differ.out, "tracks/loop.trk: 1 cell differs\n0 0: 0 -> 3\n");
  // git passes /dev/null as the old file of a path that was added.
  const Finished added = RunTool({"diff", "loop.trk", "/dev/null", hex, mode, "new.trk", hex, mode});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "loop.trk: a new track\n");
  // For a rename git adds two arguments, the new path and a text about the similarity, so both
  // paths can be named in the heading.
  const Finished renamed =
      RunTool({"diff", "a.trk", "old.trk", hex, mode, "new.trk", hex, mode, "b.trk", "similarity index 90%"});
  EXPECT_EQ(renamed.exitCode, 0) << renamed.err;
  EXPECT_EQ(renamed.out, "a.trk -> b.trk: 1 cell differs\n0 0: 0 -> 3\n");
  // git hands a driver every path with its count in the environment: a path alone is then unmerged.
  const Finished unmerged = RunProgramAt(
      "/usr/bin/env", {"GIT_DIFF_PATH_COUNTER=1", "GIT_DIFF_PATH_TOTAL=1", ToolPath(), "diff", "loop.trk"});
  EXPECT_EQ(unmerged.exitCode, 0) << unmerged.err;
  EXPECT_EQ(unmerged.out, "loop.trk: unmerged\n");
}

// Bytes outside the terrain are no part of it, but a change of them is a change of the file: diff names
// them, and the text git shows of a track carries a digest of them.
TEST(TrackDiff, BytesOutsideTheTerrainThatDifferAreNamed) {
  support::ScratchDir dir;
  const Bytes track = TrackFile(SampleTerrain(1));
  Bytes one = track, several = track;
  // Flipping a bit changes the byte whatever its value was, which setting it to a fixed number
  // would not ensure.
  one[10] ^= 1;
  several.resize(2000);  // the common part compared: 1802 bytes
  // Bytes 900 and 1801 are the neighbors of the terrain on either side, so a boundary wrong by one
  // shows. The last three positions lie past the end of a.trk and are not counted, which leaves 4
  // of the 7.
  for (const std::size_t at : {0, 3, 900, 1801, 1900, 1950, 1999}) several[at] ^= 1;
  support::WriteBytes("a.trk", track);
  support::WriteBytes("one.trk", one);
  support::WriteBytes("several.trk", several);
  const Finished single = RunTool({"diff", "a.trk", "one.trk"});
  // The exit code speaks for the terrain alone: other bytes that differ are named, but the result
  // stays 0.
  EXPECT_EQ(single.exitCode, 0) << "the terrains are equal";
  EXPECT_EQ(single.out, "outside the terrain: 1 byte differs, at 10\n");
  const Finished many = RunTool({"diff", "a.trk", "several.trk"});
  EXPECT_EQ(many.out, "outside the terrain: 4 bytes differ, first at 0, 3, 900, 1801\n");

  const Finished textA = RunTool({"textconv", "a.trk"}), textOne = RunTool({"textconv", "one.trk"});
  EXPECT_EQ(textA.exitCode, 0) << textA.err;
  ASSERT_TRUE(textA.out.starts_with(TextOf(SampleTerrain(1)))) << textA.out;
  // What follows the 30 terrain lines. Its 902 bytes are the 901 before the terrain and the one
  // after it.
  const std::string restA = textA.out.substr(TextOf(SampleTerrain(1)).size());
  const std::string restOne = textOne.out.substr(TextOf(SampleTerrain(1)).size());
  EXPECT_TRUE(restA.starts_with("rest of the file: 902 bytes, digest ")) << restA;
  EXPECT_EQ(restA.size(), restOne.size());
  // The two terrain texts are equal, so this digest is the only thing that lets git show the
  // change of byte 10.
  EXPECT_NE(restA, restOne);

  support::WriteBytes("short.trk", Bytes(100, 0));
  const Finished notATrack = RunTool({"textconv", "short.trk"});
  // A file that is no track, or is missing, is described on standard output with exit code 0,
  // because git gives up when a text conversion fails.
  EXPECT_EQ(notATrack.exitCode, 0);
  EXPECT_EQ(notATrack.out, "not a track: 100 bytes, too short to hold a terrain\n");
  const Finished missing = RunTool({"textconv", "missing.trk"});
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_EQ(missing.out, "not a track: no such file or folder\n");
}

TEST(TrackInfo, CountsEachTileAndTellsWhetherTheRestIsZero) {
  support::ScratchDir dir;
  Terrain terrain{};
  // Of the 900 cells 40 get tile 18 and three get other tiles, which leaves the 857 of tile 0.
  // Tiles 19 and 255 are counted together as the 2 above 18.
  for (int i = 0; i < 40; ++i) terrain[i] = 18;
  terrain[100] = 19;
  terrain[101] = 255;
  terrain[102] = 5;  // one cell: said in the singular
  Bytes zeroRest(kNewTrackFileBytes, 0);
  std::copy(terrain.begin(), terrain.end(), zeroRest.begin() + kTerrainStart);
  support::WriteBytes("zero.trk", zeroRest);
  support::WriteBytes("game.trk", TrackFile(terrain, 1900));
  const Finished zero = RunTool({"info", "zero.trk"});
  EXPECT_EQ(zero.exitCode, 0) << zero.err;
  std::string expected = "zero.trk\nsize: 1802 bytes\ntile 0: 857 cells\n";
  // Tiles that do not occur are listed too, with 0 cells.
  for (int tile = 1; tile < 18; ++tile)
    expected += "tile " + std::to_string(tile) + (tile == 5 ? ": 1 cell\n" : ": 0 cells\n");
  expected += "tile 18: 40 cells\nabove 18: 2 cells\nbytes 0..900 and 1801: all zero\n";
  EXPECT_EQ(zero.out, expected);
  const Finished game = RunTool({"info", "game.trk"});
  EXPECT_NE(game.out.find("size: 1900 bytes\n"), std::string::npos) << game.out;
  EXPECT_NE(game.out.find("bytes 0..900 and 1801: not all zero\n"), std::string::npos) << game.out;
}

TEST(TrackErrors, EachNamesTheFileAndTheReasonAndEndsWithTwo) {
  support::ScratchDir dir;
  // Long enough to reach into the terrain, but it ends inside it.
  support::WriteBytes("short.trk", Bytes(1000, 0));
  support::WriteBytes("good.trk", TrackFile(Terrain{}));
  fs::create_directory("folder.trk");
  struct Case {
    std::vector<std::string> arguments;
    // A part of the message is enough: for file errors it ends after the file name, so the reason
    // may be worded freely.
    std::string inError;
  };
  const Case cases[] = {
      {{"info", "missing.trk"}, "brekko-track: missing.trk: "},
      {{"export", "short.trk"}, "brekko-track: short.trk: "},
      {{"diff", "good.trk", "folder.trk"}, "brekko-track: folder.trk: "},
      {{"png", "-d", "out", "good.trk", "missing.trk"}, "brekko-track: missing.trk: "},
      {{"export", "good.trk", "-o", "no/such/folder.txt"}, "brekko-track: no/such/folder.txt: "},
      {{"png", "good.trk", "x.png", "--scale", "17"}, "--scale takes a whole number from 1 to 16"},
      {{"png", "good.trk"}, "png needs a track and the picture to write"},
      {{"bake", "good.trk"}, "unknown command bake"},
      {{"export", "good.trk", "--screen"}, "unknown option --screen for export"},
      {{}, "no command given"},
  };
  for (const Case& c : cases) {
    // The last case has no arguments, and taking the first or last element of an empty vector is
    // undefined, hence the test for empty.
    SCOPED_TRACE(c.arguments.empty() ? "nothing" : c.arguments[0] + " " + c.arguments.back());
    const Finished run = RunTool(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.inError), std::string::npos) << run.err;
  }
  // The track that could be read still got its picture.
  EXPECT_TRUE(fs::exists("out/good.png"));
}

TEST(TrackErrors, AWriteThatRunsOutOfRoomIsAFailureAndLeavesNoHalfWrittenFile) {
  support::ScratchDir dir;
  support::WriteBytes("good.trk", TrackFile(SampleTerrain()));
  constexpr long kRoom = 1000;  // less than the text or the picture of a track takes
  // The last argument limits how large a file the tool may write. A terrain text takes at least
  // 1800 characters, 900 numbers each with a separator, so it cannot fit in 1000. "File too large"
  // is the system's own text for this error.
  const Finished toStandardOutput = RunTool({"export", "good.trk"}, "/dev/null", "tool-out.txt", kRoom);
  EXPECT_EQ(toStandardOutput.exitCode, 2);
  EXPECT_EQ(toStandardOutput.err, "brekko-track: standard output: File too large\n");
  // Each command ends with the file it writes, so command.back() gives both the name in the
  // message and the file that must not be there.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"export", "good.trk", "-o", "terrain.txt"},
        {"png", "good.trk", "terrain.png"},
        {"diff", "good.trk", "good.trk", "--png", "terrain.png"}}) {
    SCOPED_TRACE(command[0]);
    const Finished run = RunTool(command, "/dev/null", "tool-out.txt", kRoom);
    // The diff compares a track with itself and would end with 0, so here the failed write must
    // decide the exit code.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "brekko-track: " + command.back() + ": File too large\n");
    EXPECT_FALSE(fs::exists(command.back()));
  }
}

}  // namespace
}  // namespace track_tool_test
