// Reads the PNG files the browser makes of the page (8-bit RGB or RGBA, not interlaced) with
// node's own zlib, into {width, height, channels, pixels}.
import { inflateSync } from "node:zlib";

export function decodePng(buffer) {
  const signature = "89504e470d0a1a0a";
  if (buffer.subarray(0, 8).toString("hex") !== signature) throw new Error("not a PNG");
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const data = [];
  for (let at = 8; at < buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    const kind = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === "IDAT") data.push(body);
    else if (kind === "IEND") break;
    at += 12 + length;
  }
  if (depth !== 8 || (type !== 2 && type !== 6) || interlace !== 0)
    throw new Error(`a PNG of a kind not read here (depth ${depth}, type ${type})`);
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = up[x];
      const c = x >= channels ? up[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = v & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// The colour at (x, y) as [r, g, b].
export function colourAt(image, x, y) {
  const i = (y * image.width + x) * image.channels;
  return [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
}

// How much of a picture is drawn: the share of its pixels that differ from its commonest
// colour, and how many colours (to 4 bits a channel) it has. A blank page has neither.
export function inkOf(image) {
  const counts = new Map();
  for (let y = 0; y < image.height; ++y)
    for (let x = 0; x < image.width; ++x) {
      const [r, g, b] = colourAt(image, x, y);
      const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  const commonest = Math.max(...counts.values());
  return { share: 1 - commonest / (image.width * image.height), colours: counts.size };
}

// The share of pixels inside a box (x0, y0, x1, y1) that differ between two pictures of one size.
export function changedShare(a, b, box) {
  let changed = 0, all = 0;
  for (let y = Math.max(0, box[1]); y < Math.min(a.height, box[3]); ++y)
    for (let x = Math.max(0, box[0]); x < Math.min(a.width, box[2]); ++x) {
      const p = colourAt(a, x, y), q = colourAt(b, x, y);
      ++all;
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 48) ++changed;
    }
  return all ? changed / all : 0;
}
