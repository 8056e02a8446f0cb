// The native engine's frames, and ways to tell which of them the page shows: from a screenshot
// (through the display tests' frame matcher) or from the canvas's bytes (through a hash of them).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { decodePng } from './png.mjs';

export const Width = 320;
export const Height = 200;
export const FrameCount = 256;

// The native build's tools: frames_rgb32 and frame_match32.
const tools = process.env.PLASMA_NATIVE_TOOLS ?? 'build/native/tools';

// All 256 frames of the native 32-bit engine, in the colours shown: frame(k) is an RGB Buffer.
export function nativeFrames() {
    const folder = mkdtempSync(join(tmpdir(), 'plasma-frames-'));
    try {
        execFileSync(join(tools, 'frames_rgb32'), [join(folder, 'frames.rgb')]);
        const all = readFileSync(join(folder, 'frames.rgb'));
        const size = Width * Height * 3;
        if (all.length !== FrameCount * size) {
            throw new Error(`frames_rgb32 wrote ${all.length} bytes, not ${FrameCount * size}`);
        }
        return { frame: k => all.subarray(k * size, (k + 1) * size) };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// A frame is given as the numbers of every frame that is that picture, smallest first: [k], or
// [64, 192] for frames that are the same picture; [] for a picture that is no frame of the engine.
export function frameName(frame) {
    return frame.length > 0 ? frame.join(' or ') : 'no frame of the engine';
}

// The frame a PNG screenshot of the whole window shows; throws with the matcher's account (what is
// not black, which block is not one colour, the nearest frame) if it shows none.
export function frameInScreenshot(png) {
    const { width, height, rgb } = decodePng(png);
    const folder = mkdtempSync(join(tmpdir(), 'plasma-shot-'));
    try {
        const ppm = join(folder, 'shot.ppm');
        writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
        return execFileSync(join(tools, 'frame_match32'), [ppm], { encoding: 'utf8' }).trim().split(' ').map(Number);
    } catch (error) {
        throw new Error(`the ${width}x${height} screenshot shows no frame: ${error.stdout ?? error.message}`);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// A hash of a frame's canvas bytes (R, G, B, 255 per pixel) read as little-endian words. The same
// function runs in the page, passed as its source.
export function canvasHash(words) {
    let hash = 2166136261;
    for (let i = 0; i < words.length; ++i) {
        hash = Math.imul(hash ^ words[i], 16777619) >>> 0;
    }
    return hash;
}

// The frame by canvas hash, for all 256 native frames.
export function framesByHash(frames) {
    const byHash = new Map();
    for (let k = 0; k < FrameCount; ++k) {
        const rgb = frames.frame(k);
        const words = new Uint32Array(Width * Height);
        for (let i = 0; i < words.length; ++i) {
            words[i] = (rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16 | 255 << 24) >>> 0;
        }
        const hash = canvasHash(words);
        byHash.set(hash, [...(byHash.get(hash) ?? []), k]);
    }
    return byHash;
}
