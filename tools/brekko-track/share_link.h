#pragma once
// A terrain as the fragment of a link to the web editor, which opens it without any server:
//   t1.DATA[.NAME]
// "t1" names the form (so that it can grow), DATA is the 900 terrain bytes compressed by zlib (deflate
// with its Adler-32 check, so that a damaged link is told apart) in base64url without padding, and NAME,
// when given, is the name the editor offers to save it under, percent-encoded; base64url has no full
// stop, so the first one ends DATA.
#include <optional>
#include <string>
#include <string_view>

#include "app/track_file.h"

namespace track_tool {

inline constexpr std::string_view kShareFormPrefix = "t1.";

std::string ShareFragment(const Terrain& terrain, std::string_view name = {});

// The terrain and name of a fragment (without the '#'), or nothing when it is damaged or of a form
// this program does not know.
struct SharedTrack {
  Terrain terrain{};
  std::string name;
};
std::optional<SharedTrack> ReadShareFragment(std::string_view fragment);

// Every byte but the unreserved ones (letters, digits, - . _ ~) as %XX: safe in any part of a URL and
// in an HTML attribute.
std::string PercentEncoded(std::string_view text);

}  // namespace track_tool
