// Served over http(s), the page has a service worker keep its files (service_worker.js), so
// that it installs as an app and runs offline. Opened from the file system it has neither
// the worker nor its manifest, which a page there may not load (the browser would log an
// error for it). The worker is registered once the page has loaded, so that its copying
// does not delay the first prompt.
'use strict';

if (location.protocol !== 'file:') {
  const manifest = document.head.appendChild(document.createElement('link'));
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service_worker.js').catch((error) => {
        console.warn(`The page will not run offline: ${error.message}`);
      });
    });
  }
}
