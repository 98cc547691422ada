// The page: its parts made and joined, and the first run started. The browser tests define
// window.plaxenInspect before the page's scripts run (a page served to users has none): it is
// handed the parts, to read the page's state.
'use strict';

{
  const canvas = document.getElementById('screen');
  const field = document.getElementById('keys');
  const runAgain = document.getElementById('run-again');
  const painter = createPainter(canvas, plaxenFont);
  const screenText = createScreenText(painter, document.getElementById('screen-text'),
    document.getElementById('spoken'));
  const bell = createBell();
  const wasm = loadProgram(document.getElementById('notice'));
  const runs = createRuns(painter, screenText, bell, runAgain, wasm);
  const keys = attachKeys(runs, bell, field);
  attachTouchKeys(document.getElementById('touch-keys'), keys, field);
  attachCopy(screenText, document.getElementById('copy-text'), field);
  attachFullScreen(document.getElementById('full-screen'),
    document.getElementById('help-full-screen'), field);
  fitScreen(canvas, document.getElementById('page'), document.getElementById('below'));

  runAgain.addEventListener('click', () => { runs.start(); field.focus(); });
  if (typeof window.plaxenInspect === 'function') {
    window.plaxenInspect({ painter, screenText, bell, runs });
  }
  field.focus();
  painter.start();
  runs.start();
}
