// The system calls the program's C library makes for files, answered by the page's files (files.js):
// the arguments read from and the results written to the program's memory. The __syscall_ calls return
// a result or minus the error's number, as files.js's calls do; the fd_ calls (WASI's) return the
// error's number or 0. Given to the linker as a library (--js-library), in place of Emscripten's file
// system. (Library functions are written as function expressions: Emscripten 3.1.6 takes no others.)
const kFilesCalls = {
  // An offset given as two 32-bit halves.
  $brekkoOffset: function(low, high) {
    return high * 0x100000000 + (low >>> 0);
  },

  // The bytes of the buffers of an iovec array, in turn.
  $brekkoBuffers: function(iov, count) {
    const buffers = [];
    for (let i = 0; i < count; ++i) {
      const at = HEAPU32[(iov + 8 * i) >> 2];
      const length = HEAPU32[(iov + 8 * i + 4) >> 2];
      buffers.push(HEAPU8.subarray(at, at + length));
    }
    return buffers;
  },

  // Reads or writes through the buffers in turn, from the offset given (or the file's position); a
  // read ends at the first buffer not filled. The count done goes to done; an error is said as WASI does.
  $brekkoTransfer__deps: ['$brekkoBuffers'],
  $brekkoTransfer: function(move, iov, count, done, at) {
    let total = 0;
    for (const buffer of brekkoBuffers(iov, count)) {
      const moved = move(buffer, at === null ? null : at + total);
      if (brekkoFiles.calls.isError(moved)) return -moved;
      total += moved;
      if (moved < buffer.length) break;
    }
    HEAPU32[done >> 2] = total;
    return 0;
  },

  // The stat structure: device, mode, links, owner and group, size, block size and blocks, the three
  // times (seconds) and the inode.
  $brekkoFillStat: function(node, buf) {
    if (brekkoFiles.calls.isError(node)) return node;
    HEAPU8.fill(0, buf, buf + 88);
    const size = brekkoFiles.calls.isFolder(node) ? 4096 : node.size;
    const seconds = Math.floor(node.mtime / 1000);
    HEAP32[buf >> 2] = 1;
    HEAP32[(buf + 8) >> 2] = node.inode;
    HEAP32[(buf + 12) >> 2] = node.mode;
    HEAP32[(buf + 16) >> 2] = 1;
    HEAP32[(buf + 40) >> 2] = size;
    HEAP32[(buf + 44) >> 2] = Math.floor(size / 0x100000000);
    HEAP32[(buf + 48) >> 2] = 4096;
    HEAP32[(buf + 52) >> 2] = Math.ceil(size / 4096) * 8; // 512-byte units, whole blocks in use
    for (const at of [56, 64, 72]) HEAP32[(buf + at) >> 2] = seconds;
    HEAP32[(buf + 80) >> 2] = node.inode;
    return 0;
  },

  __syscall_open: function(path, flags, varargs) {
    return brekkoFiles.calls.open(UTF8ToString(path), flags, varargs ? HEAP32[varargs >> 2] : 0);
  },

  fd_close: function(fd) {
    return -brekkoFiles.calls.close(fd);
  },

  fd_read__deps: ['$brekkoTransfer'],
  fd_read: function(fd, iov, count, done) {
    if (fd <= 2) return brekkoTransfer(() => 0, iov, count, done, null); // nothing typed reaches it
    return brekkoTransfer((buffer) => brekkoFiles.calls.read(fd, buffer), iov, count, done, null);
  },

  // Standard output and error go to the browser's console, a line at a time.
  $brekkoConsoleLines: { 1: '', 2: '' },
  fd_write__deps: ['$brekkoTransfer', '$brekkoConsoleLines'],
  fd_write: function(fd, iov, count, done) {
    if (fd === 1 || fd === 2) {
      return brekkoTransfer((buffer) => {
        const lines = (brekkoConsoleLines[fd] + UTF8ArrayToString(buffer, 0, buffer.length)).split('\n');
        brekkoConsoleLines[fd] = lines.pop();
        for (const line of lines) (fd === 1 ? console.log : console.error)(line);
        return buffer.length;
      }, iov, count, done, null);
    }
    return brekkoTransfer((buffer) => brekkoFiles.calls.write(fd, buffer), iov, count, done, null);
  },

  fd_pread__deps: ['$brekkoTransfer', '$brekkoOffset'],
  fd_pread: function(fd, iov, count, low, high, done) {
    return brekkoTransfer((buffer, at) => brekkoFiles.calls.pread(fd, buffer, at), iov, count, done,
      brekkoOffset(low, high));
  },

  fd_pwrite__deps: ['$brekkoTransfer', '$brekkoOffset'],
  fd_pwrite: function(fd, iov, count, low, high, done) {
    return brekkoTransfer((buffer, at) => brekkoFiles.calls.pwrite(fd, buffer, at), iov, count, done,
      brekkoOffset(low, high));
  },

  fd_seek__deps: ['$brekkoOffset'],
  fd_seek: function(fd, low, high, whence, result) {
    if (fd <= 2) return brekkoFiles.kError.ESPIPE;
    const position = brekkoFiles.calls.seek(fd, brekkoOffset(low, high), whence);
    if (position < 0) return -position;
    HEAP32[result >> 2] = position;
    HEAP32[(result + 4) >> 2] = Math.floor(position / 0x100000000);
    return 0;
  },

  // Whether a number is the console, a folder or a file.
  fd_fdstat_get: function(fd, buf) {
    const node = fd <= 2 ? null : brekkoFiles.calls.nodeOf(fd);
    if (brekkoFiles.calls.isError(node)) return -node;
    HEAPU8.fill(0, buf, buf + 24);
    HEAPU8[buf] = node === null ? 2 : brekkoFiles.calls.isFolder(node) ? 3 : 4;
    return 0;
  },

  // A file of a kept folder is on the disk when the folder's save is: the program waits for it. A save
  // the browser refuses leaves the file in the page's folder for the page's life, and the page says so
  // (page.js saves the folder again after every change the program reports).
  fd_sync__deps: ['$Asyncify'],
  fd_sync: function(fd) {
    const path = brekkoFiles.calls.pathOf(fd);
    if (brekkoFiles.calls.isError(path)) return -path;
    const folder = brekkoFiles.keptFolderOf(path);
    if (folder === null) return 0;
    return Asyncify.handleSleep((wakeUp) => {
      const done = () => wakeUp(0);
      brekkoFiles.save(folder).then(done, done);
    });
  },

  __syscall_fcntl64: function(fd, command, varargs) {
    const files = brekkoFiles.calls;
    const flags = files.flags(fd);
    if (files.isError(flags)) return flags;
    switch (command) {
      case 0: // F_DUPFD
      case 1030: // F_DUPFD_CLOEXEC
        return files.duplicate(fd, HEAP32[varargs >> 2]);
      case 1: // F_GETFD
      case 2: // F_SETFD: one program, nothing to close on exec
        return 0;
      case 3: // F_GETFL
        return flags;
      case 4: // F_SETFL
        return files.setFlags(fd, HEAP32[varargs >> 2]);
      case 5: // F_GETLK: no other program holds a lock
        HEAP16[HEAP32[varargs >> 2] >> 1] = 2; // F_UNLCK
        return 0;
      case 6: // F_SETLK
      case 7: // F_SETLKW
        return 0;
      default:
        return -brekkoFiles.kError.EINVAL;
    }
  },

  __syscall_ftruncate64__deps: ['$brekkoOffset'],
  __syscall_ftruncate64: function(fd, low, high) {
    return brekkoFiles.calls.truncate(fd, brekkoOffset(low, high));
  },

  __syscall_stat64__deps: ['$brekkoFillStat'],
  __syscall_stat64: function(path, buf) {
    return brekkoFillStat(brekkoFiles.calls.nodeAt(UTF8ToString(path)), buf);
  },
  // No symbolic links: lstat is stat.
  __syscall_lstat64: '__syscall_stat64',
  __syscall_lstat64__sig: 'iii',
  __syscall_fstat64__deps: ['$brekkoFillStat'],
  __syscall_fstat64: function(fd, buf) {
    return brekkoFillStat(brekkoFiles.calls.nodeOf(fd), buf);
  },
  __syscall_fstatat64__deps: ['$brekkoFillStat'],
  __syscall_fstatat64: function(dirfd, path, buf, flags) {
    const name = UTF8ToString(path);
    const files = brekkoFiles.calls;
    if (name === '' && (flags & 4096)) { // AT_EMPTY_PATH: the open file itself
      return brekkoFillStat(dirfd === -100 ? files.nodeAt('.') : files.nodeOf(dirfd), buf);
    }
    return brekkoFillStat(files.nodeAt(name, dirfd), buf);
  },

  // The entries of an open folder, as many as fit: each 280 bytes (inode, next offset, length, type,
  // name), the folder's position counting them in bytes.
  __syscall_getdents64: function(fd, dirp, count) {
    const files = brekkoFiles.calls;
    const names = files.listing(fd);
    if (files.isError(names)) return names;
    const folder = files.nodeOf(fd);
    const kSize = 280;
    let index = Math.floor(files.seek(fd, 0, 1) / kSize);
    let written = 0;
    while (index < names.length && written + kSize <= count) {
      const name = names[index];
      const node = name === '.' || name === '..' ? folder : folder.entries.get(name);
      const at = dirp + written;
      HEAPU8.fill(0, at, at + kSize);
      HEAP32[at >> 2] = node ? node.inode : 0;
      HEAP32[(at + 8) >> 2] = (index + 1) * kSize;
      HEAP16[(at + 16) >> 1] = kSize;
      HEAPU8[at + 18] = !node || files.isFolder(node) ? 4 : 8; // DT_DIR, DT_REG
      stringToUTF8(name, at + 19, 256);
      written += kSize;
      ++index;
    }
    files.seek(fd, index * kSize, 0);
    return written;
  },

  __syscall_unlink: function(path) {
    return brekkoFiles.calls.remove(UTF8ToString(path));
  },

  __syscall_rename: function(from, to) {
    return brekkoFiles.calls.rename(UTF8ToString(from), UTF8ToString(to));
  },

  __syscall_readlink: function(path) {
    return brekkoFiles.calls.readLink(UTF8ToString(path));
  },

  __syscall_getcwd: function(buf, size) {
    const folder = brekkoFiles.calls.currentFolder();
    if (size === 0) return -brekkoFiles.kError.EINVAL;
    if (size < lengthBytesUTF8(folder) + 1) return -brekkoFiles.kError.ERANGE;
    stringToUTF8(folder, buf, size);
    return buf;
  },

  __syscall_chmod: function(path, mode) {
    return brekkoFiles.calls.setMode(brekkoFiles.calls.nodeAt(UTF8ToString(path)), mode);
  },
  __syscall_fchmod: function(fd, mode) {
    return brekkoFiles.calls.setMode(brekkoFiles.calls.nodeOf(fd), mode);
  },
  // One user: owners are not kept.
  __syscall_chown32: function(path) {
    const node = brekkoFiles.calls.nodeAt(UTF8ToString(path));
    return brekkoFiles.calls.isError(node) ? node : 0;
  },
  __syscall_fchown32: function(fd) {
    const node = brekkoFiles.calls.nodeOf(fd);
    return brekkoFiles.calls.isError(node) ? node : 0;
  },
};

mergeInto(LibraryManager.library, kFilesCalls);
