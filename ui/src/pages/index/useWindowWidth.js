import { useEffect, useState } from 'react';

/** The window's inner width, 1024 until mounted, following every resize. */
export function useWindowWidth() {
  const [width, setWidth] = useState(1024);
  useEffect(() => {
    const follow = () => setWidth(window.innerWidth);
    follow();
    window.addEventListener('resize', follow);
    return () => window.removeEventListener('resize', follow);
  }, []);
  return width;
}
