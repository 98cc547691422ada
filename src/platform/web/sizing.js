// The screen's size on the page: the canvas at the largest whole number of device pixels
// per pixel that fits, brought up to date when the window changes.
'use strict';

function fitScreen(canvas, room) {
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const spareWidth = Math.max(room.clientWidth, 1) * ratio;
    const spareHeight = Math.max(window.innerHeight - 48, 1) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(spareWidth / canvas.width,
      spareHeight / canvas.height)));
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
  }
  window.addEventListener('resize', fit);
  fit();
}
