// The picture of the section: temperature as a colour map with labelled isotherms, the
// flow as stream lines or velocity arrows, the outline of the anomaly, axes in km and a
// colour bar. Drawn on a canvas from the 31 x 31 fields, row by row from the surface. The
// isotherms and stream lines are traced by the module's contouring, the one that draws the
// console's pages (contourLines: for each level its polylines in node coordinates).
import { COLOUR_TABLE, colourAt } from './colour_map.js';
import { SvgContext } from './svg_context.js';
import { fittingTicks, levelsBetween, niceStep } from './ticks.js';

const NODES = 31;

const FONT = '14px system-ui, sans-serif';
const SMALL_FONT = '12px system-ui, sans-serif';
const MARGIN = { left: 62, right: 96, top: 14, bottom: 46 };
// On a narrow canvas the margins shrink (the labels stay the same size).
function margins(width) {
  return width < 480 ? { left: 50, right: 84, top: 14, bottom: 46 } : MARGIN;
}
// The smallest height of the drawn section: a very flat section is drawn taller than it is
// (a vertical exaggeration, said under the picture).
const MIN_PLOT_HEIGHT = 150;

// A path for the context: a Path2D on a canvas, the SVG context's own path otherwise.
const newPath = (ctx) => (ctx.newPath ? ctx.newPath() : new Path2D());

// The canvas's backing store at the screen's resolution; returns the context in CSS pixels.
function prepare(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, height);
  return { ctx, width, height, ratio };
}

// Where the section goes on the canvas: as wide as it can be at its true shape, centred.
function plotArea(width, height, widthKm, depthKm) {
  const m = margins(width);
  const availableW = width - m.left - m.right;
  const availableH = height - m.top - m.bottom;
  let w = availableW;
  let h = (availableW * depthKm) / widthKm;
  if (h > availableH) {
    h = availableH;
    w = (availableH * widthKm) / depthKm;
  }
  let exaggeration = 1;
  if (h < MIN_PLOT_HEIGHT && availableH >= MIN_PLOT_HEIGHT) {
    exaggeration = MIN_PLOT_HEIGHT / h;
    h = MIN_PLOT_HEIGHT;
  }
  const x = m.left + (availableW - w) / 2;
  return { x, y: m.top, w, h, exaggeration };
}

// Samples of the colour map per grid cell: the temperature is interpolated bilinearly
// between the nodes at these points, and the canvas smooths the colours between them.
const SAMPLES_PER_CELL = 4;
const SAMPLES = (NODES - 1) * SAMPLES_PER_CELL + 1;
const samples = new ImageData(SAMPLES, SAMPLES);
const sampleCanvas = document.createElement('canvas');
sampleCanvas.width = SAMPLES;
sampleCanvas.height = SAMPLES;

// The temperature colour map.
function drawColourMap(ctx, area, temperature, range) {
  const pixels = new Uint32Array(samples.data.buffer);
  const scale = 255 / Math.max(range.max - range.min, 1e-6);
  const last = NODES - 1;
  for (let sy = 0; sy < SAMPLES; sy++) {
    const j = Math.min(Math.floor(sy / SAMPLES_PER_CELL), last - 1);
    const fy = sy / SAMPLES_PER_CELL - j;
    const row0 = j * NODES;
    const row1 = row0 + NODES;
    for (let sx = 0; sx < SAMPLES; sx++) {
      const i = Math.min(Math.floor(sx / SAMPLES_PER_CELL), last - 1);
      const fx = sx / SAMPLES_PER_CELL - i;
      const top = temperature[row0 + i] + (temperature[row0 + i + 1] - temperature[row0 + i]) * fx;
      const bottom = temperature[row1 + i] + (temperature[row1 + i + 1] - temperature[row1 + i]) * fx;
      let n = Math.round((top + (bottom - top) * fy - range.min) * scale);
      if (!(n >= 0)) n = 0;
      if (n > 255) n = 255;
      pixels[sy * SAMPLES + sx] = COLOUR_TABLE[n];
    }
  }
  sampleCanvas.getContext('2d').putImageData(samples, 0, 0);
  // Sample k stands at grid position k / SAMPLES_PER_CELL: the image reaches half a sample
  // beyond the section on every side, and the section's frame clips it.
  const cellW = area.w / (SAMPLES - 1);
  const cellH = area.h / (SAMPLES - 1);
  ctx.save();
  ctx.beginPath();
  ctx.rect(area.x, area.y, area.w, area.h);
  ctx.clip();
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'medium';
  ctx.drawImage(sampleCanvas, area.x - cellW / 2, area.y - cellH / 2, area.w + cellW,
                area.h + cellH);
  ctx.restore();
}

