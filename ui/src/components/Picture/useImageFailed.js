import { useEffect, useState } from 'react';

/**
 * Whether the picture at `url` failed to load (an element that shows it as a CSS background
 * cannot tell by itself). An empty URL counts as failed. Each new URL is tried anew.
 */
export function useImageFailed(url) {
  const [failedUrl, setFailedUrl] = useState(undefined);
  useEffect(() => {
    if (!url) return undefined;
    const probe = new Image();
    const fail = () => setFailedUrl(url);
    probe.addEventListener('error', fail);
    probe.src = url;
    return () => {
      probe.removeEventListener('error', fail);
      probe.src = '';
    };
  }, [url]);
  return !url || failedUrl === url;
}
