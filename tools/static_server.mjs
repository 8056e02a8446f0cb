// Serves one folder's files on 127.0.0.1, read-only, for the web page: the tests and the benchmark
// import serveFolder; `node tools/static_server.mjs FOLDER [PORT]` serves until stopped, on an
// OS-chosen port unless one is given, and prints the address. No request ends it, however it is
// made: each gets an answer and the next is served as before.
import { STATUS_CODES, createServer } from 'node:http';
import { constants, statSync } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { extname, join, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
};

// On every answer: a browser takes the type given and guesses none.
const always = { 'X-Content-Type-Options': 'nosniff' };
const allowed = { Allow: 'GET, HEAD' };
const nothing = Buffer.alloc(0);

// A Host field as HTTP's grammar has it: an IP literal in brackets or a registered name, then an
// optional port. Any other is a malformed request; a well-formed one naming another server is
// misdirected.
const hostField = /^(?:\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9\-._~!$&'()*+,;=%]*)(?::[0-9]*)?$/;

// What node's own answer to an unreadable request would be for these; 400 for any other.
const clientErrors = { HPE_HEADER_OVERFLOW: 431, HPE_CHUNK_EXTENSIONS_OVERFLOW: 413, ERR_HTTP_REQUEST_TIMEOUT: 408 };

// An answer written on the socket itself, for the requests the HTTP layer hands over as none.
function bareAnswer(status, headers = {}) {
    const fields = { ...always, ...headers, 'Content-Length': 0, Connection: 'close' };
    const lines = Object.entries(fields).map(([name, value]) => `${name}: ${value}\r\n`).join('');
    return `HTTP/1.1 ${status} ${STATUS_CODES[status]}\r\n${lines}\r\n`;
}

// The request target's path, still escaped, and the authority it names when in absolute form
// (which then stands instead of Host's); null for a target that is neither form of an http URL.
function parseTarget(target) {
    if (target.startsWith('/')) {
        return { path: target.split('?')[0], authority: null };
    }
    if (!URL.canParse(target)) {
        return null;
    }
    const url = new URL(target);
    return url.protocol === 'http:' ? { path: url.pathname, authority: url.host } : null;
}

// The names a browser on this machine reaches the listening address by, as Host spells them.
function ownAuthorities({ address, port }) {
    const names = [address.includes(':') ? `[${address}]` : address, 'localhost'];
    return new Set(names.flatMap(name => port === 80 ? [name, `${name}:80`] : [`${name}:${port}`]));
}

// Resolves to { url, close() } once the server listens.
export async function serveFolder(folder, port = 0) {
    const root = await realpath(folder);
    const inside = root.endsWith(sep) ? root : root + sep;
    let authorities;

    // The file's bytes, or null unless, every link on the way followed, it is a regular file
    // inside the folder.
    async function readInside(file) {
        let handle;
        try {
            const real = await realpath(file);
            if (!real.startsWith(inside)) {
                return null;
            }
            // Not waiting on the opening, so that a named pipe is seen for what it is rather than
            // waited on; no link at the end, so that none put there since is followed out.
            handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
            return (await handle.stat()).isFile() ? await handle.readFile() : null;
        } catch {
            return null;
        } finally {
            await handle?.close();
        }
    }

    // { status, headers, body } for a request; a HEAD's the same as its GET's.
    async function respond(request) {
        if (!['GET', 'HEAD'].includes(request.method)) {
            return { status: 405, headers: allowed };
        }
        const hosts = request.headersDistinct.host ?? [];
        const target = parseTarget(request.url);
        if (hosts.length !== 1 || !hostField.test(hosts[0]) || !target) {
            return { status: 400 };
        }
        // A page of another site that has its name resolve to this address reaches the server
        // under that name: only the server's own names are answered.
        if (!authorities.has((target.authority ?? hosts[0]).toLowerCase())) {
            return { status: 421 };
        }
        let path;
        try {
            path = decodeURIComponent(target.path);
        } catch {
            return { status: 400 };
        }
        const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
        const type = types[extname(file)];
        const body = type && await readInside(file);
        if (!body) {
            return { status: 404 };
        }
        // Cross-origin isolated, as nothing comes from elsewhere: the page's clock then has its
        // fine resolution, which the benchmark's timings need.
        return { status: 200, body, headers: {
            'Content-Type': type,
            'Cache-Control': 'no-store',
            'Cross-Origin-Opener-Policy': 'same-origin',
            'Cross-Origin-Embedder-Policy': 'require-corp',
        } };
    }

    // Host is checked here rather than by node, so that its answer has the headers of every other.
    const server = createServer({ requireHostHeader: false }, (request, response) => {
        respond(request).catch(() => ({ status: 500 })).then(({ status, headers = {}, body = nothing }) => {
            response.writeHead(status, { ...always, ...headers, 'Content-Length': body.length });
            response.end(request.method === 'HEAD' ? undefined : body);
        });
    });
    server.on('clientError', (error, socket) => {
        // Once an answer has begun on the connection, another would be taken as part of it.
        if (socket.writable && socket.bytesWritten === 0) {
            socket.write(bareAnswer(clientErrors[error.code] ?? 400));
        }
        socket.destroy();
    });
    // node hands a CONNECT over as a tunnel, not a request.
    server.on('connect', (request, socket) => {
        socket.on('error', () => socket.destroy());
        socket.end(bareAnswer(405, allowed));
    });
    await new Promise((listening, failed) => {
        server.once('error', failed);
        server.listen(port, '127.0.0.1', listening);
    });
    authorities = ownAuthorities(server.address());
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise(done => server.close(done)),
    };
}

// The command line's mistakes end it with 2 and its server's with 1, each in one line.
function stop(code, message) {
    console.error(message);
    process.exit(code);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const usage = 'usage: node tools/static_server.mjs FOLDER [PORT]';
    const [folder, port = '0', ...rest] = process.argv.slice(2);
    if (!folder || rest.length > 0) {
        stop(2, usage);
    }
    if (!statSync(folder, { throwIfNoEntry: false })?.isDirectory()) {
        stop(2, `${folder} is not a folder (build the page first: cmake --build --preset web)`);
    }
    if (!/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) {
        stop(2, `"${port}" is not a port: give a whole number from 1 to 65535, or none for one the system picks`);
    }
    try {
        const { url } = await serveFolder(folder, Number(port));
        console.log(`Serving ${folder} at ${url} (Ctrl-C stops it)`);
    } catch (error) {
        stop(1, error.code === 'EADDRINUSE'
            ? `Port ${port} on 127.0.0.1 is in use: give another, or none for one the system picks`
            : `Cannot serve on 127.0.0.1:${port}: ${error.message}`);
    }
}
