#pragma once
// The system calls under the track file module, behind a narrow interface so that each system has
// them in one file. Every call that can fail returns 0 or the system's error number (errno's values).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace disk {

// An open file or folder, closed when it goes. Close() reports the close's own failure. Where a host keeps
// the disk elsewhere (the web page), closing a file that was written to tells it, as a removal or a
// change of names does.
class Handle {
 public:
  Handle() = default;
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Close();

 private:
  friend struct Access;
  int fd_ = -1;
  mutable bool changed_ = false;
};

struct Info {
  uint64_t size = 0;
  bool regular = false;  // a plain file, no device, pipe or folder
  bool folder = false;
  bool writable = false;  // has a write permission bit at all (a DOS file without its read-only flag)
  uint64_t links = 1;
  uint32_t mode = 0;  // permission bits
  uint32_t owner = 0, group = 0;
  uint64_t device = 0, inode = 0;
  uint64_t allocated = 0;       // bytes the file takes on the disk: less than size for a sparse file
  int64_t modifiedSeconds = 0;  // the last change of its contents, in seconds since 1970
};

enum class Mode { Read, ReadWrite };

// Never waits: a named pipe or a device opens at once (and then fails to be positioned or read).
int Open(const std::string& path, Mode mode, Handle& file);
int Describe(const Handle& file, Info& info);
// What a name is, without following a symbolic link at its end; ENOENT when there is nothing.
int Lookup(const std::string& path, Info& info);
// The file a path names with every symbolic link on the way followed.
int RealPath(const std::string& path, std::string& real);
// The names in a folder, "." and ".." left out.
int ListFolder(const std::string& folder, std::vector<std::string>& names);

// Reads until bytes is full or the file ends; got tells how much came.
int ReadAt(const Handle& file, uint64_t offset, std::span<uint8_t> bytes, std::size_t& got);
// Writes all of bytes at offset, or fails: a short write is the disk's failure (ENOSPC), and a
// file-size limit is an error (EFBIG), never a signal that ends the process.
int WriteAt(const Handle& file, uint64_t offset, std::span<const uint8_t> bytes);
int Truncate(const Handle& file, uint64_t size);
int Flush(const Handle& file);

// A new hidden file beside path, named ".NAME.saving-XXXXXX" (".NAME.saving-new-XXXXXX" when
// forNewFile), open for writing and locked for as long as it stays open. Private to its owner until
// TakeOwnerAndMode, or with the mode a new file gets when forNewFile.
int CreateBeside(const std::string& path, bool forNewFile, Handle& file, std::string& created);
// Whether name, an entry of a folder, is a hidden file CreateBeside made there for the track whose last
// part of the name is lastPart; forNewFile tells which kind.
bool IsHiddenFileOf(const std::string& lastPart, const std::string& name, bool& forNewFile);
// Opens a hidden file of a save for reading, and takes its lock: EWOULDBLOCK while a live save holds it
// (where the system has no such locks, a file that is open elsewhere may be taken).
int TakeLeftover(const std::string& path, Handle& file);
// The seconds since 1970, on the clock the files' times are told by.
int64_t NowSeconds();
// Copies the first size bytes of from into to (empty), holes kept, by the file system's own cloning
// where it has one: a copy of a sparse or large file takes only what its data takes.
int CopyContents(const Handle& from, const Handle& to, uint64_t size);
// Creates a file that must not exist yet (EEXIST otherwise), with the mode a new file gets.
int CreateNew(const std::string& path, Handle& file);
// The permission bits of like, and its owner and group as far as this user may set them.
int TakeOwnerAndMode(const Handle& file, const Info& like);

// Puts from in the place of to, which exists. With undo true the old file now has the name from (an
// exchange) and PutBack reverses it; with undo false the old file is gone.
int Replace(const std::string& from, const std::string& to, bool& undo);
int PutBack(const std::string& from, const std::string& to);
// Gives from the name to only while no file has it: EEXIST otherwise. from's name goes. ENOTSUP where
// the file system can neither rename without replacing nor give a second name: from stays as it was.
int PlaceNew(const std::string& from, const std::string& to);
int Remove(const std::string& path);
// Makes the folder holding path keep its latest changes of names.
int FlushFolderOf(const std::string& path);

}  // namespace disk
