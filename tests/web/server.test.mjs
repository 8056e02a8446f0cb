// The page's server as scripts/serve starts it: one line and exit code 2 for a wrong command line,
// 1 for a port it cannot have; otherwise the address it prints serves the folder, and goes on
// serving it whatever request comes, each sent as the bytes a client of any kind might send.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const server = 'tools/static_server.mjs';
// Any answer comes well within this; a server still running after it is killed.
const patience = 10000;

// The served folder, and beside it one that is not served, which links from the first lead to.
let folder, outside;
before(() => {
    folder = mkdtempSync(join(tmpdir(), 'plasma-serve-'));
    outside = mkdtempSync(join(tmpdir(), 'plasma-unserved-'));
    writeFileSync(join(folder, 'index.html'), '<p>served</p>');
    writeFileSync(join(outside, 'secret.html'), '<p>secret</p>');
    symlinkSync(join(outside, 'secret.html'), join(folder, 'leak.html'));
    symlinkSync(outside, join(folder, 'out'));
    symlinkSync('index.html', join(folder, 'alias.html'));
    mkdirSync(join(folder, 'folder.html'));
    execFileSync('mkfifo', [join(folder, 'pipe.html')]);
});
after(() => {
    rmSync(folder, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
});

// Starts the server; resolves once it has ended, or with the address it prints (and the process,
// still serving) when `serving` says so.
function run(args, { serving = false } = {}) {
    return new Promise((resolve, reject) => {
        const child = spawn(process.execPath, [server, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
        let stdout = '', stderr = '';
        const timer = setTimeout(() => {
            child.kill('SIGKILL');
            reject(new Error(`node ${server} ${args.join(' ')}: no answer within ${patience} ms`));
        }, patience);
        child.stdout.on('data', chunk => {
            stdout += chunk;
            const url = stdout.match(/ at (http:\S+) /)?.[1];
            if (serving && url) {
                clearTimeout(timer);
                resolve({ url, child });
            }
        });
        child.stderr.on('data', chunk => { stderr += chunk; });
        child.on('exit', code => {
            clearTimeout(timer);
            resolve({ code, stdout, stderr });
        });
    });
}

// A port of 127.0.0.1 that something else holds until the test ends.
async function busyPort(t) {
    const holder = createServer();
    await new Promise(listening => holder.listen(0, '127.0.0.1', listening));
    t.after(() => new Promise(closed => holder.close(closed)));
    return holder.address().port;
}

describe('a command line or port it cannot use', () => {
    const cases = [
        { what: 'a word for the port', args: f => [f, 'abc'], code: 2, says: /^"abc" is not a port: / },
        { what: 'a port above 65535', args: f => [f, '65536'], code: 2, says: /^"65536" is not a port: / },
        { what: 'a negative port', args: f => [f, '-1'], code: 2, says: /^"-1" is not a port: / },
        { what: 'a port in hexadecimal', args: f => [f, '0x50'], code: 2, says: /^"0x50" is not a port: / },
        { what: 'a port with a fraction', args: f => [f, '80.5'], code: 2, says: /^"80.5" is not a port: / },
        { what: 'two ports', args: f => [f, '8000', '8001'], code: 2, says: /^usage: / },
        { what: 'no folder', args: () => [], code: 2, says: /^usage: / },
        { what: 'a folder that is not there', args: f => [join(f, 'nothing')], code: 2, says: /nothing is not a folder/ },
        { what: 'a port in use', args: (f, busy) => [f, String(busy)], code: 1, says: busy => new RegExp(`^Port ${busy} on 127.0.0.1 is in use: `) },
    ];
    for (const { what, args, code, says } of cases) {
        test(what, async t => {
            const busy = await busyPort(t);
            const ended = await run(args(folder, busy));
            assert.equal(ended.code, code, `exit code, stderr: ${ended.stderr}`);
            assert.match(ended.stderr, typeof says === 'function' ? says(busy) : says);
            assert.equal(ended.stderr.trimEnd().split('\n').length, 1, `one line: ${ended.stderr}`);
            assert.equal(ended.stdout, '');
        });
    }
});

describe('a port it can use', () => {
    const cases = [
        { what: 'none given: the system picks one', port: () => [] },
        { what: 'one given', port: async () => {
            // A port that was free a moment ago: taken and given back.
            const probe = createServer();
            await new Promise(listening => probe.listen(0, '127.0.0.1', listening));
            const port = probe.address().port;
            await new Promise(closed => probe.close(closed));
            return [String(port)];
        } },
    ];
    for (const { what, port } of cases) {
        test(what, async () => {
            const given = await port();
            const { url, child } = await run([folder, ...given], { serving: true });
            const ended = new Promise(exited => child.on('exit', exited));
            try {
                if (given.length) {
                    assert.equal(url, `http://127.0.0.1:${given[0]}/`);
                }
                const response = await fetch(url, { signal: AbortSignal.timeout(patience) });
                assert.equal(response.status, 200);
                assert.equal(await response.text(), '<p>served</p>');
            } finally {
                child.kill('SIGTERM');
                await ended;
            }
        });
    }
});

// The port of a server started for one test, stopped when the test ends.
async function serving(t) {
    const { url, child } = await run([folder], { serving: true });
    const ended = new Promise(exited => child.on('exit', exited));
    t.after(async () => {
        child.kill('SIGTERM');
        await ended;
    });
    return new URL(url).port;
}

// A request's bytes: its line, a Host field for each of `hosts` (the server's own address unless
// told), and a request to close the connection after the answer. PORT stands for the server's.
function request(port, line, hosts = ['127.0.0.1:PORT']) {
    const fields = hosts.map(host => `Host: ${host}\r\n`).join('');
    return `${line}\r\n${fields}Connection: close\r\n\r\n`.replaceAll('PORT', port);
}

// { status, headers (names in lower case), body } of a status line, fields and body.
function parseAnswer(bytes) {
    const text = bytes.toString('latin1');
    const end = text.indexOf('\r\n\r\n');
    if (end < 0) {
        return { status: null, headers: {}, body: text };
    }
    const [statusLine, ...fields] = text.slice(0, end).split('\r\n');
    const headers = Object.fromEntries(fields.map(field => {
        const colon = field.indexOf(':');
        return [field.slice(0, colon).toLowerCase(), field.slice(colon + 1).trim()];
    }));
    return { status: Number(statusLine.split(' ')[1]), headers, body: text.slice(end + 4) };
}

// Sends the bytes on a connection of their own; resolves to the answer once the server has closed
// it, as asked.
function exchange(port, text) {
    return new Promise((resolve, reject) => {
        const socket = connect(Number(port), '127.0.0.1');
        const chunks = [];
        socket.setTimeout(patience, () => socket.destroy(new Error(`no whole answer within ${patience} ms to ${JSON.stringify(text)}`)));
        socket.on('data', chunk => chunks.push(chunk));
        socket.on('error', reject);
        socket.on('close', () => resolve(parseAnswer(Buffer.concat(chunks))));
        socket.write(text);
    });
}

// Every answer names its length and forbids guessing its type; a 405 names the methods there are.
// The page is served on a new connection after it.
async function answersThenServes(port, text, status) {
    const answer = await exchange(port, text);
    assert.equal(answer.status, status, `status of the answer to ${JSON.stringify(text)}`);
    assert.equal(answer.headers['x-content-type-options'], 'nosniff');
    assert.equal(answer.headers['content-length'], String(answer.body.length));
    if (status === 405) {
        assert.equal(answer.headers.allow, 'GET, HEAD');
    }
    const next = await exchange(port, request(port, 'GET / HTTP/1.1'));
    assert.equal(next.status, 200, 'the page after it');
    assert.equal(next.body, '<p>served</p>');
}

// A table of { what, line, hosts (default: the server's own), status }, each row against a server
// of its own, so that a request that ends one fails its own row alone.
function answerTable(title, cases) {
    describe(title, () => {
        for (const { what, line, hosts, status } of cases) {
            test(what, async t => {
                const port = await serving(t);
                await answersThenServes(port, request(port, line, hosts), status);
            });
        }
    });
}

answerTable('a request target that is no path of the folder\'s', [
    { what: 'an escape without its digits', line: 'GET /% HTTP/1.1', status: 400 },
    { what: 'an escape of a byte that starts no UTF-8 character', line: 'GET /%ff HTTP/1.1', status: 400 },
    { what: 'an overlong UTF-8 slash', line: 'GET /%C0%AF HTTP/1.1', status: 400 },
    { what: 'an escape of letters that are not hexadecimal', line: 'GET /%zz HTTP/1.1', status: 400 },
    { what: 'an absolute form that is no URL', line: 'GET http://[/x HTTP/1.1', status: 400 },
    { what: 'an absolute form of another scheme', line: 'GET ftp://127.0.0.1:PORT/ HTTP/1.1', status: 400 },
    { what: 'an absolute form naming another server', line: 'GET http://rebound.example:PORT/ HTTP/1.1', status: 421 },
    { what: 'a request line node cannot read', line: 'GET / HTTP/1.1 and more', status: 400 },
]);

answerTable('a method other than GET and HEAD', [
    { what: 'POST', line: 'POST / HTTP/1.1', status: 405 },
    { what: 'PUT', line: 'PUT /index.html HTTP/1.1', status: 405 },
    { what: 'DELETE', line: 'DELETE /index.html HTTP/1.1', status: 405 },
    { what: 'OPTIONS of the server', line: 'OPTIONS * HTTP/1.1', status: 405 },
    { what: 'CONNECT', line: 'CONNECT 127.0.0.1:PORT HTTP/1.1', status: 405 },
]);

answerTable('a name in the folder that is not a file of it', [
    { what: 'a link to a file outside', line: 'GET /leak.html HTTP/1.1', status: 404 },
    { what: 'a file through a link to a folder outside', line: 'GET /out/secret.html HTTP/1.1', status: 404 },
    { what: 'a file through an escaped link to a folder outside', line: 'GET /%6Fut/secret.html HTTP/1.1', status: 404 },
    { what: 'a named pipe', line: 'GET /pipe.html HTTP/1.1', status: 404 },
    { what: 'a folder named as a page', line: 'GET /folder.html HTTP/1.1', status: 404 },
    { what: 'a link inside the folder: served', line: 'GET /alias.html HTTP/1.1', status: 200 },
]);

// Its own names are answered; any other is another server's (a page elsewhere that has its own
// name resolve to 127.0.0.1 reaches the server under it) and misdirected, 421; a Host missing,
// doubled or malformed makes the request a bad one, 400.
answerTable('the Host a request names', [
    { what: 'its address', line: 'GET / HTTP/1.1', hosts: ['127.0.0.1:PORT'], status: 200 },
    { what: 'localhost', line: 'GET / HTTP/1.1', hosts: ['localhost:PORT'], status: 200 },
    { what: 'localhost in capitals', line: 'GET / HTTP/1.1', hosts: ['LOCALHOST:PORT'], status: 200 },
    { what: 'its address in absolute form, under another Host', line: 'GET http://127.0.0.1:PORT/ HTTP/1.1', hosts: ['rebound.example:PORT'], status: 200 },
    { what: 'another name at its port', line: 'GET / HTTP/1.1', hosts: ['rebound.example:PORT'], status: 421 },
    { what: 'its address at another port', line: 'GET / HTTP/1.1', hosts: ['127.0.0.1:1'], status: 421 },
    { what: 'its address without the port', line: 'GET / HTTP/1.1', hosts: ['127.0.0.1'], status: 421 },
    { what: 'the IPv6 loopback, where it does not listen', line: 'GET / HTTP/1.1', hosts: ['[::1]:PORT'], status: 421 },
    { what: 'none', line: 'GET / HTTP/1.1', hosts: [], status: 400 },
    { what: 'none, in HTTP/1.0', line: 'GET / HTTP/1.0', hosts: [], status: 400 },
    { what: 'two, both its own', line: 'GET / HTTP/1.1', hosts: ['127.0.0.1:PORT', 'localhost:PORT'], status: 400 },
    { what: 'one with a path', line: 'GET / HTTP/1.1', hosts: ['127.0.0.1:PORT/index.html'], status: 400 },
]);

describe('a HEAD', () => {
    const targets = [
        { what: 'of the page', target: '/' },
        { what: 'of nothing there', target: '/nothing.html' },
        { what: 'of a malformed escape', target: '/%zz' },
    ];
    for (const { what, target } of targets) {
        test(`${what}: the GET's status and headers, no body`, async t => {
            const port = await serving(t);
            const get = await exchange(port, request(port, `GET ${target} HTTP/1.1`));
            const head = await exchange(port, request(port, `HEAD ${target} HTTP/1.1`));
            const undated = ({ date, ...rest }) => rest;
            assert.equal(head.status, get.status);
            assert.deepEqual(undated(head.headers), undated(get.headers));
            assert.equal(head.body, '');
            assert.equal(get.headers['content-length'], String(get.body.length));
        });
    }
});
