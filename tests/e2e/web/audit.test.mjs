// The page audited by axe-core (tests/e2e/web/package-lock.json pins it): no violation at
// the first prompt, during an entry and at the end of a run, on a desktop and on a phone
// with the touch keys; the page has a heading and every control a name.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import {after, before, test} from 'node:test';

import {KnownDevices} from 'puppeteer-core';

import {answerAll, session, tables, waitForPrompt, waitUntil} from './harness.mjs';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
                                  'utf8');

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

// axe's violations, each as its rule and the elements it names.
async function violations(page) {
  await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
}

test('no violation at the start, during an entry and at the end', async () => {
  const page = await browser.open();
  const [standard] = tables.dialogues;
  assert.deepEqual(await violations(page), [], 'at the first prompt');
  await page.keyboard.type('12');
  await waitUntil(page, (s) => s.rows[4] === 'a ? 12', 'the entry');
  assert.deepEqual(await violations(page), [], 'during an entry');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await answerAll(page, standard);
  await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  assert.deepEqual(await violations(page), [], 'at the end');
  await page.close();
});

test('no violation on a phone, with the touch keys', async () => {
  const page = await browser.open(undefined, (p) => p.emulate(KnownDevices['Pixel 5']));
  await waitForPrompt(page, 5, 'a ?');
  assert.deepEqual(await violations(page), []);
  assert.ok(await page.$eval('#touch-keys', (bar) => bar.checkVisibility()));
  await page.close();
});

test('the page has a heading and every control a name', async () => {
  const page = await browser.open();
  const snapshot = await page.accessibility.snapshot({interestingOnly: false});
  const nodes = [];
  const walk = (node) => { nodes.push(node); (node.children ?? []).forEach(walk); };
  walk(snapshot);
  assert.ok(nodes.some((n) => n.role === 'heading' && n.level === 1 && n.name), 'a heading');
  const controls = nodes.filter((n) => ['button', 'textbox'].includes(n.role));
  assert.ok(controls.length >= 3, 'the buttons and the keyboard field');
  for (const control of controls) assert.ok(control.name, `a ${control.role} with a name`);
  await page.close();
});
