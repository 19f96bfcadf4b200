// The editing line of the window's settings file: extended editing for every run.
#include <gtest/gtest.h>

#include <string>

#include "hosts/window/window_settings.h"

namespace {

TEST(WindowSettingsEditing, EditingIsExtendedOrOriginalAndWrittenOnlyWhenExtended) {
  using window_host::WindowSettings;
  WindowSettings extended;
  extended.extendedEditing = true;
  EXPECT_EQ(window_host::ParseWindowSettings("editing=extended\n"), extended);
  // Spaces round the equals sign are ignored, and "original" gives the same settings as no line at
  // all.
  EXPECT_EQ(window_host::ParseWindowSettings("editing = original\n"), WindowSettings{});
  EXPECT_EQ(window_host::ParseWindowSettings(window_host::FormatWindowSettings(extended)), extended);
  // The default is left out of the file, so a missing line has to read back as original editing.
  EXPECT_EQ(window_host::FormatWindowSettings(WindowSettings{}).find("editing"), std::string::npos);
  int line = 0;
  // An unknown value rejects the whole file, even though the line before it is good.
  EXPECT_EQ(window_host::ParseWindowSettings("scaling=whole\nediting=yes\n", &line), std::nullopt);
  EXPECT_EQ(line, 2);
}

}  // namespace
