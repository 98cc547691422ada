// The screen's text: each cell's glyph as its Unicode character, row by row, for copying
// and for reading on demand from an element mirrored right after the screen; and the lines
// the program tells a screen reader (its narrator), each once, in a log that is read out as
// lines are added to it.
'use strict';

// Trailing blanks: white space and U+2007, the character of the blank glyph of code 0.
const screenBlanks = /[\s\u2007]+$/u;

// The texts of the painter's rows, `glyphText[code]` the character of each code; `seen`:
// only what can be seen, a glyph drawn in its cell's background colour as a blank.
function screenRowTexts({ columns, rows, frame }, glyphText, seen) {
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

// The rows as text in `mirror`, for screen readers to read when they choose (not read out
// by itself): `update(texts)` changes only the rows that changed.
function createMirror(mirror, rows) {
  const mirrorRows = [];
  for (let row = 0; row < rows; row++) {
    mirrorRows.push(mirror.appendChild(document.createElement('div')));
  }
  return {
    update(texts) {
      texts.forEach((text, row) => {
        const shown = text.replace(screenBlanks, '');
        if (mirrorRows[row].textContent !== shown) mirrorRows[row].textContent = shown;
      });
    },
  };
}

function createScreenText(painter, mirror, log) {
  let glyphText = null;  // the character of each code, from the program once it starts
  const rowTexts = (seen = false) => screenRowTexts(painter, glyphText, seen);
  const mirrored = createMirror(mirror, painter.rows);

  return {
    // `glyph(code)`: the Unicode character of the glyph of `code`.
    learnGlyphs(glyph) {
      glyphText ??= Array.from({ length: 256 }, (_, code) => String.fromCodePoint(glyph(code)));
    },
    rowTexts,
    // What a copy of the screen holds: the visible text, without trailing blanks.
    plainText() {
      return rowTexts(true).map((text) => text.replace(screenBlanks, '')).join('\n')
        .replace(/\n+$/, '\n');
    },
    // A line the program tells: it is read out once, when it is added.
    say(text) {
      log.appendChild(document.createElement('div')).textContent = text;
    },
    // A new run's lines start a new log.
    clearLog() {
      log.replaceChildren();
    },
    // Brought up to date whenever the program waits for a key, and at the end.
    updateMirror() {
      mirrored.update(rowTexts(true));
    },
  };
}
