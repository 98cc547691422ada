// The two stops in the page: an overflow's report and Ctrl-C while a line is typed, each
// with its closing line and key wait; a key then ends the run.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {answerAll, cellAt, foreground, rowFaults, session, tables, waitForPrompt, waitUntil}
  from './harness.mjs';

let browser;
before(async () => { browser = await session(); });
after(() => browser.close());

const {closingLine, reportColour} = tables.stops;

// The key wait of the closing line: the run waits for a key and has not ended; one key
// ends it and the screen stays.
async function endByKey(page, rows) {
  await page.keyboard.press('KeyX');
  const end = await waitUntil(page, (s) => s.finished, 'the end of the run after a key');
  assert.deepEqual(rowFaults(end, rows), []);
}

test('an overflow reports, waits for a key, and a key ends the run', async () => {
  const page = await browser.open();
  const scenario = tables.overflow;
  const {overflowReportRow, overflowClosingRow} = tables.stops;
  await answerAll(page, scenario);
  const waiting = await waitUntil(
    page, (s) => s.waiting && s.rows[overflowClosingRow - 1] === closingLine, 'the closing line');
  assert.equal(waiting.finished, false);
  const report = waiting.rows[overflowReportRow - 1];
  assert.match(report, new RegExp(`^${tables.stops.overflowReport}$`));
  const rows = [...scenario.rows, {row: overflowReportRow, text: report, colour: reportColour},
                {row: overflowClosingRow, text: closingLine, colour: reportColour}];
  assert.deepEqual(rowFaults(waiting, rows), []);
  await endByKey(page, rows);
  await page.close();
});

test('Ctrl-C while typing breaks after the text, waits for a key, and a key ends the run',
     async () => {
  const page = await browser.open();
  const scenario = tables.breakWhileTyping;
  const [a, b, typed] = scenario.lines;
  await answerAll(page, {...scenario, lines: [a, b], rows: scenario.rows.filter((r) => r.row < 7)});
  await waitForPrompt(page, 7, 'c ?');
  await page.keyboard.type(typed);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  const closingRow = scenario.rows.find((r) => r.text === closingLine).row;
  const waiting = await waitUntil(
    page, (s) => s.waiting && s.rows[closingRow - 1] === closingLine, 'the closing line');
  assert.equal(waiting.finished, false);
  assert.deepEqual(rowFaults(waiting, scenario.rows, [7]), []);
  // The prompt and the text in the prompt's colour, "*Break*" in the report's.
  const breakRow = scenario.rows.find((r) => r.row === 7);
  assert.equal(waiting.rows[6], breakRow.text);
  const colours = breakRow.text.split('').map((_, i) => foreground(cellAt(waiting, 7, i + 1)));
  const promptAndText = `c ? ${typed}`.length;
  assert.deepEqual(colours, colours.map((_, i) => (i < promptAndText ? breakRow.colour : reportColour)));
  await endByKey(page, scenario.rows.map((r) => (r.row === 7 ? {...r, colour: -1} : r)));
  await page.close();
});
