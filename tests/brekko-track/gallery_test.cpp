// brekko-track gallery: the page of a folder's tracks, its thumbnails against `png`, its share links
// against the tracks, and names that must stay text.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/brekko-track/tool_fixture.h"
#include "tools/brekko-track/share_link.h"

namespace track_tool_test {
namespace {

namespace fs = std::filesystem;

struct Entry {
  // The link and the name are unescaped, ready to compare with the real ones; the thumbnail path
  // and the counts are kept as they stand in the page.
  std::string link, thumb, name, counts;
};

// The ampersand must come last. A name holding the text "&lt;" stands in the page as "&amp;lt;"
// and must come back as "&lt;"; with the ampersand first it would go on to become "<".
std::string Unescaped(std::string text) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    // The search goes on behind the replacement, so a new "&" is not read again as the start of
    // another entity: "&amp;amp;" gives "&amp;".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// The page's entries, in order; each must carry a lazily loaded thumbnail.
std::vector<Entry> EntriesOf(const std::string& page) {
  // The name and the counts may not contain "<". An entry whose name was written unescaped would
  // not match, and the number of entries would then be wrong.
  static const std::regex kEntry(
      "<li><a href=\"([^\"]*)\"><img src=\"([^\"]*)\" width=\"391\" height=\"301\" loading=\"lazy\"[^>]*>"
      "([^<]*)</a><br><small>([^<]*)</small></li>");
  std::vector<Entry> entries;
  for (std::sregex_iterator it(page.begin(), page.end(), kEntry), end; it != end; ++it)
    entries.push_back({Unescaped((*it)[1]), (*it)[2], Unescaped((*it)[3]), (*it)[4]});
  return entries;
}

// Every entry's thumbnail is byte for byte what `png` makes of its track, and its link opens the
// editor given with the track's terrain and name.
void ExpectEntriesMatch(const std::vector<Entry>& entries, const std::vector<std::string>& tracks,
                        const std::string& folder, const std::string& editor) {
  // This also guards the indexing below. A failed ASSERT leaves only this function, so a caller
  // goes on, with the test already marked as failed.
  ASSERT_EQ(entries.size(), tracks.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(tracks[i]);
    const std::string track = (fs::path(folder) / tracks[i]).string();
    EXPECT_EQ(entries[i].name, tracks[i]);
    // Each turn writes over expected.png, so its exit code is checked before the comparison;
    // otherwise the picture of the track before could be taken for this one.
    const Finished png = RunTool({"png", track, "expected.png"});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    // The thumbnail path is relative to the page, which lies in the gallery folder.
    EXPECT_EQ(support::ReadBytes("gallery/" + entries[i].thumb), support::ReadBytes("expected.png"));
    ASSERT_TRUE(entries[i].link.starts_with(editor + "#")) << entries[i].link;
    // The 1 skips the "#" that the line before has just found, and leaves the fragment alone.
    const auto shared = track_tool::ReadShareFragment(entries[i].link.substr(editor.size() + 1));
    ASSERT_TRUE(shared) << entries[i].link;
    EXPECT_EQ(shared->name, tracks[i]);
    const Bytes bytes = support::ReadBytes(track);
    // The terrain in the link is compared with the bytes of the track file itself, not with
    // anything the tool printed.
    EXPECT_TRUE(std::equal(shared->terrain.begin(), shared->terrain.end(), bytes.begin() + kTerrainStart));
  }
}

TEST(Gallery, ShowsEveryRealTrackWithThePngPictureAndALinkToItsTerrain) {
  SKIP_WITHOUT_REAL_TRACKS();
  support::ScratchDir dir;
  const Finished run = RunTool({"gallery", support::TracksDir(), "gallery"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> names;
  // The page shows names without their folder, in the order in which TrackFiles gives them.
  for (const std::string& track : support::TrackFiles()) names.push_back(fs::path(track).filename().string());
  ExpectEntriesMatch(EntriesOf(support::ReadText("gallery/index.html")), names, support::TracksDir(),
                     "../index.html");
}

TEST(Gallery, NamesStayTextAndOnlyTheFolderOwnReadableTracksAreShown) {
  support::ScratchDir dir;
  fs::create_directories("lib/inner");
  // Listed in the order the page must have, that of the character codes: the quote, then "<", then
  // upper case before lower case. LOUD.TRK shows that the extension counts in upper case too.
  const std::vector<std::string> tracks = {"\"q\" & 'a'.trk", "<img src=x onerror=alert(1)>.trk",
                                           "<script>.trk", "LOUD.TRK", "plain.trk"};
  for (std::size_t i = 0; i < tracks.size(); ++i)
    support::WriteBytes("lib/" + tracks[i], TrackFile(SampleTerrain(static_cast<int>(i))));
  // None of the next three may appear: a file with another extension, a track in an inner folder,
  // and a file that ends before its terrain does. Only the last is reported as an error.
  support::WriteBytes("lib/notes.txt", {1, 2, 3});
  support::WriteBytes("lib/inner/deep.trk", TrackFile(SampleTerrain(9)));
  support::WriteBytes("lib/short.trk", TrackFile(SampleTerrain(5), kTerrainEnd));  // one byte short

  const Finished run = RunTool({"gallery", "lib", "gallery", "--editor", "https://tracks.invalid/edit/"});
  EXPECT_EQ(run.exitCode, 2) << "a track left out is an error";
  EXPECT_NE(run.err.find("short.trk"), std::string::npos) << run.err;
  // The page is written in spite of exit code 2, with the readable tracks in it.
  const std::string page = support::ReadText("gallery/index.html");
  // This also means that the page may have no script element of its own.
  EXPECT_EQ(page.find("<script"), std::string::npos) << "a name became markup";
  EXPECT_EQ(page.find("<img src=x"), std::string::npos) << "a name became markup";
  ExpectEntriesMatch(EntriesOf(page), tracks, "lib", "https://tracks.invalid/edit/");
  // The names of finished thumbnails do not begin with a dot, so a file that does was left behind
  // while writing.
  for (const auto& entry : fs::directory_iterator("gallery/thumbs"))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "a leftover " << entry.path();
}

TEST(Gallery, TellsTheTileCountsOfEachTrack) {
  support::ScratchDir dir;
  fs::create_directory("lib");
  Terrain terrain{};
  // 100 cells of tile 7, one of 18 and two above 18 leave 797 of the 900 for tile 0. Unlike info,
  // the page leaves out tiles with no cells.
  for (int i = 0; i < 100; ++i) terrain[i] = 7;
  terrain[500] = 18;
  terrain[501] = 200;
  terrain[502] = 19;
  support::WriteBytes("lib/one.trk", TrackFile(terrain));
  ASSERT_EQ(RunTool({"gallery", "lib", "gallery"}).exitCode, 0);
  const std::vector<Entry> entries = EntriesOf(support::ReadText("gallery/index.html"));
  ASSERT_EQ(entries.size(), 1u);
  // Unescaped knows only the five entities used for names, so "&middot;" stays as it is in the
  // expected text.
  EXPECT_EQ(Unescaped(entries[0].counts),
            "tile 0: 797 &middot; tile 7: 100 &middot; tile 18: 1 &middot; above 18: 2");
}

TEST(Gallery, AGalleryMadeAgainReplacesThePage) {
  support::ScratchDir dir;
  fs::create_directory("lib");
  support::WriteBytes("lib/a.trk", TrackFile(SampleTerrain(1)));
  ASSERT_EQ(RunTool({"gallery", "lib", "gallery"}).exitCode, 0);
  // The second run finds the folder, the page and one thumbnail already there, and must still show
  // both tracks.
  support::WriteBytes("lib/b.trk", TrackFile(SampleTerrain(2)));
  ASSERT_EQ(RunTool({"gallery", "lib", "gallery"}).exitCode, 0);
  ExpectEntriesMatch(EntriesOf(support::ReadText("gallery/index.html")), {"a.trk", "b.trk"}, "lib",
                     "../index.html");
}

TEST(Gallery, RefusesWhatItCannotUseAndWritesNothing) {
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"gallery", "lib"}, "usage"},
      {{"gallery", "missing", "gallery"}, "missing"},
      {{"gallery", "lib", "gallery", "--editor", "javascript:alert(1)"}, "http or https"},
      {{"gallery", "lib", "gallery", "--editor", "data:text/html,x"}, "http or https"},
      {{"gallery", "lib", "gallery", "--editor", "edit.html#here"}, "without '#'"},
      {{"gallery", "lib", "gallery", "--editor", "a b.html"}, "without spaces"},
      {{"gallery", "lib", "gallery", "--editor"}, "needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Each case gets a folder of its own, so a gallery made by one case cannot make the next one
    // fail.
    support::ScratchDir dir;
    fs::create_directory("lib");
    // The folder lib holds a good track each time, so a refusal can only come from the arguments.
    support::WriteBytes("lib/a.trk", TrackFile(SampleTerrain(1)));
    const Finished run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // The arguments are checked before anything is made: not even the empty folder may be there.
    EXPECT_FALSE(fs::exists("gallery"));
  }
}

}  // namespace
}  // namespace track_tool_test
