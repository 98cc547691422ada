// The bell: a short tone, once the first key press or tap has let the page make sounds.
'use strict';

function createBell() {
  let audio = null;
  let rung = 0;
  return {
    // Called on each key press and tap: a page may start its sound only from one.
    allowSound() {
      if (audio === null && window.AudioContext) audio = new AudioContext();
      if (audio !== null && audio.state === 'suspended') audio.resume();
    },
    ring() {
      rung++;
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
    },
    // How often it has rung since the page opened, sound or not.
    rung: () => rung,
  };
}
