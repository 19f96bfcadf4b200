// A host that keeps the disk elsewhere (the web page's browser storage) saves it when told that files
// changed. Whichever way the track file module writes, it tells the host after its last change, so that
// what the host saves is what the disk holds; a read, or a save that writes nothing, tells nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/track_file.h"
#include "hosts/headless/script_host.h"
#include "support/scratch_dir.h"

namespace {

using track_file::Failure;
using Folder = std::map<std::string, std::vector<uint8_t>>;

Folder FolderNow() {
  Folder folder;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    folder[entry.path().filename().string()] = support::ReadBytes(entry.path().string());
  }
  return folder;
}

TEST(TrackFile, TellsTheHostAfterItsLastChangeAndNeverForNothing) {
  support::ScratchDir dir(false);
  track_file::TerrainBytes terrain{};
  terrain.fill(5);
  track_file::TerrainBytes read{};
  support::WriteBytes("linked.trk", std::vector<uint8_t>(kNewTrackFileBytes, 7));
  ASSERT_EQ(link("linked.trk", "second name.trk"), 0);  // a file of two names is written in place

  struct Case {
    const char* what;
    std::function<Failure()> op;
    Failure result;
    bool told;
  };
  const std::vector<Case> cases = {
      {"a new track", [&] { return track_file::CreateTrack("new.trk", terrain); }, Failure::None, true},
      {"a new track over a taken name", [&] { return track_file::CreateTrack("new.trk", terrain); },
       Failure::Exists, false},
      {"a rewrite by a hidden file renamed over the track",
       [&] {
         terrain.fill(9);
         return track_file::RewriteTerrain("new.trk", terrain);
       },
       Failure::None, true},
      {"a rewrite in place", [&] { return track_file::RewriteTerrain("linked.trk", terrain); }, Failure::None,
       true},
      {"a rewrite of no file", [&] { return track_file::RewriteTerrain("missing.trk", terrain); },
       Failure::NotFound, false},
      {"a read", [&] { return track_file::ReadTerrain("new.trk", read); }, Failure::None, false},
  };
  for (const Case& c : cases) {
    Folder lastTold;
    bool told = false;
    script::WatchFilesChanged([&] {
      lastTold = FolderNow();
      told = true;
    });
    EXPECT_EQ(c.op(), c.result) << c.what;
    script::WatchFilesChanged({});
    EXPECT_EQ(told, c.told) << c.what;
    if (told) {
      EXPECT_EQ(lastTold, FolderNow()) << c.what << ": the disk changed after the host was told";
    }
  }
}

}  // namespace
