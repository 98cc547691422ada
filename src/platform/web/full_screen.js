// The "Full screen" button: the page in full screen, and where the browser offers it the
// keyboard locked there, so that the keys a browser keeps for its windows and tabs (Ctrl-T,
// Ctrl-N, Ctrl-W) and Esc reach the program too; held down, Esc leaves full screen. Without
// full screen in the browser (a phone's, say) the button is not shown. `help` is the part of
// the line under the screen that says so: it goes where the browser cannot lock the keys.
'use strict';

function attachFullScreen(button, help, field) {
  help.hidden = !document.fullscreenEnabled || !navigator.keyboard?.lock;
  if (!document.fullscreenEnabled) {
    button.hidden = true;
    return;
  }
  button.addEventListener('click', async () => {
    if (document.fullscreenElement !== null) {
      await document.exitFullscreen();
      return;
    }
    try {
      await document.documentElement.requestFullscreen();
      if (navigator.keyboard?.lock) await navigator.keyboard.lock();
    } catch (error) {
      console.error(`full screen: ${error.message}`);
    }
    field.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    const on = document.fullscreenElement !== null;
    button.textContent = on ? 'Leave full screen' : 'Full screen';
    if (!on && navigator.keyboard?.unlock) navigator.keyboard.unlock();
  });
}
