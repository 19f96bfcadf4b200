#pragma once
// `gallery`: a static web page of every track of a folder, for any static host: each track's terrain as
// a thumbnail (the same picture as `png` draws), its name and tile counts, and a link that opens it in
// the web editor.
#include <string>

namespace track_tool {

struct GalleryRequest {
  std::string folder;  // its *.trk files, not those of folders inside it
  std::string out;     // OUT/index.html and OUT/thumbs/
  // The web editor the links open: by default the one the gallery's folder is put in.
  std::string editor = "../index.html";
  int threads = 0;  // 0: one a core
};

int Gallery(const GalleryRequest& request);

}  // namespace track_tool
