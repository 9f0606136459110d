// Contour lines of a field on the 31 x 31 grid by marching squares: for one level, the
// straight pieces where the field, interpolated linearly along each cell edge, takes that
// value. Node (i, j) of the field (i across from the left, j down from the surface, both from
// 0) is at index j * 31 + i; the pieces come out in the same grid units, x across and y down.
export const NODES = 31;

// Pieces of the level's line in each cell, as [x0, y0, x1, y1, ...].
export function contourSegments(values, level) {
  const out = [];
  const at = (i, j) => values[j * NODES + i];
  // Where the level crosses the edge between two corners.
  const cross = (a, b) => (level - a) / (b - a);
  for (let j = 0; j < NODES - 1; j++) {
    for (let i = 0; i < NODES - 1; i++) {
      const tl = at(i, j);
      const tr = at(i + 1, j);
      const br = at(i + 1, j + 1);
      const bl = at(i, j + 1);
      const code = (tl >= level ? 8 : 0) | (tr >= level ? 4 : 0) | (br >= level ? 2 : 0) |
                   (bl >= level ? 1 : 0);
      if (code === 0 || code === 15) continue;
      // The crossing points on the four edges (top, right, bottom, left).
      const top = () => [i + cross(tl, tr), j];
      const right = () => [i + 1, j + cross(tr, br)];
      const bottom = () => [i + cross(bl, br), j + 1];
      const left = () => [i, j + cross(tl, bl)];
      const add = (p, q) => out.push(p[0], p[1], q[0], q[1]);
      switch (code) {
        case 1: case 14: add(left(), bottom()); break;
        case 2: case 13: add(bottom(), right()); break;
        case 3: case 12: add(left(), right()); break;
        case 4: case 11: add(top(), right()); break;
        case 6: case 9: add(top(), bottom()); break;
        case 7: case 8: add(left(), top()); break;
        case 5: case 10: {
          // A saddle: the mean of the corners decides which corners the line joins.
          const centreAbove = (tl + tr + br + bl) / 4 >= level;
          if ((code === 5) === centreAbove) {
            add(left(), top());
            add(bottom(), right());
          } else {
            add(left(), bottom());
            add(top(), right());
          }
          break;
        }
      }
    }
  }
  return out;
}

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
