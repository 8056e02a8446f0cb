// The page in Debian's Chromium: exact frames of the engine in the largest centred 4:3 rectangle,
// black around it; one frame per display refresh while shown and focused; standing at one frame
// otherwise, and going on from the next; full screen on a click or a key.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';

import { startBrowser } from './browser.mjs';
import { FrameCount, canvasHash, frameInScreenshot, framesByHash, nativeFrames } from './frames.mjs';

const pageFolder = process.env.PLASMA_PAGE ?? 'build/web/page';
const Limits = { timeout: 60000 };
// About two dozen display refreshes: time in which a running animation would move.
const StandMs = 400;

let byHash;
before(() => {
    byHash = framesByHash(nativeFrames());
});

// Loads the page into `page`, waits for its first frame, and gives it the hash of its canvas.
async function load(page, url, viewport) {
    await page.setViewport({ deviceScaleFactor: 1, ...viewport });
    const errors = [];
    page.on('pageerror', error => errors.push(error.message));
    // The page takes its canvas context before it fetches the module: once the module has come,
    // reading the canvas cannot be the first to make a context for it.
    await Promise.all([page.waitForResponse(response => response.url().endsWith('/plasma32.wasm')), page.goto(url)]);
    await page.waitForFunction(() => {
        const centre = document.getElementById('plasma').getContext('2d').getImageData(160, 100, 1, 1).data;
        return centre[0] + centre[1] + centre[2] > 0;
    }, { timeout: 10000 }).catch(error => {
        throw new Error(`the page drew no frame: ${errors.join('; ') || error.message}`);
    });
    await page.evaluate(hashSource => {
        const hash = (0, eval)(`(${hashSource})`);
        const canvas = document.getElementById('plasma');
        const context = canvas.getContext('2d');
        window.plasmaCanvasHash = () =>
            hash(new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer));
    }, canvasHash.toString());
}

// The frame the canvas holds now, after load() has given the page the hash of its canvas.
async function canvasFrame(page) {
    return byHash.get(await page.evaluate(() => window.plasmaCanvasHash())) ?? 'no frame of the engine';
}

// From now on, reads the canvas at every display refresh: it keeps how many refreshes it saw and
// each frame that differs from the one before.
async function watchFrames(page) {
    await page.evaluate(() => {
        const watch = window.plasmaWatch = { refreshes: 0, seen: [] };
        const look = () => {
            const frame = window.plasmaCanvasHash();
            if (watch.seen.at(-1) !== frame) {
                watch.seen.push(frame);
            }
            ++watch.refreshes;
            requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    });
}

// What the watcher saw, as frame numbers.
async function watched(page) {
    const { refreshes, seen } = await page.evaluate(() => window.plasmaWatch);
    return { refreshes, frames: seen.map(hash => byHash.get(hash) ?? 'no frame of the engine') };
}

// Waits until the watcher has seen `count` frames, then gives them.
async function firstFramesSeen(page, count) {
    await page.waitForFunction(n => window.plasmaWatch.seen.length >= n, { timeout: 10000 }, count);
    return (await watched(page)).frames.slice(0, count);
}

const following = (k, count) => Array.from({ length: count }, (_, i) => (k + i) % FrameCount);

describe('the picture', () => {
    let session;
    before(async () => {
        session = await startBrowser(pageFolder);
    });
    after(() => session?.close());

    // Shapes whose 4:3 rectangle is 1600 x 1200 device pixels, so that every pixel is a whole 5 x 6
    // block.
    for (const shape of [
        { name: 'wider than 4:3, with bars left and right', width: 1920, height: 1200 },
        { name: 'taller than 4:3, with bars above and below', width: 1600, height: 1500 },
        { name: 'wider than 4:3, at two device pixels to the CSS pixel', width: 960, height: 600, deviceScaleFactor: 2 },
    ]) {
        test(`exact frames of the engine in a window ${shape.name}, and they move`, Limits, async () => {
            const page = await session.browser.newPage();
            await load(page, session.url, shape);
            const first = frameInScreenshot(await page.screenshot());
            let later = first;
            for (let tries = 0; later === first && tries < 20; ++tries) {
                await sleep(100);
                later = frameInScreenshot(await page.screenshot());
            }
            assert.notEqual(later, first, 'the picture stood still for two seconds');
            await page.close();
        });
    }

    test('one frame per display refresh, none skipped', Limits, async () => {
        const page = await session.browser.newPage();
        await load(page, session.url, { width: 640, height: 480 });
        await watchFrames(page);
        const [k] = await firstFramesSeen(page, 1);
        assert.deepEqual(await firstFramesSeen(page, 30), following(k, 30));
        await page.close();
    });

    test('a click or a key asks for full screen', Limits, async () => {
        const page = await session.browser.newPage();
        await load(page, session.url, { width: 640, height: 480 });
        for (const [what, ask] of [
            ['a click', () => page.mouse.click(320, 240)],
            ['a key', () => page.keyboard.press('KeyA')],
        ]) {
            await ask();
            await page.waitForFunction(() => document.fullscreenElement === document.documentElement, { timeout: 5000 })
                .catch(() => assert.fail(`${what} did not take the page to full screen`));
            await page.evaluate(() => document.exitFullscreen());
            await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
        }
        await page.close();
    });
});

describe('standing and going on', () => {
    test('a window without the focus shows the first frame and stands; focused, it goes on from the next',
        Limits, async () => {
            // A fresh browser's first tab is shown but does not have the focus.
            const session = await startBrowser(pageFolder);
            try {
                const [page] = await session.browser.pages();
                await load(page, session.url, { width: 640, height: 480 });
                assert.equal(await page.evaluate(() => document.hasFocus()), false, 'the window has the focus');
                await watchFrames(page);
                await sleep(StandMs);
                const { refreshes, frames } = await watched(page);
                assert.ok(refreshes >= 5, `only ${refreshes} display refreshes in ${StandMs} ms`);
                assert.deepEqual(frames, [0], `over ${refreshes} refreshes`);
                assert.equal(frameInScreenshot(await page.screenshot()), 0);
                await page.bringToFront();
                assert.deepEqual(await firstFramesSeen(page, 4), following(0, 4));
            } finally {
                await session.close();
            }
        });

    describe('hidden', () => {
        let session;
        before(async () => {
            session = await startBrowser(pageFolder);
        });
        after(() => session?.close());

        for (const way of [
            {
                name: 'behind another tab',
                async leave(page) {
                    const other = await session.browser.newPage();
                    return async () => {
                        await page.bringToFront();
                        await other.close();
                    };
                },
            },
            {
                name: 'in a minimised window, which also loses the focus',
                async leave(page) {
                    const cdp = await page.createCDPSession();
                    const { windowId } = await cdp.send('Browser.getWindowForTarget');
                    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
                    return async () => {
                        await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
                        await page.bringToFront();
                    };
                },
            },
        ]) {
            test(`${way.name}: stands at one frame; shown again, goes on from the next`, Limits, async () => {
                const page = await session.browser.newPage();
                await load(page, session.url, { width: 640, height: 480 });
                await watchFrames(page);
                await firstFramesSeen(page, 3);
                const comeBack = await way.leave(page);
                await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
                const k = await canvasFrame(page);
                await sleep(StandMs);
                assert.equal(await canvasFrame(page), k, `the picture moved while hidden`);
                await page.evaluate(() => { window.plasmaWatch.seen = window.plasmaWatch.seen.slice(-1); });
                await comeBack();
                assert.deepEqual(await firstFramesSeen(page, 4), following(k, 4));
                await page.close();
            });
        }
    });
});
