// The system calls the program's C library makes for files, answered by the page's files (files.js):
// the arguments read from and the results written to the program's memory. The __syscall_ calls return
// a result or minus the error's number, the fd_ calls (WASI's) the error's number or 0. Given to the
// linker as a library (--js-library), in place of Emscripten's file system.
const kFilesCalls = {
  $brekkoCall: function(call, failed) {
    try {
      return call();
    } catch (error) {
      if (!(error instanceof brekkoFiles.FileError)) throw error;
      return failed(error.errno);
    }
  },
  $brekkoSyscall__deps: ['$brekkoCall'],
  $brekkoSyscall: function(call) {
    return brekkoCall(call, (errno) => -errno);
  },
  $brekkoWasiCall__deps: ['$brekkoCall'],
  $brekkoWasiCall: function(call) {
    return brekkoCall(call, (errno) => errno);
  },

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

  // The stat structure: device, mode, links, owner and group, size, block size and blocks, the three
  // times (seconds) and the inode.
  $brekkoFillStat: function(node, buf) {
    HEAPU8.fill(0, buf, buf + 88);
    const folder = brekkoFiles.calls.isFolder(node);
    const size = folder ? 4096 : node.size;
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

  __syscall_open__deps: ['$brekkoSyscall'],
  __syscall_open: function(path, flags, varargs) {
    return brekkoSyscall(
      () => brekkoFiles.calls.open(UTF8ToString(path), flags, varargs ? HEAP32[varargs >> 2] : 0));
  },

  fd_close__deps: ['$brekkoWasiCall'],
  fd_close: function(fd) {
    return brekkoWasiCall(() => {
      brekkoFiles.calls.close(fd);
      return 0;
    });
  },

  fd_read__deps: ['$brekkoWasiCall', '$brekkoBuffers'],
  fd_read: function(fd, iov, count, done) {
    return brekkoWasiCall(() => {
      let total = 0;
      if (fd > 2) {
        for (const buffer of brekkoBuffers(iov, count)) {
          const got = brekkoFiles.calls.read(fd, buffer);
          total += got;
          if (got < buffer.length) break;
        }
      }
      HEAPU32[done >> 2] = total;
      return 0;
    });
  },

  // Standard output and error go to the browser's console, a line at a time.
  $brekkoConsoleLines: { 1: '', 2: '' },
  fd_write__deps: ['$brekkoWasiCall', '$brekkoBuffers', '$brekkoConsoleLines'],
  fd_write: function(fd, iov, count, done) {
    return brekkoWasiCall(() => {
      let total = 0;
      for (const buffer of brekkoBuffers(iov, count)) {
        if (fd === 1 || fd === 2) {
          const lines = (brekkoConsoleLines[fd] + UTF8ArrayToString(buffer, 0, buffer.length)).split('\n');
          brekkoConsoleLines[fd] = lines.pop();
          for (const line of lines) (fd === 1 ? console.log : console.error)(line);
          total += buffer.length;
        } else {
          total += brekkoFiles.calls.write(fd, buffer);
        }
      }
      HEAPU32[done >> 2] = total;
      return 0;
    });
  },

  fd_pread__deps: ['$brekkoWasiCall', '$brekkoBuffers', '$brekkoOffset'],
  fd_pread: function(fd, iov, count, low, high, done) {
    return brekkoWasiCall(() => {
      let at = brekkoOffset(low, high);
      let total = 0;
      for (const buffer of brekkoBuffers(iov, count)) {
        const got = brekkoFiles.calls.pread(fd, buffer, at);
        total += got;
        at += got;
        if (got < buffer.length) break;
      }
      HEAPU32[done >> 2] = total;
      return 0;
    });
  },

  fd_pwrite__deps: ['$brekkoWasiCall', '$brekkoBuffers', '$brekkoOffset'],
  fd_pwrite: function(fd, iov, count, low, high, done) {
    return brekkoWasiCall(() => {
      let at = brekkoOffset(low, high);
      let total = 0;
      for (const buffer of brekkoBuffers(iov, count)) {
        total += brekkoFiles.calls.pwrite(fd, buffer, at);
        at += buffer.length;
      }
      HEAPU32[done >> 2] = total;
      return 0;
    });
  },

  fd_seek__deps: ['$brekkoWasiCall', '$brekkoOffset'],
  fd_seek: function(fd, low, high, whence, result) {
    return brekkoWasiCall(() => {
      if (fd <= 2) return brekkoFiles.kError.ESPIPE;
      const position = brekkoFiles.calls.seek(fd, brekkoOffset(low, high), whence);
      HEAP32[result >> 2] = position;
      HEAP32[(result + 4) >> 2] = Math.floor(position / 0x100000000);
      return 0;
    });
  },

  // Whether a number is the console, a folder or a file.
  fd_fdstat_get__deps: ['$brekkoWasiCall'],
  fd_fdstat_get: function(fd, buf) {
    return brekkoWasiCall(() => {
      HEAPU8.fill(0, buf, buf + 24);
      HEAPU8[buf] = fd <= 2 ? 2 : brekkoFiles.calls.isFolder(brekkoFiles.calls.nodeOf(fd)) ? 3 : 4;
      return 0;
    });
  },

  // A file of a kept folder is on the disk when the folder's save is: the program waits for it. A save
  // the browser refuses leaves the file in the page's folder for the page's life, and the page says so
  // (page.js saves the folder again after every change the program reports).
  fd_sync__deps: ['$brekkoWasiCall', '$Asyncify'],
  fd_sync: function(fd) {
    let folder = null;
    const known = brekkoWasiCall(() => {
      folder = brekkoFiles.keptFolderOf(brekkoFiles.calls.pathOf(fd));
      return 0;
    });
    if (known !== 0 || folder === null) return known;
    return Asyncify.handleSleep((wakeUp) => {
      const done = () => wakeUp(0);
      brekkoFiles.save(folder).then(done, done);
    });
  },

  __syscall_fcntl64__deps: ['$brekkoSyscall'],
  __syscall_fcntl64: function(fd, command, varargs) {
    return brekkoSyscall(() => {
      const files = brekkoFiles.calls;
      switch (command) {
        case 0: // F_DUPFD
        case 1030: // F_DUPFD_CLOEXEC
          return files.duplicate(fd, HEAP32[varargs >> 2]);
        case 1: // F_GETFD
        case 2: // F_SETFD: one program, nothing to close on exec
          files.flags(fd);
          return 0;
        case 3: // F_GETFL
          return files.flags(fd);
        case 4: // F_SETFL
          files.setFlags(fd, HEAP32[varargs >> 2]);
          return 0;
        case 5: // F_GETLK: no other program holds a lock
          files.flags(fd);
          HEAP16[HEAP32[varargs >> 2] >> 1] = 2; // F_UNLCK
          return 0;
        case 6: // F_SETLK
        case 7: // F_SETLKW
          files.flags(fd);
          return 0;
        default:
          return -brekkoFiles.kError.EINVAL;
      }
    });
  },

  __syscall_ftruncate64__deps: ['$brekkoSyscall', '$brekkoOffset'],
  __syscall_ftruncate64: function(fd, low, high) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.truncate(fd, brekkoOffset(low, high));
      return 0;
    });
  },

  __syscall_stat64__deps: ['$brekkoSyscall', '$brekkoFillStat'],
  __syscall_stat64: function(path, buf) {
    return brekkoSyscall(
      () => brekkoFillStat(brekkoFiles.calls.nodeAt(UTF8ToString(path)), buf));
  },
  __syscall_lstat64__deps: ['$brekkoSyscall', '$brekkoFillStat'],
  __syscall_lstat64: function(path, buf) {
    return brekkoSyscall(
      () => brekkoFillStat(brekkoFiles.calls.nodeAt(UTF8ToString(path)), buf));
  },
  __syscall_fstat64__deps: ['$brekkoSyscall', '$brekkoFillStat'],
  __syscall_fstat64: function(fd, buf) {
    return brekkoSyscall(() => brekkoFillStat(brekkoFiles.calls.nodeOf(fd), buf));
  },
  __syscall_fstatat64__deps: ['$brekkoSyscall', '$brekkoFillStat'],
  __syscall_fstatat64: function(dirfd, path, buf, flags) {
    return brekkoSyscall(() => {
      const name = UTF8ToString(path);
      const node = name === '' && (flags & 4096) // AT_EMPTY_PATH
        ? (dirfd === -100 ? brekkoFiles.calls.nodeAt('.') : brekkoFiles.calls.nodeOf(dirfd))
        : brekkoFiles.calls.nodeAt(name, dirfd);
      return brekkoFillStat(node, buf);
    });
  },

  // The entries of an open folder, as many as fit: each 280 bytes (inode, next offset, length, type,
  // name), the folder's position counting them in bytes.
  __syscall_getdents64__deps: ['$brekkoSyscall'],
  __syscall_getdents64: function(fd, dirp, count) {
    return brekkoSyscall(() => {
      const files = brekkoFiles.calls;
      const names = files.listing(fd);
      const kSize = 280;
      let index = files.seek(fd, 0, 1) / kSize;
      let written = 0;
      const folder = files.nodeOf(fd);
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
    });
  },

  __syscall_unlink__deps: ['$brekkoSyscall'],
  __syscall_unlink: function(path) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.remove(UTF8ToString(path));
      return 0;
    });
  },

  __syscall_rename__deps: ['$brekkoSyscall'],
  __syscall_rename: function(from, to) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.rename(UTF8ToString(from), UTF8ToString(to));
      return 0;
    });
  },

  __syscall_readlink__deps: ['$brekkoSyscall'],
  __syscall_readlink: function(path) {
    return brekkoSyscall(() => brekkoFiles.calls.readLink(UTF8ToString(path)));
  },

  __syscall_getcwd__deps: ['$brekkoSyscall'],
  __syscall_getcwd: function(buf, size) {
    return brekkoSyscall(() => {
      const folder = brekkoFiles.calls.currentFolder();
      if (size === 0) return -brekkoFiles.kError.EINVAL;
      if (size < lengthBytesUTF8(folder) + 1) return -brekkoFiles.kError.ERANGE;
      stringToUTF8(folder, buf, size);
      return buf;
    });
  },

  __syscall_chmod__deps: ['$brekkoSyscall'],
  __syscall_chmod: function(path, mode) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.setMode(brekkoFiles.calls.nodeAt(UTF8ToString(path)), mode);
      return 0;
    });
  },
  __syscall_fchmod__deps: ['$brekkoSyscall'],
  __syscall_fchmod: function(fd, mode) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.setMode(brekkoFiles.calls.nodeOf(fd), mode);
      return 0;
    });
  },
  // One user: owners are not kept.
  __syscall_chown32__deps: ['$brekkoSyscall'],
  __syscall_chown32: function(path) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.nodeAt(UTF8ToString(path));
      return 0;
    });
  },
  __syscall_fchown32__deps: ['$brekkoSyscall'],
  __syscall_fchown32: function(fd) {
    return brekkoSyscall(() => {
      brekkoFiles.calls.nodeOf(fd);
      return 0;
    });
  },
};

mergeInto(LibraryManager.library, kFilesCalls);
