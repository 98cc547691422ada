// What a screen reader is given, read from Chromium's accessibility tree: one live region,
// the program's log, with each line once (a prompt, then its entry once Enter ends it, the
// messages, the result, the farewell), also when retries scroll the screen; the screen's
// text beside it, whole and not read out by itself.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {answerAll, session, tables, waitUntil} from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

// Chromium's accessibility tree of the page: its nodes, and each by its id.
async function accessibilityTree(page) {
  const cdp = await page.createCDPSession();
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return {nodes, byId: new Map(nodes.map((node) => [node.nodeId, node]))};
}

// The page's live regions, each with the texts of its lines, in order.
async function liveRegions(page) {
  const {nodes, byId} = await accessibilityTree(page);
  const texts = (node) => (node.role?.value === 'StaticText' ? [node.name.value] : [])
    .concat((node.childIds ?? []).flatMap((id) => (byId.has(id) ? texts(byId.get(id)) : [])));
  const live = (node) => node.properties?.find((p) => p.name === 'live')?.value.value;
  return nodes.filter((node) => !node.ignored && live(node) && live(node) !== 'off' &&
                                !live(byId.get(node.parentId) ?? {}))
    .map((node) => ({role: node.role.value, live: live(node), lines: texts(node)}));
}

// The page's named parts, in the order a screen reader reads them: each role and name.
async function readingOrder(page) {
  const {nodes, byId} = await accessibilityTree(page);
  const walk = (node) => [node].concat((node.childIds ?? [])
    .flatMap((id) => (byId.has(id) ? walk(byId.get(id)) : [])));
  return walk(nodes.find((node) => !byId.has(node.parentId)))
    .filter((node) => !node.ignored && node.name?.value &&
                      !['StaticText', 'InlineTextBox'].includes(node.role?.value))
    .map((node) => `${node.role.value}: ${node.name.value}`);
}

// What the rows of a scenario are heard as: a prompt, then its entry; any other row whole;
// with single blanks between words, as the accessibility tree gives text.
function told(rows) {
  return rows.flatMap(({text}) => {
    const prompt = /^([abc] \?) (.*)$/.exec(text);
    if (!prompt) return [text.trim().replace(/ +/g, ' ')];
    return prompt[2] === '' ? [prompt[1]] : [prompt[1], prompt[2].trim()];
  });
}

async function heardToTheEnd(page) {
  await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  const regions = await liveRegions(page);
  assert.deepEqual(regions.map(({role, live}) => ({role, live})), [{role: 'log', live: 'polite'}],
                   'one live region: the log');
  return regions[0].lines;
}

// The program waits right after a prompt it has just written.
const atPrompt = (page) => waitUntil(page, (s) => s.waiting && s.screen.cursor.column === 5 &&
                                     /^[abc] \?$/.test(s.rows[s.screen.cursor.row - 1]), 'a prompt');

test('the standard run is heard line by line, each line once', async () => {
  const page = await browser.open();
  const [standard] = tables.dialogues;
  await answerAll(page, standard);
  assert.deepEqual(await heardToTheEnd(page), [...told(standard.rows), tables.farewell.words]);
  // The whole screen's text, for reading on demand: every row as it is seen, the hidden
  // hearts as blanks.
  const mirror = await page.$$eval('#screen-text > div', (rows) => rows.map((r) => r.textContent));
  const rows = Array.from({length: 25}, (_, i) =>
    standard.rows.find((r) => r.row === i + 1)?.text.trimEnd() ?? '');
  rows[tables.farewell.row - 1] = ' '.repeat(tables.farewell.hiddenHearts) + tables.farewell.words;
  assert.deepEqual(mirror, rows);
  await page.close();
});

// Ten rejected entries fill 30 rows, so the screen scrolls at every later line: the rows
// that move up are never heard again.
test('a run with retries that scroll is heard line by line, each line once', async () => {
  const page = await browser.open();
  const [standard] = tables.dialogues;
  const rejected = Array(10).fill('x');
  for (const line of [...rejected, ...standard.lines]) {
    await atPrompt(page);
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  const expected = [...told(standard.rows.slice(0, 2)),
    ...rejected.flatMap((line) => ['a ?', line, 'Redo from start']),
    ...told(standard.rows.slice(2)), tables.farewell.words];
  assert.deepEqual(await heardToTheEnd(page), expected);
  await page.close();
});

// The screen's label says that its text follows it: the next thing read is that text.
test('the screen\'s text is read right after the screen', async () => {
  const page = await browser.atFirstPrompt();
  const order = await readingOrder(page);
  const screen = order.findIndex((part) => part.startsWith('image: The program\'s 80 by 25'));
  assert.ok(screen >= 0, `the screen in ${order}`);
  assert.match(order[screen], /its text follows/);
  assert.equal(order[screen + 1], 'region: The screen\'s text', `after the screen: ${order}`);
  await page.close();
});