// From grid units (x across, y down) to the canvas.
function gridToCanvas(area) {
  const sx = area.w / (NODES - 1);
  const sy = area.h / (NODES - 1);
  return (gx, gy) => [area.x + gx * sx, area.y + gy * sy];
}

// Lines drawn twice, a wide dark one under a narrow light one, so that they show on every
// colour of the map.
function strokeHaloed(ctx, path, light, dark, width, dash) {
  ctx.save();
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  ctx.setLineDash([]);
  ctx.strokeStyle = dark;
  ctx.lineWidth = width + 2.2;
  ctx.stroke(path);
  ctx.strokeStyle = light;
  ctx.lineWidth = width;
  ctx.setLineDash(dash || []);
  ctx.stroke(path);
  ctx.restore();
}

// Polylines in node coordinates, [x0, y0, x1, y1, ...] each, added to path.
function addPolylines(path, polylines, toCanvas) {
  for (const line of polylines) {
    for (let k = 0; k + 1 < line.length; k += 2) {
      const [x, y] = toCanvas(line[k], line[k + 1]);
      if (k === 0) path.moveTo(x, y);
      else path.lineTo(x, y);
    }
  }
}

// A label on a light box at (x, y).
function label(ctx, text, x, y) {
  ctx.save();
  ctx.font = SMALL_FONT;
  const w = ctx.measureText(text).width + 6;
  ctx.fillStyle = 'rgba(255, 255, 255, 0.88)';
  ctx.fillRect(x - w / 2, y - 9, w, 17);
  ctx.fillStyle = '#000';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(text, x, y);
  ctx.restore();
}

// Isotherms every step degrees, each labelled once where it runs most nearly across, at a
// place that moves along the section from level to level, and never over another label
// or the boxes in avoid (the survey points' marks).
// Returns the labels, [text, x, y], to be drawn over everything else.
function drawIsotherms(ctx, area, temperature, range, step, contourLines, avoid) {
  const toCanvas = gridToCanvas(area);
  const levels = levelsBetween(range.min, range.max, step).filter((v) => v > range.min);
  const lines = contourLines(temperature, levels);
  const placed = [...avoid];
  const labels = [];
  ctx.save();
  ctx.font = SMALL_FONT;
  const path = newPath(ctx);
  levels.forEach((level, index) => {
    const polylines = lines[index];
    if (polylines.length === 0) return;
    addPolylines(path, polylines, toCanvas);
    const text = `${formatNumber(level)}°`;
    const w = ctx.measureText(text).width + 6;
    const target = 3 + ((index * 7) % 24);
    const candidates = [];
    for (const line of polylines) {
      for (let k = 0; k + 3 < line.length; k += 2) {
        const mx = (line[k] + line[k + 2]) / 2;
        const my = (line[k + 1] + line[k + 3]) / 2;
        const slope = Math.abs(line[k + 3] - line[k + 1]) / (Math.abs(line[k + 2] - line[k]) + 1e-6);
        if (my < 1.2 || my > NODES - 2.2) continue;
        const score = Math.abs(mx - target) + 4 * Math.min(slope, 3);
        candidates.push([score, mx, my]);
      }
    }
    candidates.sort((a, b) => a[0] - b[0]);
    for (const [, mx, my] of candidates.slice(0, 60)) {
      const [x, y] = toCanvas(mx, my);
      const box = [x - w / 2 - 2, y - 10, x + w / 2 + 2, y + 10];
      if (box[0] < area.x || box[2] > area.x + area.w) continue;
      if (box[1] < area.y || box[3] > area.y + area.h) continue;
      if (placed.some((b) => box[0] < b[2] && b[0] < box[2] && box[1] < b[3] && b[1] < box[3])) {
        continue;
      }
      placed.push(box);
      labels.push([text, x, y]);
      break;
    }
  });
  ctx.restore();
  strokeHaloed(ctx, path, 'rgba(255,255,255,0.95)', 'rgba(0,0,0,0.55)', 1.2);
  return labels;
}

