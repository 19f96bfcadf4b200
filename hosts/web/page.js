// The page around the editor: it hands the program the user's keys and mouse, shows its picture and
// arrow, plays its speaker, keeps the track folder in the browser's storage (IndexedDB), lists the
// folder's track files with download and delete, takes files uploaded or dropped, saves pictures of the
// screen, and shows how the program ended. Built into the program's script (--pre-js); the web host
// (hosts/web/) calls the functions of Module.brekko.
(() => {
  const kTrackFolder = '/tracks';
  const kMaxNameChars = 79; // what the editor can open
  const kWidth = 640;
  const kHeight = 350;
  const kToneLevel = 0.15; // a square wave is loud
  const kSuspendAudioAfterMs = 10000;

  const byId = (id) => document.getElementById(id);
  const screenCanvas = byId('screen');
  const arrowCanvas = byId('arrow');
  const viewCanvas = byId('view');
  const monitor = byId('monitor');
  const endedView = byId('ended');
  const trackList = byId('tracks');
  const statusLine = byId('status');

  // What the page tells about itself, for its own tests and benchmarks.
  const stats = {
    firstFrameMs: null,
    presents: 0,
    inputWaits: 0,
    wakes: 0, // sleeps ended, by an event or their time
    terrainAddress: null, // where the program holds the grid's 900 cells
    // When the steps of the start were done, in ms after navigation start, for the benchmark.
    start: { script: performance.now() },
    waitingForInput: false,
    ended: false,
    exitCode: null,
  };

  function say(text) {
    statusLine.textContent = text;
  }

  // ---- Events for the program --------------------------------------------------------------------
  const queue = [];
  let wake = null;
  // The queue holds an event the program may take (it takes none before the folder is read).
  const eventWaiting = () => folderOurs && queue.length > 0;
  // Where the program looks whether it may take an event (web_host.cpp), so that its polls with nothing
  // to take (every call of the mouse driver polls) stay in it.
  let eventsWaitingAt = 0;
  function tellEventsWaiting() {
    if (eventsWaitingAt) HEAP32[eventsWaitingAt >> 2] = eventWaiting() ? 1 : 0;
  }
  const kKey = 1, kMove = 2, kButton = 3, kBreak = 4, kModifiers = 5;

  // The modifier keys held, as the machine's shift flags: 2 Shift, 4 Ctrl, 8 Alt. Every key and pointer
  // event tells them, so the program sees them as they were at each press.
  let shiftFlags = 0;
  function noteModifiers(event) {
    const flags = (event.shiftKey ? 2 : 0) | (event.ctrlKey ? 4 : 0) | (event.altKey ? 8 : 0);
    if (flags === shiftFlags) return;
    shiftFlags = flags;
    queueEvent({ kind: kModifiers, a: flags });
  }

  function queueEvent(event) {
    if (stats.ended) return;
    // Only the latest position of a run of moves matters.
    const last = queue[queue.length - 1];
    if (event.kind === kMove && last && last.kind === kMove) queue.pop();
    queue.push(event);
    tellEventsWaiting();
    if (wake && eventWaiting()) wake();
  }

  // ---- Keys ----------------------------------------------------------------------------------------
  // The keys that type no text, by the names the machine knows them by. Tab is not among them: it moves
  // the focus, as on any page.
  const kNamedKeys = {
    Enter: 'Enter', Backspace: 'Backspace', Escape: 'Esc', Home: 'Home', End: 'End',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', PageUp: 'PgUp',
    PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
  };

  // The machine's name for a key press, or null for a key it does not have. A function key held with
  // Alt, Ctrl or Shift (in that order of precedence) is a key of its own. Keys held with Ctrl (without
  // Alt, which with Ctrl is AltGr on many layouts) type no text; keys held with the system's own
  // modifier (Cmd) are the browser's.
  function machineKeyName(event) {
    if (event.metaKey) return null;
    const key = event.key;
    if (/^F([1-9]|1[0-2])$/.test(key)) {
      const prefix = event.altKey ? 'Alt+' : event.ctrlKey ? 'Ctrl+' : event.shiftKey ? 'Shift+' : '';
      return prefix + key;
    }
    if (Object.hasOwn(kNamedKeys, key)) return kNamedKeys[key];
    if (key.length === 1 && key >= ' ' && key <= '~') {
      // Ctrl+Z and Ctrl+Y are extended editing's undo and redo (the machine drops them for the original).
      if (event.ctrlKey && !event.altKey) return /^[zy]$/i.test(key) ? `Ctrl+${key.toUpperCase()}` : null;
      return key === ' ' ? 'Space' : key;
    }
    return null;
  }

  const isBreak = (event) => event.ctrlKey && (event.key === 'c' || event.key === 'C' ||
    event.code === 'Pause' || event.key === 'Pause' || event.key === 'Cancel');
  const isScreenShot = (event) => event.key === 'PrintScreen' || (event.ctrlKey && event.key === 'F5');
  const isFullScreen = (event) => event.altKey && event.key === 'Enter';

  let printScreenDown = false;

  // The keys go to the editor wherever the focus is, but for what the page's own controls do with them:
  // Enter and Space work a button (or the upload, or a checkbox) that Tab moved the focus to, and the
  // break, Ctrl+C or Ctrl+Break, is the editor's only on its screen (elsewhere Ctrl+C is the browser's
  // copy of what is selected). A button clicked with the mouse keeps the focus, but the name typed next
  // at F1 still ends with Enter.
  let focusMovedByTab = false;
  const screenFocused = () => document.activeElement === screenCanvas;
  const controlFocused = () => {
    const focused = document.activeElement;
    return focusMovedByTab && !!focused && focused !== screenCanvas && focused !== document.body
      && focused !== document.documentElement;
  };
  const isControlKey = (event) => (event.key === 'Enter' || event.key === ' ') && !event.altKey
    && !event.ctrlKey && !event.metaKey;

  // A key the page or the program takes is the page's alone: the browser does nothing with it.
  function onKeyDown(event) {
    if (event.key === 'Tab') focusMovedByTab = true;
    if (stats.ended || event.isComposing) return;
    noteModifiers(event);
    startAudio();
    if (isScreenShot(event)) {
      if (event.key === 'PrintScreen') printScreenDown = true;
      if (!event.repeat) saveScreenShot();
    } else if (isFullScreen(event)) {
      if (!event.repeat) toggleFullScreen();
    } else if (isBreak(event)) {
      if (!screenFocused()) return;
      queueEvent({ kind: kBreak });
    } else if (isControlKey(event) && controlFocused()) {
      return;
    } else {
      const name = machineKeyName(event);
      if (name === null) return;
      queueEvent({ kind: kKey, name });
    }
    event.preventDefault();
  }

  // Some systems keep PrintScreen's press for themselves and let the page see only its release.
  function onKeyUp(event) {
    if (!stats.ended) noteModifiers(event);
    if (stats.ended || event.key !== 'PrintScreen') return;
    if (!printScreenDown) saveScreenShot();
    printScreenDown = false;
    event.preventDefault();
  }

  // ---- The mouse -----------------------------------------------------------------------------------
  let buttonsDown = 0; // bit 0 left, bit 1 right, bit 2 middle: the pointer's own bits for them

  function onPointer(event) {
    if (stats.ended) return;
    const at = brekkoScaling.pixelAt(event);
    noteModifiers(event);
    queueEvent({ kind: kMove, a: at.x, b: at.y });
    // A second button pressed while one is held arrives as a move: the button bits tell every change.
    const buttons = event.buttons & 7;
    for (let button = 0; button < 3; ++button) {
      const bit = 1 << button;
      if ((buttons & bit) !== (buttonsDown & bit)) {
        queueEvent({ kind: kButton, a: button, b: buttons & bit ? 1 : 0 });
      }
    }
    buttonsDown = buttons;
    if (event.type === 'pointerdown') {
      startAudio();
      // The default (focus, text selection) is kept from the page: the press is the editor's, and the
      // keys that follow too.
      event.preventDefault();
      screenCanvas.focus({ preventScroll: true });
      try {
        screenCanvas.setPointerCapture(event.pointerId);
      } catch (error) {
        // A pointer the browser no longer knows (lifted already) has nothing to capture.
      }
    }
  }

  // ---- The speaker ---------------------------------------------------------------------------------
  // Browsers start sound only after a gesture of the user; tones before it are silent.
  let audio = null;
  let toneHz = 0;
  let suspendTimer = null;

  function startAudio() {
    if (audio || typeof AudioContext === 'undefined') return;
    try {
      const context = new AudioContext();
      const oscillator = context.createOscillator();
      oscillator.type = 'square';
      const gain = context.createGain();
      gain.gain.value = 0;
      oscillator.connect(gain).connect(context.destination);
      oscillator.start();
      audio = { context, oscillator, gain };
      applyTone();
    } catch (error) {
      audio = null;
    }
  }

  function applyTone() {
    if (!audio) return;
    const now = audio.context.currentTime;
    clearTimeout(suspendTimer);
    if (toneHz > 0) {
      if (audio.context.state !== 'running') audio.context.resume();
      audio.oscillator.frequency.setValueAtTime(toneHz, now);
      audio.gain.gain.setValueAtTime(kToneLevel, now);
    } else {
      audio.gain.gain.setValueAtTime(0, now);
      // An idle editor leaves the sound device alone.
      suspendTimer = setTimeout(() => audio.context.suspend(), kSuspendAudioAfterMs);
    }
  }

  // ---- Files ---------------------------------------------------------------------------------------
  let persistent = false;
  let saving = false;
  let saveAgain = false;
  let saveFailed = false;
  const savedWaiters = [];

  // Writes the folder's changes to the browser's storage, one save at a time.
  function saveFolder() {
    if (!persistent) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    const saved = (error) => {
      saving = false;
      // A failed save is said until one goes through: the next one saves everything again.
      if (error) {
        say(`The latest changes of the track folder could not be kept in this browser (${error}): `
          + 'download the tracks you need.');
        saveFailed = true;
      } else if (saveFailed) {
        say('The track folder is kept again.');
        saveFailed = false;
      }
      if (saveAgain) {
        saveAgain = false;
        saveFolder();
        return;
      }
      while (savedWaiters.length) savedWaiters.shift()();
    };
    brekkoFiles.save(kTrackFolder).then(() => saved(null), saved);
  }

  const whenSaved = () => new Promise((resolve) => {
    if (!saving && !saveAgain) resolve();
    else savedWaiters.push(resolve);
  });

  function folderChanged() {
    listTracks();
    saveFolder();
  }

  const trackPath = (name) => `${kTrackFolder}/${name}`;
  const exists = brekkoFiles.exists;

  function trackNames() {
    return brekkoFiles.list(kTrackFolder)
      .filter((name) => /\.trk$/i.test(name) && brekkoFiles.isFile(trackPath(name)))
      .sort();
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function listTracks() {
    const names = trackNames();
    trackList.replaceChildren(...names.map((name) => {
      const item = document.createElement('li');
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const get = document.createElement('button');
      get.textContent = 'Download';
      get.className = 'download';
      get.setAttribute('aria-label', `Download ${name}`); // the row's track, for a reader of the page
      get.addEventListener('click', () => {
        download(new Blob([brekkoFiles.read(trackPath(name))], { type: 'application/octet-stream' }), name);
      });
      const remove = document.createElement('button');
      remove.textContent = 'Delete';
      remove.className = 'delete';
      remove.setAttribute('aria-label', `Delete ${name}`);
      remove.addEventListener('click', () => {
        if (!confirm(`Delete ${name}?`)) return;
        if (exists(trackPath(name))) brekkoFiles.remove(trackPath(name));
        folderChanged();
      });
      item.append(label, ' ', get, ' ', remove);
      if (Module.brekkoTrackListed) Module.brekkoTrackListed(item, label, name);
      return item;
    }));
    if (names.length === 0) {
      const item = document.createElement('li');
      item.className = 'none';
      item.textContent = 'No track files yet.';
      trackList.append(item);
    }
  }

  // The name a file is kept under: the one the editor makes of what is typed at F1 (everything from
  // the first full stop dropped, spaces removed, ".trk" added), so that F1 can open it. Null when the
  // editor could never reach it.
  function folderNameFor(uploadName) {
    if (!/\.trk$/i.test(uploadName)) return null;
    const stem = uploadName.split('.')[0].replace(/ /g, '');
    const name = `${stem}.trk`;
    if (stem === '' || name.length > kMaxNameChars || !/^[!-~]+$/.test(stem)) return null;
    return name;
  }

  async function addTracks(files) {
    // The folder is another page's (or could not be read): a file written here would be in neither.
    if (!folderOurs) {
      say(`Not added: ${files.map((file) => file.name).join(', ')}. The track folder is open in another tab `
        + 'or window of this browser: add the files there.');
      return;
    }
    const added = [];
    const refused = [];
    const failed = [];
    for (const file of files) {
      const name = folderNameFor(file.name);
      if (name === null) {
        refused.push(file.name);
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (exists(trackPath(name)) && !confirm(`${name} is already in the folder. Replace it?`)) continue;
      try {
        brekkoFiles.write(trackPath(name), bytes);
        added.push(name);
      } catch (error) {
        failed.push(name);
      }
    }
    if (added.length) folderChanged();
    const notes = [];
    if (added.length) notes.push(`Added ${added.join(', ')}.`);
    if (refused.length) notes.push(`Not a track file name the editor can open: ${refused.join(', ')}.`);
    if (failed.length) notes.push(`Could not be added to the folder: ${failed.join(', ')}.`);
    say(notes.join(' '));
  }

  // Two pages over one track folder would each save their own copy of it over the other's: a track
  // saved in one would go with the next save of the other. One page at a time has the folder.
  const kFolderLock = 'brekko-terrain-track-folder';

  const early = window.brekkoEarly || {}; // the steps index.html started before this script

  function claimFolder(then) {
    if (early.folderClaimed) {
      early.folderClaimed.then(then);
      return;
    }
    if (!navigator.locks) {
      then(true);
      return;
    }
    navigator.locks.request(kFolderLock, { ifAvailable: true }, (lock) => {
      then(lock !== null);
      return lock === null ? undefined : new Promise(() => {}); // held while the page is open
    });
  }

  // The folder is claimed, and its storage opened, while the program starts: both wait for the browser's
  // storage, which a fresh profile sets up first. Its files are read once the program has started, so
  // that it starts with its built-in driver and font whatever the folder holds (earlier versions of the
  // page kept copies there). Until the folder is this page's and read, the program is given none of the
  // input queued for it: only input makes it open or write a track.
  let folderClaim = null; // resolves to true when the folder is this page's (and in its place)
  let folderRead = null; // resolves to true when the folder is this page's and has been read
  let folderOurs = false; // the folder is this page's and read: the program may take the queued input
  let programStarted = null; // called at the program's first wait, or its end
  const started = new Promise((resolve) => { programStarted = resolve; });

  function readTrackFolder() {
    brekkoFiles.makeFolders(kTrackFolder);
    folderClaim = new Promise((resolve) => claimFolder((ours) => {
      stats.start.folderClaimed = performance.now();
      resolve(ours);
    }));
    folderRead = folderClaim.then((ours) => ours && new Promise((resolve) => {
      // Without storage (some private windows) the editor still runs, on a folder that lasts as long
      // as the page, and says so.
      const noStorage = (why) => say('This browser keeps no files for this page: tracks saved now are '
        + `gone after a reload (${why}).`);
      if (typeof indexedDB === 'undefined') {
        noStorage('no IndexedDB');
        resolve(true);
        return;
      }
      // The database index.html opened as the page began.
      Promise.all([early.folderDatabase, started]).then(([db]) => {
        const read = db ? brekkoFiles.keep(kTrackFolder, db)
          : Promise.reject(new Error('its storage could not be opened'));
        return read.then(() => null, (error) => error);
      }).then((error) => {
        stats.start.folderRead = performance.now();
        persistent = !error;
        if (error) noStorage(error.message || error);
        resolve(true);
      });
    }));
  }

  // The program starts in the track folder at once. Should another page have the folder, the page shows
  // why in the program's place, and the program, never given input, only waits.
  function openTrackFolder() {
    stats.start.preRun = performance.now();
    brekkoFiles.changeFolder(kTrackFolder);
    folderClaim.then((ours) => {
      if (ours) return;
      showEnd('The editor is already open in another tab or window of this browser, and both would keep '
        + 'the same track folder. Close the other one, then start again here.');
    });
    folderRead.then((ours) => {
      if (ours) folderLoaded();
    });
  }

  function folderLoaded() {
    folderOurs = true;
    tellEventsWaiting();
    offerDraft(byId('draft-offer'));
    listTracks();
    saveFolder();
    if (wake && eventWaiting()) wake();
  }

  // ---- Pictures, full screen, the end --------------------------------------------------------------
  let shotNumber = 0;

  function saveScreenShot() {
    if (!screenOpen) return;
    const name = `shot${String(++shotNumber).padStart(4, '0')}.png`;
    screenCanvas.toBlob((blob) => {
      if (blob) download(blob, name);
      else say('Could not save the screen shot.');
    }, 'image/png');
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (monitor.requestFullscreen) monitor.requestFullscreen().catch(() => {});
  }

  let consoleText = '';
  let unsavedWork = false; // the grid differs from what was last loaded, saved or cleared

  // ---- The draft: the grid's unsaved work, kept while the editor runs --------------------------------
  let terrainCells = null; // where the program holds the grid: () => its 900 cells

  function keepDraft() {
    if (terrainCells && !brekkoDraft.keep(terrainCells())) {
      say('The grid\'s changes not saved could not be kept in this browser: save them with F2.');
    }
  }

  // The offer to start again with the draft: beside "Start again" once the editor has ended, else in
  // the panel, while the grid shown has no unsaved work of its own that would take the draft's place.
  function offerDraft(where) {
    const offer = byId('draft');
    // Not while the editor starts with the draft itself.
    const draft = folderOurs && !(where !== endedView && brekkoDraft.restoring()) ? brekkoDraft.read() : null;
    offer.hidden = !draft;
    if (!draft) return;
    byId('draft-note').textContent = ` (kept ${draft.keptAt.toLocaleString()})`;
    where.append(offer);
  }

  // The panel beside the picture, held back while the program starts (index.html).
  function showPanel() {
    clearTimeout(early.panelTimer);
    document.documentElement.classList.remove('starting');
  }

  // The panel, and the keys' focus on the editor unless the user has moved it already: a focus lays the
  // page out at once, which the first picture need not wait for (the keys reach the program wherever
  // the focus is, and it takes none before the folder is read).
  function afterFirstFrame() {
    showPanel();
    const focused = document.activeElement;
    if (!focused || focused === document.body) screenCanvas.focus({ preventScroll: true });
  }

  function showEnd(text) {
    showPanel();
    stats.ended = true;
    screenCanvas.hidden = true;
    arrowCanvas.hidden = true;
    viewCanvas.hidden = true;
    byId('console').textContent = text;
    endedView.hidden = false;
    offerDraft(endedView);
    byId('restart').focus();
  }

  let screenOpen = false;
  let screenContext = null;
  let arrowContext = null;
  let arrowImage = null;
  let arrowAt = null;
  let picture = null;

  Module.brekko = {
    stats,

    openScreen(arrowRgba, width, height) {
      stats.start.openScreen = performance.now();
      screenContext = screenCanvas.getContext('2d');
      arrowContext = arrowCanvas.getContext('2d');
      if (!screenContext || !arrowContext) return false;
      arrowImage = document.createElement('canvas');
      arrowImage.width = width;
      arrowImage.height = height;
      arrowImage.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(arrowRgba), width, height), 0, 0);
      screenOpen = true;
      return true;
    },

    closeScreen() {
      screenOpen = false;
      if (arrowAt) arrowContext.clearRect(0, 0, kWidth, kHeight);
      arrowAt = null;
    },

    putRows(rgba, firstRow, rowCount) {
      if (!picture || picture.data.buffer !== rgba.buffer) {
        picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), kWidth, kHeight);
      }
      if (stats.firstFrameMs === null) stats.start.firstPut = performance.now();
      screenContext.putImageData(picture, 0, 0, 0, firstRow, kWidth, rowCount);
      brekkoScaling.refresh(0, firstRow, kWidth, firstRow + rowCount);
      stats.presents++;
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = stats.start.firstFrame = performance.now();
        // After the frame that shows the picture (the animation frame's callbacks come just before it).
        requestAnimationFrame(() => setTimeout(afterFirstFrame, 0));
      }
    },

    moveArrow(x, y, shown) {
      const was = arrowAt;
      if (was) arrowContext.clearRect(was.x, was.y, arrowImage.width, arrowImage.height);
      arrowAt = shown ? { x, y } : null;
      if (shown) arrowContext.drawImage(arrowImage, x, y);
      for (const at of [was, arrowAt]) {
        if (at) brekkoScaling.refresh(at.x, at.y, at.x + arrowImage.width, at.y + arrowImage.height);
      }
    },

    takeEvent() {
      const event = (folderOurs && queue.shift()) || null;
      tellEventsWaiting();
      return event;
    },

    shareEventsWaiting(flag) {
      eventsWaitingAt = flag;
      tellEventsWaiting();
    },

    // Resolves at the next event, or after ms (none for a negative ms): no timer runs but the one asked for.
    sleep(ms, forInput) {
      programStarted();
      return new Promise((resolve) => {
        if (eventWaiting()) {
          resolve();
          return;
        }
        stats.waitingForInput = forInput;
        if (forInput) stats.inputWaits++;
        const done = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          stats.waitingForInput = false;
          stats.wakes++;
          resolve();
        };
        const timer = ms >= 0 ? setTimeout(done, ms) : null;
        wake = done;
      });
    },

    tone(hz) {
      toneHz = hz;
      applyTone();
    },

    writeConsole(text) {
      consoleText += text;
    },

    // The editor wrote a file. With no unsaved work told, that was the grid saved as it is: a draft it
    // was started with is kept in a track now.
    filesChanged() {
      if (!unsavedWork) brekkoDraft.forget();
      folderChanged();
    },

    // Told at every wait of the program.
    unsavedWork(unsaved) {
      if (unsaved) {
        if (!unsavedWork) byId('draft').hidden = true; // the draft is this work from now on
        keepDraft();
      } else if (unsavedWork) {
        brekkoDraft.forget(); // saved, cleared or replaced by a load: nothing left to bring back
      }
      unsavedWork = unsaved;
    },

    knowTerrain(address, count) {
      stats.start.main = performance.now();
      terrainCells = () => HEAPU8.slice(address, address + count);
      stats.terrainAddress = address; // for the page's own tests
    },

    startTrack: () => brekkoDraft.startTrack(),

    programEnded(exitCode) {
      programStarted();
      stats.exitCode = exitCode;
      // A quit the user answered (F3, Y) ends the work, as on the desktop; any other end keeps it.
      if (exitCode === 0) brekkoDraft.forget();
      else if (unsavedWork) keepDraft();
      unsavedWork = false;
      toneHz = 0;
      applyTone();
      showEnd(consoleText);
    },

    // True when the program waits for the user with nothing queued and the folder is read and saved.
    idle: () => stats.waitingForInput && queue.length === 0 && folderOurs && !saving && !saveAgain,
  };

  // What the share links, the thumbnails and the installed app (share.js, thumbnails.js, app_install.js)
  // use of the page.
  Module.brekkoPage = {
    say,
    queueEvent,
    queued: () => queue.length,
    kKey,
    stats,
    screenCanvas,
    trackPath,
    exists,
    folderNameFor,
    folderChanged,
    addTracks,
    whenFolderRead: () => folderRead,
    hasUnsavedWork: () => unsavedWork,
  };

  // The program compiled while it streamed in (index.html started it); instantiated here with the
  // script's imports. A program that cannot be had ends the start with the reason.
  if (early.program) {
    Module.instantiateWasm = (imports, receive) => {
      stats.start.instantiating = performance.now();
      early.program.then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => {
        stats.start.instantiated = performance.now();
        receive(instance, compiled);
      })).catch((error) => {
        try {
          abort(`the program could not be loaded (${error})`);
        } catch (ended) {
          // abort ends the start by throwing; the page shows why
        }
      });
      return {};
    };
  }

  // ---- Extended editing: a setting the browser remembers, given to the program as it starts ---------
  const kExtendedSetting = 'brekko-terrain.editing';
  const extendedBox = byId('extended');
  function storedEditing() {
    try {
      return localStorage.getItem(kExtendedSetting);
    } catch (error) {
      return null; // storage refused: the original editing
    }
  }
  extendedBox.checked = storedEditing() === 'extended';
  if (extendedBox.checked) Module.arguments = [...(Module.arguments || []), '--extended'];
  let restartConfirmed = false;
  // The editor starts again with the new setting; work the grid would lose is asked about first.
  extendedBox.addEventListener('change', () => {
    if (unsavedWork && !confirm('The grid has changes not saved into a track file. Start the editor again '
      + 'and lose them?')) {
      extendedBox.checked = !extendedBox.checked;
      return;
    }
    try {
      localStorage.setItem(kExtendedSetting, extendedBox.checked ? 'extended' : 'original');
    } catch (error) {
      say('The browser keeps no settings here: extended editing cannot be switched.');
      extendedBox.checked = !extendedBox.checked;
      return;
    }
    restartConfirmed = true;
    whenSaved().then(() => location.reload());
  });

  Module.preInit = [...(Module.preInit || []), readTrackFolder];
  // The program starts in the track folder (openTrackFolder).
  Module.preRun = [...(Module.preRun || []), openTrackFolder];
  Module.onAbort = (what) => {
    programStarted();
    if (unsavedWork) keepDraft();
    unsavedWork = false;
    showEnd(`The editor could not go on: ${what}`);
  };

  brekkoScaling.attach({
    monitor, picture: byId('picture'), screenCanvas, view: viewCanvas,
    arrow: () => (arrowAt && screenOpen ? { image: arrowImage, x: arrowAt.x, y: arrowAt.y } : null),
  });
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('pointerdown', () => { focusMovedByTab = false; }, true);
  window.addEventListener('keyup', onKeyUp);
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    screenCanvas.addEventListener(type, onPointer);
  }
  monitor.addEventListener('contextmenu', (event) => event.preventDefault());
  // The middle button is the editor's, not the browser's scrolling.
  screenCanvas.addEventListener('mousedown', (event) => { if (event.button === 1) event.preventDefault(); });
  byId('fullscreen').addEventListener('click', toggleFullScreen);
  byId('upload').addEventListener('change', (event) => {
    addTracks([...event.target.files]).finally(() => { event.target.value = ''; });
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer && event.dataTransfer.files.length) addTracks([...event.dataTransfer.files]);
  });
  byId('restart').addEventListener('click', () => {
    whenSaved().then(() => location.reload());
  });
  byId('restore').addEventListener('click', () => {
    brekkoDraft.restoreNext();
    whenSaved().then(() => location.reload());
  });
  // Leaving now would lose the grid's changes, or the save still being made: the browser asks first.
  window.addEventListener('beforeunload', (event) => {
    if ((!unsavedWork || restartConfirmed) && !saving && !saveAgain) return;
    event.preventDefault();
    event.returnValue = '';
  });
  stats.start.pageScriptDone = performance.now();
})();
