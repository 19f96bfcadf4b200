// Share links: the terrain through zlib and base64url, the name percent-encoded.
#include "tools/brekko-track/share_link.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace track_tool {
namespace {

// Turns a terrain and an optional name into a link fragment and back. ShareFragment compresses the
// terrain, spells the packed bytes with this table and puts the name after a full stop;
// ReadShareFragment takes these steps back and gives nothing when one fails. A character's index
// here is its six-bit value in both directions, so another order would make existing links
// unreadable.
constexpr std::string_view kBase64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Base64Url(const std::vector<uint8_t>& bytes) {
  std::string text;
  // The exact length without padding, rounded up: 1 byte gives 2 characters, 2 give 3 and 3 give
  // 4.
  text.reserve((bytes.size() * 4 + 2) / 3);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const uint32_t group =
        bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    text += kBase64Url[group >> 18 & 63];
    text += kBase64Url[group >> 12 & 63];
    if (left > 1) text += kBase64Url[group >> 6 & 63];
    if (left > 2) text += kBase64Url[group & 63];
  }
  return text;
}

std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text) {
  // No whole number of bytes leaves one character over: its six bits are too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t value = kBase64Url.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    group = group << 6 | static_cast<uint32_t>(value);
    bits += 6;
    // Two characters make 12 bits: the upper 8 leave as a byte and 4 wait for the next character.
    // Bits still waiting at the end of the text are dropped.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return bytes;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: "%4" at the end is refused, "%41" passes.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high << 4 | low);
    i += 2;
  }
  return out;
}

}  // namespace

std::string PercentEncoded(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and index kHex out of range; as
    // unsigned it gives %E9.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                            byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string ShareFragment(const Terrain& terrain, std::string_view name) {
  std::vector<uint8_t> packed(compressBound(terrain.size()));
  uLongf packedSize = packed.size();
  // compress2 fails only for want of memory or room, neither of which can happen for 900 bytes here.
  if (compress2(packed.data(), &packedSize, terrain.data(), terrain.size(), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.resize(packedSize);
  std::string fragment = std::string(kShareFormPrefix) + Base64Url(packed);
  if (!name.empty()) {
    fragment += '.';
    // Full stops in the name stay as they are: the reader splits at the first one after the
    // prefix, so "t1.DATA.a.b" gives the name "a.b".
    fragment += PercentEncoded(name);
  }
  return fragment;
}

std::optional<SharedTrack> ReadShareFragment(std::string_view fragment) {
  if (!fragment.starts_with(kShareFormPrefix)) return std::nullopt;
  fragment.remove_prefix(kShareFormPrefix.size());
  const std::size_t dot = fragment.find('.');
  const std::optional<std::vector<uint8_t>> packed = FromBase64Url(fragment.substr(0, dot));
  if (!packed) return std::nullopt;
  SharedTrack track;
  if (dot != std::string_view::npos) {
    const std::optional<std::string> name = PercentDecoded(fragment.substr(dot + 1));
    if (!name) return std::nullopt;
    track.name = *name;
  }
  // One byte more than a terrain, so that a stream holding more than 900 bytes is told apart.
  std::array<uint8_t, kTerrainBytes + 1> unpacked{};
  uLongf unpackedSize = unpacked.size();
  uLong packedSize = packed->size();
  // uncompress2 sets packedSize to the input bytes it used, so bytes trailing the zlib stream are
  // refused, as is a terrain of the wrong length.
  if (uncompress2(unpacked.data(), &unpackedSize, packed->data(), &packedSize) != Z_OK ||
      unpackedSize != static_cast<uLongf>(kTerrainBytes) || packedSize != packed->size())
    return std::nullopt;
  std::copy_n(unpacked.begin(), kTerrainBytes, track.terrain.begin());
  return track;
}

}  // namespace track_tool