// Stream lines: the stream function's contours at six levels each side of zero, dark on a
// light halo (the isotherms are light on a dark one). Fluid circulates anticlockwise round a
// maximum (solid lines) and clockwise round a minimum (dashed lines).
function drawStreamLines(ctx, area, psi, contourLines) {
  let largest = 0;
  for (const v of psi) largest = Math.max(largest, Math.abs(v));
  if (!(largest > 1e-9)) return false;
  const toCanvas = gridToCanvas(area);
  const count = 6;
  const levels = [];
  for (let k = 1; k <= count; k++) levels.push((largest * k) / (count + 1));
  const lines = contourLines(psi, levels.concat(levels.map((v) => -v)));
  const anticlockwise = newPath(ctx);
  const clockwise = newPath(ctx);
  for (let k = 0; k < count; k++) {
    addPolylines(anticlockwise, lines[k], toCanvas);
    addPolylines(clockwise, lines[count + k], toCanvas);
  }
  strokeHaloed(ctx, anticlockwise, '#000000', 'rgba(255,255,255,0.9)', 1.6);
  strokeHaloed(ctx, clockwise, '#000000', 'rgba(255,255,255,0.9)', 1.6, [6, 4]);
  return true;
}

// An arrow at every second node, its length in proportion to the speed there, the longest
// two node spacings long.
function drawArrows(ctx, area, across, up) {
  let largest = 0;
  for (let n = 0; n < across.length; n++) largest = Math.max(largest, Math.hypot(across[n], up[n]));
  if (!(largest > 0)) return 0;
  const toCanvas = gridToCanvas(area);
  const spacing = Math.min(area.w, area.h) / (NODES - 1);
  const longest = 2 * spacing * 0.95;
  const path = newPath(ctx);
  for (let j = 2; j < NODES - 1; j += 2) {
    for (let i = 2; i < NODES - 1; i += 2) {
      const n = j * NODES + i;
      const u = across[n] / largest;
      const w = up[n] / largest;
      const length = Math.hypot(u, w) * longest;
      if (length < 1.5) continue;
      const [x, y] = toCanvas(i, j);
      const dx = (u / Math.hypot(u, w)) * length;
      const dy = -(w / Math.hypot(u, w)) * length;
      const x1 = x + dx;
      const y1 = y + dy;
      path.moveTo(x, y);
      path.lineTo(x1, y1);
      const head = Math.min(6, length * 0.4);
      const angle = Math.atan2(dy, dx);
      path.moveTo(x1, y1);
      path.lineTo(x1 - head * Math.cos(angle - 0.45), y1 - head * Math.sin(angle - 0.45));
      path.moveTo(x1, y1);
      path.lineTo(x1 - head * Math.cos(angle + 0.45), y1 - head * Math.sin(angle + 0.45));
    }
  }
  strokeHaloed(ctx, path, '#ffffff', 'rgba(0,0,0,0.75)', 1.5);
  return largest;
}

function drawOutline(ctx, area, model) {
  if (!model.outline || model.outline.length < 4) return;
  const sx = area.w / model.widthKm;
  const sy = area.h / model.depthKm;
  const path = newPath(ctx);
  for (let k = 0; k < model.outline.length; k += 2) {
    const x = area.x + model.outline[k] * sx;
    const y = area.y + model.outline[k + 1] * sy;
    if (k === 0) path.moveTo(x, y);
    else path.lineTo(x, y);
  }
  if (model.outlineClosed) path.closePath();
  ctx.save();
  ctx.beginPath();
  ctx.rect(area.x, area.y, area.w, area.h);
  ctx.clip();
  strokeHaloed(ctx, path, '#ff7a1a', '#000000', 2.6);
  ctx.restore();
}

