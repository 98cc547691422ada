// The touch keys on a touch screen (an emulated phone): each at least 44x44 CSS pixels,
// tapped with page.touchscreen, each doing what the same key of a keyboard does (the shared
// editing table), the focus left on the screen's field so that a touch keyboard stays up;
// a tap on the screen gives the field the focus; no touch keys with a mouse.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {KnownDevices} from 'puppeteer-core';

import {send, session, tables, waitForEntry, waitForPrompt, waitUntil} from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const {entryRow, prompt} = tables.editing;
const phone = (page) => page.emulate(KnownDevices['Pixel 5']);

async function tap(page, name) {
  const found = await page.evaluateHandle((n) => [...document.querySelectorAll('#touch-keys button')]
    .find((b) => (b.getAttribute('aria-label') ?? b.textContent) === n), name);
  const button = found.asElement();
  assert.ok(button, `a touch key ${name}`);
  const box = await button.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', `${name}: focus`);
}

test('the touch keys are shown on a touch screen only, each large enough to hit', async () => {
  const page = await browser.atFirstPrompt(phone);
  const sizes = await page.$$eval('#touch-keys button', (buttons) =>
    buttons.map((b) => ({name: b.getAttribute('aria-label') ?? b.textContent,
                         ...b.getBoundingClientRect().toJSON()})));
  assert.deepEqual(sizes.map((s) => s.name), ['Esc', 'Tab', 'Insert', 'Delete', 'Home', 'End',
    'Left', 'Right', 'Ctrl-End', 'Break (Ctrl-C)', 'Enter']);
  for (const s of sizes) assert.ok(s.width >= 44 && s.height >= 44, `${s.name}: ${s.width}x${s.height}`);
  await page.close();
  const desktop = await browser.atFirstPrompt((p) => p.setViewport({width: 800, height: 600}));
  assert.equal(await desktop.$eval('#touch-keys', (bar) => bar.checkVisibility()), false);
  await desktop.close();
});

// The editing keys of the bar, tapped from the shared table's start ("12 45", the cursor on
// the blank, insert mode): the text, cursor and mode each leaves.
test('each editing touch key does what the same key does', async () => {
  const page = await browser.atFirstPrompt(phone);
  const start = {firstRow: `${prompt}12 45`, secondRow: '', cursorRow: entryRow, cursorColumn: 7,
                 insert: true};
  const bar = ['Esc', 'Tab', 'Insert', 'Delete', 'Home', 'End', 'Left', 'Right', 'Ctrl-End'];
  for (const name of bar) {
    const effect = tables.editing.editingKeys.find((e) => e.names.includes(name));
    for (const keys of tables.editing.keyEffectStart) await send(page, keys);
    await waitForEntry(page, start, `the start before ${name}`);
    await tap(page, name);
    await waitForEntry(page, {...start, firstRow: `${prompt}${effect.text}`.trimEnd(),
                              cursorColumn: effect.column, insert: effect.insert}, name);
  }
  await page.close();
});

test('Enter ends the entry and Break stops the run, tapped', async () => {
  const page = await browser.atFirstPrompt(phone);
  const [standard] = tables.dialogues;
  const second = standard.rows.filter((r) => /^[abc] \? /.test(r.text))[1];
  await page.keyboard.type(standard.lines[0]);
  await tap(page, 'Enter');
  await waitForPrompt(page, second.row, second.text.slice(0, 3));
  await page.keyboard.type('7');
  await tap(page, 'Break (Ctrl-C)');
  const {closingLine} = tables.stops;
  const s = await waitUntil(page, (t) => t.waiting && t.rows.includes(closingLine),
                            'the break\'s closing line');
  assert.match(s.rows[second.row - 1], /^b \? 7\*Break\*/);
  await page.close();
});

// A touch screen has no hover: the pointer stays where the finger was, so a highlight on
// hover would leave the last key tapped looking pressed.
test('a tapped key looks as the others do afterwards', async () => {
  const page = await browser.atFirstPrompt(phone);
  await tap(page, 'Home');
  const borders = await page.$$eval('#touch-keys button', (buttons) =>
    buttons.map((b) => getComputedStyle(b).borderColor));
  assert.equal(new Set(borders).size, 1, `the keys' borders: ${borders}`);
  await page.close();
});

test('a tap on the screen gives the keyboard field the focus', async () => {
  const page = await browser.atFirstPrompt(phone);
  await page.evaluate(() => document.activeElement.blur());
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  await page.close();
});

// The line under the screen: upright on a phone it speaks of tapping and the touch keys, not
// of F6 and Tab, which a touch keyboard lacks; with a mouse it is the keyboard's line.
test('the line under the screen speaks of the keys there are', async () => {
  const lines = (page) => page.$$eval('#below p', (all) =>
    all.filter((p) => p.checkVisibility()).map((p) => p.innerText).join(' '));
  const page = await browser.atFirstPrompt(phone);
  const touch = await lines(page);
  assert.doesNotMatch(touch, /F6|Tab/);
  assert.match(touch, /tap/i);
  await page.close();
  const desktop = await browser.atFirstPrompt((p) => p.setViewport({width: 800, height: 600}));
  const keyboard = await lines(desktop);
  assert.match(keyboard, /F6/);
  assert.doesNotMatch(keyboard, /tap/i);
  await desktop.close();
});
