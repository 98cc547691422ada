// Copying the screen: a copy with nothing of the page selected, or the "Copy text" button,
// puts the screen's visible text on the clipboard. The button then says "Copied" for a
// moment, so that a click that changes nothing on the screen is seen to have worked.
'use strict';

function attachCopy(screenText, button, field) {
  document.addEventListener('copy', (event) => {
    if (String(document.getSelection()) !== '') return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', screenText.plainText());
  });
  const label = button.textContent;
  const saidMs = 1500;
  let restore = null;
  function copied() {
    button.textContent = 'Copied';
    clearTimeout(restore);
    restore = setTimeout(() => { button.textContent = label; }, saidMs);
  }
  // Where the clipboard API is refused (some browsers, on a page opened from the file
  // system), the button copies through the copy command and the handler above.
  button.addEventListener('click', () => {
    const text = screenText.plainText();
    field.focus();
    const viaCommand = () => { if (document.execCommand('copy')) copied(); };
    if (navigator.clipboard) navigator.clipboard.writeText(text).then(copied, viaCommand);
    else viaCommand();
  });
}
