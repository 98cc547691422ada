// Copying the screen: a copy with nothing of the page selected, or the "Copy text" button,
// puts the screen's visible text on the clipboard.
'use strict';

function attachCopy(screenText, button, field) {
  document.addEventListener('copy', (event) => {
    if (String(document.getSelection()) !== '') return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', screenText.plainText());
  });
  // Where the clipboard API is refused (some browsers, on a page opened from the file
  // system), the button copies through the copy command and the handler above.
  button.addEventListener('click', () => {
    const text = screenText.plainText();
    field.focus();
    const viaCommand = () => document.execCommand('copy');
    if (navigator.clipboard) navigator.clipboard.writeText(text).catch(viaCommand);
    else viaCommand();
  });
}