// The handles of a shape the page lets one drag, [x, z] km each: white squares ringed in
// black, on every colour of the map.
function drawHandles(ctx, area, model, handles) {
  const sx = area.w / model.widthKm;
  const sy = area.h / model.depthKm;
  ctx.save();
  for (const [xKm, zKm] of handles) {
    const x = area.x + xKm * sx;
    const y = area.y + zKm * sy;
    ctx.fillStyle = '#fff';
    ctx.strokeStyle = '#000';
    ctx.lineWidth = 1.5;
    ctx.fillRect(x - 4.5, y - 4.5, 9, 9);
    ctx.strokeRect(x - 4.5, y - 4.5, 9, 9);
  }
  ctx.restore();
}

// The outline a drag would give, dashed over the picture, with its handles where they go.
function drawDragged(ctx, area, model, dragged) {
  const sx = area.w / model.widthKm;
  const sy = area.h / model.depthKm;
  const path = newPath(ctx);
  for (let k = 0; k < dragged.outline.length; k += 2) {
    const x = area.x + dragged.outline[k] * sx;
    const y = area.y + dragged.outline[k + 1] * sy;
    if (k === 0) path.moveTo(x, y);
    else path.lineTo(x, y);
  }
  if (dragged.closed) path.closePath();
  strokeHaloed(ctx, path, '#ffffff', '#000000', 2, [7, 4]);
  drawHandles(ctx, area, model, dragged.handles);
}

export function formatNumber(value) {
  if (value === 0) return '0';
  const magnitude = Math.abs(value);
  if (magnitude >= 1000 || Number.isInteger(value)) return String(Math.round(value));
  if (magnitude >= 10) return value.toFixed(1).replace(/\.0$/, '');
  return String(Number(value.toPrecision(3)));
}

// Text drawn at (x, y) in the context's alignment, its box [left, top, right, bottom] kept in
// boxes (the page's tests check that no two labels of a picture touch).
function text(ctx, boxes, value, x, y) {
  const w = ctx.measureText(value).width;
  const h = parseFloat(ctx.font) || 12;
  const left = ctx.textAlign === 'center' ? x - w / 2 : ctx.textAlign === 'right' ? x - w : x;
  const top = ctx.textBaseline === 'middle' ? y - h / 2 : ctx.textBaseline === 'top' ? y : y - h;
  ctx.fillText(value, x, y);
  boxes.push([left, top, left + w, top + h]);
}

