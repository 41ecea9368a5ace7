// Loopback HTTPS server for the updater's tests. Usage: node https_server.mjs CERT KEY ROOT.
// Prints the port it listens on (127.0.0.1), then serves:
//   /files/NAME       ROOT/NAME with its length
//   /chunked/NAME     ROOT/NAME without a length
//   /status/CODE      an empty answer with that status
//   /redirect?to=URL  302 to URL
//   /stall            headers and nothing more
//   /stall-body/NAME  headers with the length of ROOT/NAME, half the bytes, then nothing
// It exits when its standard input closes, so it never outlives the test.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { join } from 'node:path';

const [cert, key, root] = process.argv.slice(2);
const file = (name) => readFileSync(join(root, name.replace(/[/\\]/g, '')));
const stalled = new Set();

const server = createServer({ cert: readFileSync(cert), key: readFileSync(key) }, (request, response) => {
  const url = new URL(request.url, 'https://127.0.0.1');
  const [, kind, rest = ''] = url.pathname.split('/');
  try {
    if (kind === 'files') {
      const body = file(rest);
      response.writeHead(200, { 'content-length': body.length });
      response.end(body);
    } else if (kind === 'chunked') {
      const body = file(rest);
      response.writeHead(200, { 'transfer-encoding': 'chunked' });
      response.write(body.subarray(0, body.length >> 1));
      response.end(body.subarray(body.length >> 1));
    } else if (kind === 'status') {
      response.writeHead(Number(rest));
      response.end();
    } else if (kind === 'redirect') {
      response.writeHead(302, { location: url.searchParams.get('to') });
      response.end();
    } else if (kind === 'stall') {
      stalled.add(response);
      response.flushHeaders();
    } else if (kind === 'stall-body') {
      const body = file(rest);
      stalled.add(response);
      response.writeHead(200, { 'content-length': body.length });
      response.write(body.subarray(0, body.length >> 1));
    } else {
      response.writeHead(404);
      response.end();
    }
  } catch {
    response.writeHead(500);
    response.end();
  }
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
