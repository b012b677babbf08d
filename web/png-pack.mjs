// Packs a PNG tighter without changing a pixel: each row gets the filter that leaves it smallest, and the
// whole picture is deflated at the strongest level. The game's own writer favours speed (a screenshot is
// written mid-run); the icons are downloaded on a first visit, so every kilobyte counts there.
// Takes the 8-bit, non-interlaced RGB or RGBA pictures the game writes; anything else is returned as it is.
import { deflateSync, inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

const paeth = (a, b, c) => {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
};
// The predictor of filter f for byte x of a row, from the row so far and the one above.
const predict = (f, row, prev, x, bpp) => {
  const a = x >= bpp ? row[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
  return f === 0 ? 0 : f === 1 ? a : f === 2 ? b : f === 3 ? (a + b) >> 1 : paeth(a, b, c);
};

export function repack(png) {
  if (!png.subarray(0, 8).equals(SIGNATURE)) return png;
  let ihdr = null;
  const idat = [];
  for (let at = 8; at + 8 <= png.length;) {
    const n = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + n);
    if (type === 'IHDR') ihdr = data;
    else if (type === 'IDAT') idat.push(data);
    at += 12 + n;
  }
  if (!ihdr || ihdr[8] !== 8 || (ihdr[9] !== 2 && ihdr[9] !== 6) || ihdr[12] !== 0) return png;
  const w = ihdr.readUInt32BE(0), h = ihdr.readUInt32BE(4), bpp = ihdr[9] === 2 ? 3 : 4, stride = w * bpp;
  const raw = inflateSync(Buffer.concat(idat));
  if (raw.length !== h * (stride + 1)) return png;

  const out = Buffer.alloc(h * (stride + 1));
  let prev = new Uint8Array(stride);
  const trial = new Uint8Array(stride);
  for (let y = 0; y < h; ++y) {
    // Unfilter the row as it was written.
    const f0 = raw[y * (stride + 1)];
    const row = new Uint8Array(stride);
    for (let x = 0; x < stride; ++x)
      row[x] = (raw[y * (stride + 1) + 1 + x] + predict(f0, row, prev, x, bpp)) & 255;
    // Filter it again with whichever filter leaves the smallest residues.
    let best = -1, bestCost = Infinity;
    for (let f = 0; f < 5; ++f) {
      let cost = 0;
      for (let x = 0; x < stride; ++x) {
        const v = (row[x] - predict(f, row, prev, x, bpp)) & 255;
        trial[x] = v;
        cost += v < 128 ? v : 256 - v;
      }
      if (cost < bestCost) {
        bestCost = cost, best = f;
        out[y * (stride + 1)] = f;
        out.set(trial, y * (stride + 1) + 1);
      }
    }
    prev = row;
  }
  const packed = Buffer.concat([SIGNATURE, chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(out, { level: 9, memLevel: 9 })), chunk('IEND', Buffer.alloc(0))]);
  return packed.length < png.length ? packed : png;
}
