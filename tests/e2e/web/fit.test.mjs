// The screen in every window: all 80 columns and 25 rows in sight at any width, any zoom and
// on phones; a whole number of pixels per pixel where a scale of 1 or more fits, else a
// fractional scale drawn nearest-neighbour, never blurred; pinch zoom left to the user.
//
// Browser zoom is emulated as it reaches a page: at zoom z, a window of W x H device pixels
// gives a layout viewport of W/z x H/z CSS pixels and a devicePixelRatio of z (setViewport
// with deviceScaleFactor z). Headless Chromium has no zoom control of its own.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {KnownDevices} from 'puppeteer-core';

import {painted, palette, session} from './harness.mjs';
import {decodePng} from './png.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const zoomed = (width, height, zoom) => (page) =>
  page.setViewport({width: Math.floor(width / zoom), height: Math.floor(height / zoom),
                    deviceScaleFactor: zoom});

// Where the screen is, in CSS pixels, beside the layout viewport and the page's other parts.
function layout(page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    const r = document.getElementById('screen').getBoundingClientRect();
    const below = document.getElementById('below').getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
            height: r.height, viewWidth: root.clientWidth, viewHeight: root.clientHeight,
            scrollWidth: root.scrollWidth, ratio: devicePixelRatio, belowWidth: below.width,
            belowBottom: below.bottom};
  });
}

function assertInSight(l, what) {
  assert.ok(l.left >= 0 && l.top >= 0 && l.right <= l.viewWidth && l.bottom <= l.viewHeight,
            `${what}: the screen ${l.left},${l.top}-${l.right},${l.bottom} is inside the ` +
            `${l.viewWidth}x${l.viewHeight} window`);
  assert.ok(l.scrollWidth <= l.viewWidth, `${what}: nothing beside the window`);
  assert.ok(Math.abs(l.width / l.height - 720 / 400) < 0.01, `${what}: the screen's shape`);
}

const near = (a, b, l) => Math.abs(a - b) <= 1 / l.ratio + 0.01;  // within a device pixel

// Each window: the scale it gives, as CSS pixels per pixel of the screen ("fills": as large
// as the window lets it be, the width or, with the line and buttons below, the height).
const windows = [
  {what: '500 px wide', prepare: zoomed(500, 700, 1), scale: 'fills'},
  {what: '683 px wide', prepare: zoomed(683, 600, 1), scale: 'fills'},
  {what: '1280x800', prepare: zoomed(1280, 800, 1), scale: 1},
  {what: '1600x1000', prepare: zoomed(1600, 1000, 1), scale: 2},
  {what: '1280x800 at 200 %', prepare: zoomed(1280, 800, 2), scale: 'fills'},
  {what: '1280x800 at 300 %', prepare: zoomed(1280, 800, 3), scale: 'fills'},
  {what: '1600x1000 at 150 %', prepare: zoomed(1600, 1000, 1.5), scale: 4 / 3},
];

test('every column in sight at each width and zoom, at the scale the window allows',
     async () => {
  const deviceWidths = {};
  for (const window of windows) {
    const page = await browser.open(undefined, window.prepare);
    const l = await layout(page);
    assertInSight(l, window.what);
    if (window.scale === 'fills') {
      assert.ok(l.width < 720, `${window.what}: below scale 1 (${l.width})`);
      assert.ok(near(l.width, l.viewWidth, l) || near(l.belowBottom, l.viewHeight, l),
                `${window.what}: the screen (${l.width}x${l.height}) fills the window's ` +
                `width ${l.viewWidth} or, with what is below it, its height ${l.viewHeight}`);
    } else {
      assert.equal(l.width, 720 * window.scale, `${window.what}: scale ${window.scale}`);
    }
    deviceWidths[window.what] = l.width * l.ratio;
    await page.close();
  }
  // Zoom enlarges the screen: in device pixels, where the window has room.
  assert.ok(deviceWidths['1280x800 at 200 %'] > 1.4 * deviceWidths['1280x800'], 'at 200 %');
  assert.ok(deviceWidths['1280x800 at 300 %'] > 1.4 * deviceWidths['1280x800'], 'at 300 %');
  assert.ok(deviceWidths['1600x1000 at 150 %'] >= deviceWidths['1600x1000'], 'at 150 %');
});

// At a fractional scale every pixel of the canvas on the page is one of the screen's
// colours: a smoothed scale would blend them at the glyphs' edges.
test('a fractional scale is drawn nearest-neighbour, without blending', async () => {
  for (const window of [windows[0], windows[4]]) {
    const page = await browser.open(undefined, window.prepare);
    await page.keyboard.type('0123456789');
    await page.waitForFunction(() => window.plaxenTest.rows()[4].includes('0123456789'));
    await painted(page);
    const canvas = await page.$('#screen');
    const shot = decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
    const colours = new Set();
    for (let y = 0; y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) colours.add(shot.pixel(x, y));
    }
    const blended = [...colours].filter((c) => !palette.includes(c));
    assert.deepEqual(blended, [], `${window.what}: colours outside the palette`);
    assert.ok(colours.size >= 3, `${window.what}: the text is drawn (${[...colours]})`);
    await page.close();
  }
});

test('a phone shows the screen across its width upright and as large as fits on its side',
     async () => {
  for (const name of ['iPhone 13', 'Pixel 5']) {
    for (const device of [name, `${name} landscape`]) {
      const page = await browser.open(undefined, (p) => p.emulate(KnownDevices[device]));
      const l = await layout(page);
      assertInSight(l, device);
      if (device === name) {
        assert.ok(near(l.width, l.viewWidth, l), `${device}: ${l.width} of ${l.viewWidth}`);
      } else {
        assert.ok(l.height >= 0.95 * l.viewHeight ||
                  near(l.right + l.belowWidth, l.viewWidth, l),
                  `${device}: the screen (${l.width}x${l.height}) takes the height ` +
                  `${l.viewHeight} or the width beside the keys`);
      }
      await page.close();
    }
  }
});

// Headless Chromium performs no pinch gesture, so this reads what would block one: a
// viewport that forbids scaling, or a touch-action that leaves out pinch zoom.
test('pinch zoom is not blocked', async () => {
  const page = await browser.open(undefined, (p) => p.emulate(KnownDevices['Pixel 5']));
  const viewport = await page.$eval('meta[name=viewport]', (m) => m.content);
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0*)?\b/);
  const actions = await page.evaluate(() => ['html', 'body', '#page', '#screen', '#below']
    .map((s) => getComputedStyle(document.querySelector(s)).touchAction));
  for (const action of actions) assert.match(action, /^(auto|manipulation|.*pinch-zoom.*)$/);
  await page.close();
});
