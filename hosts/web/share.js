// Share links: the grid as a link to this page with its terrain in the fragment, and such a link opened
// here: offered to be saved as a track of the folder, then loaded as F1 loads it. Nothing goes to a
// server. The fragment is t1.DATA[.NAME]: "t1" the form (so that it can grow), DATA the 900 terrain
// bytes compressed by zlib (deflate with its check sum, so that a damaged link is told apart) in
// base64url, NAME (after the first full stop) the name to offer, percent-encoded; brekko-track's gallery writes the same.
// Built into the program's script after page.js and track_loading.js.
(() => {
  const page = Module.brekkoPage;
  const loading = Module.brekkoLoading;
  const kForm = 't1.';
  const kTerrainBytes = 900;
  const kTerrainStart = 901;
  const kNewTrackBytes = 1802; // a new track file: 0 everywhere, 1 at 900, and the terrain
  const kNewTrackMarker = 900;
  const byId = (id) => document.getElementById(id);

  const toBase64Url = (bytes) => btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('not base64url');
    return Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
  }

  async function through(stream, bytes) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }

  async function linkFragment(terrain) {
    return kForm + toBase64Url(await through(new CompressionStream('deflate'), terrain));
  }

  // The terrain and the offered name of a fragment (without '#'); throws, saying why, when damaged.
  async function readFragment(fragment) {
    if (!fragment.startsWith(kForm)) throw new Error('not a form of link this page knows');
    // base64url has no full stop: the first one ends the data, and the name may hold more.
    const rest = fragment.slice(kForm.length);
    const stop = rest.indexOf('.');
    const data = stop < 0 ? rest : rest.slice(0, stop);
    const name = stop < 0 ? '' : rest.slice(stop + 1);
    let terrain;
    try {
      terrain = await through(new DecompressionStream('deflate'), fromBase64Url(data));
    } catch (error) {
      throw new Error('its data does not unpack');
    }
    if (terrain.length !== kTerrainBytes) throw new Error(`it holds ${terrain.length} bytes, not 900`);
    let offered;
    try {
      offered = decodeURIComponent(name);
    } catch (error) {
      throw new Error('its name is not percent-encoded');
    }
    return { terrain, name: offered };
  }

  const isShareFragment = (hash) => /^#t\d+\./.test(hash);

  // ---- Sharing the grid -------------------------------------------------------------------------------
  async function shareGrid() {
    const field = byId('share-link');
    if (!Module._brekko_grid_cells || page.stats.inputWaits === 0) {
      page.say('The editor has not started yet.');
      return;
    }
    if (typeof CompressionStream === 'undefined') {
      page.say('This browser cannot make share links.');
      return;
    }
    const at = Module._brekko_grid_cells();
    const terrain = HEAPU8.slice(at, at + kTerrainBytes);
    const address = new URL(location.href);
    address.hash = await linkFragment(terrain);
    field.value = address.href;
    field.focus();
    field.select();
    page.say('The link to the grid is in the field below Share: copy it.');
  }

  // ---- Opening a shared track -------------------------------------------------------------------------
  // The terrain into a file of the folder: a new file as the editor makes one, or, with the player's
  // leave, the terrain section of the file there, the rest of it kept as F2 keeps it.
  function saveShared(name, terrain) {
    const path = page.trackPath(name);
    let bytes;
    if (page.exists(path)) {
      const old = brekkoFiles.read(path);
      bytes = new Uint8Array(Math.max(old.length, kTerrainStart + kTerrainBytes));
      bytes.set(old);
    } else {
      bytes = new Uint8Array(kNewTrackBytes);
      bytes[kNewTrackMarker] = 1;
    }
    bytes.set(terrain, kTerrainStart);
    brekkoFiles.write(path, bytes);
    page.folderChanged();
  }

  // A name the editor's F1 can open, not taken unless the player agrees; null when the player cancels.
  function askName(offered) {
    let suggestion = offered || 'shared.trk';
    for (;;) {
      const typed = prompt('Save the shared track in the folder as:', suggestion);
      if (typed === null) return null;
      const trimmed = typed.trim();
      const name = page.folderNameFor(/\.trk$/i.test(trimmed) ? trimmed : `${trimmed}.trk`);
      if (name === null) {
        alert(`"${typed}" is not a name the editor can open: letters, digits and signs, no spaces.`);
        continue;
      }
      if (page.exists(page.trackPath(name))
        && !confirm(`${name} is already in the folder. Replace its terrain with the shared one?`)) {
        suggestion = name;
        continue;
      }
      return name;
    }
  }

  function forgetFragment() {
    history.replaceState(null, '', location.pathname + location.search);
  }

  async function openShared(hash) {
    let shared;
    try {
      shared = await readFragment(hash.slice(1));
    } catch (error) {
      await page.whenFolderRead();
      page.say(`The link's track is damaged, so nothing was loaded: ${error.message}.`);
      return;
    }
    await page.whenFolderRead();
    await loading.whenAtCommandLoop();
    const name = askName(shared.name);
    if (name === null) {
      page.say('The shared track was not saved.');
      forgetFragment();
      return;
    }
    if (!loading.mayReplaceGrid(name)) {
      saveShared(name, shared.terrain);
      page.say(`Saved the shared track as ${name}; the grid was left as it was.`);
      forgetFragment();
      return;
    }
    saveShared(name, shared.terrain);
    forgetFragment();
    if (loading.loadTrack(name)) page.say(`Saved the shared track as ${name} and loaded it.`);
  }

  byId('share').addEventListener('click', () => {
    shareGrid().catch((error) => page.say(`No link could be made: ${error.message}`));
  });
  // A link opened in this page, or pasted into its address while it is open.
  if (isShareFragment(location.hash)) openShared(location.hash);
  window.addEventListener('hashchange', () => {
    if (isShareFragment(location.hash)) openShared(location.hash);
  });
})();
