// The track list's thumbnails: each track's terrain drawn by the program itself (the editor's tile
// pictures and map drawing, through brekko_draw_thumbnail) once the editing screen is up, as a PNG in an
// <img> of its row, the same pixels as brekko-track's png; and its name as a button that loads it as F1
// would. Built into the program's script after page.js and track_loading.js.
(() => {
  const page = Module.brekkoPage;
  const loading = Module.brekkoLoading;
  const kTerrainStart = 901;
  const kTerrainBytes = 900;
  const pictures = new Map(); // terrain bytes as text -> the PNG's object URL, or a promise of it
  const waiting = []; // { img, terrain } until the program can draw
  let drawer = null; // the canvas a picture is encoded from

  // The terrain of a track of the folder, or null when the file holds none.
  function terrainOf(name) {
    try {
      const bytes = brekkoFiles.read(page.trackPath(name));
      return bytes.length < kTerrainStart + kTerrainBytes ? null
        : bytes.slice(kTerrainStart, kTerrainStart + kTerrainBytes);
    } catch (error) {
      return null;
    }
  }

  const canDraw = () => !page.stats.ended && page.stats.inputWaits > 0 && Module._brekko_draw_thumbnail;

  function drawnPicture(terrain) {
    const key = String.fromCharCode(...terrain);
    if (pictures.has(key)) return pictures.get(key);
    HEAPU8.set(terrain, Module._brekko_thumbnail_cells());
    const width = Module._brekko_thumbnail_width(), height = Module._brekko_thumbnail_height();
    const at = Module._brekko_draw_thumbnail();
    const rgba = new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4).slice();
    if (!drawer) drawer = document.createElement('canvas');
    drawer.width = width;
    drawer.height = height;
    drawer.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    const url = new Promise((resolve) => drawer.toBlob((blob) => resolve(blob ? URL.createObjectURL(blob) : null),
      'image/png'));
    pictures.set(key, url);
    return url;
  }

  function show(img, terrain) {
    drawnPicture(terrain).then((url) => {
      if (url) img.src = url;
    });
  }

  function drawWaiting() {
    if (!canDraw()) return;
    while (waiting.length) {
      const next = waiting.shift();
      if (next.img.isConnected) show(next.img, next.terrain);
    }
  }

  // Drawn between the program's waits, never while it runs.
  const wrapped = Module.brekko.sleep;
  Module.brekko.sleep = (ms, forInput) => {
    if (waiting.length) setTimeout(drawWaiting, 0);
    return wrapped(ms, forInput);
  };

  Module.brekkoTrackListed = (item, label, name) => {
    const img = document.createElement('img');
    img.className = 'thumb';
    img.alt = `The terrain of ${name}`;
    item.prepend(img);
    const open = document.createElement('button');
    open.className = 'open';
    open.textContent = name;
    open.title = `Load ${name} into the grid`;
    open.addEventListener('click', () => {
      if (loading.mayReplaceGrid(name)) loading.loadTrack(name);
    });
    label.replaceChildren(open);
    const terrain = terrainOf(name);
    if (!terrain) {
      img.alt = `${name} holds no terrain`;
      return;
    }
    waiting.push({ img, terrain });
    if (canDraw()) setTimeout(drawWaiting, 0);
  };
})();
