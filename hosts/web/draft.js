// The grid's work not saved into a track, kept in the browser's storage (localStorage) while the editor
// runs, so that a break, a closed tab or a crash loses nothing: the page offers to start again with it
// loaded, as a track named on the desktop command line is. One draft at a time: the latest unsaved grid.
// Built into the program's script before page.js (--pre-js), which uses brekkoDraft.
const brekkoDraft = (() => {
  const kKey = 'brekko-terrain-draft';
  const kRestoreKey = 'brekko-terrain-restore-draft';  // this tab's next start loads the draft
  const kCells = 900;
  const kTrackBytes = 1802;
  const kTerrainAt = 901;    // where a track file holds its terrain, one byte a cell
  const kFolder = '/draft';  // beside the track folder: never listed, never saved with it
  const kFile = `${kFolder}/unsaved.trk`;

  // localStorage, or a stand-in that keeps nothing where the page is refused storage.
  const kNoStorage = {getItem: () => null, setItem: () => {}, removeItem: () => {}};
  const storage = () => {
    try {
      return window.localStorage || kNoStorage;
    } catch (error) {
      return kNoStorage;
    }
  };

  let written = null;  // the cells last kept, to keep them only when they change
  let startedWithDraft = false;  // this start loaded the draft

  const toText = (cells) => btoa(String.fromCharCode(...cells));
  function fromText(text) {
    const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    return bytes.length === kCells ? bytes : null;
  }

  // The kept draft, or null: { cells, keptAt }.
  function read() {
    try {
      const kept = JSON.parse(storage().getItem(kKey) || 'null');
      const cells = kept && typeof kept.cells === 'string' ? fromText(kept.cells) : null;
      return cells ? {cells, keptAt: new Date(kept.keptAt)} : null;
    } catch (error) {
      return null;  // damaged: nothing to offer
    }
  }

  // Keeps the grid's cells; true when they are kept (or were already).
  function keep(cells) {
    if (written && written.length === cells.length && written.every((c, i) => c === cells[i])) return true;
    try {
      storage().setItem(kKey, JSON.stringify({cells: toText(cells), keptAt: Date.now()}));
      written = Uint8Array.from(cells);
      return true;
    } catch (error) {
      return false;  // full, or refused
    }
  }

  function forget() {
    written = null;
    try {
      storage().removeItem(kKey);
    } catch (error) {
      // nothing kept, nothing to forget
    }
  }

  // Asks for the next start of this tab to load the draft.
  function restoreNext() {
    try {
      sessionStorage.setItem(kRestoreKey, 'yes');
    } catch (error) {
      // without session storage the start is a plain one
    }
  }

  // Whether this tab's start was asked to load the draft, or has loaded it.
  function restoring() {
    if (startedWithDraft) return true;
    try {
      return sessionStorage.getItem(kRestoreKey) === 'yes';
    } catch (error) {
      return false;
    }
  }

  // For the start: the track file that holds the draft when this start was asked to restore it, else ''.
  // Its other bytes are those of a new track, so a later F2 to a new name writes what the editor would.
  function startTrack() {
    let asked = false;
    try {
      asked = sessionStorage.getItem(kRestoreKey) === 'yes';
      sessionStorage.removeItem(kRestoreKey);
    } catch (error) {
      asked = false;
    }
    const draft = asked ? read() : null;
    if (!draft) return '';
    const bytes = new Uint8Array(kTrackBytes);
    bytes[kTerrainAt - 1] = 1;
    bytes.set(draft.cells, kTerrainAt);
    brekkoFiles.makeFolders(kFolder);
    brekkoFiles.write(kFile, bytes);
    written = draft.cells;
    startedWithDraft = true;
    return kFile;
  }

  return {read, keep, forget, restoreNext, restoring, startTrack};
})();
