// The first bytes of small images, enough for the media host to tell what they are and
// how large: each as its format lays out its header, followed by filler.
const u16be = (n) => [(n >> 8) & 0xff, n & 0xff];
const u16le = (n) => [n & 0xff, (n >> 8) & 0xff];
const u32be = (n) => [(n >>> 24) & 0xff, (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff];
const u24le = (n) => [n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff];
const ascii = (text) => [...text].map((c) => c.charCodeAt(0));
const filler = new Array(32).fill(0);

export function png(width, height) {
  const ihdr = [...u32be(13), ...ascii('IHDR'), ...u32be(width), ...u32be(height), 8, 6, 0, 0, 0, 0, 0, 0, 0];
  return Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...ihdr, ...filler]);
}

/** A JFIF JPEG: APP0 and a quantisation table before the baseline frame header. */
export function jpeg(width, height) {
  const app0 = [0xff, 0xe0, ...u16be(16), ...ascii('JFIF'), 0, 1, 1, 0, 0, 1, 0, 1, 0, 0];
  const dqt = [0xff, 0xdb, ...u16be(67), 0, ...new Array(64).fill(1)];
  const sof0 = [0xff, 0xc0, ...u16be(17), 8, ...u16be(height), ...u16be(width), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1];
  return Buffer.from([0xff, 0xd8, ...app0, ...dqt, ...sof0, ...filler]);
}

export function gif(width, height) {
  return Buffer.from([...ascii('GIF89a'), ...u16le(width), ...u16le(height), 0xf0, 0, 0, ...filler]);
}

export function webp(width, height) {
  const vp8x = [...ascii('VP8X'), ...[10, 0, 0, 0], 0, 0, 0, 0, ...u24le(width - 1), ...u24le(height - 1)];
  return Buffer.from([...ascii('RIFF'), 0, 0, 0, 0, ...ascii('WEBP'), ...vp8x, ...filler]);
}
