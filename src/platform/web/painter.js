// The canvas painter: the frames the program shows, painted cell by cell (cell_raster.js),
// with the blink of blinking characters and of the cursor (blink_clock.js). It sleeps while
// nothing changes: it paints in an animation frame when the program shows a frame and at
// the next edge of a blink that can be seen, only the cells that changed, and nothing while
// the page is hidden.
'use strict';

// Whether a cell blinks where it can be seen: a glyph (not the blank of code 0, 32 or 255)
// in a colour other than its background's.
function seenBlinking(code, attribute) {
  return (attribute & 0x80) !== 0 && code !== 0 && code !== 32 && code !== 255 &&
    (attribute & 15) !== ((attribute >> 4) & 7);
}

// What the program showed last, as (code, attribute) byte pairs, and its cursor, with the
// rows to look at in the next paint and the rows that hold a blinking glyph that can be seen.
function createFrameRows(columns, rows) {
  const cells = new Uint8Array(columns * rows * 2);
  const cursor = { row: 1, column: 1, halfBlock: false, visible: false };
  const changed = new Uint8Array(rows).fill(1);
  const blinking = new Uint8Array(rows);
  // Row `row` (from 0) of the frame is new.
  function noteRow(row) {
    changed[row] = 1;
    blinking[row] = 0;
    for (let index = row * columns; index < (row + 1) * columns; index++) {
      if (seenBlinking(cells[index * 2], cells[index * 2 + 1])) blinking[row] = 1;
    }
  }
  return {
    cells,
    cursor,
    changed,
    clear() {
      for (let i = 0; i < cells.length; i += 2) cells[i] = 32, cells[i + 1] = 7;
      changed.fill(1);
      blinking.fill(0);
    },
    // Rows of cells from row `first` (counted from 1) on.
    set(rowCells, first) {
      cells.set(rowCells, (first - 1) * columns * 2);
      for (let row = first - 1; row < first - 1 + rowCells.length / (columns * 2); row++) {
        noteRow(row);
      }
    },
    anyBlinking: () => blinking.includes(1),
    // The rows that blink, and the cursor's, are looked at again.
    markBlinking() {
      blinking.forEach((blinks, row) => { if (blinks) changed[row] = 1; });
      changed[cursor.row - 1] = 1;
    },
    // The cursor to its place; true when it moved or changed its shape.
    moveCursor(row, column, halfBlock, visible) {
      const moved = row !== cursor.row || column !== cursor.column ||
        halfBlock !== cursor.halfBlock;
      changed[cursor.row - 1] = 1;
      Object.assign(cursor, { row, column, halfBlock, visible });
      changed[row - 1] = 1;
      return moved;
    },
  };
}

// In the rows that may have changed, every cell whose glyph, colours, blink phase or
// cursor changed, put on the canvas as one rectangle; `shown` tells the blink's phases.
function paintRows(raster, frameRows, cursor, shown) {
  const { cells, changed } = frameRows;
  const columns = cells.length / 2 / changed.length;
  const cursorIndex = (cursor.row - 1) * columns + cursor.column - 1;
  for (let row = 0; row < changed.length; row++) {
    if (!changed[row]) continue;
    changed[row] = 0;
    for (let index = row * columns; index < (row + 1) * columns; index++) {
      const attribute = cells[index * 2 + 1];
      raster.drawCell(index, cells[index * 2], attribute, shown.text || (attribute & 0x80) === 0,
        index === cursorIndex && cursor.visible && shown.cursor, cursor.halfBlock);
    }
  }
  raster.flush();
}

function createPainter(canvas, font) {
  const columns = 80;
  const rows = 25;
  const raster = createCellRaster(canvas, font, columns, rows);
  const clock = createBlinkClock(repaintBlinking);
  const frameRows = createFrameRows(columns, rows);
  const { cursor } = frameRows;
  let frameRequested = false;

  // A frame of the program: the blink starts again, and a paint is due.
  function frameShown() {
    clock.frameShown();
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
    frameRows.markBlinking();
    requestPaint();
  }

  // One animation frame: the changed cells put on the canvas, then the wait for the next
  // edge of a blink.
  function paint() {
    frameRequested = false;
    const now = performance.now();
    paintRows(raster, frameRows, cursor, clock.phases(now));
    clock.await(now, cursor.visible, frameRows.anyBlinking());
  }

  function clear() {
    frameRows.clear();
    frameShown();
  }

  clear();
  return {
    columns,
    rows,
    frame: frameRows.cells,
    cursor,
    clear,
    // Rows of cells (code, attribute byte pairs) from row `first` (counted from 1) on.
    showRows(cells, first) {
      frameRows.set(cells, first);
      frameShown();
    },
    placeCursor(row, column, halfBlock, visible) {
      if (frameRows.moveCursor(row, column, halfBlock, visible)) clock.cursorMoved();
      frameShown();
    },
    start() {
      clock.watch();
      requestPaint();
    },
  };
}
