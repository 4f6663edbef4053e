// Reads the deployment file that the client is built against, so the service
// answers on the same port the client's API_BASE_URL names.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const serviceDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');

export const defaultDeploymentPath = () =>
  process.env.VELMORA_DEPLOY || resolve(serviceDir, '../config/demo.json');

export function loadDeployment(path = defaultDeploymentPath()) {
  let text;
  try {
    text = readFileSync(path, 'utf8');
  } catch (err) {
    throw new Error(`cannot read deployment file ${path}: ${err.message}`);
  }
  let deployment;
  try {
    deployment = JSON.parse(text);
  } catch (err) {
    throw new Error(`deployment file ${path} is not valid JSON: ${err.message}`);
  }
  if (typeof deployment?.API_BASE_URL !== 'string') {
    throw new Error(`deployment file ${path} has no API_BASE_URL`);
  }
  return deployment;
}

export function portOfDeployment(deployment) {
  let url;
  try {
    url = new URL(deployment.API_BASE_URL);
  } catch {
    throw new Error(`API_BASE_URL is not a URL: ${deployment.API_BASE_URL}`);
  }
  if (url.port) return Number(url.port);
  return url.protocol === 'https:' ? 443 : 80;
}

/**
 * The loopback ports the deployment's addresses name, the API's first: a stand-in service
 * answers on each, so that every setting may have an origin of its own.
 */
export function portsOfDeployment(deployment) {
  const ports = [portOfDeployment(deployment)];
  for (const value of Object.values(deployment)) {
    let url;
    try {
      url = new URL(value);
    } catch {
      continue;
    }
    if (url.hostname === '127.0.0.1' && url.port && !ports.includes(Number(url.port))) ports.push(Number(url.port));
  }
  return ports;
}
