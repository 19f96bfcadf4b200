// brekko-track: the terrain of track files from the command line, drawn by the editor's own code.
//   brekko-track png TRACK OUT.png [--scale N] [--screen]
//   brekko-track png -d FOLDER TRACK... [--scale N] [--screen]
//   brekko-track export TRACK [-o FILE]
//   brekko-track import TRACK TEXT|-
//   brekko-track info TRACK
//   brekko-track diff A B [--png OUT.png [--scale N] [--screen]]
//   brekko-track textconv TRACK
//   brekko-track retile TRACK [-o OUT] [--no-coasts]
//   brekko-track check TRACK... [--no-coasts]
//   brekko-track gallery FOLDER OUT [--editor URL]
// Git calls `diff` as an external diff driver with seven arguments (PATH OLD HEX MODE NEW HEX MODE), nine
// for a rename, or the path alone while it is unmerged (with GIT_DIFF_PATH_COUNTER set, as for every
// path it hands a driver).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/posix_names.h"
#include "desktop/command_line.h"
#include "tools/brekko-track/commands.h"
#include "tools/brekko-track/gallery.h"
#include "tools/brekko-track/transition_commands.h"

namespace {

using track_tool::kError;

constexpr std::string_view kUsage =
    "usage: brekko-track png TRACK OUT.png [--scale N] [--screen]\n"
    "       brekko-track png -d FOLDER TRACK... [--scale N] [--screen]\n"
    "       brekko-track export TRACK [-o FILE]\n"
    "       brekko-track import TRACK TEXT|-\n"
    "       brekko-track info TRACK\n"
    "       brekko-track diff A B [--png OUT.png] [--scale N] [--screen]\n"
    "       brekko-track textconv TRACK\n"
    "       brekko-track retile TRACK [-o OUT] [--no-coasts]\n"
    "       brekko-track check TRACK... [--no-coasts]\n"
    "       brekko-track gallery FOLDER OUT [--editor URL]\n"
    "       brekko-track --version\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "brekko-track: %s\n%.*s", why.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
  return kError;
}

// The words of a command: its options taken out, the rest in order.
struct Words {
  std::vector<std::string> plain;
  std::optional<std::string> folder, out, png, editor;
  track_tool::PictureOptions picture;
  bool scaleGiven = false;
  bool noCoasts = false;
};

// Options may stand anywhere after the command; "--" ends them. False with the reason on a bad one.
bool TakeWords(const std::vector<std::string>& args, std::string_view command, Words& words,
               std::string& why) {
  const bool pictures = command == "png" || command == "diff";
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) {
        why = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      words.plain.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (pictures && arg == "--screen") {
      words.picture.wholeScreen = true;
    } else if (pictures && arg == "--scale") {
      std::optional<std::string> text;
      if (!value(text)) return false;
      int scale = 0;
      const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), scale);
      if (error != std::errc() || end != text->data() + text->size() || scale < 1 ||
          scale > track_tool::kMaxScale) {
        why = "--scale takes a whole number from 1 to " + std::to_string(track_tool::kMaxScale);
        return false;
      }
      words.picture.scale = scale;
      words.scaleGiven = true;
    } else if (command == "png" && arg == "-d") {
      if (!value(words.folder)) return false;
    } else if ((command == "retile" || command == "check") && arg == "--no-coasts") {
      words.noCoasts = true;
    } else if ((command == "export" || command == "retile") && arg == "-o") {
      if (!value(words.out)) return false;
    } else if (command == "diff" && arg == "--png") {
      if (!value(words.png)) return false;
    } else if (command == "gallery" && arg == "--editor") {
      if (!value(words.editor)) return false;
    } else {
      why = "unknown option " + arg + " for " + std::string(command);
      return false;
    }
  }
  return true;
}

int Run(const std::vector<std::string>& all) {
  if (all.empty()) return Usage("no command given");
  const std::string& command = all[0];
  if (command == "--help" || command == "-h") {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return std::fflush(stdout) == 0 ? track_tool::kDone : kError;
  }
  if (command == "--version") return track_tool::WriteStandardOutput(desktop::VersionText("brekko-track"));
  Words words;
  std::string why;
  if (!TakeWords({all.begin() + 1, all.end()}, command, words, why)) return Usage(why);
  const std::vector<std::string>& plain = words.plain;

  if (command == "png") {
    track_tool::PngRequest request;
    request.picture = words.picture;
    request.outFolder = words.folder;
    if (words.folder) {
      if (plain.empty()) return Usage("png -d FOLDER needs at least one track");
      request.tracks = plain;
    } else {
      if (plain.size() != 2) return Usage("png needs a track and the picture to write (or -d FOLDER)");
      request.tracks = {plain[0]};
      request.out = plain[1];
    }
    return track_tool::Png(request);
  }
  if (command == "export") {
    if (plain.size() != 1) return Usage("export needs one track");
    return track_tool::Export(plain[0], words.out);
  }
  if (command == "import") {
    if (plain.size() != 2) return Usage("import needs a track and a text file (or - for standard input)");
    return track_tool::Import(plain[0], plain[1]);
  }
  if (command == "textconv") {
    if (plain.size() != 1) return Usage("textconv needs one track");
    return track_tool::TextConv(plain[0]);
  }
  if (command == "info") {
    if (plain.size() != 1) return Usage("info needs one track");
    return track_tool::Info(plain[0]);
  }
  if (command == "diff") {
    track_tool::DiffRequest request;
    request.png = words.png;
    request.picture = words.picture;
    if ((plain.size() == 7 || plain.size() == 9) && !words.png) {
      // git's external diff: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE, and for a rename
      // NEW-PATH and a message as well.
      request.gitPath = plain.size() == 9 ? plain[0] + " -> " + plain[7] : plain[0];
      request.a = plain[1];
      request.b = plain[4];
    } else if (plain.size() == 1 && !words.png && std::getenv("GIT_DIFF_PATH_COUNTER")) {
      // git names an unmerged path alone: there is nothing to compare yet.
      return track_tool::WriteStandardOutput(plain[0] + ": unmerged\n");
    } else if (plain.size() == 2) {
      request.a = plain[0];
      request.b = plain[1];
    } else {
      return Usage("diff needs two tracks");
    }
    if ((words.picture.wholeScreen || words.scaleGiven) && !words.png)
      return Usage("--scale and --screen shape the picture of --png");
    return track_tool::Diff(request);
  }
  if (command == "gallery") {
    if (plain.size() != 2)
      return Usage("gallery needs a folder of tracks and the folder to write the page in");
    track_tool::GalleryRequest request{.folder = plain[0], .out = plain[1]};
    if (words.editor) request.editor = *words.editor;
    return track_tool::Gallery(request);
  }
  if (command == "retile") {
    if (plain.size() != 1) return Usage("retile needs one track");
    return track_tool::Retile({.track = plain[0], .out = words.out, .coasts = !words.noCoasts});
  }
  if (command == "check") {
    if (plain.empty()) return Usage("check needs at least one track");
    return track_tool::Check(plain, !words.noCoasts);
  }
  return Usage("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a write fail like a full disk, to be reported, instead of killing the tool
  // with a picture or a text half written.
  posix_names::IgnoreFileSizeLimits();
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
