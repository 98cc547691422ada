// The canvas painter: the frames the program shows, painted cell by cell in the 9x16 cells
// of a colour text display with the font of font.js, with the blink of blinking characters
// and of the cursor. It sleeps while nothing changes: it paints in an animation frame when
// the program shows a frame and at the next edge of a blink that can be seen (one timer),
// only the cells that changed, and nothing while the page is hidden; a few seconds after
// the last frame, or at once with reduced motion, what blinks is shown steady.
'use strict';

function createPainter(canvas, font) {
  const columns = 80;
  const rows = 25;
  const cellWidth = 9;
  const cellHeight = 16;
  const width = columns * cellWidth;
  const height = rows * cellHeight;

  // The 16 colours of the PC's text modes, as 0xRRGGBB.
  const palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  // The display's blink at 70 frames a second: blinking characters show for 16 frames and
  // hide for 16, the cursor for 8 and 8.
  const textBlinkMs = (16 * 1000) / 70;
  const cursorBlinkMs = (8 * 1000) / 70;
  // Blinking rests this long after the program's last frame: the cursor and blinking
  // characters are then shown steady until the next one, so that a page left waiting
  // does no work (each blink edge is a frame the browser composes).
  const blinkRestMs = 5000;
  // The first scan line of the cursor: the bottom one for the underline, the lower half
  // (rows 8 to 15) for the half block; 16 is no cursor.
  const underlineTop = cellHeight - 1;
  const halfBlockTop = cellHeight / 2;
  const noCursor = cellHeight;

  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(width, height);
  const pixels = new Uint32Array(image.data.buffer);
  const colours = palette.map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) |
    (rgb >> 16)) >>> 0);
  const glyphs = new Uint8Array(256 * cellHeight);
  font.forEach((hex, code) => {
    for (let row = 0; row < cellHeight; row++) {
      glyphs[code * cellHeight + row] = parseInt(hex.substr(row * 2, 2), 16);
    }
  });

  // What the program showed last, and what each cell of the canvas shows.
  const frame = new Uint8Array(columns * rows * 2);
  const cursor = { row: 1, column: 1, halfBlock: false, visible: false };
  let cursorSince = 0;  // when the cursor last moved: its blink starts over, shown
  let blinkRestsAt = 0;  // when the blink comes to rest: a while after the last frame
  // The canvas starts black, as blank cells paint it (and so does the image under them):
  // until the program's first frame the first paint has nothing to paint.
  const blankState = 32 | (7 << 8) | (noCursor << 16) | (1 << 21);
  const painted = new Int32Array(columns * rows).fill(blankState);
  pixels.fill(colours[0]);
  // The rows to look at in the next paint, and the rows that hold a blinking glyph that
  // can be seen (not blank, not in its background colour).
  const changedRows = new Uint8Array(rows).fill(1);
  const blinkingRows = new Uint8Array(rows);
  // With reduced motion nothing blinks: blinking glyphs and the cursor are shown steady.
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  let frameRequested = false;
  let blinkTimer = null;

  function clear() {
    for (let i = 0; i < frame.length; i += 2) frame[i] = 32, frame[i + 1] = 7;
    changedRows.fill(1);
    blinkingRows.fill(0);
    frameShown();
  }

  // One cell: its glyph (or, in the hidden phase of its blink, none) in its colours, and
  // from scan line `cursorTop` down the cursor, in the cell's foreground colour.
  function paintCell(index, code, attribute, glyphShown, cursorTop) {
    const foreground = colours[attribute & 15];
    const background = colours[(attribute >> 4) & 7];
    const x0 = (index % columns) * cellWidth;
    const y0 = Math.floor(index / columns) * cellHeight;
    // Codes C0-DF (the line drawing characters) continue their eighth column into the
    // ninth; the others leave it blank.
    const ninth = code >= 0xc0 && code <= 0xdf;
    for (let y = 0; y < cellHeight; y++) {
      let at = (y0 + y) * width + x0;
      if (y >= cursorTop) {
        pixels.fill(foreground, at, at + cellWidth);
        continue;
      }
      const bits = glyphShown ? glyphs[code * cellHeight + y] : 0;
      for (let bit = 7; bit >= 0; bit--) pixels[at++] = (bits >> bit) & 1 ? foreground : background;
      pixels[at] = ninth && bits & 1 ? foreground : background;
    }
  }

  // Whether a cell blinks where it can be seen: a glyph (not the blank of code 0, 32 or
  // 255) in a colour other than its background's.
  function seenBlinking(code, attribute) {
    return (attribute & 0x80) !== 0 && code !== 0 && code !== 32 && code !== 255 &&
      (attribute & 15) !== ((attribute >> 4) & 7);
  }
  // Row `row` (from 0) of the frame is new.
  function noteRow(row) {
    changedRows[row] = 1;
    blinkingRows[row] = 0;
    for (let index = row * columns; index < (row + 1) * columns; index++) {
      if (seenBlinking(frame[index * 2], frame[index * 2 + 1])) blinkingRows[row] = 1;
    }
  }

  // A frame of the program: the blink starts again.
  function frameShown() {
    blinkRestsAt = performance.now() + blinkRestMs;
    requestPaint();
  }

  // A paint in the next animation frame, unless one is asked for already; none while the
  // page cannot be seen (a hidden tab), which paints again once it can.
  function requestPaint() {
    if (frameRequested || document.hidden) return;
    frameRequested = true;
    requestAnimationFrame(paint);
  }

  // Everything that blinks looks again: at an edge of its blink, after a hidden spell, or
  // when the motion setting changes.
  function repaintBlinking() {
    blinkingRows.forEach((blinking, row) => { if (blinking) changedRows[row] = 1; });
    changedRows[cursor.row - 1] = 1;
    requestPaint();
  }

  // Whether things blink now: not with reduced motion, nor once the blink has come to rest.
  const blinking = (now) => !reducedMotion.matches && now < blinkRestsAt;

  // The next edge of a blink that can be seen, on the one timer: the cursor's when it is
  // shown, the glyphs' when a row holds a blinking one, or the moment the blink comes to
  // rest. No timer when nothing blinks, nor while the page is hidden.
  function awaitBlink(now) {
    clearTimeout(blinkTimer);
    blinkTimer = null;
    if (!blinking(now) || document.hidden) return;
    let next = blinkRestsAt;
    if (cursor.visible) {
      next = cursorSince + (Math.floor((now - cursorSince) / cursorBlinkMs) + 1) * cursorBlinkMs;
    }
    if (blinkingRows.includes(1)) {
      next = Math.min(next, (Math.floor(now / textBlinkMs) + 1) * textBlinkMs);
    }
    blinkTimer = setTimeout(() => {
      blinkTimer = null;
      repaintBlinking();
    }, Math.ceil(next - now));
  }

  // One animation frame: in the rows that may have changed, every cell whose glyph,
  // colours, blink phase or cursor changed, put on the canvas as one rectangle.
  function paint() {
    frameRequested = false;
    const now = performance.now();
    const steady = !blinking(now);
    const textShown = steady || Math.floor(now / textBlinkMs) % 2 === 0;
    const cursorShown = steady || Math.floor((now - cursorSince) / cursorBlinkMs) % 2 === 0;
    const cursorIndex = (cursor.row - 1) * columns + cursor.column - 1;
    const box = { left: columns, right: -1, top: rows, bottom: -1 };
    for (let row = 0; row < rows; row++) {
      if (!changedRows[row]) continue;
      changedRows[row] = 0;
      for (let index = row * columns; index < (row + 1) * columns; index++) {
        const code = frame[index * 2];
        const attribute = frame[index * 2 + 1];
        let cursorTop = noCursor;
        if (index === cursorIndex && cursor.visible && cursorShown) {
          cursorTop = cursor.halfBlock ? halfBlockTop : underlineTop;
        }
        const glyphShown = textShown || (attribute & 0x80) === 0;
        const state = code | (attribute << 8) | (cursorTop << 16) | (glyphShown ? 1 << 21 : 0);
        if (painted[index] === state) continue;
        painted[index] = state;
        paintCell(index, code, attribute, glyphShown, cursorTop);
        const column = index - row * columns;
        box.left = Math.min(box.left, column);
        box.right = Math.max(box.right, column);
        box.top = Math.min(box.top, row);
        box.bottom = Math.max(box.bottom, row);
      }
    }
    if (box.right >= 0) {
      context.putImageData(image, 0, 0, box.left * cellWidth, box.top * cellHeight,
        (box.right - box.left + 1) * cellWidth, (box.bottom - box.top + 1) * cellHeight);
    }
    awaitBlink(now);
  }

  clear();
  return {
    columns,
    rows,
    frame,
    cursor,
    clear,
    // Rows of cells (code, attribute byte pairs) from row `first` (counted from 1) on.
    showRows(cells, first) {
      frame.set(cells, (first - 1) * columns * 2);
      for (let row = first - 1; row < first - 1 + cells.length / (columns * 2); row++) noteRow(row);
      frameShown();
    },
    placeCursor(row, column, halfBlock, visible) {
      if (row !== cursor.row || column !== cursor.column || halfBlock !== cursor.halfBlock) {
        cursorSince = performance.now();
      }
      changedRows[cursor.row - 1] = 1;
      Object.assign(cursor, { row, column, halfBlock, visible });
      changedRows[row - 1] = 1;
      frameShown();
    },
    start() {
      document.addEventListener('visibilitychange', () => {
        if (document.hidden) awaitBlink(performance.now());
        else repaintBlinking();
      });
      reducedMotion.addEventListener('change', repaintBlinking);
      requestPaint();
    },
  };
}
