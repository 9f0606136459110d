// A drawing context that writes SVG: the part of the canvas's 2-D context the section's
// picture uses (paths, rectangles, text, clipping to a path, translation and rotation, one
// image for the colour map), so that one drawing routine draws both the live canvas and the
// picture downloaded as SVG, its lines and text as vectors.

const number = (v) => String(Math.round(v * 100) / 100);

function escapeXml(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// A path's outline as SVG path data.
export class SvgPath {
  constructor() {
    this.d = [];
  }

  moveTo(x, y) {
    this.d.push(`M${number(x)} ${number(y)}`);
  }

  lineTo(x, y) {
    this.d.push(`L${number(x)} ${number(y)}`);
  }

  closePath() {
    this.d.push('Z');
  }

  rect(x, y, w, h) {
    this.d.push(`M${number(x)} ${number(y)}h${number(w)}v${number(h)}h${number(-w)}Z`);
  }

  // Whole circles only (the survey points' rings).
  arc(x, y, r) {
    this.d.push(`M${number(x - r)} ${number(y)}a${number(r)} ${number(r)} 0 1 0 ${number(2 * r)} 0` +
                `a${number(r)} ${number(r)} 0 1 0 ${number(-2 * r)} 0Z`);
  }

  toString() {
    return this.d.join('');
  }
}

const ANCHORS = { left: 'start', start: 'start', center: 'middle', right: 'end', end: 'end' };
const BASELINES = { top: 'hanging', middle: 'central', alphabetic: 'auto', bottom: 'text-after-edge' };

export class SvgContext {
  constructor(width, height, title) {
    this.width = width;
    this.height = height;
    this.title = title;
    this.body = [];
    this.clips = [];
    this.path = new SvgPath();
    this.state = {
      fillStyle: '#000', strokeStyle: '#000', lineWidth: 1, font: '10px sans-serif',
      textAlign: 'start', textBaseline: 'alphabetic', lineDash: [], lineJoin: 'miter',
      lineCap: 'butt', matrix: [1, 0, 0, 1, 0, 0], groups: 0,
    };
    this.stack = [];
    this.measurer = document.createElement('canvas').getContext('2d');
    this.imageSmoothingEnabled = true;
    this.imageSmoothingQuality = 'medium';
  }

  newPath() {
    return new SvgPath();
  }

  // ---- State ----

  save() {
    this.stack.push(this.state);
    this.state = { ...this.state, lineDash: [...this.state.lineDash],
                   matrix: [...this.state.matrix], groups: 0 };
  }

  restore() {
    for (let n = 0; n < this.state.groups; n++) this.body.push('</g>');
    if (this.stack.length) this.state = this.stack.pop();
  }

  setLineDash(dash) {
    this.state.lineDash = [...dash];
  }

  setTransform(a, b, c, d, e, f) {
    this.state.matrix = [a, b, c, d, e, f];
  }

  translate(x, y) {
    const [a, b, c, d, e, f] = this.state.matrix;
    this.state.matrix = [a, b, c, d, e + a * x + c * y, f + b * x + d * y];
  }

  rotate(angle) {
    const [a, b, c, d, e, f] = this.state.matrix;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    this.state.matrix = [a * cos + c * sin, b * cos + d * sin, c * cos - a * sin,
                         d * cos - b * sin, e, f];
  }

  // ---- Paths ----

  beginPath() {
    this.path = new SvgPath();
  }

  moveTo(x, y) { this.path.moveTo(x, y); }

  lineTo(x, y) { this.path.lineTo(x, y); }

  closePath() { this.path.closePath(); }

  rect(x, y, w, h) { this.path.rect(x, y, w, h); }

  arc(x, y, r) { this.path.arc(x, y, r); }

  clip() {
    const id = `clip${this.clips.length + 1}`;
    this.clips.push(`<clipPath id="${id}"><path d="${this.path}"${this.transform()}/></clipPath>`);
    this.body.push(`<g clip-path="url(#${id})">`);
    this.state.groups++;
  }

  stroke(path = this.path) {
    this.body.push(`<path d="${path}" fill="none"${this.strokeAttributes()}${this.transform()}/>`);
  }

  fill(path = this.path) {
    this.body.push(`<path d="${path}" fill="${escapeXml(this.state.fillStyle)}"${this.transform()}/>`);
  }

  fillRect(x, y, w, h) {
    this.body.push(`<rect x="${number(x)}" y="${number(y)}" width="${number(w)}" ` +
                   `height="${number(h)}" fill="${escapeXml(this.state.fillStyle)}"${this.transform()}/>`);
  }

  strokeRect(x, y, w, h) {
    this.body.push(`<rect x="${number(x)}" y="${number(y)}" width="${number(w)}" ` +
                   `height="${number(h)}" fill="none"${this.strokeAttributes()}${this.transform()}/>`);
  }

  clearRect() {}

  drawImage(image, x, y, w, h) {
    this.body.push(`<image x="${number(x)}" y="${number(y)}" width="${number(w)}" ` +
                   `height="${number(h)}" preserveAspectRatio="none" ` +
                   `href="${image.toDataURL('image/png')}"${this.transform()}/>`);
  }

  // ---- Text ----

  measureText(text) {
    this.measurer.font = this.state.font;
    return this.measurer.measureText(text);
  }

  fillText(text, x, y) {
    const font = /^(?:(bold|normal|[1-9]00)\s+)?([\d.]+)px\s+(.*)$/.exec(this.state.font);
    const weight = font && font[1] ? ` font-weight="${font[1]}"` : '';
    const size = font ? font[2] : '10';
    const family = font ? font[3] : 'sans-serif';
    this.body.push(`<text x="${number(x)}" y="${number(y)}" font-size="${size}"${weight} ` +
                   `font-family="${escapeXml(family)}" ` +
                   `text-anchor="${ANCHORS[this.state.textAlign] || 'start'}" ` +
                   `dominant-baseline="${BASELINES[this.state.textBaseline] || 'auto'}" ` +
                   `fill="${escapeXml(this.state.fillStyle)}"${this.transform()}>` +
                   `${escapeXml(text)}</text>`);
  }

  // ---- Attributes ----

  strokeAttributes() {
    const s = this.state;
    let out = ` stroke="${escapeXml(s.strokeStyle)}" stroke-width="${number(s.lineWidth)}"`;
    if (s.lineDash.length) out += ` stroke-dasharray="${s.lineDash.map(number).join(' ')}"`;
    if (s.lineJoin !== 'miter') out += ` stroke-linejoin="${s.lineJoin}"`;
    if (s.lineCap !== 'butt') out += ` stroke-linecap="${s.lineCap}"`;
    return out;
  }

  transform() {
    const m = this.state.matrix;
    if (m[0] === 1 && m[1] === 0 && m[2] === 0 && m[3] === 1 && m[4] === 0 && m[5] === 0) {
      return '';
    }
    return ` transform="matrix(${m.map((v) => number(Math.abs(v) < 1e-12 ? 0 : v)).join(' ')})"`;
  }

  // The whole picture as an SVG document.
  toString() {
    return '<?xml version="1.0" encoding="UTF-8"?>\n' +
      `<svg xmlns="http://www.w3.org/2000/svg" width="${number(this.width)}" ` +
      `height="${number(this.height)}" viewBox="0 0 ${number(this.width)} ${number(this.height)}">\n` +
      `<title>${escapeXml(this.title)}</title>\n` +
      `<defs>${this.clips.join('\n')}</defs>\n` +
      `<rect width="100%" height="100%" fill="#fff"/>\n${this.body.join('\n')}\n</svg>\n`;
  }
}

// The drawing properties live in the saved and restored state, as a canvas's do.
for (const name of ['fillStyle', 'strokeStyle', 'lineWidth', 'font', 'textAlign', 'textBaseline',
                    'lineJoin', 'lineCap']) {
  Object.defineProperty(SvgContext.prototype, name, {
    get() { return this.state[name]; },
    set(value) { this.state[name] = value; },
  });
}
