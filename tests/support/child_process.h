#pragma once
// Another program run to its end, as the tests of the whole editor as a process need it.
#include <string>
#include <vector>

namespace support {

struct ChildLimits {
  long fileSizeBytes = -1;              // the largest file the child may write (ulimit -f), -1 for none
  std::string inputPath = "/dev/null";  // what the child reads as its standard input
};

// Runs argv[0] (a path) with its standard output and error going to the given files, or with an empty
// outPath its standard output into *capturedOut through a pipe (which no file-size limit reaches). Its
// exit code, 128 + the signal that ended it, or -1 when it could not be started.
int RunChild(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
             ChildLimits limits = {}, std::string* capturedOut = nullptr);

std::string ReadText(const std::string& path);

}  // namespace support
