// What moves on the page, and when it stops: the farewell and the cursor blink, and with
// prefers-reduced-motion they stand still; the page paints only when something changes
// (no animation frame at a prompt where nothing blinks), its blink comes to rest a while
// after the program's last frame, and a hidden page runs no timer.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {answerAll, painted, session, sleep, tables, waitForPrompt, waitUntil}
  from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const motion = (value) => async (page) => {
  await page.setViewport({width: 800, height: 600});
  await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value}]);
};

// Whether each cell shows anything but black in scan lines `from` to `to`, read from the
// canvas.
function lit(page, cells) {
  return page.evaluate((cells) => {
    const context = document.getElementById('screen').getContext('2d');
    return cells.map(({row, column, from, to}) => context
      .getImageData((column - 1) * 9, (row - 1) * 16 + from, 9, to - from + 1).data
      .some((value, i) => i % 4 !== 3 && value !== 0));
  }, cells);
}

// From now on, in the page: how many animation frames and timers have run.
function countWork(page) {
  return page.evaluate(() => {
    window.work = {frames: 0, timers: 0};
    const {requestAnimationFrame: frame, setTimeout: timer} = window;
    window.requestAnimationFrame = (f) => frame((t) => { window.work.frames++; f(t); });
    window.setTimeout = (f, ms) => timer(() => { window.work.timers++; f(); }, ms);
  });
}
const work = (page) => page.evaluate(() => ({...window.work}));

for (const {reduce, steady} of [{reduce: 'reduce', steady: true}, {reduce: 'no-preference', steady: false}]) {
  test(`the end of the run with prefers-reduced-motion: ${reduce}: ` +
       `the farewell and the cursor ${steady ? 'stand still' : 'blink'}`, async () => {
    const page = await browser.open(undefined, motion(reduce));
    await answerAll(page, tables.dialogues[0]);
    const end = await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
    await painted(page);
    const {row, column} = end.screen.cursor;
    const cells = [{row: tables.farewell.row, column: tables.farewell.hiddenHearts + 1, from: 0, to: 13},
                   {row, column, from: 15, to: 15}];
    const samples = [];
    for (let i = 0; i < 12; ++i) {
      samples.push(await lit(page, cells));
      await sleep(97);
    }
    const always = cells.map((_, i) => samples.every((sample) => sample[i]));
    assert.deepEqual(always, steady ? [true, true] : [false, false],
                     'in every sample: the farewell\'s first letter, the cursor');
    await page.close();
  });
}

test('with nothing blinking the page paints nothing until a key', async () => {
  const page = await browser.open(undefined, motion('reduce'));
  await waitForPrompt(page, tables.editing.entryRow, 'a ?');
  await sleep(100);
  await countWork(page);
  await sleep(1000);
  assert.deepEqual(await work(page), {frames: 0, timers: 0}, 'a second at the prompt');
  await page.keyboard.press('Digit7');
  await waitUntil(page, (s) => s.rows[tables.editing.entryRow - 1] === 'a ? 7', 'the key');
  await painted(page);
  assert.deepEqual(await lit(page, [{row: tables.editing.entryRow, column: 5, from: 0, to: 13}]),
                   [true], 'the 7 on the canvas');
  assert.ok((await work(page)).frames >= 1);
  await page.close();
});

// The cursor blinks for a few seconds after the last frame, then stands shown: no more
// frames or timers.
test('the blink comes to rest a while after the last frame, the cursor shown', async () => {
  const page = await browser.open();
  await waitForPrompt(page, tables.editing.entryRow, 'a ?');
  await countWork(page);
  await sleep(500);
  assert.ok((await work(page)).frames > 0, 'the cursor blinks at first');
  await sleep(5500);
  await countWork(page);
  await sleep(1000);
  assert.deepEqual(await work(page), {frames: 0, timers: 0}, 'a second at rest');
  assert.deepEqual(await lit(page, [{row: tables.editing.entryRow, column: 5, from: 15, to: 15}]),
                   [true], 'the cursor shown');
  await page.close();
});

test('a hidden page runs no timer, and paints again when shown', async () => {
  const page = await browser.open();
  await waitForPrompt(page, tables.editing.entryRow, 'a ?');
  const other = await browser.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden);
  await countWork(page);
  await sleep(1000);
  assert.deepEqual(await work(page), {frames: 0, timers: 0}, 'a second hidden');
  await page.bringToFront();
  await sleep(300);
  assert.ok((await work(page)).frames > 0, 'shown again, the cursor blinks');
  await other.close();
  await page.close();
});
