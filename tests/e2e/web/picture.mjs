// The README's picture of the page, docs/plaxen-web.png: the screen (the canvas, 720x400)
// at the end of the standard run, in the blink phase that shows the farewell's words and
// the cursor. `make web-picture` takes it again (this file with --write, and the variables
// of harness.mjs);
// picture.test.mjs checks that the committed one is the current page's, pixel for pixel.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {answerAll, session, tables, waitUntil} from './harness.mjs';
import {decodePng} from './png.mjs';

export const committedPicture =
  path.join(path.dirname(fileURLToPath(import.meta.url)), '../../../docs/plaxen-web.png');
const attempts = 40;

// Whether a cell shows something other than black in scan lines `from` to `to`.
function lit(shot, row, column, from, to) {
  for (let y = from; y <= to; ++y) {
    for (let x = 0; x < 9; ++x) {
      if (shot.pixel((column - 1) * 9 + x, (row - 1) * 16 + y) !== '#000000') return true;
    }
  }
  return false;
}

// Screenshots of the screen at the end of the standard run, one by one, until `accept`
// takes one (PNG bytes and its pixels) or the attempts are over (null).
export async function endOfRunShots(browser, accept) {
  const page = await browser.open();
  await answerAll(page, tables.dialogues[0]);
  const end = await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  const {row, column} = end.screen.cursor;
  const wordsColumn = tables.farewell.hiddenHearts + 1;
  const canvas = await page.$('#screen');
  try {
    for (let i = 0; i < attempts; ++i) {
      const png = Buffer.from(await canvas.screenshot({type: 'png'}));
      const shot = decodePng(png);
      const phase = lit(shot, tables.farewell.row, wordsColumn, 0, 13) && lit(shot, row, column, 15, 15);
      if (phase && accept(png, shot)) return {png, shot};
      await new Promise((resolve) => setTimeout(resolve, 37));
    }
    return null;
  } finally {
    await page.close();
  }
}

if (process.argv[2] === '--write') {
  const browser = await session();
  const taken = await endOfRunShots(browser, () => true);
  await browser.close();
  if (!taken) throw new Error('no screenshot showed both the farewell and the cursor');
  fs.writeFileSync(committedPicture, taken.png);
  console.log(`wrote ${path.relative(process.cwd(), committedPicture)}`);
}
