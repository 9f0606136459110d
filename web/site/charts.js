// Small line charts beside the section: the surface heat flow along the section, and the
// Nusselt number and the largest speed against time. Series colours from a palette that
// colour-blind readers tell apart; each series also has its own marker or dash.
import { fittingTicks, niceStep } from './ticks.js';
import { formatNumber } from './section_view.js';

export const SERIES_COLOURS = ['#0072B2', '#D55E00', '#009E73', '#CC79A7'];
const FONT = '12px system-ui, sans-serif';
const TITLE_FONT = 'bold 13px system-ui, sans-serif';
const MARGIN = { left: 52, right: 22, top: 24, bottom: 36 };
const TITLE_LINE = 16;  // pixels from one line of a title to the next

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
  return { ctx, width, height };
}

function extent(values, includeZero) {
  let min = includeZero ? 0 : Infinity;
  let max = includeZero ? 0 : -Infinity;
  for (const v of values) {
    if (!Number.isFinite(v)) continue;
    min = Math.min(min, v);
    max = Math.max(max, v);
  }
  if (!Number.isFinite(min)) return { min: 0, max: 1 };
  if (max - min < 1e-9) {
    if (min >= 0) return { min: 0, max: max > 0 ? max * 1.2 : 1 };
    const pad = Math.abs(max) * 0.1;
    return { min: min - pad, max: max + pad };
  }
  return { min, max };
}

// The words of text in lines no wider than width, in the context's font.
function wrapped(ctx, text, width) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    const longer = line ? `${line} ${word}` : word;
    if (line && ctx.measureText(longer).width > width) {
      lines.push(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (line) lines.push(line);
  return lines;
}

// chart: {title, xLabel, xRange: [min, max] (optional), series: [{x: [], y: [], colour, dash,
// markers, label}]}. A title wider than the chart takes two lines or more. Draws an empty frame
// with "no data yet" when no series has points. Returns the boxes of the title, tick and axis
// labels ([left, top, right, bottom]); the ticks are spaced so that no two labels touch.
export function drawChart(canvas, chart) {
  const { ctx, width, height } = prepare(canvas);
  ctx.font = TITLE_FONT;
  const title = wrapped(ctx, chart.title, width - 8);
  const top = MARGIN.top + TITLE_LINE * (title.length - 1);
  const area = {
    x: MARGIN.left,
    y: top,
    w: width - MARGIN.left - MARGIN.right,
    h: height - top - MARGIN.bottom,
  };
  const allX = chart.series.flatMap((s) => s.x);
  const allY = chart.series.flatMap((s) => s.y);
  const xr = chart.xRange ? { min: chart.xRange[0], max: chart.xRange[1] } : extent(allX, true);
  const yr = extent(allY, chart.yFromZero !== false);
  // Room at the top for the legend, so that it covers no data.
  const named = chart.series.filter((s) => s.label && s.x.length);
  if (named.length && area.h > 0) {
    const legendHeight = named.length * 16 + 6;
    yr.max += ((yr.max - yr.min) * legendHeight) / Math.max(area.h - legendHeight, area.h / 2);
  }
  const yStep = niceStep(yr.max - yr.min, Math.max(2, Math.min(4, Math.floor(area.h / 30))));
  yr.min = Math.floor(yr.min / yStep) * yStep;
  yr.max = Math.ceil(yr.max / yStep) * yStep;
  const boxes = [];
  const put = (text, x, y) => {
    const w = ctx.measureText(text).width;
    const left = ctx.textAlign === 'center' ? x - w / 2 : ctx.textAlign === 'right' ? x - w : x;
    const top = ctx.textBaseline === 'middle' ? y - 6 : y;
    ctx.fillText(text, x, y);
    boxes.push([left, top, left + w, top + 12]);
  };
  const tickText = (v) => formatNumber(Number(v.toPrecision(6)));
  const px = (x) => area.x + ((x - xr.min) / (xr.max - xr.min)) * area.w;
  const py = (y) => area.y + area.h - ((y - yr.min) / (yr.max - yr.min)) * area.h;

  ctx.font = TITLE_FONT;
  ctx.fillStyle = '#111';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  title.forEach((line, n) => {
    ctx.fillText(line, 4, 3 + n * TITLE_LINE);
    boxes.push([4, 3 + n * TITLE_LINE, 4 + ctx.measureText(line).width, 3 + n * TITLE_LINE + 13]);
  });

  ctx.strokeStyle = '#ccc';
  ctx.lineWidth = 1;
  ctx.font = FONT;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (const v of fittingTicks(yr.min, yr.max, area.h, 4, () => 12, 4)) {
    ctx.beginPath();
    ctx.moveTo(area.x, py(v));
    ctx.lineTo(area.x + area.w, py(v));
    ctx.stroke();
    put(tickText(v), area.x - 5, py(v));
  }
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  const across = fittingTicks(xr.min, xr.max, area.w, Math.max(2, Math.floor(area.w / 60)),
                              (v) => ctx.measureText(tickText(v)).width, 12);
  for (const v of across) put(tickText(v), px(v), area.y + area.h + 4);
  ctx.strokeStyle = '#222';
  ctx.strokeRect(area.x, area.y, area.w, area.h);
  put(chart.xLabel, area.x + area.w / 2, area.y + area.h + 19);

  if (allX.length === 0) {
    ctx.fillStyle = '#555';
    ctx.textBaseline = 'middle';
    ctx.fillText(chart.empty || 'no data yet', area.x + area.w / 2, area.y + area.h / 2);
    return boxes;
  }
  ctx.save();
  ctx.beginPath();
  ctx.rect(area.x - 4, area.y - 4, area.w + 8, area.h + 8);
  ctx.clip();
  for (const s of chart.series) {
    if (s.x.length === 0) continue;
    ctx.strokeStyle = s.colour;
    ctx.fillStyle = s.colour;
    ctx.lineWidth = 2;
    ctx.setLineDash(s.dash || []);
    ctx.beginPath();
    s.x.forEach((x, k) => {
      if (k === 0) ctx.moveTo(px(x), py(s.y[k]));
      else ctx.lineTo(px(x), py(s.y[k]));
    });
    ctx.stroke();
    ctx.setLineDash([]);
    if (s.markers) {
      s.x.forEach((x, k) => {
        ctx.beginPath();
        ctx.arc(px(x), py(s.y[k]), 3.5, 0, 2 * Math.PI);
        ctx.fill();
      });
    }
  }
  ctx.restore();
  // The legend, top right inside the frame.
  ctx.font = FONT;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  named.forEach((s, k) => {
    const y = area.y + 10 + k * 16;
    const x = area.x + area.w - 6;
    const w = ctx.measureText(s.label).width;
    ctx.fillStyle = 'rgba(255,255,255,0.85)';
    ctx.fillRect(x - w - 32, y - 8, w + 34, 16);
    ctx.fillStyle = '#111';
    ctx.fillText(s.label, x, y);
    ctx.strokeStyle = s.colour;
    ctx.lineWidth = 2;
    ctx.setLineDash(s.dash || []);
    ctx.beginPath();
    ctx.moveTo(x - w - 28, y);
    ctx.lineTo(x - w - 6, y);
    ctx.stroke();
    ctx.setLineDash([]);
  });
  return boxes;
}
