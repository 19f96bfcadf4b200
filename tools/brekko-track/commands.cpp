// The commands of brekko-track over the track-file module, the text form and the pictures.
#include "tools/brekko-track/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/tile_images.h"
#include "desktop/program_folders.h"
#include "platform/graph.h"
#include "tools/brekko-track/output_file.h"
#include "tools/brekko-track/terrain_text.h"
#include "tools/brekko-track/track_access.h"

namespace fs = std::filesystem;

namespace track_tool {
namespace {

constexpr std::string_view kStandardInput = "-";

int Fail(const std::string& file, std::string_view reason) {
  std::fprintf(stderr, "brekko-track: %s: %.*s\n", file.c_str(), static_cast<int>(reason.size()),
               reason.data());
  return kError;
}

int Fail(const ReadResult& read) {
  return Fail(read.path, track_file::Reason(read.failure));
}

std::string ErrnoReason(int error, std::string_view otherwise) {
  return error != 0 ? std::strerror(error) : std::string(otherwise);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes all of text; false with errno telling why.
bool WriteAll(std::FILE* out, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fflush(out) == 0 && written && !std::ferror(out);
}

// Written whole or not at all: a failure leaves an old file of that name as it was.
int WriteFile(const std::string& path, std::string_view text) {
  const int error = WriteWholeFile(path, [&](const std::string& at) {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(at.c_str(), "wb"));
    if (!out) return false;
    const bool written = WriteAll(out.get(), text);
    return std::fclose(out.release()) == 0 && written;
  });
  return error == 0 ? kDone : Fail(path, ErrnoReason(error, "cannot be written"));
}

int WritePicture(const std::string& path, const machine::EgaImage& image) {
  const int error = WriteWholeFile(path, [&](const std::string& at) { return machine::WritePng(at, image); });
  return error == 0 ? kDone : Fail(path, ErrnoReason(error, "the picture cannot be written"));
}

// How a write of a track ended. One whose new name the disk did not confirm is in place: it is said, and
// done.
int Saved(const std::string& track, track_file::Failure failure) {
  if (failure == track_file::Failure::None) return kDone;
  const int failed = Fail(track, track_file::Reason(failure));
  return failure == track_file::Failure::NotFlushed ? kDone : failed;
}

// Refuses out, with the reason, when it is a track or one of the files read.
bool RefusedOutput(const std::string& out, const std::vector<std::string>& inputs,
                   std::string_view hint = {}) {
  const std::optional<std::string> why = WhyNotAnOutput(out, inputs);
  if (!why) return false;
  Fail(out, *why + std::string(hint));
  return true;
}

// The line telling the bytes outside the terrain that differ, or nothing when none do.
std::string RestDifferenceLine(const std::string& a, const std::string& b) {
  const std::optional<RestDifference> rest = CompareRest(a, b);
  if (!rest || rest->count == 0) return {};
  std::string line = "outside the terrain: " + std::to_string(rest->count) +
                     (rest->count == 1 ? " byte differs, at " : " bytes differ, first at ");
  for (std::size_t i = 0; i < rest->first.size(); ++i)
    line += (i ? ", " : "") + std::to_string(rest->first[i]);
  return line + "\n";
}

// What a file that is not a track is, in one line: its size, and why it holds no terrain.
std::string NotATrackLine(const ReadResult& read) {
  std::error_code error;
  const uint64_t size = fs::file_size(read.path, error);
  const std::string reason(track_file::Reason(read.failure));
  return error ? "not a track: " + reason : "not a track: " + std::to_string(size) + " bytes, " + reason;
}

// The driver and font files the pictures are drawn with: where the editor's installed copies are (the
// data folder beside the bin folder), or beside the executable in a build. Never the current directory,
// which may be a game's folder holding a driver of another format.
std::optional<std::string> SupportFolder() {
  std::error_code error;
  for (const std::string& folder : desktop::ProgramDataFolders()) {
    if (fs::is_regular_file(fs::path(folder) / std::string(kDriverFileName), error)) return folder;
  }
  return std::nullopt;
}

}  // namespace

int StartPictures() {
  const std::optional<std::string> folder = SupportFolder();
  if (!folder)
    return Fail(std::string(kDriverFileName),
                "not found in the installed data folder or beside brekko-track");
  std::string reason;
  if (!StartDrawing(*folder, reason)) return Fail(*folder + "/" + std::string(kDriverFileName), reason);
  return kDone;
}

namespace {

std::string PictureNameIn(const std::string& folder, const std::string& track) {
  return (fs::path(folder) / fs::path(track).stem()).string() + ".png";
}

// A new track takes ".trk" when its name has no extension, as the editor's F2 adds it.
std::string NewTrackName(const std::string& typed) {
  const fs::path name(typed);
  if (name.has_filename() && !name.has_extension()) return track_file::Resolve(typed + ".trk");
  return track_file::Resolve(typed);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

int WriteStandardOutput(std::string_view text) {
  if (WriteAll(stdout, text)) return kDone;
  return Fail("standard output", ErrnoReason(errno, "cannot be written"));
}

int Png(const PngRequest& request) {
  // Every picture's name first: none over a track or an input, no two tracks on one picture.
  std::vector<std::string> inputs;
  for (const std::string& track : request.tracks) inputs.push_back(FindTrack(track));
  if (!request.outFolder && RefusedOutput(request.out, inputs, " (png -d FOLDER draws several tracks)"))
    return kError;
  if (request.outFolder) {
    std::map<std::string, std::string> pictured;
    for (const std::string& track : inputs) {
      const std::string picture = PictureNameIn(*request.outFolder, track);
      if (RefusedOutput(picture, inputs)) return kError;
      const auto [at, added] = pictured.emplace(picture, track);
      if (!added) return Fail(picture, "the picture of both " + at->second + " and " + track);
    }
  }
  if (request.outFolder) {
    std::error_code error;
    fs::create_directories(*request.outFolder, error);
    if (error) return Fail(*request.outFolder, error.message());
  }
  if (const int started = StartPictures(); started != kDone) return started;
  int result = kDone;
  for (const std::string& track : request.tracks) {
    const ReadResult read = ReadTrack(track);
    if (!read.terrain) {
      result = Fail(read);
      continue;
    }
    const std::string out = request.outFolder ? PictureNameIn(*request.outFolder, read.path) : request.out;
    if (WritePicture(out, DrawTerrain(*read.terrain, request.picture)) != kDone) result = kError;
  }
  return result;
}

int Export(const std::string& track, const std::optional<std::string>& outFile) {
  const ReadResult read = ReadTrack(track);
  if (outFile && RefusedOutput(*outFile, {read.path})) return kError;
  if (!read.terrain) return Fail(read);
  const std::string text = TerrainText(*read.terrain);
  return outFile ? WriteFile(*outFile, text) : WriteStandardOutput(text);
}

int Import(const std::string& track, const std::string& textFile) {
  const bool fromStandardInput = textFile == kStandardInput;
  const std::string textName = fromStandardInput ? "standard input" : textFile;
  std::unique_ptr<std::FILE, FileCloser> opened;
  if (!fromStandardInput) {
    errno = 0;
    opened.reset(std::fopen(textFile.c_str(), "rb"));
    if (!opened) return Fail(textName, ErrnoReason(errno, "cannot be read"));
  }
  TextError error;
  const std::optional<Terrain> terrain = ParseTerrainText(fromStandardInput ? stdin : opened.get(), error);
  if (!terrain) {
    return Fail(textName + ":" + std::to_string(error.line) + ":" + std::to_string(error.column),
                error.reason);
  }
  // The whole text is good: only now is the track touched.
  const std::string existing = FindTrack(track);
  if (Exists(existing)) return Saved(existing, track_file::RewriteTerrain(existing, *terrain));
  const std::string created = NewTrackName(track);
  return Saved(created, track_file::CreateTrack(created, *terrain));
}

int TextConv(const std::string& track) {
  const ReadResult read = ReadTrack(track);
  // git shows what this writes in place of the file: a file that is no track is told, never a failure.
  if (!read.terrain) return WriteStandardOutput(NotATrackLine(read) + "\n");
  const std::optional<Rest> rest = RestOf(read.path);
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(rest ? rest->digest : 0));
  const std::string restLine =
      rest ? "rest of the file: " + std::to_string(rest->bytes) + " bytes, digest " + digest + "\n"
           : "rest of the file: cannot be read\n";
  return WriteStandardOutput(TerrainText(*read.terrain) + restLine);
}

int Info(const std::string& track) {
  const ReadResult read = ReadTrack(track);
  if (!read.terrain) return Fail(read);
  const std::optional<FileFacts> facts = FactsOf(read.path);
  if (!facts) return Fail(read.path, "cannot be read");
  std::array<int, 256> counts{};
  for (const TileId cell : *read.terrain) ++counts[cell];
  int above = 0;
  for (std::size_t value = kTileCount; value < counts.size(); ++value) above += counts[value];
  const auto cells = [](int count) { return std::to_string(count) + (count == 1 ? " cell\n" : " cells\n"); };
  std::string text = read.path + "\n";
  text += "size: " + std::to_string(facts->size) + " bytes\n";
  for (int tile = 0; tile < kTileCount; ++tile)
    text += "tile " + std::to_string(tile) + ": " + cells(counts[tile]);
  text += "above 18: " + cells(above);
  text += std::string("bytes 0..900 and 1801: ") + (facts->restAllZero ? "all zero" : "not all zero") + "\n";
  return WriteStandardOutput(text);
}

int Diff(const DiffRequest& request) {
  if (request.gitPath) {
    // git hands /dev/null for the side of a track that was added or removed.
    const bool added = request.a == "/dev/null", removed = request.b == "/dev/null";
    if (added || removed)
      return WriteStandardOutput(*request.gitPath + (added ? ": a new track\n" : ": removed\n"));
  }
  const ReadResult a = ReadTrack(request.a);
  const ReadResult b = ReadTrack(request.b);
  if (request.png && RefusedOutput(*request.png, {a.path, b.path})) return kError;
  if (request.gitPath && (!a.terrain || !b.terrain)) {
    // git's diff goes on past a file that is no track: it is said, and the driver ends well.
    std::string text;
    if (!a.terrain) text += *request.gitPath + ": the old file is " + NotATrackLine(a) + "\n";
    if (!b.terrain) text += *request.gitPath + ": the new file is " + NotATrackLine(b) + "\n";
    return WriteStandardOutput(text);
  }
  if (!a.terrain) return Fail(a);
  if (!b.terrain) return Fail(b);
  std::vector<int> differing;
  std::string text;
  for (int cell = 0; cell < kMapCells; ++cell) {
    const TileId was = (*a.terrain)[cell], is = (*b.terrain)[cell];
    if (was == is) continue;
    differing.push_back(cell);
    text += std::to_string(cell % kMapColumns) + " " + std::to_string(cell / kMapColumns) + ": " +
            std::to_string(was) + " -> " + std::to_string(is) + "\n";
  }
  const std::string rest = RestDifferenceLine(a.path, b.path);
  text += rest;
  if (request.gitPath) {
    std::error_code error;
    const uint64_t sizeA = fs::file_size(a.path, error), sizeB = fs::file_size(b.path, error);
    if (sizeA != sizeB)
      text += "size: " + std::to_string(sizeA) + " -> " + std::to_string(sizeB) + " bytes\n";
    if (!text.empty())
      text = *request.gitPath + ": " + std::to_string(differing.size()) +
             (differing.size() == 1 ? " cell differs\n" : " cells differ\n") + text;
  }
  if (const int written = WriteStandardOutput(text); written != kDone) return written;
  if (request.png) {
    if (const int started = StartPictures(); started != kDone) return started;
    if (const int written = WritePicture(*request.png, DrawTerrain(*b.terrain, request.picture, differing));
        written != kDone)
      return written;
  }
  // git before 2.45 takes any exit code but 0 from an external diff for a failure of its own.
  if (request.gitPath) return kDone;
  return differing.empty() ? kDone : kDiffer;
}

}  // namespace track_tool
