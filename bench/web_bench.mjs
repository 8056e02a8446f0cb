// The web page's speed in Debian's Chromium, headless, against the native engine:
//     node bench/web_bench.mjs [WEB_BUILD] [NATIVE_BUILD]      (build/web and build/native)
// Prints, per frame (the median of 5 runs):
// - RenderFrame and the conversion to canvas bytes in the browser, in a module instance of the
//   benchmark's own: called back to back after a warm-up, against plasma_bench32's RenderFrame32
//   and plasma_rgba_bench's ToRgba32; and called once per display refresh, as the page calls them;
// - the animating page's time: the requestAnimationFrame callbacks and all the tasks of its main
//   thread, and the callbacks of its worker, beside the same for the page kept on its own thread
//   and for a page whose callbacks draw nothing;
// - the module's size, plain and gzipped.
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';

import { servePages } from './web_pages.mjs';

if (process.argv.length > 4) {
    console.error('usage: node bench/web_bench.mjs [WEB_BUILD] [NATIVE_BUILD]');
    process.exit(2);
}
const [webBuild = 'build/web', nativeBuild = 'build/native'] = process.argv.slice(2);
const Runs = 5;
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const us = value => `${value.toFixed(1)} µs`;

// Microseconds per iteration of a Google Benchmark, the median of its repetitions.
function nativeMicroseconds(program, name) {
    const report = JSON.parse(execFileSync(join(nativeBuild, 'bench', program), [`--benchmark_filter=^${name}$`,
        `--benchmark_repetitions=${Runs}`, '--benchmark_format=json'], { encoding: 'utf8' }));
    const row = report.benchmarks.find(b => b.run_name === name && b.aggregate_name === 'median');
    return row.real_time * { ns: 1e-3, us: 1, ms: 1e3 }[row.time_unit];
}

// In a page: a module instance of its own, each call timed in microseconds per frame, run by run,
// back to back and once per display refresh.
async function timeModule(runs) {
    const { instance } = await WebAssembly.instantiate(await (await fetch('plasma32.wasm')).arrayBuffer());
    const engine = instance.exports;
    engine.buildTables();
    const calls = { renderFrame: engine.renderFrame, toRgba: engine.toRgba };
    const backToBack = (call, frames) => {
        const start = performance.now();
        for (let i = 0; i < frames; ++i) {
            call();
        }
        return (performance.now() - start) * 1000 / frames;
    };
    const onceARefresh = async frames => {
        const total = { renderFrame: 0, toRgba: 0 };
        for (let i = 0; i < frames; ++i) {
            await new Promise(requestAnimationFrame);
            for (const [name, call] of Object.entries(calls)) {
                const start = performance.now();
                call();
                total[name] += performance.now() - start;
            }
        }
        return Object.fromEntries(Object.entries(total).map(([name, ms]) => [name, ms * 1000 / frames]));
    };
    const times = { renderFrame: [], toRgba: [], refreshed: [] };
    for (const [name, call] of Object.entries(calls)) {
        backToBack(call, 5000);
        for (let run = 0; run < runs; ++run) {
            times[name].push(backToBack(call, 20000));
        }
    }
    await onceARefresh(30);
    for (let run = 0; run < runs; ++run) {
        times.refreshed.push(await onceARefresh(120));
    }
    return times;
}

// In a page or a worker, before its own script: times every requestAnimationFrame callback.
function timeCallbacks() {
    const request = self.requestAnimationFrame.bind(self);
    const callbacks = self.benchCallbacks = { count: 0, ms: 0 };
    self.requestAnimationFrame = callback => request(time => {
        const start = performance.now();
        callback(time);
        callbacks.ms += performance.now() - start;
        ++callbacks.count;
    });
}

// Microseconds per frame of an animating page, run by run: the requestAnimationFrame callbacks
// and all the tasks of its main thread, and the callbacks of its worker if it has one. A worker's
// callbacks are timed from its second frame on: it is reached only once it runs.
async function animatingPage(browser, url, before = () => {}) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(timeCallbacks);
    await page.evaluateOnNewDocument(before);
    const workers = [];
    page.on('workercreated', worker => workers.push(worker.evaluate(timeCallbacks).then(() => worker)));
    await page.goto(url);
    await page.bringToFront();
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const taskSeconds = async () =>
        (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
    await sleep(1000);
    const [worker] = await Promise.all(workers);
    const callbacks = async () => ({
        main: await page.evaluate(() => ({ ...self.benchCallbacks })),
        worker: worker ? await worker.evaluate(() => ({ ...self.benchCallbacks })) : { count: 0, ms: 0 },
    });
    const runs = [];
    for (let run = 0; run < Runs; ++run) {
        const before = { callbacks: await callbacks(), task: await taskSeconds() };
        await sleep(3000);
        const task = await taskSeconds();
        const after = await callbacks();
        // Frames: the drawing side's callbacks (the idle page's are its own).
        const drawing = worker ? 'worker' : 'main';
        const frames = after[drawing].count - before.callbacks[drawing].count;
        const perFrame = side => (after[side].ms - before.callbacks[side].ms) * 1000 / frames;
        runs.push({
            rate: frames / 3,
            callback: perFrame('main'),
            task: (task - before.task) * 1e6 / frames,
            worker: worker ? perFrame('worker') : NaN,
        });
    }
    await page.close();
    return runs;
}

const page = join(webBuild, 'page');
const wasm = readFileSync(join(page, 'plasma32.wasm'));
const native = {
    renderFrame: nativeMicroseconds('plasma_bench32', 'RenderFrame32'),
    toRgba: nativeMicroseconds('plasma_rgba_bench', 'ToRgba32'),
};

const session = await servePages(webBuild);
try {
    const pages = {};
    for (const { name, url, setUp } of session.pages) {
        pages[name] = await animatingPage(session.browser, url, setUp);
    }
    const timing = await session.browser.newPage();
    await timing.goto(session.idleUrl);
    await timing.bringToFront();
    const browser = await timing.evaluate(timeModule, Runs);

    console.log(`${await session.browser.version()}, headless, software rendering; median of ${Runs} runs\n`);
    console.log('| per frame | in the browser | native | ratio | in the browser, once per refresh |');
    console.log('|---|---|---|---|---|');
    for (const [what, name] of [['RenderFrame', 'renderFrame'], ['conversion to canvas bytes', 'toRgba']]) {
        const inBrowser = median(browser[name]);
        console.log(`| ${what} | ${us(inBrowser)} | ${us(native[name])} | ${(inBrowser / native[name]).toFixed(2)} | ` +
            `${us(median(browser.refreshed.map(run => run[name])))} |`);
    }
    const columns = Object.keys(pages);
    console.log(`\n| per frame, 1280 x 960 window | ${columns.join(' | ')} |`);
    console.log(`|---|${columns.map(() => '---|').join('')}`);
    for (const [what, name] of [['main thread: requestAnimationFrame callbacks', 'callback'],
        ['main thread: all tasks', 'task'], ['worker: requestAnimationFrame callbacks', 'worker']]) {
        const cells = columns.map(column => median(pages[column].map(run => run[name])));
        console.log(`| ${what} | ${cells.map(cell => Number.isNaN(cell) ? '-' : us(cell)).join(' | ')} |`);
    }
    console.log(`\nFrames a second: ${columns.map(column => `${median(pages[column].map(run => run.rate)).toFixed(1)} ` +
        `(${column})`).join(', ')}`);
    console.log(`The module: ${wasm.length} bytes, ${gzipSync(wasm, { level: 9 }).length} gzipped`);
} finally {
    await session.close();
}
