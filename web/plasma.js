// The plasma page. The module draws every frame into its own memory and converts it there to the
// canvas's bytes; this script only hands those bytes to the canvas, once per display refresh, and
// only while the page is shown and its window has the focus, as the programs do.
const canvas = document.getElementById('plasma');
const context = canvas.getContext('2d', { alpha: false });

const bytes = await (await fetch('plasma32.wasm')).arrayBuffer();
const { instance } = await WebAssembly.instantiate(bytes);
const engine = instance.exports;
engine.buildTables();
// The module's memory never grows, so this view of its frame stays valid.
const picture = new ImageData(
    new Uint8ClampedArray(engine.memory.buffer, engine.frame(), canvas.width * canvas.height * 4),
    canvas.width, canvas.height);

function drawFrame() {
    engine.renderFrame();
    engine.toRgba();
    context.putImageData(picture, 0, 0);
}

const running = () => document.visibilityState === 'visible' && document.hasFocus();
let request = 0;

function nextFrame() {
    request = 0;
    if (running()) {
        drawFrame();
        request = requestAnimationFrame(nextFrame);
    }
}

// Called whenever the page is shown or hidden, or its window gains or loses the focus: the
// animation stands exactly where it is and goes on from the next frame.
function follow() {
    if (running() && !request) {
        request = requestAnimationFrame(nextFrame);
    } else if (!running() && request) {
        cancelAnimationFrame(request);
        request = 0;
    }
}

// The first frame at once, focused or not.
drawFrame();
follow();
document.addEventListener('visibilitychange', follow);
addEventListener('focus', follow);
addEventListener('blur', follow);

// A click or a key asks for full screen; Esc leaves it, the browser's own way.
function askFullScreen(event) {
    if (!document.fullscreenElement && event.key !== 'Escape') {
        document.documentElement.requestFullscreen().catch(() => {});
    }
}
addEventListener('click', askFullScreen);
addEventListener('keydown', askFullScreen);
