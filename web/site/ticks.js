// Round steps and the values at them: the ticks of the axes and the colour bar, and the
// levels of the isotherms.

// Levels every step from the first multiple of step above min up to max.
export function levelsBetween(min, max, step) {
  const levels = [];
  if (!(step > 0) || !(max > min)) return levels;
  for (let v = Math.ceil(min / step) * step; v <= max + 1e-9 * step; v += step) levels.push(v);
  return levels;
}

// A round step (1, 2 or 5 times a power of ten) that divides span into about count parts.
export function niceStep(span, count) {
  if (!(span > 0)) return 1;
  const raw = span / count;
  const power = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) {
    if (raw <= m * power) return m * power;
  }
  return 10 * power;
}

// Tick values between min and max for an axis pixels long whose labels (format(value)
// measured with measure) never touch: the most ticks, up to wanted, at a round step whose
// labels keep gap pixels apart; when only a step that leaves a single tick would do, every
// second (third, ...) tick of a finer step instead. Vertical axes measure a label by its
// height.
export function fittingTicks(min, max, pixels, wanted, measure, gap = 8) {
  const span = max - min;
  if (!(span > 0) || !(pixels > 0)) return [];
  const fits = (values, step) => {
    const widest = Math.max(0, ...values.map(measure));
    return { ok: widest + gap <= (pixels * step) / span, widest };
  };
  for (let count = Math.max(1, wanted); count >= 1; count--) {
    const step = niceStep(span, count);
    const values = levelsBetween(min, max, step);
    if (values.length >= 2 && fits(values, step).ok) return values;
  }
  const step = niceStep(span, Math.max(1, wanted));
  const values = levelsBetween(min, max, step);
  const spacing = (pixels * step) / span;
  const every = Math.ceil((fits(values, step).widest + gap) / spacing);
  return values.filter((_, k) => k % every === 0);
}

// Whether two boxes [left, top, right, bottom] overlap.
export function overlaps(a, b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}
