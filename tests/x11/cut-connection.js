'use strict';
// An X connection that breaks: listens on a TCP display of its own and relays
// each client to the real display's socket, passing the server's setup reply
// and then AFTER_BYTES more before it closes both ends, as a server that
// dies mid-run would. Writes the display name clients should use (":N" on
// 127.0.0.1) to READY_FILE once it listens.
//   node cut-connection.js REAL_DISPLAY_NUMBER AFTER_BYTES READY_FILE
const fs = require('node:fs');
const net = require('node:net');

const [display, afterBytes, readyFile] = process.argv.slice(2);
const limit = Number(afterBytes);

const server = net.createServer((client) => {
  const upstream = net.connect(`/tmp/.X11-unix/X${display}`);
  const end = () => { client.destroy(); upstream.destroy(); };
  let received = 0;
  let header = Buffer.alloc(0);  // the setup reply's first eight bytes
  let allowed = Infinity;        // known once they have come
  upstream.on('data', (chunk) => {
    if (header.length < 8) {
      header = Buffer.concat([header, chunk]).subarray(0, 8);
      // Bytes 6-7: the reply's length after them, in 4-byte units (xcb asks
      // for the machine's byte order).
      if (header.length === 8) allowed = 8 + 4 * header.readUInt16LE(6) + limit;
    }
    const pass = chunk.subarray(0, Math.max(0, allowed - received));
    received += chunk.length;
    if (pass.length) client.write(pass);
    if (received >= allowed) end();
  });
  client.on('data', (chunk) => upstream.write(chunk));
  client.on('error', end);
  upstream.on('error', end);
  client.on('close', end);
  upstream.on('close', end);
});
server.listen(0, '127.0.0.1', () => {
  fs.writeFileSync(readyFile, `127.0.0.1:${server.address().port - 6000}\n`);
});
