// The browser tests' harness: the web build's page served from 127.0.0.1 by a small static
// server, headless Chromium driven by puppeteer-core, the page's state read back through
// window.plaxenTest (test_hook.js, added to each page the tests open), and keys by the names
// of the shared tables.
//   PLAXEN_WEB_PAGE    the folder of the page (build/web/page)
//   PLAXEN_SCENARIOS   the shared tables as JSON (export_scenarios)
//   PLAXEN_CHROMIUM    the browser (default /usr/bin/chromium)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const tables = process.env.PLAXEN_SCENARIOS
  ? JSON.parse(fs.readFileSync(process.env.PLAXEN_SCENARIOS, 'utf8'))
  : null;

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};
const serverLifetimeMs = 10 * 60 * 1000;
const testHook = fs.readFileSync(new URL('./test_hook.js', import.meta.url), 'utf8');

// window.plaxenTest in `page` from its next document on: the page itself has no test API.
export function addTestHook(page) {
  return page.evaluateOnNewDocument(testHook);
}

// Serves the files of `folder` (GET only, nothing outside it) on a free port of 127.0.0.1,
// at the path `base` (a folder: '/', or '/apps/plaxen/', say), each response with `headers`
// besides its type. `served` lists every file sent, in order. The server closes itself after
// ten minutes at the latest and never keeps node running.
export async function serve(folder, {base = '/', headers = {}} = {}) {
  const root = path.resolve(folder);
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const relative = name.startsWith(base) ? name.slice(base.length - 1) : null;
    const file = path.join(root, relative?.endsWith('/') ? `${relative}index.html` : relative ?? '');
    const inside = relative !== null && file.startsWith(root + path.sep);
    if (request.method !== 'GET' || !inside || !fs.statSync(file, {throwIfNoEntry: false})?.isFile()) {
      response.writeHead(request.method === 'GET' ? 404 : 405).end();
      return;
    }
    served.push(path.relative(root, file));
    response.writeHead(200, {
      'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
      ...headers,
    });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.unref();
  const bound = setTimeout(() => server.close(), serverLifetimeMs);
  bound.unref();
  return {
    url: `http://127.0.0.1:${server.address().port}${base}`,
    served,
    close: () => {
      clearTimeout(bound);
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

export function launch() {
  const asRoot = process.getuid?.() === 0;
  return puppeteer.launch({
    executablePath: process.env.PLAXEN_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: asRoot ? ['--no-sandbox'] : [],
  });
}

// The window of most tests: the screen at scale 1.
const desktop = (page) => page.setViewport({width: 800, height: 600});

// A browser and the server for a whole test file: `open()` gives a fresh page, from the
// server or from `url`, that waits for the first key; `prepare(page)` sets its window
// (or emulates a device) before it loads. `atFirstPrompt()` gives one from the server with
// the first prompt written and the cursor after it.
export async function session() {
  const server = await serve(process.env.PLAXEN_WEB_PAGE);
  const browser = await launch();
  async function open(url = server.url, prepare = desktop) {
    const page = await browser.newPage();
    await prepare(page);
    page.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
    await addTestHook(page);
    await page.goto(url);
    await page.evaluate(() => window.plaxenTest.ready);
    return page;
  }
  return {
    server,
    browser,
    open,
    async atFirstPrompt(prepare = desktop) {
      const page = await open(server.url, prepare);
      await waitForPrompt(page, tables.editing.entryRow, tables.editing.prompt.trimEnd());
      return page;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// Keys by the shared tables' names: "Home", "Ctrl-R", "Ctrl-Left", "Ctrl-^", ...
const keyNames = {
  Esc: 'Escape', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown',
  PgUp: 'PageUp', PgDn: 'PageDown', '\\': 'Backslash', ']': 'BracketRight', '[': 'BracketLeft',
};
const shifted = {'^': 'Digit6', '_': 'Minus', '@': 'Digit2'};
const modifiers = {Ctrl: 'Control', Shift: 'Shift', Alt: 'Alt'};

function keyChord(name) {
  const parts = name.split('-');
  const base = parts.pop();
  const held = parts.map((m) => modifiers[m] ?? assert.fail(`no modifier ${m} in ${name}`));
  if (shifted[base]) return {held: [...held, 'Shift'], key: shifted[base]};
  if (/^[A-Z]$/.test(base)) return {held, key: `Key${base}`};
  return {held, key: keyNames[base] ?? base};
}

export async function press(page, name) {
  const {held, key} = keyChord(name);
  for (const m of held) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of held.reverse()) await page.keyboard.up(m);
}

export async function send(page, keys) {
  if (keys.key !== undefined) await press(page, keys.key);
  else await page.keyboard.type(keys.typed);
}

export function state(page) {
  return page.evaluate(() => {
    const t = window.plaxenTest;
    return {screen: t.screen(), rows: t.rows().map((r) => r.trimEnd()), waiting: t.waiting(),
            finished: t.finished(), bells: t.bells()};
  });
}

function describeState(s) {
  const c = s.screen.cursor;
  const rows = s.rows.map((text, i) => `${String(i + 1).padStart(2)}|${text}`).join('\n');
  return `${rows}\ncursor row ${c.row}, column ${c.column}, ${c.shape}` +
         `${c.visible ? '' : ' (hidden)'}; waiting ${s.waiting}, finished ${s.finished}, ` +
         `bells ${s.bells}`;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls the page until `test(state)` holds; fails after `timeoutMs` with the screen.
export async function waitUntil(page, test, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; the screen:\n${describeState(s)}`);
    await sleep(5);
  }
}

// Once the frame the page has asked for is painted.
export const painted = (page) => page.evaluate(() =>
  new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

// The 16 standard colours of the text screen, as a screenshot's pixels name them.
export const palette = [
  '#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
  '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'];

export const cellAt = (s, row, column) => s.screen.cells[(row - 1) * 80 + column - 1];
export const foreground = (cell) => cell.attribute & 0x0F;
export const background = (cell) => (cell.attribute >> 4) & 0x07;
export const blinks = (cell) => (cell.attribute & 0x80) !== 0;
const blank = (cell) => cell.code === 0x20 || cell.code === 0x00 || cell.code === 0xFF;

// The faults of the screen against rows of the shared tables: each listed row's text and
// the colour of its non-blank cells, every other row blank, every background 0. Rows in
// `skip` are left out.
export function rowFaults(s, rows, skip = []) {
  const faults = [];
  for (let row = 1; row <= 25; ++row) {
    if (skip.includes(row)) continue;
    const listed = rows.find((r) => r.row === row);
    if (s.rows[row - 1] !== (listed?.text ?? '').trimEnd()) {
      faults.push(`row ${row}: "${s.rows[row - 1]}", expected "${listed?.text ?? ''}"`);
    }
    for (let column = 1; column <= 80; ++column) {
      const cell = cellAt(s, row, column);
      if (background(cell) !== 0) faults.push(`row ${row}, column ${column}: background ${background(cell)}`);
      if (listed && listed.colour >= 0 && !blank(cell) && foreground(cell) !== listed.colour) {
        faults.push(`row ${row}, column ${column}: colour ${foreground(cell)}, expected ${listed.colour}`);
      }
    }
  }
  return faults;
}

// The row the march leaves: hidden hearts, then the blinking red words.
export function farewellFaults(s) {
  const {row, hiddenHearts, words, colour} = tables.farewell;
  const faults = [];
  const expected = '\u2665'.repeat(hiddenHearts) + words;
  if (s.rows[row - 1] !== expected) faults.push(`row ${row}: "${s.rows[row - 1]}", expected "${expected}"`);
  for (let column = 1; column <= 80; ++column) {
    const cell = cellAt(s, row, column);
    const hidden = column <= hiddenHearts;
    if (hidden && (cell.code !== 3 || (cell.attribute & 0x7F) !== 0)) {
      faults.push(`row ${row}, column ${column}: code ${cell.code}, attribute ${cell.attribute}, expected a hidden heart`);
    }
    if (!hidden && !blank(cell) && (foreground(cell) !== colour || !blinks(cell))) {
      faults.push(`row ${row}, column ${column}: attribute ${cell.attribute}, expected blinking colour ${colour}`);
    }
  }
  return faults;
}

// Answers each prompt row of a scenario ("a ? ", "b ? " or "c ? " at column 1) in order
// with its lines: waits for the prompt with the cursor after it, types the line and Enter.
export async function answerAll(page, scenario) {
  const prompts = scenario.rows.filter((r) => /^[abc] \? /.test(r.text));
  assert.equal(prompts.length, scenario.lines.length, `${scenario.name}: a line for each prompt`);
  for (const [i, prompt] of prompts.entries()) {
    await waitForPrompt(page, prompt.row, prompt.text.slice(0, 3));
    await page.keyboard.type(scenario.lines[i]);
    await page.keyboard.press('Enter');
  }
}

export function waitForPrompt(page, row, prompt) {
  return waitUntil(page, (s) => s.waiting && s.rows[row - 1] === prompt &&
                   s.screen.cursor.row === row && s.screen.cursor.column === 5,
                   `the prompt "${prompt}" on row ${row}`);
}

// What the entry rows show while the line waits for a key (the tables' Entry).
export function waitForEntry(page, shown, what) {
  const shape = shown.insert ? 'half_block' : 'underline';
  const {entryRow} = tables.editing;
  return waitUntil(page, (s) => {
    const c = s.screen.cursor;
    return s.waiting && s.rows[entryRow - 1] === shown.firstRow &&
           s.rows[entryRow] === shown.secondRow && c.row === shown.cursorRow &&
           c.column === shown.cursorColumn && c.visible && c.shape === shape;
  }, `${what}: row ${entryRow} "${shown.firstRow}", row ${entryRow + 1} "${shown.secondRow}", ` +
     `a ${shape} cursor at row ${shown.cursorRow}, column ${shown.cursorColumn}`);
}
