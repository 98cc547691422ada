// The page as a site hosts it: in a folder of a site, under the Content-Security-Policy it
// needs; what it says where scripts or WebAssembly are blocked; installed and offline.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {addTestHook, answerAll, launch, rowFaults, serve, tables, waitUntil} from './harness.mjs';
import {decodePng} from './png.mjs';

const folder = process.env.PLAXEN_WEB_PAGE;
// The policy the page needs, alone and under a default that allows nothing else.
const policies = ["script-src 'self' 'wasm-unsafe-eval'",
  "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; " +
  "style-src 'self'; img-src 'self'; manifest-src 'self'; worker-src 'self'"];
const [standard] = tables.dialogues;
const farewellRow = () => tables.farewell.row;

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

// Runs the standard dialogue to its end in `page` and checks the rows it leaves.
async function runStandard(page) {
  await page.evaluate(() => window.plaxenTest.ready);
  await answerAll(page, standard);
  const end = await waitUntil(page, (s) => s.finished, 'the end of the run', 20000);
  assert.deepEqual(rowFaults(end, standard.rows, [farewellRow()]), []);
}

// A page of its own browser context (no service worker or store of another test; the
// default one, where a page can be installed, for `installable`), with the test hook, the
// policy violations it meets and the errors it throws.
async function openPage(url, {javaScript = true, installable = false} = {}) {
  const context = installable ? null : await browser.createBrowserContext();
  const page = await (context ?? browser).newPage();
  await page.setViewport({width: 800, height: 600});
  await page.setJavaScriptEnabled(javaScript);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await addTestHook(page);
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation',
                              (event) => window.violations.push(event.effectiveDirective));
  });
  await page.goto(url);
  return {page, errors, close: () => (context ?? page).close()};
}

const noticeShown = (page) => page.$eval('#notice', (notice) => notice.checkVisibility() &&
                                         notice.textContent.replace(/\s+/g, ' '));

for (const policy of policies) {
  test(`in a folder of a site, under ${policy}, the page runs the dialogue`, async () => {
    const server = await serve(folder, {base: '/apps/plaxen/',
                                        headers: {'Content-Security-Policy': policy}});
    const {page, errors, close} = await openPage(server.url);
    await runStandard(page);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(errors, []);
    assert.equal(await noticeShown(page), false);
    assert.ok(server.served.includes('plaxen.wasm') && !server.served.includes('plaxen_wasm.js'),
              `served over http: the WebAssembly as a file of its own (${server.served})`);
    await close();
    await server.close();
  });
}

// Blocked WebAssembly (a policy without 'wasm-unsafe-eval'), blocked scripts (a policy
// without 'self') and scripts turned off: the screen cannot start, the notice says why, and
// says it alone (no uncaught error beside it in the browser's console). With scripts off
// the page also shows no button and no key line, which could do nothing there.
const blocked = [
  {what: 'WebAssembly blocked', policy: "script-src 'self'", says: /WebAssembly \(.*Content Security/},
  {what: 'scripts blocked', policy: "script-src 'none'", says: /does not run them here/},
  {what: 'scripts turned off', javaScript: false, says: /Turn on JavaScript/, alone: true},
];
for (const {what, policy: blocking, javaScript, says, alone} of blocked) {
  test(`${what}: the page says so in text`, async () => {
    const headers = blocking ? {'Content-Security-Policy': blocking} : {};
    const server = await serve(folder, {headers});
    const {page, errors, close} = await openPage(server.url, {javaScript});
    await page.waitForFunction(() => document.getElementById('notice').checkVisibility(),
                               {timeout: 5000});
    assert.match(await noticeShown(page), says);
    assert.deepEqual(errors, []);
    if (alone) {
      assert.deepEqual(await page.$$eval('button, #help', (all) =>
        all.filter((e) => e.checkVisibility()).map((e) => e.textContent)), []);
    }
    await close();
    await server.close();
  });
}

test('over http the page can be installed: manifest, icons, service worker', async () => {
  const server = await serve(folder);
  const {page, close} = await openPage(server.url, {installable: true});
  await page.evaluate(() => navigator.serviceWorker.ready);
  const client = await page.createCDPSession();
  const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons) {
    // The heart of the program's font, light red on black, the size it says.
    const png = decodePng(fs.readFileSync(path.join(folder, icon.src)));
    const size = png.width;
    assert.equal(`${size}x${png.height}`, icon.sizes);
    assert.deepEqual([png.pixel(0, 0), png.pixel(size / 2, size / 2)], ['#000000', '#FF5555']);
  }
  await close();
  await server.close();
});

test('loaded once over http, the page runs the whole dialogue offline', async () => {
  const server = await serve(folder);
  const {page, errors, close} = await openPage(server.url);
  await page.evaluate(() => window.plaxenTest.ready);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
  });
  await page.setOfflineMode(true);
  await server.close();
  await page.reload();
  await runStandard(page);
  assert.deepEqual(errors, []);
  await close();
});
