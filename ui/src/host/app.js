import { invoke } from './invoke.js';

/** The application version the host reports. */
export const getVersion = () => invoke('plugin:app|version');
