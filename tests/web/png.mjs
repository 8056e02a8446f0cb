// Reads the PNG pictures that Chromium's screenshots are: 8-bit RGB or RGBA, not interlaced.
import { inflateSync } from 'node:zlib';

const Signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// The value a row filter predicts from the left, upper and upper-left bytes.
function paeth(left, up, upLeft) {
    const p = left + up - upLeft;
    const toLeft = Math.abs(p - left), toUp = Math.abs(p - up), toUpLeft = Math.abs(p - upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

// { width, height, rgb }: rgb holds three bytes a pixel, rows packed.
export function decodePng(file) {
    if (!file.subarray(0, 8).equals(Signature)) {
        throw new Error('not a PNG file');
    }
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < file.length;) {
        const length = file.readUInt32BE(at);
        const type = file.toString('latin1', at + 4, at + 8);
        const body = file.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colourType, , , interlace] = body.subarray(8, 13);
            channels = { 2: 3, 6: 4 }[colourType];
            if (depth !== 8 || !channels || interlace !== 0) {
                throw new Error(`unsupported PNG: depth ${depth}, colour type ${colourType}, interlace ${interlace}`);
            }
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? pixels[y * stride + i - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
            const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
            pixels[y * stride + i] = (line[i] + predicted) & 255;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; ++i) {
        pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
    }
    return { width, height, rgb };
}
