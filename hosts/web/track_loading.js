// A track of the folder loaded into the running editor as the player would with F1: the page types F1,
// the name and Enter, one key each time the program waits for input, so that no key is lost or read by
// anything but the name prompt. Only from the command loop (its prompt area blank): while the editor
// asks a question, the player answers it first. Built into the program's script after page.js.
(() => {
  const page = Module.brekkoPage;
  const kPromptArea = { x: 20, y: 265, width: 176, height: 85 }; // where the editor asks and tells
  const typing = [];
  const waiters = [];

  function promptAreaBlank() {
    // (No destructuring: the build's JavaScript minifier mangles it.)
    const area = kPromptArea;
    const pixels = page.screenCanvas.getContext('2d').getImageData(area.x, area.y, area.width, area.height).data;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] || pixels[i + 1] || pixels[i + 2]) return false;
    }
    return true;
  }

  // The program waits in its command loop, asking nothing and typing nothing of ours.
  const atCommandLoop = () => !page.stats.ended && page.stats.inputWaits > 0 && typing.length === 0
    && page.queued() === 0 && promptAreaBlank();

  // Resolves when the program waits for input in its command loop: now, if it already does (a wait for
  // input may last until the next event), else at its next such wait; never if it ends first.
  const whenAtCommandLoop = () => new Promise((resolve) => {
    if (page.stats.waitingForInput && atCommandLoop()) resolve();
    else waiters.push(resolve);
  });

  const wrapped = Module.brekko.sleep;
  Module.brekko.sleep = (ms, forInput) => {
    if (forInput && page.queued() === 0) {
      if (typing.length) page.queueEvent(typing.shift());
      else if (waiters.length && atCommandLoop()) waiters.splice(0).forEach((resolve) => resolve());
    }
    return wrapped(ms, forInput);
  };

  // F1 with the name as the editor's prompt takes it: everything from the first full stop is dropped,
  // so the stem alone is typed. False, said, when the editor cannot take it now.
  function loadTrack(name) {
    if (page.stats.ended) {
      page.say('The editor has ended: start it again to load a track.');
      return false;
    }
    if (!atCommandLoop()) {
      page.say(`The editor is busy: answer its question, then load ${name}.`);
      return false;
    }
    const stem = name.split('.')[0];
    typing.push({ kind: page.kKey, name: 'F1' });
    for (const char of stem) typing.push({ kind: page.kKey, name: char });
    typing.push({ kind: page.kKey, name: 'Enter' });
    // The program is waiting: wake it for the first key.
    page.queueEvent(typing.shift());
    return true;
  }

  // Asks before the grid's unsaved changes are given up for another track.
  function mayReplaceGrid(name) {
    return !page.hasUnsavedWork()
      || confirm(`The grid has changes that are not saved. Load ${name} and lose them?`);
  }

  Module.brekkoLoading = { loadTrack, mayReplaceGrid, atCommandLoop, whenAtCommandLoop };
})();
