// The run's life: each run a new instance of the program (plaxen.js, with the WebAssembly
// that program.js compiled), so that each starts as the first did; what the program's
// display asks of the page; its wait for a key; and after the end the last frame kept, with
// a button to run it again.
'use strict';

function createRuns(painter, screenText, bell, runAgain, wasm) {
  let program = null;  // the instance of the run in progress, once it has started
  let finished = false;
  let keyWaiter = null;
  let becomeReady;
  const ready = new Promise((resolve) => { becomeReady = resolve; });

  // Run again after the end. A key that comes less than half a second after it, or one
  // held from before it (its auto-repeat), does not press the button: the result stays
  // until the user asks for a new run.
  const settleMs = 500;
  let endedAt = -Infinity;
  runAgain.addEventListener('keydown', (event) => {
    if (event.repeat || event.timeStamp - endedAt < settleMs) event.preventDefault();
  });
  function offerRunAgain() {
    endedAt = performance.now();
    runAgain.hidden = false;
    runAgain.focus();
  }

  // What the program's display asks of the page (Module.host).
  const host = {
    clear: painter.clear,
    rows: painter.showRows,
    cursor: painter.placeCursor,
    // The end of the run: the last frame stays, the cursor at its place in the shape the
    // page had at start. Run again takes the focus, so that Enter or Space starts it.
    end(row, column) {
      painter.placeCursor(row, column, false, true);
      finished = true;
      program = null;
      screenText.updateMirror();
      offerRunAgain();
    },
    bell: bell.ring,
    say: screenText.say,
    keyWanted() {
      screenText.updateMirror();
      becomeReady();
      return new Promise((resolve) => { keyWaiter = resolve; });
    },
  };

  // The object passed in is the instance's `Module`: the program's calls reach `host`
  // through it, and the page reaches the program's exports through it.
  function start() {
    finished = false;
    runAgain.hidden = true;
    keyWaiter = null;
    screenText.clearLog();
    const module = {
      host,
      instantiateWasm: wasm.instantiate,
      // emscripten ends main by throwing an ExitStatus, also when main only pauses for its
      // first key: it needs no throw here (a millisecond and more before the first prompt).
      // Any other error still goes on.
      quit(status, error) {
        if (error?.name !== 'ExitStatus') throw error;
      },
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onRuntimeInitialized() {
        program = module;
        screenText.learnGlyphs(module._plaxen_glyph);
      },
      // A run that fails (the message is on the console) takes no more keys and can be
      // started again.
      onAbort() {
        program = null;
        offerRunAgain();
      },
    };
    createPlaxen(module);
  }

  return {
    start,
    ready,  // resolved when the first run first waits for a key
    // The program of the run in progress, or null.
    program: () => program,
    // A key the program took ends its wait.
    keyTaken() {
      if (keyWaiter === null) return;
      const resolve = keyWaiter;
      keyWaiter = null;
      resolve();
    },
    waiting: () => keyWaiter !== null,
    finished: () => finished,
  };
}
