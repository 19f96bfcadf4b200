// The gallery page: the folder's tracks read on every core, each terrain drawn by the editor's own code
// (one machine, so one at a time) while the other cores write the thumbnails, then the page.
#include "tools/brekko-track/gallery.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/map_grid.h"
#include "app/tile_images.h"
#include "app/track_file.h"
#include "png/png.h"
#include "tools/brekko-track/commands.h"
#include "tools/brekko-track/output_file.h"
#include "tools/brekko-track/share_link.h"
#include "tools/brekko-track/terrain_picture.h"

namespace fs = std::filesystem;

namespace track_tool {
namespace {

constexpr std::string_view kThumbFolder = "thumbs";

int Fail(const std::string& file, std::string_view reason) {
  std::fprintf(stderr, "brekko-track: %s: %.*s\n", file.c_str(), static_cast<int>(reason.size()),
               reason.data());
  return kError;
}

// A link is opened as it stands in the page: a path, or a web address; never a script or data of its
// own, and no fragment, which the share link takes.
bool UsableEditorAddress(std::string_view url, std::string& why) {
  if (url.empty()) return why = "--editor needs an address", false;
  if (url.find('#') != std::string_view::npos) return why = "--editor takes an address without '#'", false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
      return why = "--editor takes an address without spaces or control characters", false;
  }
  const std::size_t colon = url.find(':');
  const std::size_t pathStart = url.find_first_of("/?");
  if (colon != std::string_view::npos && (pathStart == std::string_view::npos || colon < pathStart)) {
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https")
      return why = "--editor takes an http or https address, or a path", false;
  }
  return true;
}

std::string EscapedHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool IsTrackName(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".trk";
}

// The folder's track files by name, in byte order; nothing when the folder cannot be listed.
std::optional<std::vector<fs::path>> TrackFilesIn(const std::string& folder, std::string& why) {
  std::error_code error;
  std::vector<fs::path> tracks;
  fs::directory_iterator entries(folder, error);
  if (error) return why = error.message(), std::nullopt;
  for (const fs::directory_entry& entry : entries) {
    std::error_code typeError;
    if (IsTrackName(entry.path()) && entry.is_regular_file(typeError)) tracks.push_back(entry.path());
  }
  std::sort(tracks.begin(), tracks.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().string() < b.filename().string();
  });
  return tracks;
}

struct Track {
  fs::path path;
  std::optional<Terrain> terrain;
  track_file::Failure failure = track_file::Failure::None;
  std::string thumb;  // the thumbnail's file name in kThumbFolder
};

// Runs work(i) for i in [0, count) on threads taking the next index as they finish.
template <typename Work>
void OnEveryCore(std::size_t count, int threads, Work work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) work(i);
    });
  }
}

// FNV-1a: the same terrain gives the same thumbnail name, so a terrain shared by several tracks is
// drawn once and a page made again keeps its pictures' addresses.
std::string ThumbName(const Terrain& terrain) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : terrain) hash = (hash ^ byte) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.png", static_cast<unsigned long long>(hash));
  return name;
}

// The drawn pictures, handed from the one thread that draws to those that write them.
class PictureQueue {
 public:
  explicit PictureQueue(std::size_t room) : room_(room) {}
  void Put(std::string path, machine::EgaImage image) {
    std::unique_lock lock(mutex_);
    roomFreed_.wait(lock, [&] { return pending_.size() < room_; });
    pending_.emplace_back(std::move(path), std::move(image));
    arrived_.notify_one();
  }
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    arrived_.notify_all();
  }
  // False once the queue is closed and empty.
  bool Take(std::string& path, machine::EgaImage& image) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return closed_ || !pending_.empty(); });
    if (pending_.empty()) return false;
    path = std::move(pending_.front().first);
    image = std::move(pending_.front().second);
    pending_.pop_front();
    roomFreed_.notify_one();
    return true;
  }

 private:
  std::size_t room_;
  std::mutex mutex_;
  std::condition_variable arrived_, roomFreed_;
  std::deque<std::pair<std::string, machine::EgaImage>> pending_;
  bool closed_ = false;
};

// The page is written whole by the one way the tool writes its files, flushed to the disk.
bool WriteWhole(const fs::path& path, const std::function<bool(const std::string&)>& write,
                std::string& why) {
  const int error = WriteWholeFile(path.string(), write);
  if (error != 0) why = std::strerror(error);
  return error == 0;
}

// A thumbnail is written under a hidden name and renamed, so that no reader sees half of one, but not
// flushed one by one: thousands of flushes would take most of the time, and a thumbnail lost to a crash
// is made again by the next run. The page, written last, is flushed.
bool WriteThumbnail(const fs::path& path, const machine::EgaImage& image, std::string& why) {
  const fs::path hidden = path.parent_path() / ("." + path.filename().string() + ".writing");
  std::error_code error;
  errno = 0;
  if (!machine::WritePng(hidden.string(), image)) {
    why = errno != 0 ? std::strerror(errno) : "cannot be written";
    fs::remove(hidden, error);
    return false;
  }
  fs::rename(hidden, path, error);
  if (error) {
    why = error.message();
    fs::remove(hidden, error);
    return false;
  }
  return true;
}

