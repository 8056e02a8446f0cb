// Serves one folder's files on 127.0.0.1, read-only, for the web page: the tests and the benchmark
// import serveFolder; `node tools/static_server.mjs FOLDER [PORT]` serves until stopped, on an
// OS-chosen port unless one is given, and prints the address.
import { createServer } from 'node:http';
import { statSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
};

// Resolves to { url, close() } once the server listens.
export function serveFolder(folder, port = 0) {
    const root = normalize(folder + sep);
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
        const type = types[extname(file)];
        if (!['GET', 'HEAD'].includes(request.method) || !file.startsWith(root) || !type) {
            response.writeHead(404).end();
            return;
        }
        try {
            const body = await readFile(file);
            // Cross-origin isolated, as nothing comes from elsewhere: the page's clock then has its
            // fine resolution, which the benchmark's timings need.
            response.writeHead(200, {
                'Content-Type': type,
                'Cache-Control': 'no-store',
                'Cross-Origin-Opener-Policy': 'same-origin',
                'Cross-Origin-Embedder-Policy': 'require-corp',
            }).end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () => new Promise(done => server.close(done)),
            });
        });
    });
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
