// The memory of a process and every process below it (the app's host and WebKit's helpers,
// or a floor program's), by PSS so that shared pages count once, sampled as the playback
// figures sample it.
import { readFileSync } from 'node:fs';
import { processTree as pidsBelow } from '../e2e/lib/processTree.js';

export const mb = (kb) => (kb / 1024).toFixed(0);

// "WebKitWebProcess 297, velmora 63, …": each process of a sample with its PSS in MB.
export const byProcess = (tree) =>
  tree
    .filter((p) => p.pss > 0)
    .map((p) => `${p.name} ${mb(p.pss)}`)
    .join(', ');

// The processes of the tree below `root`, with their PSS in kB.
export function processTree(root) {
  return pidsBelow(root).map((pid) => {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const pss = Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
      return { pid, name, pss };
    } catch {
      return { pid, name: '?', pss: 0 };
    }
  });
}

// Samples the tree below `root` every 5 s for `seconds` (the first sample at once); the
// peak and the last sample, each with its total and its processes.
export async function sampleWhilePlaying(root, seconds = 60) {
  const samples = [];
  for (let s = 0; s <= seconds; s += 5) {
    const tree = processTree(root);
    samples.push({ s, total: tree.reduce((sum, p) => sum + p.pss, 0), tree });
    if (s < seconds) await new Promise((r) => setTimeout(r, 5000));
  }
  return { peak: samples.reduce((a, b) => (b.total > a.total ? b : a)), last: samples.at(-1) };
}
