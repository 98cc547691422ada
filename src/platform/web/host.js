// The page's host of the program (plaxen.js): paints the frames the program shows on the
// canvas, cell by cell in the 9x16 cells of a colour text display with the font of
// font.js; hands it the keys of the keyboard, of a touch keyboard and of pasted text;
// rings the bell; mirrors the screen's rows as text for screen readers and for copying;
// and after the end of a run keeps the last frame and offers to run it again. It also
// exposes window.plaxenTest, the state the browser tests read.
'use strict';

// A block, not a function: what the host declares stays out of the page's global scope.
{
  const columns = 80;
  const rows = 25;
  const cellWidth = 9;
  const cellHeight = 16;
  const width = columns * cellWidth;
  const height = rows * cellHeight;

  // The 16 colours of the PC's text modes, as 0xRRGGBB.
  const palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  // The display's blink at 70 frames a second: blinking characters show for 16 frames and
  // hide for 16, the cursor for 8 and 8.
  const textBlinkMs = (16 * 1000) / 70;
  const cursorBlinkMs = (8 * 1000) / 70;
  // The first scan line of the cursor: the bottom one for the underline, the lower half
  // (rows 8 to 15) for the half block; 16 is no cursor.
  const underlineTop = cellHeight - 1;
  const halfBlockTop = cellHeight / 2;
  const noCursor = cellHeight;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(width, height);
  const pixels = new Uint32Array(image.data.buffer);
  const colours = palette.map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) |
    (rgb >> 16)) >>> 0);
  const glyphs = new Uint8Array(256 * cellHeight);
  plaxenFont.forEach((hex, code) => {
    for (let row = 0; row < cellHeight; row++) {
      glyphs[code * cellHeight + row] = parseInt(hex.substr(row * 2, 2), 16);
    }
  });

  // What the program showed last, and what each cell of the canvas shows.
  const frame = new Uint8Array(columns * rows * 2);
  for (let i = 0; i < frame.length; i += 2) frame[i] = 32, frame[i + 1] = 7;
  const cursor = { row: 1, column: 1, halfBlock: false, visible: false };
  let cursorSince = 0;  // when the cursor last moved: its blink starts over, shown
  const painted = new Int32Array(columns * rows).fill(-1);

  // One cell: its glyph (or, in the hidden phase of its blink, none) in its colours, and
  // from scan line `cursorTop` down the cursor, in the cell's foreground colour.
  function paintCell(index, code, attribute, glyphShown, cursorTop) {
    const foreground = colours[attribute & 15];
    const background = colours[(attribute >> 4) & 7];
    const x0 = (index % columns) * cellWidth;
    const y0 = Math.floor(index / columns) * cellHeight;
    // Codes C0-DF (the line drawing characters) continue their eighth column into the
    // ninth; the others leave it blank.
    const ninth = code >= 0xc0 && code <= 0xdf;
    for (let y = 0; y < cellHeight; y++) {
      let at = (y0 + y) * width + x0;
      if (y >= cursorTop) {
        pixels.fill(foreground, at, at + cellWidth);
        continue;
      }
      const bits = glyphShown ? glyphs[code * cellHeight + y] : 0;
      for (let bit = 7; bit >= 0; bit--) pixels[at++] = (bits >> bit) & 1 ? foreground : background;
      pixels[at] = ninth && bits & 1 ? foreground : background;
    }
  }

  // One animation frame: every cell whose glyph, colours, blink phase or cursor changed.
  function paint(time) {
    const textShown = Math.floor(time / textBlinkMs) % 2 === 0;
    const cursorShown = Math.floor((time - cursorSince) / cursorBlinkMs) % 2 === 0;
    const cursorIndex = (cursor.row - 1) * columns + cursor.column - 1;
    let first = -1;
    let last = -1;
    for (let index = 0; index < columns * rows; index++) {
      const code = frame[index * 2];
      const attribute = frame[index * 2 + 1];
      let cursorTop = noCursor;
      if (index === cursorIndex && cursor.visible && cursorShown) {
        cursorTop = cursor.halfBlock ? halfBlockTop : underlineTop;
      }
      const glyphShown = textShown || (attribute & 0x80) === 0;
      const state = code | (attribute << 8) | (cursorTop << 16) | (glyphShown ? 1 << 21 : 0);
      if (painted[index] === state) continue;
      painted[index] = state;
      paintCell(index, code, attribute, glyphShown, cursorTop);
      if (first < 0) first = index;
      last = index;
    }
    if (first >= 0) {
      const top = Math.floor(first / columns) * cellHeight;
      const bottom = (Math.floor(last / columns) + 1) * cellHeight;
      context.putImageData(image, 0, 0, 0, top, width, bottom - top);
    }
    requestAnimationFrame(paint);
  }

  // The canvas at the largest whole number of device pixels per pixel that fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('page');
    const spareWidth = Math.max(room.clientWidth, 1) * ratio;
    const spareHeight = Math.max(window.innerHeight - 48, 1) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(spareWidth / width, spareHeight / height)));
    canvas.style.width = `${(width * scale) / ratio}px`;
    canvas.style.height = `${(height * scale) / ratio}px`;
  }

  // The screen's text, row by row, each cell's glyph as its Unicode character; `seen`:
  // only what can be seen, a glyph drawn in its cell's background colour as a blank.
  let glyphText = null;
  function rowTexts(seen = false) {
    const texts = [];
    for (let row = 0; row < rows; row++) {
      let text = '';
      for (let index = row * columns; index < (row + 1) * columns; index++) {
        const attribute = frame[index * 2 + 1];
        const hidden = seen && (attribute & 15) === ((attribute >> 4) & 7);
        text += hidden ? ' ' : glyphText[frame[index * 2]];
      }
      texts.push(text);
    }
    return texts;
  }
  const blanks = /[\s\u2007]+$/u;
  function plainText() {
    return rowTexts(true).map((text) => text.replace(blanks, '')).join('\n')
      .replace(/\n+$/, '\n');
  }

  // The rows as text for screen readers, brought up to date whenever the program waits
  // for a key (and at the end), so that a prompt, a message or the result is read once.
  const mirror = document.getElementById('screen-text');
  const mirrorRows = [];
  for (let row = 0; row < rows; row++) {
    mirrorRows.push(mirror.appendChild(document.createElement('div')));
  }
  function updateMirror() {
    rowTexts(true).forEach((text, row) => {
      const shown = text.replace(blanks, '');
      if (mirrorRows[row].textContent !== shown) mirrorRows[row].textContent = shown;
    });
  }

  // The bell: a short tone, once the first key press has let the page make sounds.
  let audio = null;
  let bells = 0;
  function allowSound() {
    if (audio === null && window.AudioContext) audio = new AudioContext();
    if (audio !== null && audio.state === 'suspended') audio.resume();
  }
  function bell() {
    bells++;
    if (audio === null || audio.state !== 'running') return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 800;
    gain.gain.setValueAtTime(0.06, audio.currentTime);
    gain.gain.linearRampToValueAtTime(0, audio.currentTime + 0.15);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + 0.15);
  }

  // The program of the run in progress, and its wait for a key.
  let program = null;
  let finished = false;
  let keyWaiter = null;
  let becomeReady;
  const ready = new Promise((resolve) => { becomeReady = resolve; });
  const runAgain = document.getElementById('run-again');

  // What the program's display asks of the page.
  const host = {
    clear() {
      for (let i = 0; i < frame.length; i += 2) frame[i] = 32, frame[i + 1] = 7;
    },
    rows(cells, first) {
      frame.set(cells, (first - 1) * columns * 2);
    },
    cursor(row, column, halfBlock, visible) {
      if (row !== cursor.row || column !== cursor.column || halfBlock !== cursor.halfBlock) {
        cursorSince = performance.now();
      }
      Object.assign(cursor, { row, column, halfBlock, visible });
    },
    // The end of the run: the last frame stays, the cursor at its place in the shape the
    // page had at start. Run again takes the focus, so that Enter or Space starts it.
    end(row, column) {
      host.cursor(row, column, false, true);
      finished = true;
      program = null;
      updateMirror();
      offerRunAgain();
    },
    bell,
    keyWanted() {
      updateMirror();
      becomeReady();
      return new Promise((resolve) => { keyWaiter = resolve; });
    },
  };

  function keyTaken() {
    if (keyWaiter === null) return;
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve();
  }

  // The modifiers as the program's key translation takes them.
  function modifierBits(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.getModifierState('AltGraph') ? 8 : 0);
  }
  // The program's key translation, called directly: ccall would hand back a promise
  // while the program waits. `code` and `key` go on the program's stack for the call.
  function translateKey(code, key, typed, modifiers) {
    const stack = program.stackSave();
    try {
      const codeText = program.stackAlloc(64);
      const keyText = program.stackAlloc(64);
      program.stringToUTF8(code, codeText, 64);
      program.stringToUTF8(key, keyText, 64);
      return program._plaxen_key_down(codeText, keyText, typed, modifiers) !== 0;
    } finally {
      program.stackRestore(stack);
    }
  }
  // A KeyboardEvent to the program. Keys with the Meta (Command, Windows) key stay the
  // browser's, and so does Shift-Insert, which pastes (Insert alone gives the program the
  // same key). The rest the program takes when it knows them; a character it does not know
  // is dropped, as a terminal drops it.
  function keyDown(event) {
    allowSound();
    if (program === null || event.metaKey || event.isComposing || event.keyCode === 229) return;
    if (event.shiftKey && event.code === 'Insert') return;
    const characters = [...event.key];
    const typed = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    const taken = translateKey(event.code, event.key, typed, modifierBits(event));
    if (taken || (typed !== 0 && !event.ctrlKey && !event.altKey)) event.preventDefault();
    if (taken) keyTaken();
  }

  // Text that arrives as text: from a touch keyboard (typed) or pasted (glyphs). A line
  // end in pasted text is dropped, so that a paste never ends the line; any other pasted
  // character without a glyph rings. A typed one is dropped, as a key the program does not
  // know is.
  function sendText(text, pasted) {
    if (program === null) return;
    for (const character of text) {
      if (pasted && (character === '\n' || character === '\r')) continue;
      if (program._plaxen_text(character.codePointAt(0), pasted ? 1 : 0)) keyTaken();
      else if (pasted) bell();
    }
  }
  function sendKey(code) {
    if (program !== null && translateKey(code, code, 0, 0)) keyTaken();
  }

  // The hidden text field holds the focus: a tap on the page brings up a touch
  // keyboard, and what that keyboard types arrives here, as input events (its key events
  // name no key). The field keeps one blank, so that Backspace has something to delete
  // and is reported; a word a keyboard composes arrives when it is complete.
  const field = document.getElementById('keys');
  const sentinel = ' ';
  function emptyField() {
    field.value = sentinel;
    field.setSelectionRange(1, 1);
  }
  field.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (event.inputType === 'deleteContentBackward') sendKey('Backspace');
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      sendKey('Enter');
    } else if (event.data) sendText(event.data, false);
    emptyField();
  });
  field.addEventListener('compositionend', (event) => {
    if (event.data) sendText(event.data, false);
    emptyField();
  });
  // A tap or click anywhere on the page but its buttons gives the field the focus back.
  document.addEventListener('pointerdown', allowSound);
  document.addEventListener('click', (event) => {
    if (!(event.target instanceof HTMLButtonElement)) field.focus();
  });
  emptyField();

  document.addEventListener('keydown', keyDown, true);
  document.addEventListener('paste', (event) => {
    if (program === null) return;
    event.preventDefault();
    sendText(event.clipboardData.getData('text/plain'), true);
  });
  // Copying with nothing of the page selected copies the screen's text.
  document.addEventListener('copy', (event) => {
    if (String(document.getSelection()) !== '') return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', plainText());
  });
  // The button copies it too; where the clipboard API is refused (some browsers, on a
  // page opened from the file system), through the copy command and the handler above.
  document.getElementById('copy-text').addEventListener('click', () => {
    const text = plainText();
    field.focus();
    const viaCommand = () => document.execCommand('copy');
    if (navigator.clipboard) navigator.clipboard.writeText(text).catch(viaCommand);
    else viaCommand();
  });

  function offerRunAgain() {
    runAgain.hidden = false;
    runAgain.focus();
  }

  // A run: a new instance of the program, so that each starts as the first did. The
  // object passed in is the instance's `Module`: the program's calls reach `host` through
  // it, and the host reaches the program's exports through it.
  function start() {
    finished = false;
    runAgain.hidden = true;
    keyWaiter = null;
    const module = {
      host,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onRuntimeInitialized() {
        program = module;
        glyphText ??= Array.from({ length: 256 }, (_, code) =>
          String.fromCodePoint(module._plaxen_glyph(code)));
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

  runAgain.addEventListener('click', () => { start(); field.focus(); });
  window.addEventListener('resize', fit);
  fit();
  field.focus();
  requestAnimationFrame(paint);
  start();

  window.plaxenTest = {
    ready,
    screen() {
      const cells = [];
      for (let i = 0; i < frame.length; i += 2) cells.push({ code: frame[i], attribute: frame[i + 1] });
      return {
        cells,
        cursor: {
          row: cursor.row,
          column: cursor.column,
          shape: cursor.halfBlock ? 'half_block' : 'underline',
          visible: cursor.visible,
        },
      };
    },
    rows: () => rowTexts(),
    waiting: () => keyWaiter !== null,
    finished: () => finished,
    bells: () => bells,
  };
}
