import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach, vi } from 'vitest';

function clearAllCookies() {
  for (const pair of document.cookie.split(';')) {
    const name = pair.split('=')[0].trim();
    if (name) document.cookie = `${name}=; max-age=-1`;
  }
}

afterEach(() => {
  vi.useRealTimers();
  if (typeof window === 'undefined') return; // build-side tests run in node
  cleanup();
  delete window.__HOST_BRIDGE__;
  delete window.__HOST_AUTOMATION__;
  delete window.__velmoraStore;
  clearAllCookies();
});
