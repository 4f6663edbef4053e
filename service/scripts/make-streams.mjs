// Encodes the demo streams with ffmpeg into the media folder (see stream-plan.mjs
// and src/catalogue/streams.js), one line of progress per stream. Each stream is
// written in a work folder beside its place and moved in whole, with a stamp of the
// commands that made it; a stream whose stamp matches is kept, so a second run
// returns at once and a changed plan re-encodes only what it changed.
//   node make-streams.mjs --out DIR [--font FILE] [--seconds N] [--only hls/360,mp4/720.mp4]
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { parseArgs } from 'node:util';
import { streamJobs } from './stream-plan.mjs';

function fail(message, code = 2) {
  console.error(`make-streams: ${message}`);
  process.exit(code);
}

let options;
try {
  options = parseArgs({
    options: { out: { type: 'string' }, font: { type: 'string' }, seconds: { type: 'string' }, only: { type: 'string' } },
    strict: true,
  }).values;
} catch (err) {
  fail(`${err.message}\nusage: make-streams.mjs --out DIR [--font FILE] [--seconds N] [--only NAME,NAME]`);
}
if (!options.out) fail('--out DIR is required');
if (options.seconds !== undefined && !/^\d+$/.test(options.seconds)) fail(`--seconds needs whole seconds, got "${options.seconds}"`);

let jobs = streamJobs({ seconds: options.seconds && Number(options.seconds), font: options.font || null });
if (options.only) {
  const wanted = options.only.split(',');
  const unknown = wanted.filter((name) => !jobs.some((j) => j.name === name));
  if (unknown.length) fail(`--only names streams the plan does not have: ${unknown.join(', ')}; known: ${jobs.map((j) => j.name).join(', ')}`);
  jobs = jobs.filter((j) => wanted.includes(j.name));
}

const out = options.out;
const stampOf = (job) => (job.kind === 'hls' ? join(out, job.name, '.plan') : join(out, dirname(job.name), `.${job.output}.plan`));
const stampText = (job) => `${JSON.stringify(job.args)}\n`;
const readText = (path) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null;
  }
};
const isCurrent = (job) => existsSync(join(out, job.name)) && readText(stampOf(job)) === stampText(job);

function ffmpeg(args, cwd) {
  return new Promise((resolve, reject) => {
    const child = spawn('ffmpeg', args, { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (chunk) => {
      errors += chunk;
    });
    child.on('error', (err) => reject(err.code === 'ENOENT' ? new Error('ffmpeg is missing; run scripts/setup') : err));
    child.on('close', (code) => (code === 0 ? resolve() : reject(new Error(`ffmpeg ended with ${code}: ${errors.trim()}`))));
  });
}

async function make(job) {
  const target = join(out, job.name);
  const work = join(out, `${job.name}.part`);
  rmSync(work, { recursive: true, force: true });
  mkdirSync(job.kind === 'hls' ? join(work, 'seg') : work, { recursive: true });
  await ffmpeg(job.args, work);
  rmSync(target, { recursive: true, force: true });
  if (job.kind === 'hls') {
    writeFileSync(join(work, '.plan'), stampText(job));
    renameSync(work, target);
  } else {
    renameSync(join(work, job.output), target);
    rmSync(work, { recursive: true, force: true });
    writeFileSync(stampOf(job), stampText(job));
  }
}

const started = Date.now();
let made = 0;
for (const [i, job] of jobs.entries()) {
  const head = `make-streams: [${i + 1}/${jobs.length}] ${job.name} (${job.width}x${job.height})`;
  if (isCurrent(job)) {
    console.log(`${head} kept`);
    continue;
  }
  mkdirSync(dirname(join(out, job.name)), { recursive: true });
  process.stdout.write(`${head} encoding… `);
  const t0 = Date.now();
  try {
    await make(job);
  } catch (err) {
    process.stdout.write('failed\n');
    rmSync(join(out, `${job.name}.part`), { recursive: true, force: true });
    fail(err.message, 1);
  }
  made += 1;
  process.stdout.write(`done in ${((Date.now() - t0) / 1000).toFixed(1)} s\n`);
}
console.log(`make-streams: encoded ${made} streams, kept ${jobs.length - made}, in ${out} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
