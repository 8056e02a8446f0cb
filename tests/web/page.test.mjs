// The page in Debian's Chromium: exact frames of the engine in the largest centred 4:3 rectangle,
// black around it; one frame per display refresh while shown and focused; standing at one frame
// otherwise, and going on from the next; full screen on a click or a key.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';

import { startBrowser, withoutWorker } from './browser.mjs';
import { FrameCount, Height, Width, canvasHash, frameInScreenshot, frameName, framesByHash, nativeFrames } from './frames.mjs';

const pageFolder = process.env.PLASMA_PAGE ?? 'build/web/page';
const Limits = { timeout: 60000 };
// About two dozen display refreshes: time in which a running animation would move.
const StandMs = 400;

// The column of the canvas in which the watcher looks for a new frame, many times a refresh:
// reading one column is cheap enough not to keep the page's thread from the frames it watches.
const ChangeColumn = 160;

let byHash;
before(() => {
    const frames = nativeFrames();
    byHash = framesByHash(frames);
    const column = k => {
        const rgb = frames.frame(k % FrameCount);
        const at = y => 3 * (y * Width + ChangeColumn);
        return Buffer.concat(Array.from({ length: Height }, (_, y) => rgb.subarray(at(y), at(y) + 3)));
    };
    for (let k = 0; k < FrameCount; ++k) {
        assert.ok(!column(k).equals(column(k + 1)), `frames ${k} and ${k + 1} are alike in column ${ChangeColumn}`);
    }
});

// Where the browser cannot hand a canvas to a worker, the page draws on its own thread: the tests
// of how it draws run both ways.
const Drawing = [
    { way: 'drawn by a worker', setUp: () => {} },
    { way: 'drawn on the page\'s own thread', setUp: withoutWorker },
];

// Loads the page into `page`, drawn the given way, waits for its first frame, and gives it ways to
// read what its canvas shows. The page may have handed its canvas to a worker, so the canvas is
// read as an image, drawn onto one of the test's own: that is the frame the canvas last gave the
// compositor to show.
async function load(page, url, viewport, drawing = Drawing[0]) {
    await page.setViewport({ deviceScaleFactor: 1, ...viewport });
    await page.evaluateOnNewDocument(drawing.setUp);
    const errors = [];
    page.on('pageerror', error => errors.push(error.message));
    await page.goto(url);
    await page.evaluate((hashSource, changeColumn) => {
        const hash = (0, eval)(`(${hashSource})`);
        const canvas = document.getElementById('plasma');
        const copy = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d', { willReadFrequently: true });
        const words = (x, columns) => {
            copy.drawImage(canvas, 0, 0);
            return new Uint32Array(copy.getImageData(x, 0, columns, canvas.height).data.buffer);
        };
        window.plasmaCanvas = {
            hash: () => hash(words(0, canvas.width)),
            column: () => words(changeColumn, 1),
        };
    }, canvasHash.toString(), ChangeColumn);
    await page.waitForFunction(() => (window.plasmaCanvas.column()[100] & 0xffffff) !== 0, { timeout: 10000 })
        .catch(error => {
            throw new Error(`the page drew no frame: ${errors.join('; ') || error.message}`);
        });
}

// The frame the canvas holds now, after load().
async function canvasFrame(page) {
    return byHash.get(await page.evaluate(() => window.plasmaCanvas.hash())) ?? [];
}

// From now on, reads the canvas as often as the page's thread can, task after task (a worker may
// draw it, and its frames come to the page at any time between two refreshes of the page), and
// counts the display refreshes: it keeps each frame that differs from the one before, how many
// refreshes the page had seen when it came, and the longest time between two reads since the frame
// before, in which the watcher was blind.
async function watchFrames(page) {
    await page.evaluate(() => {
        const watch = window.plasmaWatch = { refreshes: 0, seen: [], at: [], blind: [], blindMs: 0 };
        const count = () => {
            ++watch.refreshes;
            requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
        let column = [];
        let lastRead = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            const now = performance.now();
            watch.blindMs = Math.max(watch.blindMs, now - lastRead);
            lastRead = now;
            const newColumn = window.plasmaCanvas.column();
            if (newColumn.some((word, i) => word !== column[i])) {
                column = newColumn;
                const frame = window.plasmaCanvas.hash();
                if (watch.seen.at(-1) !== frame) {
                    watch.seen.push(frame);
                    watch.at.push(watch.refreshes);
                    watch.blind.push(watch.blindMs);
                    watch.blindMs = 0;
                }
            }
            channel.port2.postMessage(null);
        };
        channel.port2.postMessage(null);
    });
}

// From now on, the watcher starts again from the frame the canvas holds.
async function watchAfresh(page) {
    await page.evaluate(() => {
        const watch = window.plasmaWatch;
        Object.assign(watch, { seen: [window.plasmaCanvas.hash()], at: [watch.refreshes], blind: [0], blindMs: 0 });
    });
}

