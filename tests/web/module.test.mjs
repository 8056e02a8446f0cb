// The WebAssembly module against the native engine: all 256 frames, as the engine stores them and
// as the page hands them to the canvas.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { FrameCount, Height, Width, nativeFrames } from './frames.mjs';

const page = process.env.PLASMA_PAGE ?? 'build/web/page';

// Names the first pixel that differs.
function assertSameFrame(actual, expected, what) {
    const i = actual.findIndex((word, at) => word !== expected[at]);
    if (i >= 0) {
        assert.fail(`${what}, pixel ${i % Width},${Math.floor(i / Width)}: 0x${actual[i].toString(16)} from the ` +
            `module, 0x${expected[i].toString(16)} from the native engine`);
    }
}

test('the module needs nothing from its host, and its frames are the native engine\'s, byte for byte', async () => {
    const module = await WebAssembly.compile(readFileSync(join(page, 'plasma32.wasm')));
    // The page instantiates it with nothing to give it.
    assert.deepEqual(WebAssembly.Module.imports(module), []);
    const engine = (await WebAssembly.instantiate(module)).exports;
    engine.buildTables();
    const frames = nativeFrames();
    const pixels = Width * Height;
    for (let k = 0; k < FrameCount; ++k) {
        engine.renderFrame();
        const expected = frames.frame(k);
        const stored = new Uint32Array(pixels);
        const canvas = new Uint32Array(pixels);
        for (let i = 0; i < pixels; ++i) {
            const red = expected[3 * i], green = expected[3 * i + 1], blue = expected[3 * i + 2];
            stored[i] = (red << 16 | green << 8 | blue) >>> 0;
            canvas[i] = (255 << 24 | blue << 16 | green << 8 | red) >>> 0;
        }
        assertSameFrame(new Uint32Array(engine.memory.buffer, engine.frame(), pixels), stored,
            `frame ${k} as stored (0x00RRGGBB)`);
        engine.toRgba();
        assertSameFrame(new Uint32Array(engine.memory.buffer, engine.frame(), pixels), canvas,
            `frame ${k} in canvas bytes (R, G, B, 255 from the lowest byte up)`);
    }
});
