// Debian's Chromium, headless, driven by puppeteer-core (which never downloads a browser of its
// own), and the built page served on 127.0.0.1. The chromium on PATH is used unless
// PLASMA_CHROMIUM names another.
import { mkdtempSync, rmSync, accessSync, constants } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serveFolder } from '../../tools/static_server.mjs';

function chromiumPath() {
    if (process.env.PLASMA_CHROMIUM) {
        return process.env.PLASMA_CHROMIUM;
    }
    for (const folder of (process.env.PATH ?? '').split(delimiter)) {
        try {
            accessSync(join(folder, 'chromium'), constants.X_OK);
            return join(folder, 'chromium');
        } catch {}
    }
    throw new Error('no chromium on PATH (scripts/setup installs Debian\'s; PLASMA_CHROMIUM may name another)');
}

// Resolves to { browser, url, close() }: the browser with a profile of its own and the page's
// address. close() stops both and removes the profile.
export async function startBrowser(pageFolder) {
    const profile = mkdtempSync(join(tmpdir(), 'plasma-chromium-'));
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');
    }
    const server = await serveFolder(pageFolder);
    let browser;
    try {
        // headless: false keeps puppeteer from adding a headless mode of its own: the flag is above.
        browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: false, args, timeout: 30000,
            defaultViewport: null });
    } catch (error) {
        await server.close();
        rmSync(profile, { recursive: true, force: true });
        throw new Error(`Chromium could not start: ${error.message}`);
    }
    return {
        browser,
        url: server.url,
        async close() {
            await browser.close();
            await server.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Run in a page before its own script: keeps the plasma page from handing its canvas to a worker,
// so that it draws on its own thread, as in a browser that cannot hand a canvas over.
export function withoutWorker() {
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
}