// What the watcher saw, as frames (frames.mjs).
async function watched(page) {
    const { seen, ...rest } = await page.evaluate(() => window.plasmaWatch);
    return { ...rest, frames: seen.map(hash => byHash.get(hash) ?? []) };
}

// Blind for this long, the watcher may have missed a frame: two may come to the page's thread in
// that time, the first just after the page was shown again or got the focus.
const BlindMs = 8;

// Waits until the watcher has seen `count` frames, then checks that they are frame k and those
// after it (k from the first frame seen unless given; where that is a picture of several frames,
// from whichever of them the others follow): one frame unseen is no fault of the page only where
// the watcher was blind for BlindMs. Gives them with what watched() gives, each as its number.
async function assertFramesFollow(page, count, k = undefined) {
    await page.waitForFunction(n => window.plasmaWatch.seen.length >= n, { timeout: 10000 }, count);
    const seen = await watched(page);
    const frames = seen.frames.slice(0, count);
    const account = 'the frames seen: ' +
        frames.map((frame, i) => `${frameName(frame)} (blind ${seen.blind[i].toFixed(1)} ms)`).join(', ');
    const following = start => {
        const numbers = [];
        let expected = start;
        for (let i = 0; i < count; ++i) {
            const next = (expected + 1) % FrameCount;
            if (i > 0 && seen.blind[i] >= BlindMs && !frames[i].includes(expected) && frames[i].includes(next)) {
                expected = next;
            }
            if (!frames[i].includes(expected)) {
                return undefined;
            }
            numbers.push(expected);
            expected = (expected + 1) % FrameCount;
        }
        return numbers;
    };
    const numbers = (k === undefined ? frames[0] : [k].flat()).map(following).find(found => found !== undefined);
    assert.ok(numbers !== undefined, account);
    return { ...seen, frames: numbers };
}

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
        { name: 'wider than 4:3', width: 1920, height: 1200, drawing: Drawing[1] },
    ]) {
        const drawing = shape.drawing ?? Drawing[0];
        test(`exact frames of the engine, ${drawing.way}, in a window ${shape.name}; they move`, Limits, async () => {
            const page = await session.browser.newPage();
            await load(page, session.url, shape, drawing);
            const first = frameInScreenshot(await page.screenshot());
            let later = first;
            for (let tries = 0; frameName(later) === frameName(first) && tries < 20; ++tries) {
                await sleep(100);
                later = frameInScreenshot(await page.screenshot());
            }
            assert.notDeepEqual(later, first, 'the picture stood still for two seconds');
            await page.close();
        });
    }

    for (const drawing of Drawing) {
        test(`one frame per display refresh, none skipped, ${drawing.way}`, Limits, async () => {
            const page = await session.browser.newPage();
            await load(page, session.url, { width: 640, height: 480 }, drawing);
            await watchFrames(page);
            // A second of frames: each the next one, and as many as there were refreshes, give or take
            // the few by which a frame and the page's own refresh may come in either order.
            const count = 61;
            const { at, frames } = await assertFramesFollow(page, count);
            const advanced = (frames[count - 1] - frames[0] + FrameCount) % FrameCount;
            const refreshes = at[count - 1] - at[0];
            assert.ok(Math.abs(advanced - refreshes) <= 3, `${advanced} frames on in ${refreshes} refreshes`);
            await page.close();
        });
    }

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
    for (const drawing of Drawing) {
        test('a window without the focus shows the first frame and stands; focused, it goes on from the next; ' +
            drawing.way, Limits, async () => {
                // A fresh browser's first tab is shown but does not have the focus.
                const session = await startBrowser(pageFolder);
                try {
                    const [page] = await session.browser.pages();
                    await load(page, session.url, { width: 640, height: 480 }, drawing);
                    assert.equal(await page.evaluate(() => document.hasFocus()), false, 'the window has the focus');
                    await watchFrames(page);
                    await sleep(StandMs);
                    const { refreshes, frames } = await watched(page);
                    assert.ok(refreshes >= 5, `only ${refreshes} display refreshes in ${StandMs} ms`);
                    assert.deepEqual(frames, [[0]], `over ${refreshes} refreshes`);
                    assert.deepEqual(frameInScreenshot(await page.screenshot()), [0]);
                    await page.bringToFront();
                    await assertFramesFollow(page, 4, 0);
                } finally {
                    await session.close();
                }
            });
    }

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
            for (const drawing of Drawing) {
                test(`${way.name}, ${drawing.way}: stands; shown again, goes on from the next`, Limits, async () => {
                    const page = await session.browser.newPage();
                    await load(page, session.url, { width: 640, height: 480 }, drawing);
                    await watchFrames(page);
                    await assertFramesFollow(page, 3);
                    const comeBack = await way.leave(page);
                    let k;
                    try {
                        await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
                        k = await canvasFrame(page);
                        await sleep(StandMs);
                        assert.deepEqual(await canvasFrame(page), k, `the picture moved while hidden`);
                        await watchAfresh(page);
                    } finally {
                        await comeBack();
                    }
                    await assertFramesFollow(page, 4, k);
                    await page.close();
                });
            }
        }
    });
});
