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
