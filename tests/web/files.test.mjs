// The page's files (hosts/web/files.js) as the program's C library sees them: what each call gives,
// and the error it says where a system would say one. Under node, without a browser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

import { top } from './harness.mjs';

function freshFiles() {
  // IndexedDB's key ranges as plain bounds, for the stand-in database below.
  const IDBKeyRange = { bound: (lower, upper) => ({ lower, upper }) };
  const context = vm.createContext({ TextEncoder, Uint8Array, Map, Date, Promise, IDBKeyRange });
  vm.runInContext(`${readFileSync(path.join(top, 'hosts/web/files.js'), 'utf8')}\nthis.files = brekkoFiles;`, context);
  return context.files;
}

const O_RDONLY = 0, O_WRONLY = 1, O_RDWR = 2, O_CREAT = 0o100, O_EXCL = 0o200, O_TRUNC = 0o1000;
const O_APPEND = 0o2000, O_DIRECTORY = 0o200000;
const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const text = (array) => String.fromCharCode(...array);

// The name of the error a call says (by its number negated), or null.
function errorOf(files, call) {
  const result = call();
  if (!files.calls.isError(result)) return null;
  return Object.keys(files.kError).find((name) => files.kError[name] === -result);
}

test('each call says the error a system says', () => {
  const cases = [
    ['a missing file', (f, c) => c.open('/t/missing', O_RDONLY), 'ENOENT'],
    ['a file in a missing folder', (f, c) => c.open('/nowhere/a', O_RDWR | O_CREAT, 0o666), 'ENOENT'],
    ['a file taken for a folder', (f, c) => c.open('/t/a.trk/b', O_RDONLY), 'ENOTDIR'],
    ['a file named with a slash at its end', (f, c) => c.open('/t/a.trk/', O_RDONLY), 'ENOTDIR'],
    ['a new file where one is', (f, c) => c.open('/t/a.trk', O_RDWR | O_CREAT | O_EXCL, 0o666), 'EEXIST'],
    ['a folder opened for writing', (f, c) => c.open('/t', O_RDWR), 'EISDIR'],
    ['a file opened as a folder', (f, c) => c.open('/t/a.trk', O_RDONLY | O_DIRECTORY), 'ENOTDIR'],
    ['a read-only file opened for writing', (f, c) => {
      c.setMode(c.nodeAt('/t/a.trk'), 0o444);
      return c.open('/t/a.trk', O_RDWR);
    }, 'EACCES'],
    ['a name longer than 255 bytes', (f, c) => c.open(`/t/${'x'.repeat(256)}`, O_RDWR | O_CREAT, 0o666), 'ENAMETOOLONG'],
    ['a number not open', (f, c) => c.read(7, new Uint8Array(1)), 'EBADF'],
    ['a write to a file opened for reading', (f, c) => c.write(c.open('/t/a.trk', O_RDONLY), bytes('x')), 'EBADF'],
    ['a folder removed as a file', (f, c) => c.remove('/t'), 'EISDIR'],
    ['a folder renamed into itself', (f, c) => {
      f.makeFolders('/t/inner');
      return c.rename('/t', '/t/inner/t');
    }, 'EINVAL'],
    ['a file renamed over a folder', (f, c) => {
      f.makeFolders('/t/inner');
      return c.rename('/t/a.trk', '/t/inner');
    }, 'EISDIR'],
    ['a folder renamed over one that holds files', (f, c) => {
      f.makeFolders('/u');
      return c.rename('/u', '/t');
    }, 'ENOTEMPTY'],
    ['a link read of a file, which is none', (f, c) => c.readLink('/t/a.trk'), 'EINVAL'],
    ['a link read of nothing', (f, c) => c.readLink('/t/none'), 'ENOENT'],
    ['a seek before the start', (f, c) => c.seek(c.open('/t/a.trk', O_RDONLY), -1, 0), 'EINVAL'],
    ['a page\'s read of a missing file', (f) => {
      try {
        f.read('/t/missing');
      } catch (error) {
        return error instanceof f.FileError ? -error.errno : 0;
      }
      return 0;
    }, 'ENOENT'],
  ];
  for (const [name, call, expected] of cases) {
    const files = freshFiles();
    files.makeFolders('/t');
    files.write('/t/a.trk', bytes('abc'));
    assert.equal(errorOf(files, () => call(files, files.calls)), expected, name);
  }
});