bool WriteText(const std::string& path, std::string_view text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

std::string TileCounts(const Terrain& terrain) {
  std::array<int, 256> counts{};
  for (const uint8_t cell : terrain) ++counts[cell];
  std::string text;
  const auto add = [&](const std::string& what, int count) {
    if (count == 0) return;
    if (!text.empty()) text += " &middot; ";
    text += what + ": " + std::to_string(count);
  };
  for (int tile = 0; tile < kTileCount; ++tile) add("tile " + std::to_string(tile), counts[tile]);
  int above = 0;
  for (std::size_t value = kTileCount; value < counts.size(); ++value) above += counts[value];
  add("above 18", above);
  return text;
}

constexpr std::string_view kPageStart = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tracks</title>
<style>
  body { margin: 1rem; background: #111; color: #ddd; font: 15px/1.4 system-ui, sans-serif; }
  h1 { font-size: 1.2rem; }
  ul { list-style: none; padding: 0; display: grid; gap: 1rem; grid-template-columns: repeat(auto-fill, minmax(200px, 1fr)); }
  li { background: #1b1b1b; padding: 0.5rem; overflow-wrap: anywhere; }
  img { display: block; width: 100%; height: auto; image-rendering: pixelated; }
  a { color: #8cf; }
  small { color: #999; }
</style>
</head>
<body>
)";

std::string FolderTitle(const std::string& folder) {
  std::error_code error;
  const fs::path whole = fs::weakly_canonical(fs::absolute(folder, error), error);
  return error || whole.filename().empty() ? folder : whole.filename().string();
}

std::string Page(const std::vector<Track>& tracks, const std::string& editor, const std::string& folder) {
  std::size_t shown = 0;
  for (const Track& track : tracks) shown += track.terrain ? 1 : 0;
  std::string page(kPageStart);
  page += "<h1>" + EscapedHtml(FolderTitle(folder)) + ": " + std::to_string(shown) +
          (shown == 1 ? " track" : " tracks") + "</h1>\n<ul>\n";
  for (const Track& track : tracks) {
    if (!track.terrain) continue;
    const std::string name = track.path.filename().string();
    const std::string link = EscapedHtml(editor + "#" + ShareFragment(*track.terrain, name));
    const std::string shownName = EscapedHtml(name);
    page += "<li><a href=\"" + link + "\"><img src=\"" + std::string(kThumbFolder) + "/" + track.thumb +
            "\" width=\"" + std::to_string(kGridWidth) + "\" height=\"" + std::to_string(kGridHeight) +
            "\" loading=\"lazy\" decoding=\"async\" alt=\"\">" + shownName + "</a><br><small>" +
            TileCounts(*track.terrain) + "</small></li>\n";
  }
  page += "</ul>\n</body>\n</html>\n";
  return page;
}

}  // namespace

int Gallery(const GalleryRequest& request) {
  std::string why;
  if (!UsableEditorAddress(request.editor, why)) return Fail(request.editor, why);
  const std::optional<std::vector<fs::path>> paths = TrackFilesIn(request.folder, why);
  if (!paths) return Fail(request.folder, why);
  const fs::path out(request.out), thumbs = fs::path(request.out) / kThumbFolder;
  std::error_code error;
  fs::create_directories(thumbs, error);
  if (error) return Fail(thumbs.string(), error.message());
  const int threads = request.threads > 0
                          ? request.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  std::vector<Track> tracks(paths->size());
  OnEveryCore(tracks.size(), threads, [&](std::size_t i) {
    Track& track = tracks[i];
    track.path = (*paths)[i];
    Terrain terrain{};
    track.failure = track_file::ReadTerrainKeepingLeftovers(track.path.string(), terrain);
    if (track.failure == track_file::Failure::None) {
      track.terrain = terrain;
      track.thumb = ThumbName(terrain);
    }
  });
  int result = kDone;
  for (const Track& track : tracks) {
    if (!track.terrain) result = Fail(track.path.string(), track_file::Reason(track.failure));
  }

  if (const int started = StartPictures(); started != kDone) return started;
  PictureQueue queue(static_cast<std::size_t>(threads) * 4);
  std::mutex failures;
  bool picturesWritten = true;
  {
    std::vector<std::jthread> writers;
    for (int t = 0; t < threads; ++t) {
      writers.emplace_back([&] {
        std::string path, reason;
        machine::EgaImage image;
        while (queue.Take(path, image)) {
          if (WriteThumbnail(path, image, reason)) continue;
          std::lock_guard lock(failures);
          picturesWritten = false;
          Fail(path, reason);
        }
      });
    }
    std::unordered_map<std::string, bool> drawn;
    for (const Track& track : tracks) {
      if (!track.terrain || !drawn.emplace(track.thumb, true).second) continue;
      queue.Put((thumbs / track.thumb).string(), DrawTerrain(*track.terrain, PictureOptions{}));
    }
    queue.Close();
  }
  if (!picturesWritten) return kError;

  const std::string page = Page(tracks, request.editor, request.folder);
  if (!WriteWhole(
          out / "index.html", [&](const std::string& to) { return WriteText(to, page); }, why))
    return Fail((out / "index.html").string(), why);
  return result;
}

}  // namespace track_tool
