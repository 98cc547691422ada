// Whole runs in the page: the dialogue's three outcomes of the shared scenarios to the end
// of the march, the rows and colours they leave, and "Run again".
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {answerAll, farewellFaults, rowFaults, session, sleep, state, tables, waitUntil}
  from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const farewellRow = () => tables.farewell.row;

for (const scenario of tables.dialogues) {
  test(`${scenario.name}: the rows and the farewell to the end of the march`, async () => {
    const page = await browser.open();
    await answerAll(page, scenario);
    const end = await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
    assert.deepEqual(rowFaults(end, scenario.rows, [farewellRow()]), []);
    assert.deepEqual(farewellFaults(end), []);
    assert.equal(end.waiting, false);
    assert.ok(await page.$eval('#run-again', (b) => b.checkVisibility()), 'Run again is shown');
    await page.close();
  });
}

// Opened straight from the file system the page runs the same dialogue, and asks for
// nothing that a page there may not load (the console shows no error).
test('the page opened from the file system runs the dialogue', async () => {
  const file = pathToFileURL(path.resolve(process.env.PLAXEN_WEB_PAGE, 'index.html'));
  const errors = [];
  const page = await browser.open(file.href, async (p) => {
    await p.setViewport({width: 800, height: 600});
    p.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  });
  const [standard] = tables.dialogues;
  await answerAll(page, standard);
  const end = await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  assert.deepEqual(rowFaults(end, standard.rows, [farewellRow()]), []);
  assert.deepEqual(errors, []);
  await page.close();
});

// Run again starts the dialogue afresh on a cleared screen, and it runs to its end again.
// It has the focus at the end, so that a keyboard starts it too: Enter here, once the half
// second after the end in which keys leave the result alone has passed.
test('Run again starts a new run', async () => {
  const page = await browser.open();
  const [standard] = tables.dialogues;
  await answerAll(page, standard);
  await waitUntil(page, (s) => s.finished, 'the end of the first run', 20000);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'run-again');
  await sleep(600);
  await page.keyboard.press('Enter');
  const fresh = await waitUntil(page, (s) => s.waiting && !s.finished, 'the new run\'s first prompt');
  assert.deepEqual(rowFaults(fresh, standard.rows.filter((r) => r.row < 5).concat(
      [{row: 5, text: 'a ?', colour: 11}])), []);
  await answerAll(page, standard);
  const end = await waitUntil(page, (s) => s.finished, 'the end of the second run', 20000);
  assert.deepEqual(rowFaults(end, standard.rows, [farewellRow()]), []);
  assert.equal((await state(page)).bells, 0);
  await page.close();
});

// The page as users get it: no test API, and it runs without one (its screen's text shows
// the first prompt).
test('the page without the tests\' hook has no test API and runs', async () => {
  const page = await browser.browser.newPage();
  await page.goto(browser.server.url);
  await page.waitForFunction(() => document.getElementById('screen-text').textContent.includes('a ?'));
  assert.equal(await page.evaluate(() => typeof window.plaxenTest), 'undefined');
  await page.close();
});

// "Copy text" at the end puts the screen's rows on the clipboard as they are seen (the
// hidden hearts as blanks, no trailing blanks or empty rows), and says for a moment that
// it did.
test('Copy text copies the rows as seen and says so', async () => {
  await browser.browser.defaultBrowserContext().overridePermissions(browser.server.url,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await browser.open();
  const [standard] = tables.dialogues;
  await answerAll(page, standard);
  await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  await page.click('#copy-text');
  await page.waitForFunction(() => document.getElementById('copy-text').textContent === 'Copied');
  const rows = Array.from({length: 25}, (_, i) =>
    standard.rows.find((r) => r.row === i + 1)?.text.trimEnd() ?? '');
  rows[farewellRow() - 1] = ' '.repeat(tables.farewell.hiddenHearts) + tables.farewell.words;
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
               rows.join('\n').replace(/\n+$/, '\n'));
  await page.waitForFunction(() => document.getElementById('copy-text').textContent === 'Copy text');
  await page.close();
});
