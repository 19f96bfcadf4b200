#pragma once
// What the two system files under the track file module (POSIX's, Windows') share, beside the narrow
// interface they implement: reaching into a handle, telling the host of a change, making the hidden file.
#include <functional>
#include <string>

#include "platform/disk_files.h"

namespace disk {

struct Access {
  static int& Fd(Handle& file) { return file.fd_; }
  static int Fd(const Handle& file) { return file.fd_; }
  static void NoteChange(const Handle& file) { file.changed_ = true; }
};

// A host that keeps the disk elsewhere (the web page's browser storage) saves it after each change: a
// change that went through (result 0) tells it. Gives result back.
int Changed(int result);

// Where link failed with error: the new file placed under its name by this system's other means, or the
// error back. Only the browser has such means (posix/web/); elsewhere a name no link could take stays
// free.
int PlaceWithoutSecondName(const std::string& from, const std::string& to, int error);

// Makes the hidden ".NAME.saving-XXXXXX" (".NAME.saving-new-XXXXXX" forNewFile) for the track whose
// name is lastPart, in the folder that prefix names (with its separator; empty for the current folder).
// openNew opens a name that must not exist yet, giving the descriptor, or -1 with errno (EEXIST for a
// name taken, when another is tried).
int CreateHidden(const std::string& prefix, const std::string& lastPart, bool forNewFile,
                 const std::function<int(const std::string&)>& openNew, Handle& file, std::string& created);

}  // namespace disk
