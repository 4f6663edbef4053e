// One line a figure, which scripts/bench gathers into its table:
//   FIGURE {"name": ..., "value": ..., "floor": ..., "ratio": ..., "goal": ...}
// `value` and `floor` are texts with their units; `ratio` is value ÷ floor when both are
// times of the same work.
export function figure(name, { value, floor = '', ratio = null, goal = '' }) {
  console.log(`FIGURE ${JSON.stringify({ name, value, floor, ratio: ratio === null ? '' : ratio.toFixed(2), goal })}`);
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2;
};