function drawAxes(ctx, area, model, boxes) {
  ctx.save();
  ctx.strokeStyle = '#222';
  ctx.lineWidth = 1;
  ctx.strokeRect(area.x, area.y, area.w, area.h);
  ctx.fillStyle = '#111';
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  const across = fittingTicks(0, model.widthKm, area.w, 8,
                              (v) => ctx.measureText(formatNumber(v)).width, 10);
  for (const v of across) {
    const x = area.x + (v / model.widthKm) * area.w;
    ctx.beginPath();
    ctx.moveTo(x, area.y + area.h);
    ctx.lineTo(x, area.y + area.h + 5);
    ctx.stroke();
    text(ctx, boxes, formatNumber(v), x, area.y + area.h + 7);
  }
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  const down = fittingTicks(0, model.depthKm, area.h, Math.max(2, Math.round(area.h / 45)),
                            () => 12, 10);
  for (const v of down) {
    const y = area.y + (v / model.depthKm) * area.h;
    ctx.beginPath();
    ctx.moveTo(area.x - 5, y);
    ctx.lineTo(area.x, y);
    ctx.stroke();
    text(ctx, boxes, formatNumber(v), area.x - 7, y);
  }
  ctx.font = FONT;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  let xLabel = 'Distance across the section (km)';
  if (area.exaggeration > 1.05) {
    const longer = `${xLabel}   — depth drawn ${formatNumber(area.exaggeration)} × exaggerated`;
    xLabel = ctx.measureText(longer).width <= area.w + 40
      ? longer : `Distance (km); depth ${formatNumber(area.exaggeration)} ×`;
  } else if (ctx.measureText(xLabel).width > area.w + 40) {
    xLabel = 'Distance (km)';
  }
  text(ctx, boxes, xLabel, area.x + area.w / 2, area.y + area.h + 25);
  ctx.save();
  ctx.translate(area.x - 40, area.y + area.h / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.textBaseline = 'middle';
  ctx.fillText('Depth (km)', 0, 0);
  ctx.restore();
  ctx.restore();
}

// The colour bar; an end whose temperatures some node passes (outside shows how far) is
// drawn as a pointed end with a mark beside it.
function drawColourBar(ctx, area, range, width, outside, boxes) {
  const x = Math.min(area.x + area.w + 22, width - 70);
  const y = area.y + 10;
  const h = Math.max(area.h - 20, 100);
  const w = 16;
  for (let k = 0; k < h; k++) {
    ctx.fillStyle = colourAt(1 - k / (h - 1));
    ctx.fillRect(x, y + k, w, 1.5);
  }
  ctx.strokeStyle = '#222';
  ctx.strokeRect(x, y, w, h);
  ctx.fillStyle = '#111';
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  const ticks = fittingTicks(range.min, range.max, h, 5, () => 12, 6);
  for (const v of ticks) {
    const ty = y + h - ((v - range.min) / (range.max - range.min)) * h;
    text(ctx, boxes, formatNumber(v), x + w + 5, ty);
  }
  // Triangles beyond the ends: filled where the section passes the scale there.
  const ends = [[outside.above, y, -1, colourAt(1)], [outside.below, y + h, 1, colourAt(0)]];
  for (const [passed, ey, direction, colour] of ends) {
    ctx.beginPath();
    ctx.moveTo(x, ey);
    ctx.lineTo(x + w / 2, ey + direction * 9);
    ctx.lineTo(x + w, ey);
    ctx.closePath();
    ctx.fillStyle = passed ? colour : '#fff';
    ctx.fill();
    ctx.strokeStyle = passed ? '#b00020' : '#999';
    ctx.lineWidth = passed ? 2 : 1;
    ctx.stroke();
    ctx.lineWidth = 1;
  }
  ctx.save();
  ctx.fillStyle = '#111';
  ctx.font = SMALL_FONT;
  ctx.translate(x + w + 46, y + h / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText('Temperature (°C)', 0, 0);
  ctx.restore();
}

// The survey points, numbered, as rings that show on every colour.
function drawSurvey(ctx, area, model, survey) {
  ctx.save();
  ctx.font = 'bold 12px system-ui, sans-serif';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  survey.forEach(([xKm, zKm], n) => {
    const x = area.x + (xKm / model.widthKm) * area.w;
    const y = area.y + (zKm / model.depthKm) * area.h;
    ctx.beginPath();
    ctx.arc(x, y, 5, 0, 2 * Math.PI);
    ctx.lineWidth = 4;
    ctx.strokeStyle = '#000';
    ctx.stroke();
    ctx.lineWidth = 2;
    ctx.strokeStyle = '#fff';
    ctx.stroke();
    const name = String(n + 1);
    const tw = ctx.measureText(name).width;
    const lx = x + 7 + tw > area.x + area.w ? x - 9 - tw : x + 7;
    ctx.fillStyle = 'rgba(255,255,255,0.9)';
    ctx.fillRect(lx - 2, y - 8, tw + 4, 16);
    ctx.fillStyle = '#000';
    ctx.fillText(name, lx, y);
  });
  ctx.restore();
}

// How far the temperatures pass the colour scale: {above, below, hottest, coldest}, above
// and below true when some node lies beyond the scale by more than 1/1000 of its span.
export function outsideRange(temperature, range) {
  let hottest = -Infinity;
  let coldest = Infinity;
  for (const t of temperature) {
    if (!Number.isFinite(t)) continue;
    hottest = Math.max(hottest, t);
    coldest = Math.min(coldest, t);
  }
  const tolerance = (range.max - range.min) / 1000;
  return { above: hottest > range.max + tolerance, below: coldest < range.min - tolerance,
           hottest, coldest };
}

// The height the canvas needs to draw a section of this shape across its whole width
// (between the least and the most the page gives it).
export function sectionHeight(canvasWidth, widthKm, depthKm, least, most) {
  const m = margins(canvasWidth);
  const plotWidth = canvasWidth - m.left - m.right;
  const wanted = (plotWidth * depthKm) / widthKm + m.top + m.bottom;
  return Math.round(Math.max(least, Math.min(most, wanted)));
}

// Draws the whole picture. view: {model: {widthKm, depthKm, outline, outlineClosed},
// fields: {temperature, streamFunction, velocityAcross, velocityUp}, range: {min, max},
// flow: 'streamlines' | 'arrows', survey: [[x, z] km, ...] (optional), handles: [[x, z] km,
// ...] the draggable points (optional), dragged: {outline, closed, handles} the shape a drag
// under way gives (optional)}; contourLines(field, levels): for each level its lines,
// each [x0, y0, x1, y1, ...] in node coordinates (the module's contourLines). Returns what a
// legend needs: the largest speed drawn (cm per year, for the arrows), whether there was a
// flow to draw, how far the temperatures pass the colour scale, where the section lies on
// the canvas (area, CSS pixels) and the boxes of the axes' and colour bar's labels.
export function drawSection(canvas, view, contourLines) {
  const { ctx, width, height } = prepare(canvas);
  return drawSectionOn(ctx, width, height, view, contourLines);
}

// The same picture as an SVG document width x height CSS pixels, under a title line:
// the colour map an image, every line and label a vector.
export function sectionSvg(width, height, view, contourLines, title) {
  const titleHeight = 30;
  const ctx = new SvgContext(width, height + titleHeight, title);
  ctx.font = 'bold 15px system-ui, sans-serif';
  ctx.fillStyle = '#111';
  ctx.textBaseline = 'middle';
  ctx.fillText(title, 10, titleHeight / 2);
  ctx.textBaseline = 'alphabetic';
  ctx.translate(0, titleHeight);
  drawSectionOn(ctx, width, height, view, contourLines);
  return ctx.toString();
}

function drawSectionOn(ctx, width, height, view, contourLines) {
  const area = plotArea(width, height, view.model.widthKm, view.model.depthKm);
  const f = view.fields;
  drawColourMap(ctx, area, f.temperature, view.range);
  ctx.save();
  ctx.beginPath();
  ctx.rect(area.x, area.y, area.w, area.h);
  ctx.clip();
  const isothermStep = niceStep(view.range.max - view.range.min, 8);
  const marks = (view.survey || []).map(([xKm, zKm]) => {
    const x = area.x + (xKm / view.model.widthKm) * area.w;
    const y = area.y + (zKm / view.model.depthKm) * area.h;
    return [x - 24, y - 10, x + 24, y + 10];
  });
  const labels = drawIsotherms(ctx, area, f.temperature, view.range, isothermStep,
                               contourLines, marks);
  let flow = false;
  let largestSpeed = 0;
  if (view.flow === 'arrows') {
    largestSpeed = drawArrows(ctx, area, f.velocityAcross, f.velocityUp);
    flow = largestSpeed > 0;
  } else {
    flow = drawStreamLines(ctx, area, f.streamFunction, contourLines);
  }
  ctx.restore();
  drawOutline(ctx, area, view.model);
  if (view.dragged) drawDragged(ctx, area, view.model, view.dragged);
  else if (view.handles) drawHandles(ctx, area, view.model, view.handles);
  if (view.survey) drawSurvey(ctx, area, view.model, view.survey);
  for (const [name, x, y] of labels) label(ctx, name, x, y);
  const boxes = [];
  drawAxes(ctx, area, view.model, boxes);
  const outside = outsideRange(f.temperature, view.range);
  drawColourBar(ctx, area, view.range, width, outside, boxes);
  return { flow, largestSpeed, isothermStep, area, outside, labelBoxes: boxes };
}
