// The program's WebAssembly, compiled once for every run of the page. Served over http(s) it
// is plaxen.wasm, compiled while it streams in; opened from the file system, where a page
// may fetch no file but a script, it is the copy that plaxen_wasm.js holds. The notice
// under the screen, which says that the page needs scripts and WebAssembly, goes once this
// script runs, and comes back with the reason when the WebAssembly cannot start.
'use strict';

// A server that sends plaxen.wasm without its type (application/wasm) defeats the streaming
// compile; the whole file then compiles once it is in.
function compileStreaming(url) {
  return WebAssembly.compileStreaming(fetch(url)).catch((error) => {
    if (!(error instanceof TypeError)) throw error;
    return fetch(url).then((response) => {
      if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
  });
}

// The compile starts as this, the page's first script, runs: while the other scripts load.
const plaxenCompiled = (() => {
  const fromFile = () => new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'plaxen_wasm.js';
    script.onload = () => {
      const text = atob(plaxenWasmBase64);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      resolve(WebAssembly.compile(bytes));
    };
    script.onerror = () => reject(new Error('plaxen_wasm.js did not load'));
    document.head.append(script);
  });
  return location.protocol === 'file:' ? fromFile() : compileStreaming('plaxen.wasm');
})();
// A failure is shown under the screen by loadProgram, which host.js calls only after the
// compile may have failed: handled here, so that the browser does not also report it as an
// uncaught error.
plaxenCompiled.catch(() => {});

function loadProgram(notice) {
  notice.hidden = true;
  function failed(error) {
    notice.textContent = 'The browser did not start the program\'s WebAssembly ' +
      `(${error.message}). A site that serves this page must allow scripts and ` +
      'WebAssembly from itself: Content-Security-Policy: script-src \'self\' \'wasm-unsafe-eval\'.';
    notice.style.animation = 'none';
    notice.hidden = false;
  }
  plaxenCompiled.catch(failed);

  return {
    // The module's instantiateWasm: an instance of the compiled WebAssembly for one run.
    instantiate(imports, receive) {
      plaxenCompiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), failed);
      return {};
    },
  };
}
