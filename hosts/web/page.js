// The page around the editor: it hands the program the user's keys and mouse, shows its picture and
// arrow, plays its speaker, keeps the track folder in the browser's storage (IndexedDB), lists the
// folder's track files with download and delete, takes files uploaded or dropped, saves pictures of the
// screen, and shows how the program ended. Built into the program's script (--pre-js); the web host
// (hosts/web/) calls the functions of Module.brekko.
(() => {
  const kTrackFolder = '/tracks';
  const kBuiltInFolder = '/editor';
  const kSupportFiles = ['EGAVGA.BGI', 'LITT.CHR'];
  const kMaxNameChars = 79; // what the editor can open
  const kWidth = 640;
  const kHeight = 350;
  const kToneLevel = 0.15; // a square wave is loud
  const kSuspendAudioAfterMs = 10000;

  const byId = (id) => document.getElementById(id);
  const screenCanvas = byId('screen');
  const arrowCanvas = byId('arrow');
  const monitor = byId('monitor');
  const endedView = byId('ended');
  const trackList = byId('tracks');
  const statusLine = byId('status');

  // What the page tells about itself, for its own tests and benchmarks.
  const stats = {
    firstFrameMs: null,
    presents: 0,
    inputWaits: 0,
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
    if (wake) wake();
  }

  // ---- Keys ----------------------------------------------------------------------------------------
  // The keys that type no text, by the names the machine knows them by.
  const kNamedKeys = {
    Enter: 'Enter', Backspace: 'Backspace', Tab: 'Tab', Escape: 'Esc', Home: 'Home', End: 'End',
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

  // A key the page or the program takes is the page's alone: the browser does nothing with it.
  function onKeyDown(event) {
    if (stats.ended || event.isComposing) return;
    noteModifiers(event);
    startAudio();
    if (isScreenShot(event)) {
      if (event.key === 'PrintScreen') printScreenDown = true;
      if (!event.repeat) saveScreenShot();
    } else if (isFullScreen(event)) {
      if (!event.repeat) toggleFullScreen();
    } else if (isBreak(event)) {
      queueEvent({ kind: kBreak });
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
  // A point of the canvas's box as the pixel of the picture under it, as the window maps it.
  function pixelAt(event) {
    const box = screenCanvas.getBoundingClientRect();
    const clamp = (v, limit) => Math.min(Math.max(v, 0), limit - 1);
    return {
      x: clamp(Math.floor((event.clientX - box.left) * kWidth / box.width), kWidth),
      y: clamp(Math.floor((event.clientY - box.top) * kHeight / box.height), kHeight),
    };
  }

  let buttonsDown = 0; // bit 0 left, bit 1 right, bit 2 middle: the pointer's own bits for them

  function onPointer(event) {
    if (stats.ended) return;
    const at = pixelAt(event);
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
      screenCanvas.setPointerCapture(event.pointerId);
      event.preventDefault();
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
    FS.syncfs(false, (error) => {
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
    });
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
  const exists = (path) => FS.analyzePath(path).exists;

  function trackNames() {
    return FS.readdir(kTrackFolder)
      .filter((name) => /\.trk$/i.test(name) && FS.isFile(FS.stat(trackPath(name)).mode))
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
      get.addEventListener('click', () => {
        download(new Blob([FS.readFile(trackPath(name))], { type: 'application/octet-stream' }), name);
      });
      const remove = document.createElement('button');
      remove.textContent = 'Delete';
      remove.className = 'delete';
      remove.addEventListener('click', () => {
        if (!confirm(`Delete ${name}?`)) return;
        if (exists(trackPath(name))) FS.unlink(trackPath(name));
        folderChanged();
      });
      item.append(label, ' ', get, ' ', remove);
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
    const added = [];
    const refused = [];
    for (const file of files) {
      const name = folderNameFor(file.name);
      if (name === null) {
        refused.push(file.name);
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (exists(trackPath(name)) && !confirm(`${name} is already in the folder. Replace it?`)) continue;
      FS.writeFile(trackPath(name), bytes);
      added.push(name);
    }
    if (added.length) folderChanged();
    const notes = [];
    if (added.length) notes.push(`Added ${added.join(', ')}.`);
    if (refused.length) notes.push(`Not a track file name the editor can open: ${refused.join(', ')}.`);
    say(notes.join(' '));
  }

  // The editor finds its driver and font files in the folder, as on the desktop.
  function placeSupportFiles() {
    for (const name of kSupportFiles) {
      const built = FS.readFile(`${kBuiltInFolder}/${name}`);
      const path = trackPath(name);
      const kept = exists(path) ? FS.readFile(path) : null;
      const same = kept && kept.length === built.length && kept.every((byte, i) => byte === built[i]);
      if (!same) FS.writeFile(path, built);
    }
  }

  // Two pages over one track folder would each save their own copy of it over the other's: a track
  // saved in one would go with the next save of the other. One page at a time has the folder.
  const kFolderLock = 'brekko-terrain-track-folder';

  function claimFolder(then) {
    if (!navigator.locks) {
      then(true);
      return;
    }
    navigator.locks.request(kFolderLock, { ifAvailable: true }, (lock) => {
      then(lock !== null);
      return lock === null ? undefined : new Promise(() => {}); // held while the page is open
    });
  }

  // The folder is claimed and read from the browser's storage while the program itself still loads
  // (before the start); the program starts once both are done.
  let folderRead = null; // resolves to true when the folder is this page's and has been read

  function readTrackFolder() {
    folderRead = new Promise((resolve) => claimFolder((ours) => {
      if (!ours) {
        resolve(false);
        return;
      }
      FS.mkdir(kTrackFolder);
      // Without storage (some private windows) the editor still runs, on a folder that lasts as long
      // as the page, and says so.
      const noStorage = (why) => say('This browser keeps no files for this page: tracks saved now are '
        + `gone after a reload (${why}).`);
      if (typeof indexedDB === 'undefined') {
        noStorage('no IndexedDB');
        resolve(true);
        return;
      }
      FS.mount(IDBFS, {}, kTrackFolder);
      FS.syncfs(true, (error) => {
        persistent = !error;
        if (error) noStorage(error);
        resolve(true);
      });
    }));
  }

  // The built-in files are there only after the steps before the start, the last of which this is.
  function openTrackFolder() {
    addRunDependency('track-folder');
    folderRead.then((ours) => {
      if (ours) folderLoaded();
      else showEnd('The editor is already open in another tab or window of this browser, and both would keep '
        + 'the same track folder. Close the other one, then start again here.');
    });
  }

  function folderLoaded() {
    placeSupportFiles();
    FS.chdir(kTrackFolder);
    listTracks();
    saveFolder();
    removeRunDependency('track-folder');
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

  function showEnd(text) {
    stats.ended = true;
    screenCanvas.hidden = true;
    arrowCanvas.hidden = true;
    byId('console').textContent = text;
    endedView.hidden = false;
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
      screenContext.putImageData(picture, 0, 0, 0, firstRow, kWidth, rowCount);
      stats.presents++;
      if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
    },

    moveArrow(x, y, shown) {
      if (arrowAt) arrowContext.clearRect(arrowAt.x, arrowAt.y, arrowImage.width, arrowImage.height);
      arrowAt = shown ? { x, y } : null;
      if (shown) arrowContext.drawImage(arrowImage, x, y);
    },

    takeEvent() {
      return queue.shift() || null;
    },

    sleep(ms, forInput) {
      return new Promise((resolve) => {
        if (queue.length) {
          resolve();
          return;
        }
        stats.waitingForInput = forInput;
        if (forInput) stats.inputWaits++;
        const done = () => {
          clearTimeout(timer);
          wake = null;
          stats.waitingForInput = false;
          resolve();
        };
        const timer = setTimeout(done, ms);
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

    filesChanged: folderChanged,

    unsavedWork(unsaved) {
      unsavedWork = unsaved;
    },

    programEnded(exitCode) {
      stats.exitCode = exitCode;
      unsavedWork = false;
      toneHz = 0;
      applyTone();
      showEnd(consoleText);
    },

    // True when the program waits for the user with nothing queued and the folder is saved.
    idle: () => stats.waitingForInput && queue.length === 0 && !saving && !saveAgain,
  };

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
  // Beside the step that puts the built-in files in place.
  Module.preRun = [...(Module.preRun || []), openTrackFolder];
  Module.onAbort = (what) => {
    showEnd(`The editor could not go on: ${what}`);
  };

  window.addEventListener('keydown', onKeyDown);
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
  // Leaving now would lose the grid's changes, or the save still being made: the browser asks first.
  window.addEventListener('beforeunload', (event) => {
    if ((!unsavedWork || restartConfirmed) && !saving && !saveAgain) return;
    event.preventDefault();
    event.returnValue = '';
  });
})();
