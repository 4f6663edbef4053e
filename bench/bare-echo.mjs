// Runs the floor program build/bench/bare_echo (see bench/bare_echo.cpp) in the app run's
// folders and display, and returns the figures it prints. Asynchronous, so that a server in
// this process (the WebSocket bench's) goes on answering meanwhile.
import { execFile } from 'node:child_process';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

const program = join(resolve(import.meta.dirname, '..'), 'build/bench/bare_echo');

export async function bareEcho({ app, desktop }, args = []) {
  const { stdout } = await promisify(execFile)(program, args, {
    env: { ...process.env, ...app.folders, DISPLAY: desktop.display, NO_AT_BRIDGE: '1' },
    timeout: 300000,
  });
  const result = JSON.parse(stdout);
  if (result.error) throw new Error(`bare_echo ${args.join(' ')}: ${result.error}`);
  return result;
}
