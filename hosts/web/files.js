// The program's files: a tree of folders and files in the page's memory, with what a C library asks of
// a system (files_library.js hands its calls over) and what the page does with them. A folder can be kept
// in the browser's storage (IndexedDB): read from it once, then written back, only what changed, at each
// save. The records are those earlier versions of the page wrote, one per file or folder under the kept
// folder, by its path: its time (a Date), its mode and, for a file, its bytes. Built into the program's
// script first, before the page's own parts (--pre-js).
const brekkoFiles = (() => {
  // The C library's numbers (Emscripten's musl, wasm32).
  const kError = {
    EACCES: 2, EBADF: 8, EEXIST: 20, EINVAL: 28, EIO: 29, EISDIR: 31, ENAMETOOLONG: 37, ENOENT: 44,
    ENOTDIR: 54, ENOTEMPTY: 55, ERANGE: 68, ESPIPE: 70,
  };
  const kType = 0o170000, kFolderType = 0o040000, kFileType = 0o100000;
  const kAccess = 3, kWrite = 1, kReadWrite = 2;
  const O_CREAT = 0o100, O_EXCL = 0o200, O_TRUNC = 0o1000, O_APPEND = 0o2000, O_NONBLOCK = 0o4000;
  const O_DIRECTORY = 0o200000;
  const kLongestName = 255; // bytes, as on the desktop's file systems
  const encoder = new TextEncoder();

  // An error of a call, by its number; made without Error's stack, which the C library never sees.
  function FileError(errno, path) {
    this.errno = errno;
    this.message = `${Object.keys(kError).find((name) => kError[name] === errno) || errno}: ${path}`;
  }
  FileError.prototype = Object.create(Error.prototype);
  FileError.prototype.name = 'FileError';

  let lastInode = 0;
  // Every change of a file or folder gives it a new version, none used twice: a save writes a path whose
  // node's version is not the one it last wrote there, so a renamed file goes under its new name.
  let lastVersion = 0;
  const now = () => Date.now();
  const makeFolder = (mode) => ({
    mode: kFolderType | (mode & 0o7777), entries: new Map(), mtime: now(), inode: ++lastInode,
    version: ++lastVersion,
  });
  const makeFile = (mode) => ({
    mode: kFileType | (mode & 0o7777), data: new Uint8Array(0), size: 0, mtime: now(), inode: ++lastInode,
    version: ++lastVersion,
  });
  const isFolder = (node) => (node.mode & kType) === kFolderType;
  const changed = (node) => {
    node.mtime = now();
    node.version = ++lastVersion;
  };

  const root = makeFolder(0o777);
  let cwd = '/';

  // The calls below say an error as the system does, by its number negated, and throw nothing: a thrown
  // error costs far more (a stack, with developer tools open the script's source positions), and the
  // program meets many on its way (a file looked for where it is not, each part of a path asked whether
  // it is a link). The page's own use of them throws a FileError instead (at the end of this file).
  const isError = (result) => typeof result === 'number' && result < 0;

  // The place a path names: its folder, its last name, the node there (or null) and its whole path.
  // Every folder on the way must be there; there are no symbolic links.
  function lookup(path) {
    if (typeof path !== 'string' || path === '') return -kError.ENOENT;
    const names = [];
    for (const name of (path[0] === '/' ? path : `${cwd}/${path}`).split('/')) {
      if (name === '' || name === '.') continue;
      if (name === '..') names.pop();
      else if (name.length > kLongestName / 4 && encoder.encode(name).length > kLongestName) {
        return -kError.ENAMETOOLONG;
      } else names.push(name);
    }
    let folder = null;
    let node = root;
    for (let i = 0; i < names.length; ++i) {
      if (!node) return -kError.ENOENT;
      if (!isFolder(node)) return -kError.ENOTDIR;
      folder = node;
      node = node.entries.get(names[i]) || null;
    }
    // A path that ends in a slash names a folder.
    if (node && !isFolder(node) && /\/\.?$/.test(path)) return -kError.ENOTDIR;
    return { folder, name: names[names.length - 1] || '', node, whole: `/${names.join('/')}` };
  }

  function existing(path) {
    const place = lookup(path);
    if (isError(place)) return place;
    return place.node ? place : -kError.ENOENT;
  }

  function resize(node, size) {
    if (size > node.data.length) {
      const grown = new Uint8Array(Math.max(size, node.data.length * 2, 256));
      grown.set(node.data.subarray(0, node.size));
      node.data = grown;
    } else if (size < node.size) {
      node.data.fill(0, size, node.size); // a later growth reads zeros there
    }
    node.size = size;
  }

  function put(node, bytes, at) {
    if (at + bytes.length > node.size) resize(node, at + bytes.length);
    node.data.set(bytes, at);
    changed(node);
  }

  // ---- Open files: a number for each, from 3 up (0, 1 and 2 are the page's console) -----------------
  const open = new Map(); // number -> { node, whole, flags, position, listing }

  const opened = (fd) => open.get(fd) || -kError.EBADF;

  function openFile(path, flags, mode) {
    const place = lookup(path);
    if (isError(place)) return place;
    let node = place.node;
    const access = flags & kAccess;
    const writing = access === kWrite || access === kReadWrite;
    if (node && (flags & O_CREAT) && (flags & O_EXCL)) return -kError.EEXIST;
    if (!node) {
      if (!(flags & O_CREAT)) return -kError.ENOENT;
      if (!place.folder) return -kError.EISDIR; // the root
      node = makeFile(mode);
      place.folder.entries.set(place.name, node);
      changed(place.folder);
    } else if (isFolder(node)) {
      if (writing) return -kError.EISDIR;
    } else {
      if (flags & O_DIRECTORY) return -kError.ENOTDIR;
      if ((writing && !(node.mode & 0o200)) || (access !== kWrite && !(node.mode & 0o400))) {
        return -kError.EACCES;
      }
      if (writing && (flags & O_TRUNC) && node.size > 0) {
        resize(node, 0);
        changed(node);
      }
    }
    let fd = 3;
    while (open.has(fd)) ++fd;
    open.set(fd, { node, whole: place.whole, flags, position: 0, listing: null });
    return fd;
  }

  function readAt(file, bytes, at) {
    if (isError(file)) return file;
    const node = file.node;
    if (isFolder(node)) return -kError.EISDIR;
    if ((file.flags & kAccess) === kWrite) return -kError.EBADF;
    const count = Math.max(0, Math.min(bytes.length, node.size - at));
    bytes.set(node.data.subarray(at, at + count));
    return count;
  }

  function writeAt(file, bytes, at) {
    if (isError(file)) return file;
    if (!(file.flags & kAccess)) return -kError.EBADF;
    put(file.node, bytes, at);
    return bytes.length;
  }

  const kWhence = [(file, offset) => offset, (file, offset) => file.position + offset,
    (file, offset) => (isFolder(file.node) ? 0 : file.node.size) + offset];

  // ---- The calls of the C library: each gives its result (0 when it has none), or an error ----------
  const calls = {
    isError,
    open: openFile,
    close(fd) {
      return open.delete(fd) ? 0 : -kError.EBADF;
    },
    read(fd, bytes) {
      const file = opened(fd);
      const count = readAt(file, bytes, file.position);
      if (!isError(count)) file.position += count;
      return count;
    },
    write(fd, bytes) {
      const file = opened(fd);
      if (isError(file)) return file;
      if (file.flags & O_APPEND) file.position = file.node.size;
      const count = writeAt(file, bytes, file.position);
      if (!isError(count)) file.position += count;
      return count;
    },
    pread: (fd, bytes, at) => readAt(opened(fd), bytes, at),
    pwrite: (fd, bytes, at) => writeAt(opened(fd), bytes, at),
    seek(fd, offset, whence) {
      const file = opened(fd);
      if (isError(file)) return file;
      if (!kWhence[whence]) return -kError.EINVAL;
      const position = kWhence[whence](file, offset);
      if (position < 0) return -kError.EINVAL;
      file.position = position;
      if (whence === 0 && position === 0) file.listing = null; // a folder read again from its start
      return position;
    },
    truncate(fd, size) {
      const file = opened(fd);
      if (isError(file)) return file;
      if (isFolder(file.node)) return -kError.EISDIR;
      if (!(file.flags & kAccess) || size < 0) return -kError.EINVAL;
      resize(file.node, size);
      changed(file.node);
      return 0;
    },
    flags(fd) {
      const file = opened(fd);
      return isError(file) ? file : file.flags;
    },
    setFlags(fd, flags) {
      const file = opened(fd);
      if (isError(file)) return file;
      const settable = O_APPEND | O_NONBLOCK;
      file.flags = (file.flags & ~settable) | (flags & settable);
      return 0;
    },
    duplicate(fd, lowest) {
      const file = opened(fd);
      if (isError(file)) return file;
      let copy = Math.max(3, lowest);
      while (open.has(copy)) ++copy;
      open.set(copy, file); // one open file, two numbers: they share the position
      return copy;
    },
    // The node of an open file or of a path (for fstatat: dirfd is AT_FDCWD, -100, or an open folder).
    nodeOf(fd) {
      const file = opened(fd);
      return isError(file) ? file : file.node;
    },
    nodeAt(path, dirfd = -100) {
      if (path[0] !== '/' && dirfd !== -100) {
        const folder = opened(dirfd);
        if (isError(folder)) return folder;
        if (!isFolder(folder.node)) return -kError.ENOTDIR;
        if (path === '') return folder.node;
        path = `${folder.whole}/${path}`;
      }
      const place = existing(path);
      return isError(place) ? place : place.node;
    },
    pathOf(fd) {
      const file = opened(fd);
      return isError(file) ? file : file.whole;
    },
    // The names of an open folder as its reads go through them ('.' and '..' first).
    listing(fd) {
      const file = opened(fd);
      if (isError(file)) return file;
      if (!isFolder(file.node)) return -kError.ENOTDIR;
      if (!file.listing) file.listing = ['.', '..', ...file.node.entries.keys()];
      return file.listing;
    },
    remove(path) {
      const place = existing(path);
      if (isError(place)) return place;
      if (isFolder(place.node)) return -kError.EISDIR;
      place.folder.entries.delete(place.name);
      changed(place.folder);
      return 0;
    },
    rename(from, to) {
      const source = existing(from);
      if (isError(source)) return source;
      const target = lookup(to);
      if (isError(target)) return target;
      if (!source.folder || !target.folder) return -kError.EINVAL; // the root
      if (source.node === target.node) return 0;
      if (isFolder(source.node) && (target.whole === source.whole || target.whole.startsWith(`${source.whole}/`))) {
        return -kError.EINVAL;
      }
      if (target.node) {
        if (isFolder(target.node) && !isFolder(source.node)) return -kError.EISDIR;
        if (!isFolder(target.node) && isFolder(source.node)) return -kError.ENOTDIR;
        if (isFolder(target.node) && target.node.entries.size) return -kError.ENOTEMPTY;
      }
      source.folder.entries.delete(source.name);
      target.folder.entries.set(target.name, source.node);
      changed(source.folder);
      changed(target.folder);
      return 0;
    },
    setMode(node, mode) {
      if (isError(node)) return node;
      node.mode = (node.mode & kType) | (mode & 0o7777);
      changed(node);
      return 0;
    },
    // No symbolic links here: a path that is there is not one.
    readLink(path) {
      const place = existing(path);
      return isError(place) ? place : -kError.EINVAL;
    },
    currentFolder: () => cwd,
    isFolder,
  };

  // ---- What the page does with the files: errors thrown ---------------------------------------------
  const must = (result, path) => {
    if (isError(result)) throw new FileError(-result, path);
    return result;
  };

  function makeFolders(path) {
    const place = must(lookup(path), path);
    if (place.node) {
      if (!isFolder(place.node)) must(-kError.ENOTDIR, path);
      return;
    }
    makeFolders(place.whole.slice(0, place.whole.lastIndexOf('/')) || '/');
    place.folder.entries.set(place.name, makeFolder(0o777));
    changed(place.folder);
  }

  function writeFile(path, bytes) {
    const place = must(lookup(path), path);
    if (!place.folder || (place.node && isFolder(place.node))) must(-kError.EISDIR, path);
    if (!place.node) {
      place.node = makeFile(0o666);
      place.folder.entries.set(place.name, place.node);
      changed(place.folder);
    }
    resize(place.node, 0);
    put(place.node, bytes, 0);
  }

  function fileAt(path) {
    const node = must(calls.nodeAt(path), path);
    if (isFolder(node)) must(-kError.EISDIR, path);
    return node;
  }

  // The place of a folder that is there.
  function folderAt(path) {
    const place = must(existing(path), path);
    if (!isFolder(place.node)) must(-kError.ENOTDIR, path);
    return place;
  }

  // ---- A folder kept in the browser's storage -------------------------------------------------------
  const kStore = 'FILE_DATA';
  const kept = new Map(); // folder's whole path -> { db, stored: Map(path -> version), saving: Promise }

  const rangeUnder = (folder) => IDBKeyRange.bound(`${folder}/`, `${folder}0`, false, true); // '0' follows '/'
  const failed = (request) => request.error || new Error('the browser\'s storage refused');

  // Everything under the folder, deepest last: path -> node.
  function nodesUnder(folder, node = folderAt(folder).node, into = new Map()) {
    node.entries.forEach((child, name) => {
      into.set(`${folder}/${name}`, child);
      if (isFolder(child)) nodesUnder(`${folder}/${name}`, child, into);
    });
    return into;
  }

  // Reads the folder's files from the database, in place of what the folder holds.
  function keep(folder, db) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction([kStore], 'readonly');
      const store = transaction.objectStore(kStore);
      const keys = store.getAllKeys(rangeUnder(folder));
      const records = store.getAll(rangeUnder(folder));
      transaction.onabort = () => reject(failed(transaction));
      transaction.oncomplete = () => {
        try {
          folderAt(folder).node.entries.clear();
          const stored = new Map();
          // Folders sort before what they hold.
          keys.result.forEach((key, i) => {
            const record = records.result[i];
            if (!record || typeof record.mode !== 'number') return;
            const at = lookup(key);
            if (isError(at) || !at.folder || at.node) return; // nothing to put it in
            const node = isFolder(record) ? makeFolder(record.mode) : makeFile(record.mode);
            if (!isFolder(node)) {
              if (!(record.contents instanceof Uint8Array)) return;
              node.data = record.contents;
              node.size = record.contents.length;
            }
            if (record.timestamp instanceof Date) node.mtime = record.timestamp.getTime();
            at.folder.entries.set(at.name, node);
            stored.set(key, node.version);
          });
          kept.set(folder, { db, stored, saving: Promise.resolve() });
          resolve();
        } catch (error) {
          reject(error);
        }
      };
    });
  }

  // Writes what changed in the folder since its last save, one save at a time; resolves when it is in
  // the database, rejects with why it is not.
  function save(folder) {
    const keeping = kept.get(folder);
    if (!keeping) return Promise.resolve();
    const run = () => new Promise((resolve, reject) => {
      const present = nodesUnder(folder);
      // The versions written, as they are now: a change while the save runs goes with the next one.
      const versions = new Map();
      present.forEach((node, path) => {
        if (keeping.stored.get(path) !== node.version) versions.set(path, node.version);
      });
      const removals = [...keeping.stored.keys()].filter((path) => !present.has(path));
      if (!versions.size && !removals.length) {
        resolve();
        return;
      }
      let transaction;
      try {
        transaction = keeping.db.transaction([kStore], 'readwrite');
        const store = transaction.objectStore(kStore);
        for (const path of versions.keys()) {
          const node = present.get(path);
          const record = { timestamp: new Date(node.mtime), mode: node.mode };
          if (!isFolder(node)) record.contents = node.data.slice(0, node.size);
          store.put(record, path);
        }
        for (const path of removals) store.delete(path);
      } catch (error) {
        if (transaction) transaction.abort();
        reject(error);
        return;
      }
      transaction.oncomplete = () => {
        versions.forEach((version, path) => keeping.stored.set(path, version));
        for (const path of removals) keeping.stored.delete(path);
        resolve();
      };
      transaction.onabort = () => reject(failed(transaction));
    });
    const done = keeping.saving.then(run, run);
    keeping.saving = done.catch(() => {});
    return done;
  }

  // The kept folder a path is in, or null.
  const keptFolderOf = (path) => [...kept.keys()].find((folder) => path === folder
    || path.startsWith(`${folder}/`)) || null;

  return {
    kError,
    FileError,
    calls,
    keep,
    save,
    keptFolderOf,
    read(path) {
      const node = fileAt(path);
      return node.data.slice(0, node.size);
    },
    write: writeFile,
    list: (path) => [...folderAt(path).node.entries.keys()],
    remove: (path) => must(calls.remove(path), path),
    exists(path) {
      const place = lookup(path);
      return !isError(place) && place.node !== null;
    },
    isFile: (path) => !isFolder(must(calls.nodeAt(path), path)),
    makeFolders,
    changeFolder(path) {
      cwd = folderAt(path).whole;
    },
    setModified(path, ms) {
      const node = must(calls.nodeAt(path), path);
      node.version = ++lastVersion;
      node.mtime = ms;
    },
  };
})();
