// The page as an installed, offline app: the service worker that keeps the site, registered once the
// page has loaded (its own start comes first), and track files opened with the installed app (the
// manifest's file handler, where the browser has one) added to the folder as an upload is. Built into
// the program's script after page.js.
(() => {
  const page = Module.brekkoPage;
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' }).catch((error) => {
        page.say(`This page will not work offline here: ${error.message}`);
      });
    });
  }
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(async (launch) => {
      if (!launch.files || !launch.files.length) return;
      const files = await Promise.all(launch.files.map((handle) => handle.getFile()));
      if (await page.whenFolderRead()) page.addTracks(files);
    });
  }
})();
