// The canvas's pixels: cells of 9x16 pixels in the 16 colours of a colour text display,
// each a glyph of the font of font.js and perhaps the cursor. A cell is drawn only when what
// it shows changes, and the cells drawn since the last flush go to the canvas as one
// rectangle.
'use strict';

// The 16 rows of 8 bits of each of the font's 256 glyphs, from its hex strings.
function glyphBits(font, cellHeight) {
  const glyphs = new Uint8Array(256 * cellHeight);
  font.forEach((hex, code) => {
    for (let row = 0; row < cellHeight; row++) {
      glyphs[code * cellHeight + row] = parseInt(hex.substr(row * 2, 2), 16);
    }
  });
  return glyphs;
}

// The 16 colours of the PC's text modes, as 0xRRGGBB, then as pixels of an ImageData
// (bytes R, G, B, A in memory: 0xAABBGGRR on a little-endian machine).
function textColours() {
  const palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  return palette.map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) |
    (rgb >> 16)) >>> 0);
}

// The smallest rectangle of cells that holds each cell added since it was last taken.
function createCellBox(columns, rows) {
  const box = {};
  const empty = () => Object.assign(box, { left: columns, right: -1, top: rows, bottom: -1 });
  empty();
  return {
    add(column, row) {
      Object.assign(box, { left: Math.min(box.left, column), right: Math.max(box.right, column),
        top: Math.min(box.top, row), bottom: Math.max(box.bottom, row) });
    },
    // The rectangle, or null when no cell was added; it starts empty again.
    take() {
      if (box.right < 0) return null;
      const taken = { ...box };
      empty();
      return taken;
    },
  };
}

// One cell of `sheet` (its pixels, colours, glyphs, cell size and columns): its glyph (or,
// in the hidden phase of its blink, none) in its colours, and from scan line `top` down the
// cursor, in the cell's foreground colour.
function paintCell(sheet, index, code, attribute, glyphShown, top) {
  const { pixels, colours, glyphs, cellWidth, cellHeight, columns } = sheet;
  const width = columns * cellWidth;
  const foreground = colours[attribute & 15];
  const background = colours[(attribute >> 4) & 7];
  const x0 = (index % columns) * cellWidth;
  const y0 = Math.floor(index / columns) * cellHeight;
  // Codes C0-DF (the line drawing characters) continue their eighth column into the
  // ninth; the others leave it blank.
  const ninth = code >= 0xc0 && code <= 0xdf;
  for (let y = 0; y < cellHeight; y++) {
    let at = (y0 + y) * width + x0;
    if (y >= top) {
      pixels.fill(foreground, at, at + cellWidth);
      continue;
    }
    const bits = glyphShown ? glyphs[code * cellHeight + y] : 0;
    for (let bit = 7; bit >= 0; bit--) pixels[at++] = (bits >> bit) & 1 ? foreground : background;
    pixels[at] = ninth && bits & 1 ? foreground : background;
  }
}

function createCellRaster(canvas, font, columns, rows) {
  const cellWidth = 9;
  const cellHeight = 16;
  const colours = textColours();
  // The first scan line of the cursor: the bottom one for the underline, the lower half
  // (rows 8 to 15) for the half block; 16 is no cursor.
  const noCursor = cellHeight;
  const cursorTop = (halfBlock) => (halfBlock ? cellHeight / 2 : cellHeight - 1);

  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(columns * cellWidth, rows * cellHeight);
  const pixels = new Uint32Array(image.data.buffer);
  const glyphs = glyphBits(font, cellHeight);
  const sheet = { pixels, colours, glyphs, cellWidth, cellHeight, columns };
  // What each cell shows. The canvas starts black, as blank cells paint it (and so does the
  // image under them): until the program's first frame the first paint has nothing to paint.
  const state = (code, attribute, top, glyphShown) =>
    code | (attribute << 8) | (top << 16) | (glyphShown ? 1 << 21 : 0);
  const painted = new Int32Array(columns * rows).fill(state(32, 7, noCursor, true));
  pixels.fill(colours[0]);
  const drawn = createCellBox(columns, rows);

  return {
    // Cell `index` shows `code` in `attribute`, its glyph shown or hidden, and the cursor
    // when `cursorShown`, in the shape `halfBlock` says.
    drawCell(index, code, attribute, glyphShown, cursorShown, halfBlock) {
      const top = cursorShown ? cursorTop(halfBlock) : noCursor;
      const now = state(code, attribute, top, glyphShown);
      if (painted[index] === now) return;
      painted[index] = now;
      paintCell(sheet, index, code, attribute, glyphShown, top);
      drawn.add(index % columns, Math.floor(index / columns));
    },
    // The cells drawn since the last flush onto the canvas.
    flush() {
      const box = drawn.take();
      if (box === null) return;
      context.putImageData(image, 0, 0, box.left * cellWidth, box.top * cellHeight,
        (box.right - box.left + 1) * cellWidth, (box.bottom - box.top + 1) * cellHeight);
    },
  };
}
