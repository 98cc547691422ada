// Text that is not a plain key press: a paste of lines, characters code page 437 lacks in
// their full-width forms, an input method's composed text in either event order, and
// AltGr reported as Ctrl and Alt.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {press, rowFaults, session, state, tables, waitForEntry, waitUntil} from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const {entryRow, prompt} = tables.editing;
const [standard] = tables.dialogues;

// The entry row showing `text` after the prompt, the program waiting.
const entered = (page, text, what) => waitForEntry(page, {
  firstRow: `${prompt}${text}`, secondRow: '', cursorRow: entryRow,
  cursorColumn: prompt.length + [...text].length + 1, insert: false}, what);

function paste(page, text) {
  return page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', {
      clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

test('a paste of six lines answers the six prompts; CR LF is one Enter', async () => {
  const page = await browser.atFirstPrompt();
  const ends = ['\r\n', '\n', '\r', '\r\n', '\r\n', '\n'];
  await paste(page, standard.lines.map((line, i) => line + ends[i]).join(''));
  const end = await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  assert.deepEqual(rowFaults(end, standard.rows, [tables.farewell.row]), []);
  assert.equal(end.bells, 0);
  await page.close();
});

test('full-width digits and letters enter as ASCII, typed, pasted or by a key', async () => {
  const page = await browser.atFirstPrompt();
  await page.keyboard.sendCharacter('\uFF11\uFF12');  // an input event, as a touch keyboard's
  await entered(page, '12', 'typed \uFF11\uFF12');
  await paste(page, '\uFF21\uFF42');
  await entered(page, '12Ab', 'pasted \uFF21\uFF42');
  const client = await page.createCDPSession();
  await client.send('Input.dispatchKeyEvent', {type: 'keyDown', key: '\uFF13', code: 'Digit3',
                                               text: '\uFF13'});
  await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: '\uFF13', code: 'Digit3'});
  await entered(page, '12Ab3', 'a key of \uFF13');
  assert.equal((await state(page)).bells, 0);
  await page.close();
});

// The events of an input method committing "１２", as the browsers send them.
const compositions = {
  'compositionend, then input (WebKit)': [
    ['compositionstart'], ['input', true, 'insertCompositionText'], ['compositionend'],
    ['input', false, 'insertFromComposition']],
  'input, then compositionend': [
    ['compositionstart'], ['input', false, 'insertText'], ['compositionend']],
  'input while composing, then compositionend (Chromium)': [
    ['compositionstart'], ['input', true, 'insertCompositionText'], ['compositionend']],
};
for (const [order, events] of Object.entries(compositions)) {
  test(`a composed text enters once: ${order}`, async () => {
    const page = await browser.atFirstPrompt();
    await page.evaluate((list, data) => {
      const field = document.getElementById('keys');
      for (const [type, isComposing, inputType] of list) {
        field.dispatchEvent(type === 'input'
          ? new InputEvent('input', {data, isComposing, inputType, bubbles: true})
          : new CompositionEvent(type, {data, bubbles: true}));
      }
    }, events, '\uFF11\uFF12');
    await entered(page, '12', order);
    await page.close();
  });
}

test('AltGr reported as Ctrl and Alt types its character', async () => {
  const page = await browser.atFirstPrompt();
  const client = await page.createCDPSession();
  // AltGr-Q on a German layout where the system reports Ctrl and Alt, no AltGraph.
  const ctrlAlt = 1 | 2;
  await client.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: '@', code: 'KeyQ',
                                               modifiers: ctrlAlt});
  await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: '@', code: 'KeyQ',
                                               modifiers: ctrlAlt});
  await entered(page, '@', 'AltGr-Q');
  assert.equal((await state(page)).bells, 0);
  await page.close();
});

// The paste keys of terminals paste here too, from the clipboard: Shift-Insert and
// Ctrl-Shift-V (Insert and Ctrl-V alone give the program the same codes). Ctrl-V stays the
// program's: it types its glyph, code 22.
test('Shift-Insert and Ctrl-Shift-V paste; Ctrl-V types its glyph', async () => {
  await browser.browser.defaultBrowserContext().overridePermissions(browser.server.url,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await browser.atFirstPrompt();
  await page.evaluate(() => navigator.clipboard.writeText('12'));
  await press(page, 'Shift-Insert');
  await entered(page, '12', 'Shift-Insert');
  await press(page, 'Ctrl-Shift-V');
  await entered(page, '1212', 'Ctrl-Shift-V');
  await press(page, 'Ctrl-V');
  await entered(page, '1212\u25AC', 'Ctrl-V');
  await page.close();
});
