// Reads the 8-bit RGB or RGBA, non-interlaced PNG files that Chromium's screenshots are.
import zlib from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes each scan line's filter in place; `out` holds the lines without their filter bytes.
function unfilter(raw, width, height, channels) {
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predicted === undefined) throw new Error(`PNG: filter ${filter}`);
      out[y * stride + x] = (value + predicted) & 0xFF;
    }
  }
  return out;
}

// { width, height, pixel(x, y) -> '#RRGGBB' }
export function decodePng(png) {
  let at = 8;
  let header;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const [depth, colourType, , , interlace] = header.subarray(8, 13);
  const channels = {2: 3, 6: 4}[colourType];
  if (depth !== 8 || !channels || interlace !== 0) throw new Error('PNG: not 8-bit RGB(A)');
  const pixels = unfilter(zlib.inflateSync(Buffer.concat(data)), width, height, channels);
  const hex = (v) => v.toString(16).padStart(2, '0').toUpperCase();
  return {
    width,
    height,
    pixel(x, y) {
      const i = (y * width + x) * channels;
      return `#${hex(pixels[i])}${hex(pixels[i + 1])}${hex(pixels[i + 2])}`;
    },
  };
}
