// The runs of tools/same-bits typed into the page: the page's program must give the lines
// the native program writes with its streams redirected. Each byte of a run's input is a
// key (a line end Enter, code 3 Ctrl-C). The screen keeps at most its 25 rows, so what the
// page shows must be the native lines in their order, and its last line must be the native
// run's (its result, report or stop); where that run ended by running out of input, which
// a page never does, the page waits at the prompt the native run wrote before its report.
//   PLAXEN_NATIVE_PROGRAM   the native program (default build/dev/plaxen)
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {press, session, state, tables, waitUntil} from './harness.mjs';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const native = process.env.PLAXEN_NATIVE_PROGRAM ?? path.join(root, 'build/dev/plaxen');
const inputs = fs.mkdtempSync(path.join(os.tmpdir(), 'plaxen-same-bits-'));
execFileSync(path.join(root, 'tools/same-bits'), ['--inputs', inputs]);
const runs = fs.readdirSync(inputs).filter((f) => f.endsWith('.in')).sort()
  .map((f) => ({name: f.slice(0, -3), input: fs.readFileSync(path.join(inputs, f), 'latin1')}));
fs.rmSync(inputs, {recursive: true});

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

// The native program's lines without trailing blanks or blank lines, up to its farewell
// (the march that follows is the page's own animation).
function nativeLines(input) {
  const output = execFileSync(native, {input: Buffer.from(input, 'latin1')}).toString('latin1');
  const lines = output.split(/\r?\n/).map((line) => line.trimEnd()).filter((line) => line !== '');
  const farewell = lines.findIndex((line) => line.includes(tables.farewell.words));
  return farewell < 0 ? lines : lines.slice(0, farewell);
}

// The page's rows as lines of the same kind. Left out: the farewell row and the stops'
// closing line, which redirected output does not write; a break's row drops the text typed
// before "*Break*", which redirected output only echoes at the end of a line.
function pageLines(rows) {
  return rows.filter((row) => row !== '' && !row.includes(tables.farewell.words) &&
                              row !== tables.stops.closingLine)
    .map((row) => row.replace(/^([abc] \? ).*(\*Break\*)$/, '$1$2'));
}

function isInOrder(shown, lines) {
  let at = 0;
  for (const line of shown) {
    at = lines.indexOf(line, at);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

async function typeRun(page, input) {
  for (const code of input) {
    const now = await waitUntil(page, (s) => s.waiting || s.finished,
                                `the program waiting for the key ${JSON.stringify(code)}`);
    if (now.finished) return;  // what is left the native program does not read either
    if (code === '\n' || code === '\r') await page.keyboard.press('Enter');
    else if (code === '\x03') await press(page, 'Ctrl-C');
    else await page.keyboard.type(code);
  }
}

// Four at a time: most of a run's time is the farewell's march.
describe('the runs of tools/same-bits', {concurrency: 4}, () => {
for (const run of runs) {
  test(`${run.name}: the page shows the native program's lines`, async () => {
    const lines = nativeLines(run.input);
    const ranDry = lines.at(-1).startsWith('Input past end');
    const page = await browser.open();
    await typeRun(page, run.input);
    const end = await waitUntil(page, (s) => s.finished || s.waiting, 'the run to end or wait',
                                20000);
    const shown = pageLines(end.rows);
    assert.ok(isInOrder(shown, lines), `the page shows\n${shown.join('\n')}\nnative:\n${lines.join('\n')}`);
    // A run that ran dry waits in the page where the native one reported the end of input.
    assert.equal(shown.at(-1), lines.at(ranDry ? -2 : -1));
    await page.close();
  });
}
});
