// The program's key translation as the page calls it: a key by its code and name, a
// character as text, and which keys stay the browser's. keys.js sends the page's keys
// through these.
'use strict';

// The modifiers as the program's key translation takes them.
function modifierBits(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
    (event.getModifierState('AltGraph') ? 8 : 0);
}
// The key translation, called directly: ccall would hand back a promise while the
// program waits. `code` and `key` go on the program's stack for the call.
function translateKey(program, code, key, typed, modifiers) {
  const stack = program.stackSave();
  try {
    return program._plaxen_key_down(program.allocateUTF8OnStack(code),
      program.allocateUTF8OnStack(key), typed, modifiers) !== 0;
  } finally {
    program.stackRestore(stack);
  }
}
// Keys that stay the browser's: those typed while a button has the focus (Tab and Enter
// work the page's buttons), those with the Meta key (Command, Windows), the paste keys
// of terminals, Shift-Insert and Ctrl-Shift-V (Insert and Ctrl-V alone give the program
// the same codes), and the function keys without Shift, Ctrl or Alt, which the program
// ignores: F5 reloads, F6 goes to the address bar, F11 is full screen and F12 the
// browser's tools.
function isBrowsersKey(event) {
  if (event.target instanceof HTMLButtonElement || event.metaKey) return true;
  if (event.shiftKey && event.code === 'Insert') return true;
  if (event.shiftKey && event.ctrlKey && !event.altKey && event.code === 'KeyV') return true;
  return /^F([1-9]|1[0-2])$/.test(event.code) && !event.shiftKey && !event.ctrlKey &&
    !event.altKey;
}
// A character as text: as itself, or where code page 437 lacks it but has its
// compatibility form (NFKC: full-width digits and letters, say), as that form. True when
// the program takes it.
function enterCharacter(program, character, pasted) {
  const enter = (c) => program._plaxen_text(c.codePointAt(0), pasted ? 1 : 0) !== 0;
  if (enter(character)) return true;
  const form = character.normalize('NFKC');
  return form !== character && [...form].every(enter);
}
