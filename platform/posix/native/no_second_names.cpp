// Every POSIX system but the browser: no call but link takes a name only while it is free (another
// program could take it between a look and a rename), so where link fails the new track is not placed.
#include "platform/disk_files_shared.h"

namespace disk {

int PlaceWithoutSecondName(const std::string& /*from*/, const std::string& /*to*/, int error) {
  return error;
}

}  // namespace disk
