import { osType } from '../host/os.js';

/** The browser sign-in is offered first on Windows; everywhere else (or without OS information) the password form. */
export function initialLoginMode() {
  let type;
  try {
    type = osType();
  } catch {
    type = undefined; // the page runs without the host's OS information
  }
  return type === 'windows' ? 'browser' : 'passwd';
}
