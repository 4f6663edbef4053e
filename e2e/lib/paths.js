import { existsSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const e2eDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const repoDir = resolve(e2eDir, '..');
export const artifactsDir = resolve(e2eDir, 'artifacts');

// The executable under test; a relative VELMORA_BIN is taken from the repository.
export const appBinary = () => resolve(repoDir, process.env.VELMORA_BIN || 'build/host/velmora');

// The deployment the executable under test was built for: VELMORA_DEPLOY, else the copy its
// build keeps beside the executable's folder, else the demo's.
export function deploymentPath() {
  if (process.env.VELMORA_DEPLOY) return process.env.VELMORA_DEPLOY;
  const besideBuild = resolve(dirname(appBinary()), '..', 'deployment.json');
  return existsSync(besideBuild) ? besideBuild : resolve(repoDir, 'config/demo.json');
}

export const appUrl = (path = '/') => `velmora://localhost${path}`;

// The version the project declares in its top CMakeLists.txt, the one source of it.
export function projectVersion() {
  const text = readFileSync(resolve(repoDir, 'CMakeLists.txt'), 'utf8');
  const found = /project\(\s*velmora\s+VERSION\s+([0-9][0-9.]*)/.exec(text);
  if (!found) throw new Error('CMakeLists.txt declares no project version');
  return found[1];
}

export const deployment = () => JSON.parse(readFileSync(deploymentPath(), 'utf8'));
