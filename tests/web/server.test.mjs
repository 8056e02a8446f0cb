// The page's server as scripts/serve starts it: one line and exit code 2 for a wrong command line,
// 1 for a port it cannot have; otherwise the address it prints serves the folder.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const server = 'tools/static_server.mjs';
// Any answer comes well within this; a server still running after it is killed.
const patience = 10000;

let folder;
before(() => {
    folder = mkdtempSync(join(tmpdir(), 'plasma-serve-'));
    writeFileSync(join(folder, 'index.html'), '<p>served</p>');
});
after(() => rmSync(folder, { recursive: true, force: true }));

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
