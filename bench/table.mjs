// The table that scripts/bench prints: the FIGURE lines of the measurements' output, then
// the host's inner paths from Google Benchmark's JSON report.
//
//   node bench/table.mjs <log of the measurements> [<host_internals JSON report>]
import { existsSync, readFileSync } from 'node:fs';

const [log, internals] = process.argv.slice(2);
const rows = readFileSync(log, 'utf8')
  .split('\n')
  .filter((line) => line.startsWith('FIGURE '))
  .map((line) => JSON.parse(line.slice('FIGURE '.length)));

const cell = (text) => String(text).replaceAll('|', '\\|');
const print = (header, body) => {
  console.log(`| ${header.join(' | ')} |`);
  console.log(`|${header.map(() => '---').join('|')}|`);
  for (const row of body) console.log(`| ${row.map(cell).join(' | ')} |`);
};

print(
  ['Figure', 'Measured', 'Floor (or breakdown)', 'Ratio', 'Goal'],
  rows.map((r) => [r.name, r.value, r.floor, r.ratio, r.goal]),
);

if (internals && existsSync(internals)) {
  const report = JSON.parse(readFileSync(internals, 'utf8'));
  const time = (ns) => (ns >= 1e6 ? `${(ns / 1e6).toFixed(2)} ms` : ns >= 1e3 ? `${(ns / 1e3).toFixed(2)} µs` : `${ns.toFixed(0)} ns`);
  const toNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
  console.log('');
  print(
    ['Host internals (Google Benchmark)', 'Time a call (CPU)', 'Throughput', 'Note'],
    report.benchmarks
      .filter((b) => b.run_type === 'iteration' && !b.error_occurred)
      .map((b) => [
        b.name,
        time(b.cpu_time * toNs[b.time_unit]),
        b.bytes_per_second ? `${(b.bytes_per_second / 1048576).toFixed(0)} MiB/s` : '',
        b.label ?? '',
      ]),
  );
  const failed = report.benchmarks.filter((b) => b.error_occurred);
  for (const b of failed) console.log(`${b.name}: ${b.error_message}`);
}
