// The run's life: each run a new instance of the program (plaxen.js, with the WebAssembly
// that program.js compiled), so that each starts as the first did; what the program's
// display asks of the page; its wait for a key; and after the end the last frame kept, with
// a button to run it again.
'use strict';

// Run again after the end. A key that comes less than half a second after it, or one held
// from before it (its auto-repeat), does not press the button: the result stays until the
// user asks for a new run.
function createRunAgain(button) {
  const settleMs = 500;
  let endedAt = -Infinity;
  button.addEventListener('keydown', (event) => {
    if (event.repeat || event.timeStamp - endedAt < settleMs) event.preventDefault();
  });
  return {
    offer() {
      endedAt = performance.now();
      button.hidden = false;
      button.focus();
    },
    withdraw() { button.hidden = true; },
  };
}

// The program's wait for a key, and `ready`, resolved when the first run first waits.
function createKeyWait() {
  let waiter = null;
  let becomeReady;
  const ready = new Promise((resolve) => { becomeReady = resolve; });
  return {
    ready,
    // The program waits: what it waits on ends when a key is taken.
    wanted() {
      becomeReady();
      return new Promise((resolve) => { waiter = resolve; });
    },
    taken() {
      if (waiter === null) return;
      const resolve = waiter;
      waiter = null;
      resolve();
    },
    forget() { waiter = null; },
    waiting: () => waiter !== null,
  };
}

// The instance's `Module`: the program's calls reach `host` through it, and the page
// reaches the program's exports through it. `started(module)` once it runs, `aborted()`
// when it fails.
function programModule(host, wasm, started, aborted) {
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
    onRuntimeInitialized() { started(module); },
    onAbort: aborted,
  };
  return module;
}

function createRuns(painter, screenText, bell, runAgainButton, wasm) {
  let program = null;  // the instance of the run in progress, once it has started
  let finished = false;
  const keys = createKeyWait();
  const runAgain = createRunAgain(runAgainButton);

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
      runAgain.offer();
    },
    bell: bell.ring,
    say: screenText.say,
    keyWanted() {
      screenText.updateMirror();
      return keys.wanted();
    },
  };
  function started(module) {
    program = module;
    screenText.learnGlyphs(module._plaxen_glyph);
  }
  // A run that fails (the message is on the console) takes no more keys and can be started
  // again.
  function aborted() {
    program = null;
    runAgain.offer();
  }

  return {
    start() {
      finished = false;
      runAgain.withdraw();
      keys.forget();
      screenText.clearLog();
      createPlaxen(programModule(host, wasm, started, aborted));
    },
    ready: keys.ready,  // resolved when the first run first waits for a key
    // The program of the run in progress, or null.
    program: () => program,
    // A key the program took ends its wait.
    keyTaken: keys.taken,
    waiting: keys.waiting,
    finished: () => finished,
  };
}
