// The screen's size on the page: the whole 80x25 screen always in the window, as large as
// fits beside or above the page's other parts (`others`). Where a scale of 1 or more
// fits, a whole number of pixels per pixel of the screen (of CSS pixels, or of the
// display's own where that is larger), so that every pixel is as wide as every other;
// below that, the scale that fills the room, drawn nearest-neighbour (page.css), never cut.
// The room is measured in CSS pixels, so that the browser's zoom enlarges the screen
// where the window has room; a pinch zoom leaves the layout as it is.
'use strict';

function fitScreen(canvas, page, others) {
  // The room the screen has: the layout viewport, less the others' room where `withOthers`.
  function room(withOthers) {
    const root = document.documentElement;
    const beside = getComputedStyle(page).flexDirection === 'row';
    return {
      width: root.clientWidth - (withOthers && beside ? others.offsetWidth : 0),
      height: root.clientHeight - (withOthers && !beside ? others.offsetHeight : 0),
    };
  }
  // CSS pixels per pixel of the screen in `room`.
  function scale({ width, height }, ratio) {
    const fits = Math.max(Math.min(width / canvas.width, height / canvas.height), 0.05);
    if (fits < 1) return fits;
    return Math.max(Math.floor(fits), Math.floor(fits * ratio) / ratio);
  }
  // The others beside or below the screen where that leaves it three quarters of the size
  // it has alone; in a window too small for that (a high zoom, say) the screen takes the
  // window and the others follow it, reached by scrolling.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const alone = scale(room(false), ratio);
    const withOthers = scale(room(true), ratio);
    const s = withOthers >= 0.75 * alone ? withOthers : alone;
    // Whole pixels of the display, so that the canvas starts and ends on one (the slack
    // keeps a product such as 720 * (393 / 720) * 3 from falling just short of 1179).
    const wholePixels = (pixels) => Math.floor(pixels * s * ratio + 1e-6) / ratio;
    canvas.style.width = `${wholePixels(canvas.width)}px`;
    canvas.style.height = `${wholePixels(canvas.height)}px`;
  }
  window.addEventListener('resize', fit);
  new ResizeObserver(fit).observe(others);
  fit();
}
