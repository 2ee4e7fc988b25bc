/**
 * A release host for the update tests: a certificate authority made for the test with openssl, a server
 * certificate for 127.0.0.1 signed by it, and an HTTPS server on a loopback port serving whatever the
 * test puts into its routes (the manifest at /mossle/latest.json and the packages).
 */
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:https';
import { join } from 'node:path';

export interface Route {
  status: number;
  body: Buffer | string;
  /** Closes the connection instead of answering. */
  hangUp?: boolean;
  /** Sends the body this many bytes at a time, one piece per `intervalMs` (a server that trickles). */
  trickle?: { bytes: number; intervalMs: number };
}

export interface ReleaseServer {
  /** https://127.0.0.1:PORT */
  readonly origin: string;
  readonly endpoint: string;
  /** The authority's certificate (PEM file) the test build is told to trust. */
  readonly caFile: string;
  readonly routes: Map<string, Route>;
  /** Paths requested so far, in order. */
  readonly requests: string[];
  close(): Promise<void>;
}

function openssl(args: string[], cwd: string): void {
  execFileSync('openssl', args, { cwd, stdio: 'ignore' });
}

/** Makes the test authority and the server's certificate in `folder`. */
export function makeTestCertificates(folder: string): { caFile: string; key: Buffer; cert: Buffer } {
  openssl(['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2',
    '-subj', '/CN=Mossle update test authority', '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign,cRLSign'], folder);
  openssl(['req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1'], folder);
  writeFileSync(join(folder, 'server.ext'), 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n');
  openssl(['x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'server.pem',
    '-days', '2', '-extfile', 'server.ext'], folder);
  return { caFile: join(folder, 'ca.pem'), key: readFileSync(join(folder, 'server.key')), cert: readFileSync(join(folder, 'server.pem')) };
}

export async function startReleaseServer(folder: string): Promise<ReleaseServer> {
  const { caFile, key, cert } = makeTestCertificates(folder);
  const routes = new Map<string, Route>();
  const requests: string[] = [];
  const server: Server = createServer({ key, cert }, (request, response) => {
    const path = (request.url ?? '/').split('?')[0];
    requests.push(path);
    const route = routes.get(path);
    if (!route) {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
      return;
    }
    if (route.hangUp) {
      request.socket.destroy();
      return;
    }
    const body = typeof route.body === 'string' ? Buffer.from(route.body) : route.body;
    response.writeHead(route.status, { 'content-length': body.length, 'content-type': 'application/octet-stream' });
    // In pieces with a short pause between them, as over a real network: the download then reports
    // its progress in several steps instead of one read of the whole package.
    const pieceBytes = route.trickle?.bytes ?? 64 * 1024;
    const pauseMs = route.trickle?.intervalMs ?? 15;
    let offset = 0;
    let timer: NodeJS.Timeout | undefined;
    response.on('close', () => clearTimeout(timer)); // the client gave up: nothing more to send
    const next = () => {
      if (response.destroyed) return;
      if (offset >= body.length) return void response.end();
      const piece = body.subarray(offset, offset + pieceBytes);
      offset += piece.length;
      response.write(piece, () => (timer = setTimeout(next, pauseMs)));
    };
    next();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = (server.address() as { port: number }).port;
  const origin = `https://127.0.0.1:${port}`;
  return {
    origin,
    endpoint: `${origin}/mossle/latest.json`,
    caFile,
    routes,
    requests,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
