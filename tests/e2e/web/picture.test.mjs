// The README's picture of the page is the current page's: some screenshot of the end of
// the standard run, in the blink phase of the picture, equals it pixel for pixel.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, before, test} from 'node:test';

import {session} from './harness.mjs';
import {committedPicture, endOfRunShots} from './picture.mjs';
import {decodePng} from './png.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

function differences(a, b) {
  let count = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) count += a.pixel(x, y) === b.pixel(x, y) ? 0 : 1;
  }
  return count;
}

test('docs/plaxen-web.png is the picture of the current page', async () => {
  const committed = decodePng(fs.readFileSync(committedPicture));
  let fewest = Infinity;
  const taken = await endOfRunShots(browser, (png, shot) => {
    fewest = Math.min(fewest, differences(shot, committed));
    return fewest === 0;
  });
  assert.ok(taken, `no screenshot equals ${committedPicture} (the closest differs in ${fewest} ` +
                   'pixels); run `make web-picture` and commit it');
});
