// Served over http(s), the page has a service worker keep its files (service_worker.js), so
// that it installs as an app and runs offline. Opened from the file system it has none. The
// worker is registered once the page has loaded, so that its copying does not delay the
// first prompt.
'use strict';

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service_worker.js').catch((error) => {
      console.warn(`The page will not run offline: ${error.message}`);
    });
  });
}
