// The plasma page, and the worker that draws it: the same file runs in both.
//
// The module draws every frame into its own memory and converts it there to the canvas's bytes;
// the drawing side only hands those bytes to the canvas, once per display refresh, and only while
// the page is shown and its window has the focus, as the programs do. Where the browser can, the
// canvas is handed to a worker, which draws at its own display refreshes: the page's own thread
// then keeps only the focus, the visibility and full screen, and does nothing at a refresh.
const inWorker = typeof document === 'undefined';

// Resolves to a function that draws the next frame into `canvas` (on the page or handed over).
async function drawingInto(canvas) {
    const context = canvas.getContext('2d', { alpha: false });
    const bytes = await (await fetch(new URL('plasma32.wasm', import.meta.url))).arrayBuffer();
    const { instance } = await WebAssembly.instantiate(bytes);
    const engine = instance.exports;
    engine.buildTables();
    // The module's memory never grows, so this view of its frame stays valid.
    const picture = new ImageData(
        new Uint8ClampedArray(engine.memory.buffer, engine.frame(), canvas.width * canvas.height * 4),
        canvas.width, canvas.height);
    return () => {
        engine.renderFrame();
        engine.toRgba();
        context.putImageData(picture, 0, 0);
    };
}

// One frame per requestAnimationFrame while told to run; told to stand, it cancels the frame it
// asked for, so that the picture stands exactly where it is and goes on from the next frame.
function animation(draw) {
    let running = false;
    let request = 0;
    const nextFrame = () => {
        request = 0;
        if (running) {
            draw();
            request = requestAnimationFrame(nextFrame);
        }
    };
    return run => {
        running = run;
        if (running && !request) {
            request = requestAnimationFrame(nextFrame);
        } else if (!running && request) {
            cancelAnimationFrame(request);
            request = 0;
        }
    };
}

// The worker: the first message brings the canvas, every message whether to run. Messages that
// come while the module is still loading only change what the first frame is followed by.
function drawInWorker() {
    let running = false;
    let follow = null;
    addEventListener('message', async ({ data }) => {
        running = data.running;
        if (data.canvas) {
            const draw = await drawingInto(data.canvas);
            // The first frame at once, told to run or not.
            draw();
            follow = animation(draw);
        }
        follow?.(running);
    });
}

// The page: tells the drawing side whenever the page is shown or hidden, or its window gains or
// loses the focus; a click or a key asks for full screen.
async function showOnPage() {
    const canvas = document.getElementById('plasma');
    const running = () => document.visibilityState === 'visible' && document.hasFocus();
    let follow;
    if (canvas.transferControlToOffscreen) {
        const offscreen = canvas.transferControlToOffscreen();
        const worker = new Worker(import.meta.url, { type: 'module' });
        worker.postMessage({ canvas: offscreen, running: running() }, [offscreen]);
        follow = () => worker.postMessage({ running: running() });
    } else {
        const draw = await drawingInto(canvas);
        draw();
        const run = animation(draw);
        follow = () => run(running());
        follow();
    }
    document.addEventListener('visibilitychange', follow);
    addEventListener('focus', follow);
    addEventListener('blur', follow);

    // Esc leaves full screen, the browser's own way.
    const askFullScreen = event => {
        if (!document.fullscreenElement && event.key !== 'Escape') {
            document.documentElement.requestFullscreen().catch(() => {});
        }
    };
    addEventListener('click', askFullScreen);
    addEventListener('keydown', askFullScreen);
}

if (inWorker) {
    drawInWorker();
} else {
    await showOnPage();
}
