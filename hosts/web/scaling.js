// The picture's shape on the page, crisp at every size: a 4:3 box of whole device pixels, as large as
// the room beside the panel (or the full screen) allows and never under 640 device pixels wide, centred
// (index.html lays it out, so that it follows the room at once). The 640 x 350 picture goes into it in
// two steps, as the desktop window can scale it: nearest pixels to the largest whole multiple that fits
// on each axis (the canvas #view holds that), then smoothly to the box (the browser's scaling of #view),
// so that every column and row of the picture stays as wide as the next. A pointer's place is read back
// through the same box, from device pixels. Built into the program's script before page.js (--pre-js),
// which uses brekkoScaling.
const brekkoScaling = (() => {
  const kWidth = 640;
  const kHeight = 350;

  // The nearest step: the largest whole multiple of the picture that fits the box on each axis.
  const multiplesFor = (box) => ({
    x: Math.max(1, Math.floor(box.width / kWidth)),
    y: Math.max(1, Math.floor(box.height / kHeight)),
  });

  // The source pixel a device pixel of the box shows: the one under its centre.
  function sourceAt(devicePixel, boxSize, sourceSize) {
    const at = Math.floor(((2 * devicePixel + 1) * sourceSize) / (2 * boxSize));
    return Math.min(Math.max(at, 0), sourceSize - 1);
  }

  let screenCanvas = null;
  let view = null;
  let viewContext = null;
  let arrow = () => null;  // the arrow's picture and place, or null while it is hidden
  let multiples = {x: 1, y: 1};

  // Draws the picture's rectangle [x0, x1) x [y0, y1) into the view, and the arrow over it.
  function refresh(x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight) {
    if (!viewContext) return;
    x0 = Math.max(0, Math.floor(x0));
    y0 = Math.max(0, Math.floor(y0));
    x1 = Math.min(kWidth, Math.ceil(x1));
    y1 = Math.min(kHeight, Math.ceil(y1));
    if (x1 <= x0 || y1 <= y0) return;
    const kx = multiples.x, ky = multiples.y;
    viewContext.drawImage(
        screenCanvas, x0, y0, x1 - x0, y1 - y0, x0 * kx, y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
    const shown = arrow();
    if (!shown) return;
    const image = shown.image, x = shown.x, y = shown.y;
    if (x >= x1 || y >= y1 || x + image.width <= x0 || y + image.height <= y0) return;
    viewContext.save();
    viewContext.beginPath();
    viewContext.rect(x0 * kx, y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
    viewContext.clip();
    viewContext.drawImage(image, x * kx, y * ky, image.width * kx, image.height * ky);
    viewContext.restore();
  }

  // The box as laid out now, in device pixels.
  function box() {
    const ratio = window.devicePixelRatio || 1;
    const shown = screenCanvas.getBoundingClientRect();
    return {
      left: Math.round(shown.left * ratio),
      top: Math.round(shown.top * ratio),
      width: Math.round(shown.width * ratio),
      height: Math.round(shown.height * ratio),
      ratio,
    };
  }

  // Sizes the view for the box: the largest whole multiple of the picture inside it.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    // The layout's device pixel, for whole device pixels at every ratio.
    document.documentElement.style.setProperty('--device-pixel', `${1 / ratio}px`);
    const wanted = multiplesFor(box());
    if (wanted.x !== multiples.x || wanted.y !== multiples.y || view.width !== kWidth * wanted.x) {
      multiples = wanted;
      view.width = kWidth * multiples.x;
      view.height = kHeight * multiples.y;
      viewContext = view.getContext('2d');
      viewContext.imageSmoothingEnabled = false;
      refresh();
    }
  }

  // The picture's pixel under a pointer event, by the device pixel it is on.
  function pixelAt(event) {
    const shown = box();
    const ratio = shown.ratio;
    const deviceX = Math.floor(event.clientX * ratio - shown.left);
    const deviceY = Math.floor(event.clientY * ratio - shown.top);
    return {x: sourceAt(deviceX, shown.width, kWidth), y: sourceAt(deviceY, shown.height, kHeight)};
  }

  function attach(elements) {
    ({screenCanvas, view} = elements);
    arrow = elements.arrow;
    view.width = 0;  // sized by the first fit
    // The first fit comes with the observer's first report, when the browser lays the page out anyway:
    // a fit here would make it lay the page out at once, with the program's start waiting.
    new ResizeObserver(fit).observe(elements.picture);
    window.addEventListener('resize', fit);
    // A change of the device pixel ratio (zoom, another monitor) changes the box but not always the room.
    const watchRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        fit();
        watchRatio();
      }, {once: true});
    };
    watchRatio();
  }

  return {
    attach,
    fit,
    refresh,
    pixelAt,
    box,
    multiplesFor,
    sourceAt,
    multiples: () => Object.assign({}, multiples),
  };
})();
