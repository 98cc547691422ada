// The web page's figures, printed beside their goals (not a test: `make bench-web`):
//   the page weight, every file the page loads gzipped (level 9), goal at most 100 KB;
//   the time from navigation to the first prompt in headless Chromium, goal 150 ms;
//   the time from a key event to the animation frame whose canvas shows the key, and how
//   many frames that is, goal the next frame.
//   node tests/bench/web_figures.mjs [PAGE_FOLDER]   (default build/web/page)
// It uses the browser tests' harness and packages (tools/check-deps web).
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {addTestHook, launch, serve} from '../e2e/web/harness.mjs';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '../..');
const folder = process.argv[2] ?? path.join(root, 'build/web/page');
const loads = 10;
const keys = 30;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (ms) => `${ms.toFixed(1)} ms`;

// Before the page's own scripts: the moment the program first waits for a key.
function recordFirstPrompt() {
  let api;
  Object.defineProperty(window, 'plaxenTest', {
    configurable: true,
    get: () => api,
    set(value) {
      api = value;
      value.ready.then(() => { window.firstPromptMs = performance.now(); });
    },
  });
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  await page.evaluateOnNewDocument(recordFirstPrompt);
  await addTestHook(page);
  await page.goto(url);
  await page.waitForFunction(() => window.firstPromptMs !== undefined);
  return page;
}

// In the page: after each key event, the animation frames until the canvas cell at the
// cursor (its top 14 scan lines, clear of the blinking underline) differs from before;
// each frame is looked at once its rendering is done.
function watchKeys() {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  window.keyFrames = [];
  const cellAtCursor = () => {
    const {row, column} = window.plaxenTest.screen().cursor;
    return [(column - 1) * 9, (row - 1) * 16];
  };
  const pixels = ([x, y]) => context.getImageData(x, y, 9, 14).data.join();
  window.addEventListener('keydown', (event) => {  // before the page's own listener
    const cell = cellAtCursor();
    const before = pixels(cell);
    let frames = 0;
    const frame = (time) => {
      ++frames;
      setTimeout(() => {
        if (pixels(cell) !== before) window.keyFrames.push({ms: time - event.timeStamp, frames});
        else if (frames < 120) requestAnimationFrame(frame);
      }, 0);
    };
    requestAnimationFrame(frame);
  }, true);
}

async function keyFigures(page) {
  await page.evaluate(watchKeys);
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.press(`Digit${i % 10}`);
    await page.waitForFunction((n) => window.keyFrames.length === n, {}, i + 1);
    await new Promise((resolve) => setTimeout(resolve, 7 + (i % 5) * 3));  // any frame phase
  }
  return page.evaluate(() => window.keyFrames);
}

async function main() {
  const server = await serve(folder);
  const browser = await launch();
  try {
    const first = await openPage(browser, server.url);
    const files = [...new Set(server.served)];
    const gzipped = files.map((f) => zlib.gzipSync(fs.readFileSync(path.join(folder, f)), {level: 9}).length);
    const weight = gzipped.reduce((a, b) => a + b, 0);
    const keyed = await keyFigures(first);
    await first.close();

    const prompts = [];
    for (let i = 0; i < loads; ++i) {
      const page = await openPage(browser, server.url);
      prompts.push(await page.evaluate(() => window.firstPromptMs));
      await page.close();
    }
    const frames = keyed.map((k) => k.frames);
    console.log(`page weight, gzipped: ${(weight / 1024).toFixed(1)} KB (goal: at most 100 KB): ` +
                files.map((f, i) => `${f} ${(gzipped[i] / 1024).toFixed(1)} KB`).join(', '));
    console.log(`navigation to the first prompt: median ${format(median(prompts))}, ` +
                `slowest ${format(Math.max(...prompts))} of ${loads} loads (goal: 150 ms)`);
    console.log(`key event to the frame showing it: median ${format(median(keyed.map((k) => k.ms)))}, ` +
                `slowest ${format(Math.max(...keyed.map((k) => k.ms)))}; in frame 1 (the next) ` +
                `${frames.filter((f) => f === 1).length} of ${keys} keys, latest frame ` +
                `${Math.max(...frames)} (goal: the next frame)`);
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
