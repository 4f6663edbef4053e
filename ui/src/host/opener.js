import { invoke } from './invoke.js';

/** Opens a URL or path with the user's default program; the host allows only the website origins. */
export const openPath = (path) => invoke('plugin:opener|open_path', { path });
