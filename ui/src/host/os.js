import { invoke } from './invoke.js';

/** The OS-information object the host defines before the UI runs. */
export function osInfo() {
  const info = window.__HOST_OS_INFO__;
  if (!info || typeof info.os_type !== 'string') {
    throw new Error('Host OS information window.__HOST_OS_INFO__ is not available');
  }
  return info;
}

/** "windows", "linux", "macos", … */
export const osType = () => osInfo().os_type;
export const platform = () => osInfo().platform;
export const family = () => osInfo().family;
export const version = () => osInfo().version;
export const arch = () => osInfo().arch;
export const exeExtension = () => osInfo().exe_extension;
export const eol = () => osInfo().eol;

/** The user's first preferred UI language as a tag such as "ru-RU", or null. */
export const locale = () => invoke('plugin:os|locale');
