// The temperature colour map: viridis (dark blue-violet for cold, yellow for hot), which
// students with the common forms of colour blindness read in the same order, and which
// stays in order when printed in grey. 33 stops of the published map, interpolated
// linearly into a table of 256 colours.
const VIRIDIS_STOPS = [
  [68, 1, 84], [71, 13, 96], [72, 24, 106], [72, 35, 116], [71, 45, 123], [69, 55, 129],
  [66, 64, 134], [62, 73, 137], [59, 82, 139], [55, 91, 141], [51, 99, 141], [47, 107, 142],
  [44, 114, 142], [41, 122, 142], [38, 130, 142], [35, 137, 142], [33, 145, 140],
  [31, 152, 139], [31, 160, 136], [34, 167, 133], [40, 174, 128], [50, 182, 122],
  [63, 188, 115], [78, 195, 107], [94, 201, 98], [112, 207, 87], [132, 212, 75],
  [152, 216, 62], [173, 220, 48], [194, 223, 35], [216, 226, 25], [236, 229, 27],
  [253, 231, 37],
];

// 256 colours, each packed as 0xAABBGGRR for a little-endian Uint32Array over ImageData.
export const COLOUR_TABLE = (() => {
  const table = new Uint32Array(256);
  const last = VIRIDIS_STOPS.length - 1;
  for (let n = 0; n < 256; n++) {
    const position = (n / 255) * last;
    const k = Math.min(Math.floor(position), last - 1);
    const f = position - k;
    const [r0, g0, b0] = VIRIDIS_STOPS[k];
    const [r1, g1, b1] = VIRIDIS_STOPS[k + 1];
    const r = Math.round(r0 + (r1 - r0) * f);
    const g = Math.round(g0 + (g1 - g0) * f);
    const b = Math.round(b0 + (b1 - b0) * f);
    table[n] = (255 << 24) | (b << 16) | (g << 8) | r;
  }
  return table;
})();

// The CSS colour of the table entry for a fraction 0..1 of the range.
export function colourAt(fraction) {
  const n = Math.max(0, Math.min(255, Math.round(fraction * 255)));
  const c = COLOUR_TABLE[n];
  return `rgb(${c & 255}, ${(c >> 8) & 255}, ${(c >> 16) & 255})`;
}
