import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const e2eDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const repoDir = resolve(e2eDir, '..');
export const artifactsDir = resolve(e2eDir, 'artifacts');

// The executable under test; a relative VELMORA_BIN is taken from the repository.
export const appBinary = () => resolve(repoDir, process.env.VELMORA_BIN || 'build/host/velmora');

export const appUrl = (path = '/') => `velmora://localhost${path}`;
