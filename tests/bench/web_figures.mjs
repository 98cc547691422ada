// The web page's figures, printed beside their goals (not a test: `make bench-web`):
//   every file the page loads over http (its service worker's copies too), gzipped (level
//   9), goal at most 60 KB each;
//   the time from navigation to the first prompt in headless Chromium, over http and from
//   file://, beside a static page's first paint measured in the same run, each load in a
//   fresh browser context (no cache, no service worker): goal at most 1.3x over http and
//   1.5x from file://;
//   the time from a key event to the animation frame whose canvas shows the key, and how
//   many frames that is, goal the next frame;
//   idle at the first prompt for 20 s beside the static page (web_idle.mjs): the main
//   thread's task time, goal at most 100 ms, and the renderer and GPU CPU, at most 0.3 s.
//   node tests/bench/web_figures.mjs [PAGE_FOLDER]   (default build/web/page)
// It uses the browser tests' harness and packages (tools/check-deps web).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import zlib from 'node:zlib';

import {addTestHook, launch, serve} from '../e2e/web/harness.mjs';
import {describeIdle, idleFigures} from './web_idle.mjs';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '../..');
const folder = process.argv[2] ?? path.join(root, 'build/web/page');
const loads = 20;
const keys = 30;
const idleMs = 20000;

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

// A page with text and no script, to measure the first paint of: what any page costs.
const staticPage = '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">' +
  '<title>A static page</title></head><body style="background:#000;color:#aaa">' +
  '<h1>A static page</h1><p>Text and nothing else: no script, no style sheet.</p></body></html>';

// One load of `url` in a fresh browser context: the time from navigation to the first
// prompt, or for the static page to its first paint.
async function loadTime(browser, url, isStatic) {
  const context = await browser.createBrowserContext();
  try {
    if (isStatic) {
      const page = await context.newPage();
      await page.setViewport({width: 800, height: 600});
      await page.goto(url);
      return await page.evaluate(() => new Promise((resolve) => {
        new PerformanceObserver((list) => resolve(list.getEntries()[0].startTime))
          .observe({type: 'paint', buffered: true});
      }));
    }
    const page = await openPage(context, url);
    return await page.evaluate(() => window.firstPromptMs);
  } finally {
    await context.close();
  }
}

// `folder` served by a process of its own (serve.mjs): { url, close }.
async function serveApart(served) {
  const child = spawn(process.execPath, [fileURLToPath(new URL('serve.mjs', import.meta.url)), served],
                      {stdio: ['pipe', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    child.stdout.once('data', (data) => resolve(String(data).trim()));
    child.once('error', reject);
  });
  return {url, close: () => child.stdin.end()};
}

// The page's and the static page's loads, taken in turn so that both see the same machine.
async function startFigures(browser, pageUrl, staticUrl) {
  const prompts = [];
  const paints = [];
  for (let i = 0; i < loads; ++i) {
    prompts.push(await loadTime(browser, pageUrl, false));
    paints.push(await loadTime(browser, staticUrl, true));
  }
  return {prompts, paints};
}

function printStart(where, {prompts, paints}, goal) {
  const ratio = median(prompts) / median(paints);
  console.log(`navigation to the first prompt ${where}: median ${format(median(prompts))}, ` +
              `slowest ${format(Math.max(...prompts))} of ${loads} loads; a static page's ` +
              `first paint: median ${format(median(paints))}, slowest ` +
              `${format(Math.max(...paints))}: ${ratio.toFixed(2)}x (goal: at most ${goal}x)`);
}

// Every file one load over http brings, with those the service worker then copies.
async function weightFigures(browser) {
  const server = await serve(folder);
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, server.url);
    await page.evaluate(async () => {  // the worker registers at the load event, if at all
      if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve));
      if (await navigator.serviceWorker.getRegistration()) await navigator.serviceWorker.ready;
    });
    const files = [...new Set(server.served)];
    return files.map((file) => ({
      file, gzipped: zlib.gzipSync(fs.readFileSync(path.join(folder, file)), {level: 9}).length,
    }));
  } finally {
    await context.close();
    await server.close();
  }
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
    // The time is taken when the frame is done, not from the frame's own time stamp: that
    // is the moment the frame began, which can come before the key event it shows.
    const frame = () => {
      ++frames;
      setTimeout(() => {
        const ms = performance.now() - event.timeStamp;
        if (pixels(cell) !== before) window.keyFrames.push({ms, frames});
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
  const staticFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'plaxen-static-'));
  fs.writeFileSync(path.join(staticFolder, 'index.html'), staticPage);
  const staticServer = await serve(staticFolder);
  const browser = await launch();
  try {
    const weights = await weightFigures(browser);
    const first = await openPage(browser, server.url);
    const keyed = await keyFigures(first);
    await first.close();
    const idle = await idleFigures(browser, () => openPage(browser, server.url), staticServer.url,
                                   idleMs);
    const [pageApart, staticApart] = [await serveApart(folder), await serveApart(staticFolder)];
    const overHttp = await startFigures(browser, pageApart.url, staticApart.url);
    pageApart.close();
    staticApart.close();
    const fromFiles = await startFigures(browser, pathToFileURL(path.join(folder, 'index.html')).href,
                                         pathToFileURL(path.join(staticFolder, 'index.html')).href);

    const largest = Math.max(...weights.map((w) => w.gzipped));
    const total = weights.reduce((sum, w) => sum + w.gzipped, 0);
    console.log(`files loaded over http, gzipped: the largest ${(largest / 1024).toFixed(1)} KB ` +
                `(goal: at most 60 KB each), ${(total / 1024).toFixed(1)} KB in all: ` +
                weights.map((w) => `${w.file} ${(w.gzipped / 1024).toFixed(1)} KB`).join(', '));
    printStart('over http', overHttp, 1.3);
    printStart('from file://', fromFiles, 1.5);
    const frames = keyed.map((k) => k.frames);
    console.log(`key event to the frame showing it: median ${format(median(keyed.map((k) => k.ms)))}, ` +
                `slowest ${format(Math.max(...keyed.map((k) => k.ms)))}; in frame 1 (the next) ` +
                `${frames.filter((f) => f === 1).length} of ${keys} keys, latest frame ` +
                `${Math.max(...frames)} (goal: the next frame)`);
    for (const line of describeIdle(idle, idleMs)) console.log(line);
  } finally {
    await browser.close();
    await server.close();
    await staticServer.close();
    fs.rmSync(staticFolder, {recursive: true});
  }
}

await main();
