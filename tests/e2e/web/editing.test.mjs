// The line editor in the page, from the shared tables: typing and editing keys with the
// cursor's shape read back, every editing key under each of its names, a paste of glyphs,
// and the keys that only ring the bell.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {press, send, session, state, tables, waitForEntry, waitUntil} from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const {entryRow, prompt} = tables.editing;
// Keys a browser keeps for itself (its window and tab keys): never given to a page.
const keptByTheBrowser = ['Ctrl-N', 'Ctrl-T', 'Ctrl-W'];

test('typing and editing keys in overwrite and insert mode, each with its cursor shape',
     async () => {
  const page = await browser.atFirstPrompt();
  for (const [i, step] of tables.editing.insertAndOverwrite.entries()) {
    await send(page, step.keys);
    await waitForEntry(page, step.shown, `step ${i + 1}, ${JSON.stringify(step.keys)}`);
  }
  await page.close();
});

test('every editing key under each of its names', async () => {
  const page = await browser.atFirstPrompt();
  const start = {firstRow: `${prompt}12 45`, secondRow: '', cursorRow: entryRow, cursorColumn: 7,
                 insert: true};
  for (const effect of tables.editing.editingKeys) {
    for (const name of effect.names.filter((n) => !keptByTheBrowser.includes(n))) {
      for (const keys of tables.editing.keyEffectStart) await send(page, keys);
      const before = await waitForEntry(page, start, `the start before ${name}`);
      await press(page, name);
      await waitForEntry(page, {...start, firstRow: `${prompt}${effect.text}`.trimEnd(),
                                cursorColumn: effect.column, insert: effect.insert}, name);
      await waitUntil(page, (s) => s.bells - before.bells === effect.bells,
                      `${name}: ${effect.bells} bells`);
    }
  }
  await page.close();
});

// Pasted text enters as the glyphs of code page 437, those of ordinary control codes too
// (→ is Ctrl-Z, ☺ Ctrl-A); a character without a glyph (€) rings the bell, and so does
// the glyph of an editing key (♥, Ctrl-C): pasted text never edits.
test('a paste enters glyphs; a character without one, or an editing key\'s, rings',
     async () => {
  const page = await browser.atFirstPrompt();
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '\u00BD\u2192\u20AC\u2665\u263A');
    const target = document.activeElement ?? document.body;
    target.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                                      cancelable: true}));
  });
  await waitForEntry(page, {firstRow: `${prompt}\u00BD\u2192\u263A`, secondRow: '',
                            cursorRow: entryRow, cursorColumn: 8, insert: false}, 'the paste');
  const s = await state(page);
  assert.equal(s.bells, 2);
  const codes = s.screen.cells.slice((entryRow - 1) * 80 + 4, (entryRow - 1) * 80 + 7);
  assert.deepEqual(codes.map((c) => c.code), [0xAB, 0x1A, 0x01]);
  await page.close();
});
