// The end of a run: the result stays until the user asks for a new run. Enter or Space
// held across the end (its auto-repeat) and a key pressed less than half a second after
// it never press the focused "Run again"; a key after that does.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {farewellFaults, rowFaults, session, sleep, state, tables, waitForPrompt, waitUntil}
  from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const [standard] = tables.dialogues;

// The standard run but its last Enter, so that the caller ends it.
async function beforeTheLastEnter(page) {
  const prompts = standard.rows.filter((r) => /^[abc] \? /.test(r.text));
  for (const [i, prompt] of prompts.entries()) {
    await waitForPrompt(page, prompt.row, prompt.text.slice(0, 3));
    await page.keyboard.type(standard.lines[i]);
    if (i < prompts.length - 1) await page.keyboard.press('Enter');
  }
}

// The end's screen, still there, with Run again offered and no run started.
async function resultStays(page, what) {
  const s = await state(page);
  assert.ok(s.finished && !s.waiting, `${what}: no new run`);
  assert.deepEqual(rowFaults(s, standard.rows, [tables.farewell.row]), [], what);
  assert.deepEqual(farewellFaults(s), [], what);
  assert.ok(await page.$eval('#run-again', (b) => !b.hidden), `${what}: Run again still offered`);
}

// A fresh press starts the new run.
async function aPressStartsANewRun(page) {
  await sleep(600);
  await page.keyboard.press('Enter');
  await waitUntil(page, (s) => s.waiting && !s.finished && s.rows[4] === 'a ?',
                  'the new run\'s first prompt');
}

for (const key of ['Enter', 'Space']) {
  test(`${key} held across the end does not start a new run`, async () => {
    const page = await browser.open();
    await beforeTheLastEnter(page);
    if (key === 'Space') await page.keyboard.press('Enter');
    await page.keyboard.down(key);  // for Enter, the one that ends the last entry
    let endSeen = null;
    while (endSeen === null || Date.now() - endSeen < 800) {
      await sleep(33);
      await page.keyboard.down(key);  // the auto-repeat: events with `repeat` set
      if (endSeen === null && (await state(page)).finished) endSeen = Date.now();
    }
    await page.keyboard.up(key);
    await sleep(100);
    await resultStays(page, `${key} held`);
    await aPressStartsANewRun(page);
    await page.close();
  });
}

test('a key pressed less than half a second after the end does not start a new run',
     async () => {
  const page = await browser.open();
  await beforeTheLastEnter(page);
  await page.evaluate(() => {  // when Run again appears, and when keys come
    window.endKeys = {shown: null, pressed: []};
    const button = document.getElementById('run-again');
    new MutationObserver(() => { if (!button.hidden) window.endKeys.shown ??= performance.now(); })
      .observe(button, {attributes: true});
    addEventListener('keydown', (event) => window.endKeys.pressed.push(event.timeStamp), true);
  });
  await page.keyboard.press('Enter');
  await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Space');
  await sleep(100);
  const {shown, pressed} = await page.evaluate(() => window.endKeys);
  const late = pressed.slice(1).map((t) => t - shown);
  assert.ok(late.every((ms) => ms < 500), `the keys came ${late} ms after the end`);
  await resultStays(page, 'Enter and Space just after the end');
  await aPressStartsANewRun(page);
  await page.close();
});
