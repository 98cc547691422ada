// A folder served by the browser tests' server in a process of its own, so that the
// figures' process, busy driving the browser, never delays a response:
//   node tests/bench/serve.mjs FOLDER   prints the URL; serves until its input is closed
import {serve} from '../e2e/web/harness.mjs';

const server = await serve(process.argv[2]);
console.log(server.url);
process.stdin.on('end', async () => {
  await server.close();
  process.exit(0);
});
process.stdin.resume();
