import { forwardRef, useState } from 'react';
import { useImageFailed } from './useImageFailed.js';
import './picture.css';

export const PLACEHOLDER_CLASS = 'image-placeholder';

const cssUrl = (url) => `url("${String(url ?? '').replace(/["\\]/g, '\\$&')}")`;

/** A neutral grey picture of the given proportions, shown where a picture could not be loaded. */
export const placeholderPicture = ([width, height]) =>
  `data:image/svg+xml,${encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}"><rect width="100%" height="100%" fill="#34343a"/></svg>`,
  )}`;

/**
 * An <img> that shows a neutral placeholder of the proportions `ratio` (width, height) instead
 * of the engine's broken-image sign when its picture fails to load. The placeholder carries
 * the class "image-placeholder" and `data-placeholder`, so code reading the image can tell.
 */
export const FallbackImage = forwardRef(function FallbackImage({ src, className, ratio = [1, 1], ...rest }, ref) {
  const [failedSrc, setFailedSrc] = useState(undefined);
  const failed = !src || failedSrc === src;
  if (failed) {
    return (
      <img
        {...rest}
        ref={ref}
        className={className ? `${className} ${PLACEHOLDER_CLASS}` : PLACEHOLDER_CLASS}
        src={placeholderPicture(ratio)}
        data-placeholder=""
        crossOrigin={undefined}
      />
    );
  }
  return <img {...rest} ref={ref} className={className} src={src} onError={() => setFailedSrc(src)} />;
});

/**
 * A block showing `url` as its CSS background picture; when the picture fails to load the
 * block gets the class "image-placeholder" (a neutral grey) instead.
 */
export function BackgroundPicture({ url, className, ...rest }) {
  const failed = useImageFailed(url);
  if (failed) return <div {...rest} className={`${className} ${PLACEHOLDER_CLASS}`} />;
  return <div {...rest} className={className} style={{ backgroundImage: cssUrl(url) }} />;
}
