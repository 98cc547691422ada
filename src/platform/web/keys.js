// The keys to the program: those of the keyboard, those a touch keyboard types into the
// hidden text field, and pasted text. Each goes through the program's key translation, which
// says whether the program takes it.
'use strict';

// A KeyboardEvent to the program, unless it is the browser's or part of a composition.
// The program takes the keys it knows; a character it does not know, nor the
// compatibility form of, is dropped, as a terminal drops it.
function keyDownToProgram(runs, bell, event) {
  bell.allowSound();
  const program = runs.program();
  if (program === null || event.isComposing || event.keyCode === 229) return;
  if (isBrowsersKey(event)) return;
  const characters = [...event.key];
  const typed = characters.length === 1 ? characters[0].codePointAt(0) : 0;
  const plain = typed !== 0 && !event.ctrlKey && !event.altKey;
  const taken = translateKey(program, event.code, event.key, typed, modifierBits(event)) ||
    (plain && enterCharacter(program, event.key, false));
  if (taken || plain) event.preventDefault();
  if (taken) runs.keyTaken();
}

function attachKeys(runs, bell, field) {
  // Text that arrives as text: from a touch keyboard or an input method (typed) or pasted
  // (glyphs). Each line end of a paste (CR LF, CR or LF) presses Enter, as a paste into a
  // terminal does, so that six pasted lines answer six prompts; any other pasted character
  // the program does not take rings. A typed one is dropped, as a key the program does not
  // know is.
  function sendText(text, pasted) {
    const program = runs.program();
    if (program === null) return;
    (pasted ? text.split(/\r\n|\r|\n/) : [text]).forEach((line, index) => {
      if (index > 0) sendKey('Enter');
      for (const character of line) {
        if (enterCharacter(program, character, pasted)) runs.keyTaken();
        else if (pasted) bell.ring();
      }
    });
  }
  // A key by its KeyboardEvent code, unmodified unless `modifiers` (the bits of
  // modifierBits) says.
  function sendKey(code, modifiers = 0) {
    const program = runs.program();
    if (program !== null && translateKey(program, code, code, 0, modifiers)) runs.keyTaken();
  }

  attachField(field, sendText, sendKey);
  // A tap or click anywhere on the page but its buttons gives the field the focus back.
  document.addEventListener('pointerdown', bell.allowSound);
  document.addEventListener('click', (event) => {
    if (!(event.target instanceof HTMLButtonElement)) field.focus();
  });

  document.addEventListener('keydown', (event) => keyDownToProgram(runs, bell, event), true);
  document.addEventListener('paste', (event) => {
    if (runs.program() === null) return;
    event.preventDefault();
    sendText(event.clipboardData.getData('text/plain'), true);
  });
  return { sendKey };
}

// A composed text arrives twice, by compositionend and by an input event, in either order
// (WebKit sends the input event after compositionend, others before it, or only
// compositionend): the first enters it, and the other of the pair, in the same task or the
// next, is dropped.
function createCompositionPairs() {
  const pairs = {
    text: null,
    entered(text) {
      pairs.text = text;
      setTimeout(pairs.forget, 0);
    },
    forget() { pairs.text = null; },
    // True for the second event of a pair, which then ends the pair.
    isRepeat(text) {
      if (pairs.text !== text) return false;
      pairs.forget();
      return true;
    },
  };
  return pairs;
}

// The hidden text field holds the focus: a tap on the page brings up a touch keyboard, and
// what that keyboard or an input method types arrives here, as input and composition
// events (a touch keyboard's key events name no key), for `sendText(text, pasted)` and
// `sendKey(code)`. The field keeps one blank, so that Backspace has something to delete and
// is reported. The blank is selected, not followed by a caret: a caret blinks, and each
// blink is a frame the browser composes while the page should sleep.
function attachField(field, sendText, sendKey) {
  const sentinel = ' ';
  function emptyField() {
    field.value = sentinel;
    field.setSelectionRange(0, 1);
  }
  const composed = createCompositionPairs();
  let composing = false;
  field.addEventListener('compositionstart', () => {
    composing = true;
    composed.forget();
  });
  field.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (event.inputType === 'deleteContentBackward') sendKey('Backspace');
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      sendKey('Enter');
    } else if (event.data && !composed.isRepeat(event.data)) {
      sendText(event.data, false);
      if (composing) composed.entered(event.data);
    }
    emptyField();
  });
  field.addEventListener('compositionend', (event) => {
    composing = false;
    if (event.data && !composed.isRepeat(event.data)) {
      sendText(event.data, false);
      composed.entered(event.data);
    }
    emptyField();
  });
  emptyField();
}
