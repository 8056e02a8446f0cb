// The benchmarks' browser: the built page served beside a page whose animation frames draw
// nothing, both from a copy of the page's folder.
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { startBrowser, withoutWorker } from '../tests/web/browser.mjs';

// Resolves to { browser, pages, idleUrl, close() }, pages being what the benchmarks measure, each as
// { name, url, setUp } (setUp to run in the page before its own script).
export async function servePages(webBuild) {
    const folder = mkdtempSync(join(tmpdir(), 'plasma-bench-'));
    cpSync(join(webBuild, 'page'), folder, { recursive: true });
    writeFileSync(join(folder, 'idle.html'), '<!doctype html><html><body style="margin: 0; background: #000">' +
        '<script>requestAnimationFrame(function idle() { requestAnimationFrame(idle); });</script></body></html>\n');
    let session;
    try {
        session = await startBrowser(folder);
    } catch (error) {
        rmSync(folder, { recursive: true, force: true });
        throw error;
    }
    const idleUrl = `${session.url}idle.html`;
    return {
        browser: session.browser,
        idleUrl,
        pages: [
            { name: 'the page', url: session.url, setUp: () => {} },
            { name: 'the page, drawing on its own thread', url: session.url, setUp: withoutWorker },
            { name: 'a page that draws nothing', url: idleUrl, setUp: () => {} },
        ],
        async close() {
            await session.close();
            rmSync(folder, { recursive: true, force: true });
        },
    };
}
