// Where the web page's time goes, from a trace of Debian's Chromium (headless):
//     node bench/web_trace.mjs [WEB_BUILD]      (build/web)
// For the page, the page kept from handing its canvas to a worker, and a page whose animation
// frames draw nothing (1280 x 960 window, 3 seconds each), prints per frame the time of the top
// tasks of the page's main thread and of its worker, and the trace events that take the most of it
// (self time: an event's time less that of the events inside it). Tracing slows the browser down,
// so these times are larger than web_bench.mjs's; they tell where the time goes.
import { setTimeout as sleep } from 'node:timers/promises';

import { servePages } from './web_pages.mjs';

if (process.argv.length > 3) {
    console.error('usage: node bench/web_trace.mjs [WEB_BUILD]');
    process.exit(2);
}
const [webBuild = 'build/web'] = process.argv.slice(2);
const Categories = ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc',
    'v8.execute'];
const Shown = 10;

// Self time of every event name on one thread, and the time of its outermost events (the time
// the thread was busy), in microseconds.
function threadTimes(events) {
    const complete = events.filter(e => e.ph === 'X' && e.dur !== undefined).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const self = new Map();
    const open = [];
    let top = 0;
    for (const event of complete) {
        while (open.length && open.at(-1).ts + open.at(-1).dur <= event.ts) {
            open.pop();
        }
        if (open.length) {
            self.set(open.at(-1).name, (self.get(open.at(-1).name) ?? 0) - event.dur);
        } else {
            top += event.dur;
        }
        self.set(event.name, (self.get(event.name) ?? 0) + event.dur);
        open.push(event);
    }
    return { top, self };
}

async function tracePage(browser, url, before = () => {}) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(before);
    await page.goto(url);
    await page.bringToFront();
    await sleep(1000);
    await page.tracing.start({ categories: Categories });
    const start = await page.evaluate(() => performance.now());
    await sleep(3000);
    const frames = (await page.evaluate(() => performance.now()) - start) * 60 / 1000;
    const { traceEvents } = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
    await page.close();
    // The page's renderer: the one with the worker if there is one, else the one whose main thread
    // was the busiest.
    const names = new Map(traceEvents.filter(e => e.ph === 'M' && e.name === 'thread_name')
        .map(e => [`${e.pid}:${e.tid}`, e.args.name]));
    const byThread = new Map();
    for (const event of traceEvents) {
        const thread = `${event.pid}:${event.tid}`;
        byThread.set(thread, [...(byThread.get(thread) ?? []), event]);
    }
    const threads = name => [...byThread].filter(([thread]) => names.get(thread) === name)
        .map(([thread, events]) => ({ pid: thread.split(':')[0], ...threadTimes(events) }))
        .sort((a, b) => b.top - a.top);
    const [worker] = threads('DedicatedWorker thread');
    const main = threads('CrRendererMain').find(thread => !worker || thread.pid === worker.pid);
    return { frames, main, worker };
}

const session = await servePages(webBuild);
try {
    const pages = {};
    for (const { name, url, setUp } of session.pages) {
        pages[name] = await tracePage(session.browser, url, setUp);
    }
    console.log(`${await session.browser.version()}, headless, software rendering, traced\n`);
    for (const [name, { frames, main, worker }] of Object.entries(pages)) {
        for (const [thread, times] of [['main thread', main], ['worker', worker]]) {
            if (!times) {
                continue;
            }
            const perFrame = us => `${(us / frames).toFixed(1)} µs`;
            console.log(`${name}, ${thread}: busy ${perFrame(times.top)} per frame; most self time:`);
            for (const [event, us] of [...times.self].sort((a, b) => b[1] - a[1]).slice(0, Shown)) {
                console.log(`    ${perFrame(us).padStart(10)}  ${event}`);
            }
        }
        console.log();
    }
} finally {
    await session.close();
}
