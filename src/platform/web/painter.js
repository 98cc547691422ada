// The canvas painter: the frames the program shows, painted cell by cell in the 9x16 cells
// of a colour text display with the font of font.js, with the blink of blinking characters
// and of the cursor. It paints in animation frames, only the cells that changed.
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
  const painted = new Int32Array(columns * rows).fill(-1);

  function clear() {
    for (let i = 0; i < frame.length; i += 2) frame[i] = 32, frame[i + 1] = 7;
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

  // One animation frame: every cell whose glyph, colours, blink phase or cursor changed.
  function paint(time) {
    const textShown = Math.floor(time / textBlinkMs) % 2 === 0;
    const cursorShown = Math.floor((time - cursorSince) / cursorBlinkMs) % 2 === 0;
    const cursorIndex = (cursor.row - 1) * columns + cursor.column - 1;
    let first = -1;
    let last = -1;
    for (let index = 0; index < columns * rows; index++) {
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
      if (first < 0) first = index;
      last = index;
    }
    if (first >= 0) {
      const top = Math.floor(first / columns) * cellHeight;
      const bottom = (Math.floor(last / columns) + 1) * cellHeight;
      context.putImageData(image, 0, 0, 0, top, width, bottom - top);
    }
    requestAnimationFrame(paint);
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
    },
    placeCursor(row, column, halfBlock, visible) {
      if (row !== cursor.row || column !== cursor.column || halfBlock !== cursor.halfBlock) {
        cursorSince = performance.now();
      }
      Object.assign(cursor, { row, column, halfBlock, visible });
    },
    start() {
      requestAnimationFrame(paint);
    },
  };
}
