// Columns of the home lists by window width (bounds inclusive); a list shows two rows.
const BOUNDS = [
  [500, 1],
  [900, 2],
  [1500, 3],
  [1900, 4],
];

export function columnsForWidth(width) {
  for (const [upTo, columns] of BOUNDS) if (width <= upTo) return columns;
  return 5;
}
