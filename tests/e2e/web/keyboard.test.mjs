// No keyboard trap: the function keys the program ignores stay the browser's, Tab is the
// program's while the screen has the focus and the page's on its buttons, a line under the
// screen says so, and "Full screen" locks the keyboard where the browser can.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {session, state, tables, waitUntil} from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const {entryRow, prompt} = tables.editing;

// A keydown dispatched to the focused element, as the keyboard sends it: whether the page
// cancelled it. A real F5 would reload the page, F11 switch full screen.
function cancelled(page, code, modifiers = {}) {
  return page.evaluate((key, held) => {
    const event = new KeyboardEvent('keydown', {key, code: key, bubbles: true, cancelable: true,
                                                ...held});
    return !document.activeElement.dispatchEvent(event);
  }, code, modifiers);
}

test('the function keys stay the browser\'s, with a modifier the program\'s; Tab the program\'s',
     async () => {
  const page = await browser.atFirstPrompt();
  // From "1" the program's Tab puts the cursor at the tab stop of index 8, column 13.
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  await waitUntil(page, (s) => s.rows[entryRow - 1] === `${prompt}1` &&
                  s.screen.cursor.column === 13, 'the cursor at the tab stop');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', 'the focus stays');
  for (const key of ['F1', 'F5', 'F6', 'F11', 'F12']) {
    assert.equal(await cancelled(page, key), false, `${key} is the browser's`);
  }
  // The program rings for a function key with Shift, Ctrl or Alt: it takes them.
  assert.equal(await cancelled(page, 'F5', {shiftKey: true}), true, 'Shift-F5');
  assert.equal(await cancelled(page, 'F12', {ctrlKey: true}), true, 'Ctrl-F12');
  await waitUntil(page, (s) => s.bells === 2, 'a bell for each');
  await page.close();
});

test('on a button the keys are the page\'s: Tab moves on, a letter types nothing', async () => {
  const page = await browser.atFirstPrompt();
  // From the address bar (F6) Tab goes to the first control of the page: a button.
  assert.equal(await page.evaluate(() => [...document.querySelectorAll('button, textarea')]
    .find((e) => e.tabIndex >= 0 && e.checkVisibility()).id), 'copy-text');
  await page.focus('#copy-text');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'full-screen');
  await page.keyboard.press('KeyX');
  assert.equal((await state(page)).rows[entryRow - 1], prompt.trimEnd(), 'nothing typed');
  await page.close();
});

test('a line under the screen says which keys are the program\'s and how to leave', async () => {
  const page = await browser.atFirstPrompt();
  const help = await page.$eval('#help', (p) => ({text: p.textContent.replace(/\s+/g, ' '),
    below: p.getBoundingClientRect().top >= document.getElementById('screen')
      .getBoundingClientRect().bottom, shown: p.checkVisibility()}));
  assert.ok(help.shown && help.below, 'shown under the screen');
  for (const words of ['Tab, Esc and Ctrl-V', 'F1 to F12', 'Shift-Insert or Ctrl-Shift-V pastes',
                       'F6', 'Ctrl-T, Ctrl-N, Ctrl-W', 'hold Esc']) {
    assert.ok(help.text.includes(words), `"${words}" in "${help.text}"`);
  }
  // Each key's name is marked as a key and never broken across two lines ("Ctrl-" at the
  // end of one, "N" at the start of the next), at any width.
  const names = ['Tab', 'Esc', 'Ctrl-V', 'F1', 'F12', 'Shift-Insert', 'Ctrl-Shift-V', 'F6', 'Tab',
                 'Ctrl-T', 'Ctrl-N', 'Ctrl-W', 'Esc', 'Esc'];
  for (const width of [390, 500, 683, 800, 1280]) {
    await page.setViewport({width, height: 800});
    const keys = await page.$$eval('#help kbd', (list) =>
      list.map((k) => ({name: k.textContent, lines: k.getClientRects().length})));
    assert.deepEqual(keys.map((k) => k.name), names, 'the keys named');
    for (const k of keys) assert.equal(k.lines, 1, `${width} px: ${k.name} on one line`);
  }
  await page.close();
});

// Where the browser has no Keyboard Lock (Firefox, Safari), full screen gives the page no
// more keys, and the line does not say that it does.
test('without a keyboard lock the line promises no keys in full screen', async () => {
  const page = await browser.atFirstPrompt(async (p) => {
    await p.setViewport({width: 800, height: 600});
    await p.evaluateOnNewDocument(() => { delete Object.getPrototypeOf(navigator.keyboard).lock; });
  });
  const help = await page.$eval('#help', (p) => p.innerText);
  assert.doesNotMatch(help, /Ctrl-T|full screen/i);
  assert.match(help, /F6/);
  await page.close();
});

test('Full screen enters full screen and locks the keyboard; leaving unlocks it', async () => {
  const page = await browser.open(undefined, async (p) => {
    await p.setViewport({width: 800, height: 600});
    await p.evaluateOnNewDocument(() => {
      window.keyboardLocks = [];
      navigator.keyboard.lock = async () => { window.keyboardLocks.push('lock'); };
      navigator.keyboard.unlock = () => { window.keyboardLocks.push('unlock'); };
    });
  });
  await page.click('#full-screen');
  // The button's text changes on the full-screen event, the focus once the lock is done.
  await page.waitForFunction(() => document.fullscreenElement !== null &&
    document.getElementById('full-screen').textContent === 'Leave full screen' &&
    document.activeElement.id === 'keys');
  assert.deepEqual(await page.evaluate(() => keyboardLocks), ['lock']);
  await page.click('#full-screen');
  await page.waitForFunction(() => document.fullscreenElement === null &&
    document.getElementById('full-screen').textContent === 'Full screen');
  assert.deepEqual(await page.evaluate(() => keyboardLocks), ['lock', 'unlock']);
  await page.close();
});
