// The touch keys: the keys a touch keyboard lacks, shown on a touch screen (page.css), each
// pressed through the same key translation as the keyboard's. A press leaves the focus on
// the screen's text field, so that a touch keyboard that is up stays up.
'use strict';

function attachTouchKeys(bar, keys, field) {
  const ctrl = 2;  // the modifier bit of Ctrl
  bar.addEventListener('mousedown', (event) => event.preventDefault());
  bar.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-code]');
    if (button === null) return;
    keys.sendKey(button.dataset.code, 'ctrl' in button.dataset ? ctrl : 0);
    field.focus();
  });
}
