// The blink of blinking characters and of the cursor, and its one timer. The display blinks
// at 70 frames a second: blinking characters show for 16 frames and hide for 16, the cursor
// for 8 and 8, its blink starting over, shown, where it moves. A few seconds after the
// program's last frame, or at once with reduced motion, what blinks is shown steady, so
// that a page left waiting does no work (each blink edge is a frame the browser composes).
'use strict';

// `edge()` is called at each edge of a blink that can be seen, when the page is shown again
// and when the motion setting changes.
function createBlinkClock(edge) {
  const textBlinkMs = (16 * 1000) / 70;
  const cursorBlinkMs = (8 * 1000) / 70;
  const blinkRestMs = 5000;
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  let cursorSince = 0;  // when the cursor last moved
  let restsAt = 0;  // when the blink comes to rest: a while after the last frame
  let timer = null;

  // Whether things blink now: not with reduced motion, nor once the blink has come to rest.
  const blinking = (now) => !reducedMotion.matches && now < restsAt;

  return {
    // A frame of the program: the blink starts again.
    frameShown() { restsAt = performance.now() + blinkRestMs; },
    cursorMoved() { cursorSince = performance.now(); },
    // Which phases show at `now`: blinking glyphs (`text`) and the cursor (`cursor`).
    phases(now) {
      const steady = !blinking(now);
      return {
        text: steady || Math.floor(now / textBlinkMs) % 2 === 0,
        cursor: steady || Math.floor((now - cursorSince) / cursorBlinkMs) % 2 === 0,
      };
    },
    // The next edge on the one timer: the cursor's when `cursorVisible`, the glyphs' when
    // `glyphsBlink`, or the moment the blink comes to rest. No timer when nothing blinks,
    // nor while the page is hidden.
    await(now, cursorVisible, glyphsBlink) {
      clearTimeout(timer);
      timer = null;
      if (!blinking(now) || document.hidden) return;
      let next = restsAt;
      if (cursorVisible) {
        next = cursorSince + (Math.floor((now - cursorSince) / cursorBlinkMs) + 1) * cursorBlinkMs;
      }
      if (glyphsBlink) next = Math.min(next, (Math.floor(now / textBlinkMs) + 1) * textBlinkMs);
      timer = setTimeout(() => {
        timer = null;
        edge();
      }, Math.ceil(next - now));
    },
    // From now on a page hidden stops the timer, and a page shown again or a change of the
    // motion setting looks at every blink again.
    watch() {
      document.addEventListener('visibilitychange', () => {
        if (!document.hidden) return edge();
        clearTimeout(timer);
        timer = null;
      });
      reducedMotion.addEventListener('change', edge);
    },
  };
}
