// A screenshot of the page, pixel for pixel: a cell shows the font's glyph in the palette's
// exact colour on black, and the insert mode's cursor covers exactly the lower half of its
// cell (rows 8-15).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {palette, press, session, tables, waitForEntry, waitForPrompt} from './harness.mjs';
import {decodePng} from './png.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const cellWidth = 9;
const cellHeight = 16;

async function screenshot(page) {
  const canvas = await page.$('#screen');
  const shot = decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
  assert.deepEqual([shot.width, shot.height], [720, 400], 'the screen at scale 1');
  return shot;
}

// The pixels of a cell as 16 strings of 9 colours.
function cellPixels(shot, row, column) {
  const lines = [];
  for (let y = 0; y < cellHeight; ++y) {
    const line = [];
    for (let x = 0; x < cellWidth; ++x) {
      line.push(shot.pixel((column - 1) * cellWidth + x, (row - 1) * cellHeight + y));
    }
    lines.push(line);
  }
  return lines;
}

test('a cell shows its glyph in the palette colour of its attribute', async () => {
  const page = await browser.open();
  const title = tables.dialogues[0].rows[0];  // row 1, its first letter
  const glyph = await page.evaluate((code) => plaxenFont[code], title.text.charCodeAt(0));
  const expected = [];
  for (let y = 0; y < cellHeight; ++y) {
    const bits = parseInt(glyph.substr(2 * y, 2), 16);
    const line = [];
    for (let x = 0; x < 8; ++x) line.push(bits & (0x80 >> x) ? palette[title.colour] : palette[0]);
    line.push(palette[0]);  // letters leave the ninth column blank
    expected.push(line);
  }
  assert.deepEqual(cellPixels(await screenshot(page), title.row, 1), expected);
  await page.close();
});

test('the insert cursor covers exactly rows 8-15 of its cell', async () => {
  const page = await browser.open();
  const {entryRow} = tables.editing;
  await waitForPrompt(page, entryRow, 'a ?');
  await press(page, 'Insert');
  await waitForEntry(page, {firstRow: 'a ?', secondRow: '', cursorRow: entryRow, cursorColumn: 5,
                            insert: true}, 'insert mode');
  // The cursor blinks: screenshots until one shows it, within a few blink periods.
  let pixels;
  for (let shot = 0; shot < 20; ++shot) {
    pixels = cellPixels(await screenshot(page), entryRow, 5);
    if (pixels[15][0] !== palette[0]) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const colour = pixels[15][0];
  assert.notEqual(colour, palette[0], 'a screenshot shows the cursor');
  assert.ok(palette.includes(colour), `the cursor in a palette colour, not ${colour}`);
  // All nine columns of the cell's lower half, nothing above it.
  assert.deepEqual(pixels, pixels.map((line, y) => line.map(() => (y >= 8 ? colour : palette[0]))));
  await page.close();
});