test('reads, writes, truncation, renames and listings give what a system gives', () => {
  const files = freshFiles();
  const c = files.calls;
  files.makeFolders('/t');
  files.changeFolder('/t');
  const fd = c.open('new.trk', O_RDWR | O_CREAT | O_EXCL, 0o666);
  assert.equal(c.write(fd, bytes('hello')), 5);
  assert.equal(c.pwrite(fd, bytes('J'), 0), 1);
  assert.equal(c.pwrite(fd, bytes('!'), 7), 1, 'past the end: the gap reads as zeros');
  const all = new Uint8Array(16);
  assert.equal(c.pread(fd, all, 0), 8);
  assert.deepEqual(Array.from(all.subarray(0, 8)), [...bytes('Jello'), 0, 0, 33]);
  c.truncate(fd, 2);
  c.truncate(fd, 4);
  assert.equal(text(files.read('/t/new.trk')), 'Je\0\0', 'shortened, then lengthened with zeros');
  assert.equal(c.seek(fd, 0, 2), 4, 'the end');
  c.close(fd);

  const appending = c.open('/t/new.trk', O_WRONLY | O_APPEND);
  c.seek(appending, 0, 0);
  c.write(appending, bytes('z'));
  assert.equal(text(files.read('new.trk')), 'Je\0\0z', 'appended whatever the position');
  assert.equal(c.open('/t/new.trk', O_RDWR | O_TRUNC), appending + 1, 'the lowest free number');
  assert.equal(files.read('new.trk').length, 0, 'truncated by the open');

  files.write('/t/old.trk', bytes('old'));
  const held = c.open('/t/old.trk', O_RDONLY);
  c.rename('/t/new.trk', '/t/old.trk');
  assert.equal(files.exists('/t/new.trk'), false);
  assert.equal(files.read('/t/../t/./old.trk').length, 0, 'replaced by the renamed file');
  const kept = new Uint8Array(3);
  c.read(held, kept);
  assert.equal(text(kept), 'old', 'a file open as it was replaced is still read');

  const folder = c.open('/t', O_RDONLY | O_DIRECTORY);
  assert.deepEqual(Array.from(c.listing(folder)), ['.', '..', 'old.trk']);
  assert.equal(c.currentFolder(), '/t');
});

test('a kept folder is read from its records and saved back, only what changed, one save at a time', async () => {
  // A store of records by path, as IndexedDB keeps them, with the calls the files make of it.
  const records = new Map([['/tracks/A.TRK', { timestamp: new Date(1000), mode: 0o100666, contents: bytes('aa') }],
    ['/tracks/sub', { timestamp: new Date(2000), mode: 0o40777 }],
    ['/tracks/sub/B.TRK', { timestamp: new Date(3000), mode: 0o100644, contents: bytes('b') }],
    ['/other/C.TRK', { timestamp: new Date(4000), mode: 0o100666, contents: bytes('c') }]]);
  const writes = [];
  const db = {
    transaction(stores, mode) {
      const transaction = {};
      const under = (range) => [...records.keys()].sort().filter((key) => key >= range.lower && key < range.upper);
      const request = (result) => ({ result });
      transaction.objectStore = () => ({
        getAllKeys: (range) => request(under(range)),
        getAll: (range) => request(under(range).map((key) => records.get(key))),
        put: (record, key) => writes.push(['put', key, mode]) && records.set(key, record),
        delete: (key) => writes.push(['delete', key, mode]) && records.delete(key),
      });
      setTimeout(() => transaction.oncomplete(), 0);
      return transaction;
    },
  };
  const files = freshFiles();
  files.makeFolders('/tracks');
  files.write('/tracks/gone.trk', bytes('replaced by what is kept'));
  await files.keep('/tracks', db);
  assert.deepEqual([...files.list('/tracks')], ['A.TRK', 'sub']);
  assert.equal(text(files.read('/tracks/sub/B.TRK')), 'b');
  const mtime = files.calls.nodeAt('/tracks/A.TRK').mtime;
  assert.equal(mtime, 1000, 'its time kept');

  await files.save('/tracks');
  assert.deepEqual(writes, [], 'nothing changed, nothing written');
  files.write('/tracks/new.trk', bytes('n'));
  files.remove('/tracks/A.TRK');
  await Promise.all([files.save('/tracks'), files.save('/tracks')]);
  assert.deepEqual(writes, [['put', '/tracks/new.trk', 'readwrite'], ['delete', '/tracks/A.TRK', 'readwrite']],
    'the second save finds nothing more');
  const record = records.get('/tracks/new.trk');
  assert.deepEqual([record.timestamp instanceof Date, record.mode, text(record.contents)], [true, 0o100666, 'n']);
  assert.equal(files.keptFolderOf('/tracks/sub/B.TRK'), '/tracks');
  assert.equal(files.keptFolderOf('/tracksX/B.TRK'), null);
});
